#pragma once
// Script pieces for runs of the game on the sample project (TAVRIK_SCRIPT,
// platform/script_run.h), shared by the roads and the smoke tests.
#include <string>

namespace testsupport {

// A key tapped `times` over, each one poll down and one up. Keys as a script
// names them: 0x25..0x28 the arrows, Z decides (button 1), X cancels.
std::string Tap(const char* key, int times = 1);

// From the title's challenge entry: stage 1 of the list played and cleared,
// up to its results ("shot select" on the list, "shot results" at the end).
std::string ChallengeToResultsScript();

}  // namespace testsupport
