// The program ended in the middle of the showcase's last effects, as a
// player ends it: Escape while the screen waves and while the picture shows,
// on the software display at 8, 16 and 32 bits, full screen. The display
// counts what is still held when it is released and says so in a box that
// waits for OK; every surface the wave and the picture made must be gone by
// then, so no box comes and the game ends in order.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "depth_check.h"
#include "road.h"
#include "support/sample_scripts.h"

using namespace roads;

namespace {

// The showcase's script up to the shot `shot`, and on until that frame has
// been shown; the road's Escape follows.
std::string ShowcaseUntil(const std::string& shot) {
  const std::string script = testsupport::ShowcaseScript();
  const std::string step = "shot " + shot + "\n";
  const size_t at = script.find(step);
  if (at == std::string::npos) return "";
  return script.substr(0, at + step.size()) + "expect 30 shot " + shot + ".png\n";
}

// The boxes of the trace from the stage's play on (the first start asks its
// own question before).
std::vector<std::string> BoxesInPlay(const std::string& trace) {
  std::vector<std::string> boxes;
  const size_t play = trace.find("\nstage play\n");
  std::istringstream in(play == std::string::npos ? "" : trace.substr(play));
  for (std::string line; std::getline(in, line);)
    if (line.rfind("box", 0) == 0) boxes.push_back(line);
  return boxes;
}

void EndDuringWaveAndPicture(const Drawing& drawing) {
  Road road(RoadName(drawing, "-showcase-end").c_str());
  ASSERT_TRUE(road.Ok()) << road.Failure();
  std::ofstream(road.GameFolder() + "/System.ini", std::ios::binary) << IniFor(drawing);
  for (const char* shot : {"showcase_wave", "showcase_picture"}) {
    SCOPED_TRACE(std::string(drawing.what) + ", ended at " + shot);
    const std::string script = ShowcaseUntil(shot);
    ASSERT_NE(script, "") << "the showcase's script has no shot " << shot;
    ASSERT_TRUE(road.Run(shot, script)) << road.Failure();
    EXPECT_EQ(road.Lines({"shot " + std::string(shot) + ".png"}).size(), 1u) << road.Tail();
    EXPECT_TRUE(road.Lines({"stage clear"}).empty()) << "the stage ended before the Escape\n" << road.Tail();
    EXPECT_EQ(BoxesInPlay(road.Trace()), std::vector<std::string>{}) << road.Tail();
  }
  EXPECT_EQ(road.ReportFaults(), "");
}

}  // namespace

TEST(ShowcaseEnd, SoftwareDisplayAt8BitsReleasesTheWaveAndThePicture) { EndDuringWaveAndPicture(kSoftware8); }

TEST(ShowcaseEnd, SoftwareDisplayAt16BitsReleasesTheWaveAndThePicture) { EndDuringWaveAndPicture(kSoftware16); }

TEST(ShowcaseEnd, SoftwareDisplayAt32BitsReleasesTheWaveAndThePicture) { EndDuringWaveAndPicture(kReference); }
