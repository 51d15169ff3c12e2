#include "support/sample_scripts.h"

#include "media/input.h"

namespace testsupport {

std::string Tap(const char* key, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += std::string("hold 1 ") + key + "\nwait 1\n";
  return s;
}

std::string ChallengeToResultsScript() {
  std::string s = "expect 600 scene 0\n"
                  "wait 30\n" +
                  Tap("0x28", 2) + Tap("Z") +  // challenge
                  "expect 300 scene 3\n"
                  "wait 30\n"
                  "shot select\n"
                  "wait 2\n" +
                  Tap("Z") +  // row 1
                  "expect 300 scene 4\n"
                  "expect 600 stage play\n";
  // Jumping on the run clears the slime and the gap; then walking to the
  // stage's end and back, over the goal star on the ground either way (how
  // far a jump carries differs from run to run).
  for (int i = 0; i < 19; ++i) s += "hold 16 0x27 Z\nhold 8 0x27\n";
  return s +
         "hold 900 0x27\n"
         "hold 300 0x25\n"  // back over the star when the last jump passed it
         "expect 10 stage clear\n"
         "wait 210\n"
         "shot results\n"
         "wait 2\n";
}

std::vector<PLAYSTEP> ShowcasePlay() {
  constexpr uint16_t R = INPUT_RIGHT;
  constexpr uint16_t kJump = 1, kSword = 2, kShot = 4;
  std::vector<PLAYSTEP> play = {
      {R, 0, 85},     {0, 0, 90},  {R, kJump, 14}, {R, 0, 16},     {0, 0, 8},   {R, 0, 28},
      {R, kSword, 4}, {0, 0, 30},  {R, 0, 26},     {R, kJump, 16}, {R, 0, 80},  {0, 0, 20},
  };
  for (int i = 0; i < 5; ++i) {
    play.push_back({0, kShot, 4});
    play.push_back({0, 0, 10});
  }
  const std::vector<PLAYSTEP> rest = {{R, 0, 104}, {0, 0, 172}, {R, 0, 10}, {0, 0, 90},
                                      {R, 0, 60},  {0, 0, 240}, {R, 0, 60}};
  play.insert(play.end(), rest.begin(), rest.end());
  return play;
}

const std::vector<SHOWCASESHOT>& ShowcaseShots() {
  static const std::vector<SHOWCASESHOT> shots = {
      {"showcase_message", kShowcaseMessageFrame},
      {"showcase_enemy_shot", 75},
      {"showcase_sword", 245},
      {"showcase_carrier", 800},
      {"showcase_tone", 860},
      {"showcase_wave", 905},
      {"showcase_picture", 1090},
  };
  return shots;
}

namespace {

// The keys of the input words: the arrows, then Z X C for buttons 1..3.
std::string Keys(const PLAYSTEP& step) {
  std::string keys;
  if (step.wDir & INPUT_LEFT) keys += " 0x25";
  if (step.wDir & INPUT_UP) keys += " 0x26";
  if (step.wDir & INPUT_RIGHT) keys += " 0x27";
  if (step.wDir & INPUT_DOWN) keys += " 0x28";
  static const char* const kButtons[3] = {" Z", " X", " C"};
  for (int b = 0; b < 3; ++b)
    if (step.wButton & (1 << b)) keys += kButtons[b];
  return keys;
}

std::string Hold(const PLAYSTEP& step, int frames) {
  if (frames <= 0) return "";
  const std::string keys = Keys(step);
  return (keys.empty() ? "wait " + std::to_string(frames) : "hold " + std::to_string(frames) + keys) + "\n";
}

}  // namespace

const std::vector<IMAGEPOINT>& ShowcasePoints() {
  // The status bar over each; the message's box, the gunner's shot, the
  // sword's first frame, the carrier's planks (the colour tone leaves them
  // as they are at 32 bits), the picture at the screen's centre.
  static const std::vector<IMAGEPOINT> points = {
      {"showcase_message", "StatusWindow", 265, 18, 265, 18},
      {"showcase_message", "Window", 1, 1, 204, 226},
      {"showcase_message", "Window", 6, 4, 209, 229},
      {"showcase_message", "Window", 11, 7, 214, 232},
      {"showcase_enemy_shot", "StatusWindow", 135, 18, 135, 18},
      {"showcase_enemy_shot", "Shot", 6, 26, 457, 402},
      {"showcase_sword", "StatusWindow", 265, 18, 265, 18},
      {"showcase_sword", "sword/SwordR", 6, 4, 342, 396},
      {"showcase_sword", "sword/SwordR", 6, 7, 342, 399},
      {"showcase_sword", "sword/SwordR", 6, 10, 342, 402},
      {"showcase_carrier", "Block", 1, 257, 285, 417},
      {"showcase_carrier", "Block", 21, 266, 305, 426},
      {"showcase_carrier", "Block", 6, 278, 290, 438},
      {"showcase_tone", "StatusWindow", 135, 18, 135, 18},
      {"showcase_tone", "Block", 21, 266, 305, 426},
      {"showcase_wave", "StatusWindow", 265, 18, 265, 18},
      {"showcase_wave", "StatusWindow", 135, 18, 135, 18},
      {"showcase_picture", "picture/Map", 1, 1, 225, 169},
      {"showcase_picture", "picture/Map", 60, 70, 284, 238},
      {"showcase_picture", "picture/Map", 146, 30, 370, 198},
  };
  return points;
}

std::string ShowcaseScript() {
  std::string s = "expect 600 scene 0\n"
                  "wait 30\n" +
                  Tap("0x28", 3) + Tap("Z") +  // free play
                  "type x01-1.stg4_000\n"
                  "expect 300 scene 4\n"
                  "expect 600 stage play\n";
  // One poll a play frame; the message's wait takes polls of its own: ten
  // before it reads the key, then a press of button 1 held on into play,
  // where it counts for nothing until let go.
  constexpr int kWaitPolls = 11;
  constexpr int kPressPolls = 4;
  constexpr int kOpenPolls = 10;
  const std::vector<SHOWCASESHOT>& shots = ShowcaseShots();
  int frame = 0;
  size_t nextShot = 0;
  for (const PLAYSTEP& step : ShowcasePlay()) {
    int left = step.nFrames;
    while (left > 0) {
      int until = frame + left;  // the frame this stretch reaches
      const int stop = nextShot < shots.size() ? shots[nextShot].frame : INT32_MAX;
      if (stop < until) until = stop;
      if (frame < kShowcaseMessageFrame && kShowcaseMessageFrame < until) until = kShowcaseMessageFrame;
      s += Hold(step, until - frame);
      left -= until - frame;
      frame = until;
      if (frame != kShowcaseMessageFrame && nextShot < shots.size() && shots[nextShot].frame == frame)
        s += std::string("shot ") + shots[nextShot++].name + "\n";
      if (frame == kShowcaseMessageFrame) {
        // The window is shot once it has opened.
        PLAYSTEP pressed = step;
        pressed.wButton |= 1;
        s += Hold(step, kOpenPolls);
        if (nextShot < shots.size() && shots[nextShot].frame == frame)
          s += std::string("shot ") + shots[nextShot++].name + "\n";
        s += Hold(step, kWaitPolls - kOpenPolls) + Hold(pressed, kPressPolls);
        // The press's polls after the first are play frames.
        left -= kPressPolls - 1;
        frame += kPressPolls - 1;
      }
    }
  }
  return s + "expect 60 stage clear\n"
             "wait 30\n";
}

}  // namespace testsupport
