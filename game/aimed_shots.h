#pragma once
// The link from a character to the shots aimed at it (its m_vShots, by shot
// serial): when the character goes (defeat, erasure) each of those shots
// loses its target and flies on without one.
#include <cstdint>
#include <vector>

// A serial in the m_vShots of the character `nChara`.
struct AIMEDSHOT {
  int32_t nSerial;
  int32_t nChara;
};

// For each entry, the live shot of that serial (the first in the stage's
// shots, as a look-up by id finds it) forgets its target when the target is
// the entry's character; nothing for a serial no live shot has. One walk of
// the stage's shots for them all, up to the last serial found; `aimed` is
// left sorted by serial. Called by characters as they go, on the game thread.
void ReleaseAimedShots(std::vector<AIMEDSHOT>& aimed);

// The shots of `leaving`, erased together, leave the m_vShots of the
// characters they aim at: one look-up and one walk of its list for each
// such character, where each shot's end would make both. Called as the gone
// shots are erased, their targets already forgotten; `leaving` is left
// sorted by character.
void LeaveAimedLists(std::vector<AIMEDSHOT>& leaving);
