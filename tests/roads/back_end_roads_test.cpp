// One road at every back end and depth the program draws with, full screen:
// the software display at 8, 16 and 32 bits and the 3D device at 16 and 32.
// It goes from the title to the options, back, into a new story's map, the
// first stage and its results, and back on the map. Each shot is compared
// with the same shot of the software display at 32 bits: the images pixel by
// pixel (within the rounding of 16 bits), the texts glyph by glyph; that
// reference is itself checked against the sample's images. So a black
// frame, a missing glyph or a wrong colour at any depth fails, and the
// failure names the drawing, the shot and the first pixel that differs.
//
// The shots and what is compared in them are a table: another screen is a
// few more script steps and one more row.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "depth_check.h"
#include "road.h"
#include "support/png_image.h"
#include "support/sample_scripts.h"

using namespace roads;
using testsupport::Tap;

namespace {

// The status bar's three figures.
const Area kBarTexts[] = {{64, 2, 84, 18}, {196, 2, 216, 18}, {548, 2, 568, 18}};

const std::vector<ShotCheck> kShots = {
    {"title", kScreen, {{224, 240, 416, 464}}},    // the menu's entries
    {"options", kScreen, {{48, 32, 400, 192}}},    // the caption, the rows and their values (with kanji)
    {"map_start", kScreen, {{604, 16, 624, 36}}},  // the figure of the box at the top right
    {"stage", kScreen, std::vector<Area>(std::begin(kBarTexts), std::end(kBarTexts))},
    {"results",
     kScreen,
     {kBarTexts[0], kBarTexts[1], kBarTexts[2], {336, 224, 592, 256}, {208, 448, 432, 472}}},  // the totals, F3
    {"map_cleared", kScreen, {{604, 16, 624, 36}, {256, 200, 352, 224}}},  // that figure, the stage's name
};

// Pixels of the reference's shots where the sample's own images show.
const SamplePoint kImagePoints[] = {
    {"title", "Title", 275, 125, 275, 125},
    {"title", "Title", 555, 85, 555, 85},
    {"title", "Title", 320, 205, 320, 205},
    {"options", "Window", 0, 330, 1, 331},
    {"options", "Window", 42, 414, 43, 415},
    {"options", "Window", 628, 328, 629, 329},
    {"map_start", "WorldMapChip", 0, 4, 224, 4},
    {"map_start", "WorldMapChip", 112, 22, 240, 310},
    {"map_start", "WorldMapChip", 32, 48, 320, 240},
    {"map_start", "WorldMapChip", 96, 48, 224, 112},
    {"stage", "StatusWindow", 265, 19, 265, 19},
    {"stage", "Block", 30, 21, 30, 437},
    {"stage", "Block", 16, 8, 16, 424},
    {"results", "StatusWindow", 135, 18, 135, 18},
    {"results", "Block", 11, 47, 11, 463},
    {"results", "Block", 0, 48, 0, 464},
    {"map_cleared", "WorldMapChip", 0, 4, 0, 4},
    {"map_cleared", "WorldMapChip", 112, 22, 16, 310},
    {"map_cleared", "WorldMapChip", 96, 48, 0, 112},
};

// The title, the options, back to the title and down its first entry into a
// new story: the map, the first stage in play, its results, the map again.
std::string RoadScript() {
  return "expect 600 scene 0\n"
         "wait 30\n"
         "shot title\n"
         "expect 30 shot title\n" +
         Tap("0x28", 5) + Tap("Z") +  // options
         "expect 300 scene 5\n"
         "wait 30\n"
         "shot options\n"
         "expect 30 shot options\n" +
         Tap("X") +
         "expect 300 scene 0\n"
         "wait 30\n" +
         Tap("0x26", 5) + Tap("Z") +  // new story
         "expect 300 scene 1\n"
         "wait 30\n"
         "shot map_start\n"
         "expect 30 shot map_start\n"
         "hold 60 0x27\n"  // east along the road onto the bridge's entrance
         "wait 10\n" +
         Tap("0x26") + Tap("Z") +  // yes to the stage
         "expect 300 scene 4\n"
         "expect 600 stage play\n"
         "hold 59 0x27\n"
         "shot stage\n"
         "hold 900 0x27\n"  // on to the goal star
         "expect 10 stage clear\n"
         "wait 210\n"
         "shot results\n"
         "expect 30 shot results\n" +
         Tap("Z") +
         "expect 300 scene 1\n"
         "wait 60\n"
         "shot map_cleared\n"
         "expect 30 shot map_cleared\n";
}

// The scenes and stage states of the road, in order.
const std::vector<std::string> kScenes = {"scene 0",     "scene 5",       "scene 0",     "scene 1",
                                          "scene 4",     "stage fadein",  "stage start", "stage play",
                                          "stage clear", "stage fadeout", "scene 1"};

// The road played with `drawing`; a text naming what went wrong, or "".
std::string Play(Road& road, const Drawing& drawing) {
  if (!road.Ok()) return road.Failure();
  std::ofstream(road.GameFolder() + "/System.ini", std::ios::binary) << IniFor(drawing);
  if (!road.Run("play", RoadScript())) return road.Failure();
  if (road.Lines({"scene", "stage"}) != kScenes)
    return road.Name() + " (" + drawing.what + "): not the scenes of the road\n" + road.Tail();
  return "";
}

void KeepShots(const Road& road) {
  for (const ShotCheck& check : kShots)
    EXPECT_TRUE(road.KeepShot(check.shot)) << road.Name() << ": shot " << check.shot;
}

// The reference's shots at the sample's own pixels.
void ExpectTheSamplesImages(const Road& reference) {
  for (const ShotCheck& check : kShots)
    EXPECT_EQ(SampledPointsDiffer(reference, check.shot, check.shot, kImagePoints), "");
}

// The road at 32 bits on the software display, the same for every drawing:
// played by the first test that needs it, taken by the others. Null, after
// a failure that says why, when it did not play as it should.
std::unique_ptr<Road> Reference() {
  std::string failure;
  std::unique_ptr<Road> reference =
      SharedRun(RoadName(kReference), [](Road& r) { return Play(r, kReference); }, failure);
  EXPECT_EQ(failure, "");
  return reference;
}

// The road with `drawing`, its shots kept, and compared with the reference.
void PlayAndCompare(const Drawing& drawing) {
  Road road(RoadName(drawing).c_str());
  const std::string played = Play(road, drawing);
  ASSERT_EQ(played, "");
  KeepShots(road);

  const std::unique_ptr<Road> reference = Reference();
  ASSERT_TRUE(reference);
  ExpectTheSamplesImages(*reference);
  for (const ShotCheck& check : kShots) EXPECT_EQ(ShotDiffers(road, *reference, drawing, check), "");
  EXPECT_EQ(road.ReportFaults() + reference->ReportFaults(), "");
}

}  // namespace

TEST(RoadAtEachDepth, SoftwareDisplayAt32BitsShowsTheSamplesImages) {
  const std::unique_ptr<Road> road = Reference();
  ASSERT_TRUE(road);
  KeepShots(*road);
  ExpectTheSamplesImages(*road);
  EXPECT_EQ(road->ReportFaults(), "");
}

TEST(RoadAtEachDepth, SoftwareDisplayAt8BitsShowsWhat32BitsShow) {
  PlayAndCompare(kSoftware8);
}

TEST(RoadAtEachDepth, SoftwareDisplayAt16BitsShowsWhat32BitsShow) {
  PlayAndCompare(kSoftware16);
}

TEST(RoadAtEachDepth, Device3DAt16BitsShowsWhatTheSoftwareDisplayShows) {
  PlayAndCompare(kDevice16);
}

TEST(RoadAtEachDepth, Device3DAt32BitsShowsWhatTheSoftwareDisplayShows) {
  PlayAndCompare(kDevice32);
}
