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

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "records/system.h"
#include "road.h"
#include "support/png_image.h"
#include "support/sample_scripts.h"
#include "tools/sample/sample_records.h"

using namespace roads;
using testsupport::Tap;

namespace {

struct Drawing {
  const char* name;  // of the road, in build/roads/
  const char* what;
  int direct3d;  // System.ini's Direct3D
  int bpp;       // and Bpp
};

const Drawing kReference = {"dd32", "the software display at 32 bits", 0, 32};

// A rectangle of the 640 x 480 screen: left, top inclusive, right, bottom not.
struct Area {
  int left, top, right, bottom;
  bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The whole screen but the frame-rate box, whose figures count real time.
const std::vector<Area> kScreen = {{0, 0, 640, 460}, {0, 460, 490, 480}};

// A shot of the road and what of it is compared with the reference: the
// images (colours the same within the depth's rounding) and the texts in
// them (left out of the images): on the software display the same pixels
// as well, on the 3D device, whose glyphs are smoothed, the same glyphs.
struct ShotCheck {
  const char* shot;
  std::vector<Area> images;
  std::vector<Area> texts;
};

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

// The sample's System.ini with the drawing's back end and depth, full screen
// (WindowMode 0). The keys are the project's own: Direct3D, WindowMode and
// Bpp are the first three of its list.
std::string IniFor(const Drawing& drawing) {
  const int values[] = {drawing.direct3d, 0, drawing.bpp};
  std::istringstream in(SampleSystemIni(SystemData));
  std::string ini;
  for (std::string line; std::getline(in, line);) {
    for (int i = 0; i < 3 && i < SystemData.m_vIniKeys.Size(); ++i) {
      const std::string key = SystemData.m_vIniKeys[i].m_strKey + "=";
      if (line.rfind(key, 0) == 0) line = key + std::to_string(values[i]);
    }
    ini += line + "\n";
  }
  return ini;
}

// The road played with `drawing`; a text naming what went wrong, or "".
std::string Play(Road& road, const Drawing& drawing) {
  if (!road.Ok()) return road.Failure();
  std::ofstream(road.GameFolder() + "/System.ini", std::ios::binary) << IniFor(drawing);
  if (!road.Run("play", RoadScript())) return road.Failure();
  if (road.Lines({"scene", "stage"}) != kScenes)
    return road.Name() + " (" + drawing.what + "): not the scenes of the road\n" + road.Tail();
  return "";
}

int Channel(uint32_t pixel, int shift) { return static_cast<int>(pixel >> shift & 0xFF); }

// The largest difference of two colours in one channel.
int ColourDistance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {0, 8, 16}) d = std::max(d, std::abs(Channel(a, shift) - Channel(b, shift)));
  return d;
}

uint32_t At(const testsupport::RgbImage& image, int x, int y) {
  return image.pixels[static_cast<size_t>(y) * 640 + x] & 0xFFFFFFu;
}

// The 3D device smooths a glyph's edges where the software display draws it
// whole: a pixel of a text matches when a pixel next to it (or itself) in
// the other shot is within this of its colour. A glyph that is missing, or
// drawn in a colour far from the text's, leaves pixels far from any.
constexpr int kGlyphSlack = 176;

bool NearMatch(const testsupport::RgbImage& a, const testsupport::RgbImage& b, const Area& area, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      if (!area.Holds(x + dx, y + dy)) continue;
      if (ColourDistance(At(a, x, y), At(b, x + dx, y + dy)) <= kGlyphSlack) return true;
    }
  return false;
}

// The pixels of `area` that differ, counted, and the first of them.
struct Differences {
  int count = 0;
  int x = 0, y = 0;
  void Note(int px, int py) {
    if (count++ == 0) x = px, y = py;
  }
};

std::string Describe(const Road& road, const Drawing& drawing, const char* shot, const char* what, const Area& area,
                     const Differences& d, const testsupport::RgbImage& got, const testsupport::RgbImage& want) {
  std::ostringstream line;
  line << road.Name() << " (" << drawing.what << "), shot " << shot << ": " << d.count << " pixels of the " << what
       << " in (" << area.left << ", " << area.top << ")-(" << area.right << ", " << area.bottom
       << ") differ from the software display's at 32 bits, the first at (" << d.x << ", " << d.y
       << "): " << Hex(At(got, d.x, d.y)) << " where that shows " << Hex(At(want, d.x, d.y)) << "\n";
  return line.str();
}

// The shot against the reference's; "" when they agree.
std::string ShotDiffers(const Road& road, const Road& reference, const Drawing& drawing, const ShotCheck& check) {
  const testsupport::RgbImage got = Shot(road, check.shot);
  const testsupport::RgbImage want = Shot(reference, check.shot);
  // 16 bits keep five or six bits of a channel.
  const int rounding = drawing.bpp == 16 ? 8 : 0;
  std::string out;
  for (const Area& area : check.images) {
    Differences d;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) {
        const bool text =
            std::any_of(check.texts.begin(), check.texts.end(), [&](const Area& t) { return t.Holds(x, y); });
        if (!text && ColourDistance(At(got, x, y), At(want, x, y)) > rounding) d.Note(x, y);
      }
    if (d.count) out += Describe(road, drawing, check.shot, "images", area, d, got, want);
  }
  for (const Area& area : check.texts) {
    Differences d;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) {
        const bool same = drawing.direct3d ? NearMatch(got, want, area, x, y) && NearMatch(want, got, area, x, y)
                                           : ColourDistance(At(got, x, y), At(want, x, y)) <= rounding;
        if (!same) d.Note(x, y);
      }
    if (d.count) out += Describe(road, drawing, check.shot, "texts", area, d, got, want);
  }
  return out;
}

std::string RoadName(const Drawing& drawing, const char* suffix = "") {
  return "depth-" + std::string(drawing.name) + suffix;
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

// The road with `drawing`, its shots kept, and compared with the reference.
void PlayAndCompare(const Drawing& drawing) {
  Road road(RoadName(drawing).c_str());
  const std::string played = Play(road, drawing);
  ASSERT_EQ(played, "");
  KeepShots(road);

  Road reference(RoadName(drawing, "-reference").c_str());
  const std::string referencePlayed = Play(reference, kReference);
  ASSERT_EQ(referencePlayed, "");
  ExpectTheSamplesImages(reference);
  for (const ShotCheck& check : kShots) EXPECT_EQ(ShotDiffers(road, reference, drawing, check), "");
  EXPECT_EQ(road.ReportFaults() + reference.ReportFaults(), "");
}

}  // namespace

TEST(RoadAtEachDepth, SoftwareDisplayAt32BitsShowsTheSamplesImages) {
  Road road(RoadName(kReference).c_str());
  const std::string played = Play(road, kReference);
  ASSERT_EQ(played, "");
  KeepShots(road);
  ExpectTheSamplesImages(road);
  EXPECT_EQ(road.ReportFaults(), "");
}

TEST(RoadAtEachDepth, SoftwareDisplayAt8BitsShowsWhat32BitsShow) {
  PlayAndCompare({"dd8", "the software display at 8 bits", 0, 8});
}

TEST(RoadAtEachDepth, SoftwareDisplayAt16BitsShowsWhat32BitsShow) {
  PlayAndCompare({"dd16", "the software display at 16 bits", 0, 16});
}

TEST(RoadAtEachDepth, Device3DAt16BitsShowsWhatTheSoftwareDisplayShows) {
  PlayAndCompare({"d3d16", "the 3D device at 16 bits", 1, 16});
}

TEST(RoadAtEachDepth, Device3DAt32BitsShowsWhatTheSoftwareDisplayShows) {
  PlayAndCompare({"d3d32", "the 3D device at 32 bits", 1, 32});
}
