#include "support/sample_scripts.h"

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

}  // namespace testsupport
