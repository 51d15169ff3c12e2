#pragma once
// Script pieces for runs of the game on the sample project (TAVRIK_SCRIPT,
// platform/script_run.h), shared by the roads and the smoke tests.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A key tapped `times` over, each one poll down and one up. Keys as a script
// names them: 0x25..0x28 the arrows, Z decides (button 1), X cancels.
std::string Tap(const char* key, int times = 1);

// From the title's challenge entry: stage 1 of the list played and cleared,
// up to its results ("shot select" on the list, "shot results" at the end).
std::string ChallengeToResultsScript();

// One stretch of stage play: the input words held for `frames` play frames
// (directions INPUT_LEFT ..., buttons: bit n - 1 for button n).
struct PLAYSTEP {
  uint16_t wDir;
  uint16_t wButton;
  int nFrames;
};

// The showcase (SAMPLE_SHOWCASE) played to its clear: over the wall into
// the gunner's arena once it has turned at the far wall, the sword from
// behind, over the other wall, the potion and the gem, five shots at the
// bat, the ride on the carrier, the key's warp, the wave and the picture
// watched, the star. Its guide's message opens during play frame
// kShowcaseMessageFrame and waits for button 1.
std::vector<PLAYSTEP> ShowcasePlay();
constexpr int kShowcaseMessageFrame = 14;

// A moment of the showcase's play that a shot keeps: the shot is taken of
// the frame after play frame `frame` (the message: of its wait).
struct SHOWCASESHOT {
  const char* name;
  int frame;
};
// The message window, the gunner's shot, the sword, the carrier with the
// hero on it, the colour tone, the wave of the screen, the picture.
const std::vector<SHOWCASESHOT>& ShowcaseShots();

// A pixel of a shot where one of the sample's images shows unchanged.
struct IMAGEPOINT {
  const char* shot;
  const char* image;  // under bmp/ of the game folder, without ".bmp"
  int sx, sy;         // in the image
  int x, y;           // in the shot
};
// The points of the showcase's shots on the software display at 32 bits.
const std::vector<IMAGEPOINT>& ShowcasePoints();

// From the title: free play, the showcase's file typed into the dialog, its
// play by ShowcasePlay with the message dismissed by Z, the shots of
// ShowcaseShots taken, to the clear.
std::string ShowcaseScript();

}  // namespace testsupport
