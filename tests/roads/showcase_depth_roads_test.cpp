// The showcase at every back end and depth the program draws with, full
// screen: the software display at 8, 16 and 32 bits (and at 32 in a window)
// and the 3D device at 16 and 32. The stage is played by free play to its
// clear, and each shot (the message, the gunner's shot, the sword, the
// carrier with the hero, the tint, the wave, the picture) is compared with
// the same shot of the software display at 32 bits, whose shots are
// themselves checked against the sample's images: the images pixel by pixel
// (within the rounding of 16 bits), the texts glyph by glyph.
//
// The colour tone is the one thing the drawings show differently by design:
// at 8 bits it tints the palette, on the 3D device it lies over the frame,
// and the software display at 16 and 32 bits has none. So the reference's
// shot is first toned as the drawing tones it, at the level the tone has in
// that shot. And each thing the stage shows must be on screen at every
// drawing: its area differs from the same area of a shot without it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "depth_check.h"
#include "road.h"
#include "support/png_image.h"
#include "support/sample_scripts.h"
#include "tools/sample/sample_showcase.h"

using namespace roads;
using testsupport::RgbImage;

namespace {

constexpr int kNoTone = 255;
// The tone at its strength (0 is its whole colour).
constexpr int kFullTone = 255 - showcase::kTintPercent * 255 / 100;

// A shot of the showcase, what of it is compared, and the level of the
// colour tone in it.
struct ShowcaseCheck {
  ShotCheck check;
  int toneLevel;
};

// The status bar's figures: coins, score, lives.
const std::vector<Area> kBar = {{64, 2, 84, 18}, {196, 2, 248, 18}, {548, 2, 568, 18}};

std::vector<Area> BarAnd(std::vector<Area> more) {
  more.insert(more.begin(), kBar.begin(), kBar.end());
  return more;
}

// The tone comes in over the ride's first second and the key fades it back
// over two; the levels are those of the frames shot.
const std::vector<ShowcaseCheck> kShowcaseChecks = {
    {{"showcase_message", kScreen, BarAnd({{200, 222, 436, 256}})}, kNoTone},     // its two lines, with kanji
    {{"showcase_enemy_shot", kScreen, BarAnd({{284, 364, 336, 384}})}, kNoTone},  // the guide's pop-up
    {{"showcase_sword", kScreen, kBar}, kNoTone},
    {{"showcase_carrier", kScreen, kBar}, 195},  // the ride's tone fading in
    {{"showcase_tone", kScreen, kBar}, kFullTone},
    {{"showcase_wave", kScreen, kBar}, 164},         // the key fading it back
    {{"showcase_picture", kScreen, kBar}, kNoTone},  // faded back
};

// A thing the stage shows, where it shows in which shot, and a shot where
// that area shows the stage without it; it is on screen when at least
// `atLeast` pixels of the area differ from that one.
struct Thing {
  const char* what;
  const char* shot;
  Area area;
  const char* without;
  int atLeast;
};

const Thing kThings[] = {
    {"the enemy's shot", "showcase_enemy_shot", {448, 392, 468, 412}, "showcase_message", 40},
    {"the sword", "showcase_sword", {336, 388, 372, 410}, "showcase_picture", 150},
    {"the message window", "showcase_message", {196, 220, 444, 260}, "showcase_enemy_shot", 8000},
    {"the carrier with the hero on it", "showcase_carrier", {284, 384, 332, 448}, "showcase_message", 1500},
    {"the picture", "showcase_picture", {224, 168, 416, 312}, "showcase_tone", 27000},
    {"the screen effect", "showcase_wave", {0, 20, 16, 416}, "showcase_picture", 1500},
};

// The tone's shot and the area of it the tone covers (all but the status bar
// and the frame-rate box), in which it moves every pixel.
const char kToneShot[] = "showcase_tone";
const Area kToneArea = {0, 20, 640, 416};

bool HasTone(const Drawing& drawing) { return drawing.direct3d || drawing.bpp == 8; }

// What a pixel of the reference becomes under the tone at `level` (0 the
// tone's colour .. 255 none): at 8 bits each palette entry is pulled toward
// the colour in 256ths; on the 3D device the colour lies over the frame at
// an opacity of 255 - level.
uint32_t Toned(uint32_t pixel, const Drawing& drawing, int level) {
  if (level >= kNoTone || !HasTone(drawing)) return pixel;
  const int tone[3] = {showcase::kTintBlue, showcase::kTintGreen, showcase::kTintRed};
  uint32_t out = 0;
  for (int i = 0; i < 3; ++i) {
    const int c = static_cast<int>(pixel >> (8 * i) & 0xFF);
    const int mixed = drawing.direct3d ? (c * level + tone[i] * (255 - level) + 127) / 255
                                       : (tone[i] * (256 - level) + c * level) >> 8;
    out |= static_cast<uint32_t>(mixed) << (8 * i);
  }
  return out;
}

RgbImage Toned(const RgbImage& image, const Drawing& drawing, int level) {
  RgbImage out = image;
  for (uint32_t& pixel : out.pixels) pixel = Toned(pixel, drawing, level);
  return out;
}

int LevelOf(const char* shot) {
  for (const ShowcaseCheck& row : kShowcaseChecks)
    if (std::string(row.check.shot) == shot) return row.toneLevel;
  return kNoTone;
}

// The rounding a toned shot allows beyond its depth's: at 16 bits the frame
// is rounded before the tone and again after it.
int ToneSlack(const Drawing& drawing, int level) {
  return level < kNoTone && HasTone(drawing) && drawing.bpp == 16 ? 8 : 0;
}

// The pixels of `area` farther than `rounding` apart in the two images.
int FarPixels(const RgbImage& a, const RgbImage& b, const Area& area, int rounding) {
  int far = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (ColourDistance(At(a, x, y), At(b, x, y)) > rounding) ++far;
  return far;
}

// The showcase played with `drawing`, in the order of its scenes and shots;
// a text naming what went wrong, or "".
std::string PlayShowcase(Road& road, const Drawing& drawing) {
  if (!road.Ok()) return road.Failure();
  std::ofstream(road.GameFolder() + "/System.ini", std::ios::binary) << IniFor(drawing);
  if (!road.Run("showcase", testsupport::ShowcaseScript())) return road.Failure();
  // "ステージファイルの読み込み", the stage-file dialog's caption
  std::vector<std::string> order{"scene 0",
                                 "dialog \xE3\x82\xB9\xE3\x83\x86\xE3\x83\xBC\xE3\x82\xB8"
                                 "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x81\xAE"
                                 "\xE8\xAA\xAD\xE3\x81\xBF\xE8\xBE\xBC\xE3\x81\xBF",
                                 "scene 4", "stage play"};
  for (const testsupport::SHOWCASESHOT& shot : testsupport::ShowcaseShots())
    order.push_back(std::string("shot ") + shot.name + ".png");
  order.push_back("stage clear");
  if (road.Lines({"scene", "stage play", "stage clear", "dialog", "shot"}) != order)
    return road.Name() + " (" + drawing.what + "): not the scenes and shots of the showcase\n" + road.Tail();
  for (const testsupport::SHOWCASESHOT& shot : testsupport::ShowcaseShots())
    if (!road.KeepShot(shot.name)) return road.Name() + " (" + drawing.what + "): no shot " + shot.name + "\n";
  return "";
}

// The showcase with `drawing` against the reference's.
void PlayAndCompareShowcase(const Drawing& drawing) {
  std::vector<std::string> shots;
  for (const ShowcaseCheck& row : kShowcaseChecks) shots.push_back(row.check.shot);
  std::vector<std::string> scripted;
  for (const testsupport::SHOWCASESHOT& shot : testsupport::ShowcaseShots()) scripted.push_back(shot.name);
  ASSERT_EQ(shots, scripted) << "a row of checks for each shot of the showcase's script";

  Road road(RoadName(drawing, "-showcase").c_str());
  const std::string played = PlayShowcase(road, drawing);
  ASSERT_EQ(played, "");
  // The reference is the same for every drawing: played by the first test.
  std::string referenceFailure;
  const std::unique_ptr<Road> kept = SharedRun(
      RoadName(kReference, "-showcase"), [](Road& r) { return PlayShowcase(r, kReference); }, referenceFailure);
  ASSERT_TRUE(kept) << referenceFailure;
  const Road& reference = *kept;
  for (const testsupport::SHOWCASESHOT& shot : testsupport::ShowcaseShots())
    EXPECT_EQ(SampledPointsDiffer(reference, shot.name, shot.name, testsupport::ShowcasePoints()), "");

  for (const ShowcaseCheck& row : kShowcaseChecks) {
    const RgbImage want = Toned(Shot(reference, row.check.shot), drawing, row.toneLevel);
    EXPECT_EQ(
        ShotDiffers(road, drawing, row.check, Shot(road, row.check.shot), want, ToneSlack(drawing, row.toneLevel)), "")
        << "(the reference under the tone at level " << row.toneLevel << ")";
  }

  const int rounding = drawing.bpp == 16 ? 8 : 0;
  for (const Thing& thing : kThings) {
    const int level = LevelOf(thing.shot);
    const RgbImage without = Toned(Shot(reference, thing.without), drawing, level);
    const int far = FarPixels(Shot(road, thing.shot), without, thing.area, rounding + ToneSlack(drawing, level));
    EXPECT_GE(far, thing.atLeast) << road.Name() << " (" << drawing.what << "), shot " << thing.shot << ": "
                                  << thing.what << " is not on screen in (" << thing.area.left << ", " << thing.area.top
                                  << ")-(" << thing.area.right << ", " << thing.area.bottom << "): only " << far
                                  << " pixels differ from shot " << thing.without
                                  << " of the software display at 32 bits";
  }

  EXPECT_EQ(road.ReportFaults() + reference.ReportFaults(), "");

  // The tone against the reference's untoned shot: every pixel moved where
  // the drawing has a tone, none where it has not.
  const int far = FarPixels(Shot(road, kToneShot), Shot(reference, kToneShot), kToneArea, rounding);
  const int all = (kToneArea.right - kToneArea.left) * (kToneArea.bottom - kToneArea.top);
  EXPECT_EQ(far, HasTone(drawing) ? all : 0)
      << road.Name() << " (" << drawing.what << "), shot " << kToneShot << ": " << far << " of " << all
      << " pixels of (" << kToneArea.left << ", " << kToneArea.top << ")-(" << kToneArea.right << ", "
      << kToneArea.bottom << ") differ from the untoned frame of the software display at 32 bits";
}

}  // namespace

TEST(ShowcaseAtEachDepth, SoftwareDisplayAt32BitsInAWindowShowsWhatItShowsFullScreen) {
  PlayAndCompareShowcase({"dd32w", "the software display at 32 bits in a window", 0, 32, 1});
}

TEST(ShowcaseAtEachDepth, SoftwareDisplayAt8BitsShowsWhat32BitsShowWithATintedPalette) {
  PlayAndCompareShowcase(kSoftware8);
}

TEST(ShowcaseAtEachDepth, SoftwareDisplayAt16BitsShowsWhat32BitsShowWithoutATone) {
  PlayAndCompareShowcase(kSoftware16);
}

TEST(ShowcaseAtEachDepth, Device3DAt16BitsShowsWhatTheSoftwareDisplayShowsUnderATone) {
  PlayAndCompareShowcase(kDevice16);
}

TEST(ShowcaseAtEachDepth, Device3DAt32BitsShowsWhatTheSoftwareDisplayShowsUnderATone) {
  PlayAndCompareShowcase(kDevice32);
}
