// The stage's own images: the dedicated character bitmaps, swords and
// effects with their mirrored and aliased copies, the shot caches and the
// sight mask.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "media/dd_surface.h"
#include "media/surface_table.h"
#include "media/system_surfaces.h"
#include "platform/soft_display.h"
#include "records/database.h"
#include "stage_draw_env.h"

using namespace testsupport;
using stagedraw::PixelOf;
using stagedraw::StageDrawTest;

namespace {

// SetUp writes kGood as an image and kBroken as a six-byte file; kMissing is never written.
const char kGood[] = "bmp\\chara_sp\\Mine.bmp";
const char kMissing[] = "bmp\\chara_sp\\None.bmp";
const char kBroken[] = "bmp\\chara_sp\\Broken.bmp";

// "専用bmp %s 読み込み失敗！", "ソード ...", "エフェクト ..." with the file.
std::string StageBmpLine(const char* file) {
  return std::string("\x90\xEA\x97\x70" "bmp ") + file + " \x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94\x73\x81\x49";
}
std::string SwordLine(const char* file) {
  return std::string("\x83\x5C\x81\x5B\x83\x68 ") + file + " \x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94\x73\x81\x49";
}
std::string EffectLine(const char* file) {
  return std::string("\x83\x47\x83\x74\x83\x46\x83\x4E\x83\x67 ") + file +
         " \x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94\x73\x81\x49";
}

class StageImages : public StageDrawTest {
 protected:
  // The event record is cleared after the setup, so only the load messages of each test are
  // counted.
  void SetUp() override {
    Start();
    // 128 x 32: every column a colour of its own.
    stagedraw::WriteImage(kGood, 128, 32, [](int x, int) { return uint8_t(1 + x); });
    ASSERT_TRUE(plat::WriteFileAtomic(kBroken, "BM\x10\0\0\0", 6));
    run.Events().Clear();
  }
  // Counts the log lines that equal the given line exactly.
  int LinesOf(const std::string& line) {
    int n = 0;
    for (const std::string& text : run.Events().Texts(EventKind::Log)) n += text == line;
    return n;
  }
  // A surface counts as loaded only when it has both a surface object and pixel memory.
  static bool HasImage(const DDSURFACEDATA& sd) { return sd.lpDDS && sd.lpDDS->lpSurface; }
  // The palette colour as a pixel of the running depth.
  static uint32_t Colour(int palNum) {
    DDSURFACEDATA sd;
    EXPECT_TRUE(DDCreateSurface(&sd, 1, 1, 0, 1, 0, nullptr, 0));
    DDFillSurface(&sd, palNum);
    const uint32_t v = PixelOf(&sd, 0, 0);
    DDReleaseSurface(&sd);
    return v;
  }
};

// Cells are 32 dots wide, or 64 with bLargeCell set, as the checks below use.
cEdBmpCharaExc Sheet(const char* file, int bLargeCell = 0, int scale = 2) {
  cEdBmpCharaExc e;
  e.m_strFile = file;
  e.m_bLargeCell = bLargeCell;
  e.m_nCellScale = scale;
  return e;
}

}  // namespace

// Entry 0 stands for no image and loads nothing, so the four entries make 16 surfaces, four each.
// Copies 0 and 1 use memory type 0 and copies 2 and 3 type 1. The odd copies are mirrored by the
// cell width, and copies 1 to 3 alias copy 0.
TEST_F(StageImages, CharacterBitmapsComeInFourCopiesMirroredCellByCell) {
  Database.m_vBmpCharaExc.clear();
  Database.m_vBmpCharaExc.resize(1);  // entry 0 is no image
  for (const cEdBmpCharaExc& e : {Sheet(kGood), Sheet(kMissing), Sheet(kBroken), Sheet(kGood, 1, 2)})
    Database.m_vBmpCharaExc.push_back(e);
  scene->LoadStageBitmaps();
  ASSERT_EQ(Off_StageBmp.size(), 16u);
  ASSERT_EQ(Off_StageBmpDef.size(), 16u);

  for (size_t first : {size_t{0}, size_t{12}}) {
    const int cell = first == 0 ? 32 : 64;
    SCOPED_TRACE(cell);
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_TRUE(HasImage(Off_StageBmp[first + k])) << k;
      const DDSURFACEDEF& def = Off_StageBmpDef[first + k];
      EXPECT_EQ(def.szFileName, kGood);
      EXPECT_EQ(def.bColorKey, 1);
      EXPECT_EQ(def.nDDMemType, k < 2 ? 0 : 1) << k;
      EXPECT_EQ(def.nMirrorW, k % 2 ? cell : 0) << k;
      EXPECT_EQ(def.lpAlias, k == 0 ? nullptr : &Off_StageBmp[first]) << k;
    }
    // The mirrored copies show each cell turned about its own middle.
    DDSURFACEDATA* plain = &Off_StageBmp[first];
    // A pixel at x is taken from the same cell with its offset reversed. For a 32-dot cell, x 5
    // reads column 26, and x 39 reads 32 + 31 - 7 = 56.
    for (size_t mirrored : {first + 1, first + 3})
      for (int x : {0, 5, cell - 1, cell, cell + 7}) {
        const int cellStart = x / cell * cell;
        EXPECT_EQ(PixelOf(&Off_StageBmp[mirrored], x, 3), PixelOf(plain, cellStart + cell - 1 - (x - cellStart), 3))
            << x;
      }
  }
  // Missing and broken files leave their four surfaces empty, a line each.
  for (size_t i = 4; i < 12; ++i) EXPECT_FALSE(HasImage(Off_StageBmp[i])) << i;
  EXPECT_EQ(LinesOf(StageBmpLine(kMissing)), 4);
  EXPECT_EQ(LinesOf(StageBmpLine(kBroken)), 4);
  EXPECT_EQ(LinesOf(StageBmpLine(kGood)), 0);

  // A reload releases the images it had before.
  std::weak_ptr<plat::DDSurface> before = Off_StageBmp[0].lpDDS->lpSurface;
  Database.m_vBmpCharaExc.resize(2);
  scene->LoadStageBitmaps();
  EXPECT_TRUE(before.expired());
  EXPECT_EQ(Off_StageBmp.size(), 4u);
  EXPECT_TRUE(HasImage(Off_StageBmp[3]));
}

// Each sword type makes four surfaces: left, right, and a copy of each that aliases the surface
// two places back. The missing right-hand file of type 0 leaves surfaces 1 and 3 empty and logs
// two lines.
TEST_F(StageImages, SwordsAndEffectsKeepASecondCopyReferringToTheFirst) {
  Database.m_vSwordType.clear();
  Database.m_vSwordType.resize(2);
  Database.m_vSwordType[0].m_strFileL = kGood;
  Database.m_vSwordType[0].m_strFileR = kMissing;
  Database.m_vSwordType[1].m_strFileL = Database.m_vSwordType[1].m_strFileR = kGood;
  scene->LoadSwordImages();
  ASSERT_EQ(Off_Sword.size(), 8u);
  const bool swordImages[8] = {true, false, true, false, true, true, true, true};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(HasImage(Off_Sword[i]), swordImages[i]) << i;
    EXPECT_EQ(Off_SwordDef[i].lpAlias, i % 4 < 2 ? nullptr : &Off_Sword[i - 2]) << i;
    EXPECT_EQ(Off_SwordDef[i].nDDMemType, i % 4 < 2 ? 0 : 1) << i;
  }
  EXPECT_EQ(LinesOf(SwordLine(kMissing)), 2);

  // Each effect makes two surfaces, the second aliasing the first. The broken file leaves both
  // empty and logs twice.
  Database.m_vEffect.clear();
  Database.m_vEffect.resize(3);  // entry 0 is no effect
  Database.m_vEffect[1].m_strFile = kGood;
  Database.m_vEffect[2].m_strFile = kBroken;
  scene->LoadEffectImages();
  ASSERT_EQ(Off_Effect.size(), 4u);
  EXPECT_TRUE(HasImage(Off_Effect[0]) && HasImage(Off_Effect[1]));
  EXPECT_FALSE(HasImage(Off_Effect[2]) || HasImage(Off_Effect[3]));
  EXPECT_EQ(Off_EffectDef[1].lpAlias, &Off_Effect[0]);
  EXPECT_EQ(Off_EffectDef[3].lpAlias, &Off_Effect[2]);
  EXPECT_EQ(LinesOf(EffectLine(kBroken)), 2);
}

// Each 16 x 16 cell (k, r) of sheets 20 and 21 is copied to (32k + 8, 32r + 8) in caches 63 and
// 64. The rest of each 32-dot cache cell keeps colour 0, which the two probes outside 8..23 check.
TEST_F(StageImages, ShotCellsSitInTheMiddleOfTheirCacheCellsAndComeBackAfterALoss) {
  for (int v = 0; v < 2; ++v) {
    DDSURFACEDATA* cache = &SurfaceTable[63 + v];
    DDSURFACEDATA* sheet = &SurfaceTable[20 + v];
    SCOPED_TRACE(v);
    const uint32_t empty = Colour(0);
    for (auto [k, r] : {std::pair{0, 0}, std::pair{3, 7}, std::pair{7, 29}}) {
      for (auto [i, j] : {std::pair{0, 0}, std::pair{5, 9}, std::pair{15, 15}})
        EXPECT_EQ(PixelOf(cache, 8 + 32 * k + i, 8 + 32 * r + j), PixelOf(sheet, 16 * k + i, 16 * r + j))
            << k << "," << r << " " << i << "," << j;
      EXPECT_EQ(PixelOf(cache, 32 * k + 3, 32 * r + 30), empty);
      EXPECT_EQ(PixelOf(cache, 32 * k + 27, 32 * r + 12), empty);
    }
  }
  // A lost cache is rebuilt by the next frame.
  const uint32_t cell = PixelOf(&SurfaceTable[64], 8 + 32 * 3 + 5, 8 + 32 * 7 + 9);
  // The cache is overwritten and marked lost; one frame must clear the mark and bring back the
  // copied cell.
  DDFillSurface(&SurfaceTable[64], 7);
  SurfaceTable[64].bLost = 1;
  scene->Draw(1, 0, 1, 1);
  EXPECT_EQ(SurfaceTable[64].bLost, 0);
  EXPECT_EQ(PixelOf(&SurfaceTable[64], 8 + 32 * 3 + 5, 8 + 32 * 7 + 9), cell);
}

TEST_F(StageImages, TheSightMaskHasTheHerosSquareOrDiscCutOut) {
  // Colour 16 shades the mask and colour 0 is the cut-out.
  const uint32_t shade = Colour(16), clear = Colour(0);
  const struct {
    int mode, dots;
    int side;        // the hole's radius as made; 0 none
    bool disc, stencil;
  } cases[] = {
      {3, 40, 40, false, false}, {4, 64, 64, false, false}, {1, 40, 40, true, true},
      {2, 64, 64, true, true},   {1, 0, 0, false, false},   {3, -30, 0, false, false},
  };
  // For each case, the mask in surface 65 is made from the hero's sight mode and dots. Its size is
  // 1280 + 2a by 960 + 2a, where a is the hole's radius.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.dots));
    Hero()->m_Def.m_nSightMode = static_cast<uint8_t>(c.mode);
    Hero()->m_nSightDots = c.dots;
    scene->CreateWorkSurfaces();
    DDSURFACEDATA* mask = &SurfaceTable[65];
    // Modes 3 and 4 cut a square and modes 1 and 2 a disc. Zero or negative dots cut nothing, so a
    // is 0.
    const int a = c.side, w = 1280 + 2 * a, h = 960 + 2 * a;
    ASSERT_EQ(mask->nWidth, w);
    ASSERT_EQ(mask->nHeight, h);
    EXPECT_EQ(PixelOf(mask, 0, 0), shade);
    EXPECT_EQ(PixelOf(mask, w / 2, h / 2), a ? clear : shade);
    if (a) {
      // Just inside the square's corner: cut out of a square only.
      EXPECT_EQ(PixelOf(mask, w / 2 - a + 1, h / 2 - a + 1), c.disc ? shade : clear);
      EXPECT_EQ(PixelOf(mask, w / 2 - a - 1, h / 2), shade);
      EXPECT_EQ(PixelOf(mask, w / 2 - a + 2, h / 2), clear);
    }
    // Surface 66 is made only for a disc hole; mode 1 with no dots has none.
    EXPECT_EQ(HasImage(SurfaceTable[66]), c.stencil);
  }
}

// One message box is expected and a close request is allowed.
TEST_F(StageImages, AMaskThatCannotBeMadeShowsTheMemoryBoxAndCloses) {
  run.Events().ExpectBoxes({1});
  run.Events().AllowCloseRequests(true);
  Hero()->m_Def.m_nSightMode = 1;
  Hero()->m_nSightDots = 40;
  // Video memory filled up, so that the mask falls back to system memory,
  // which then fails too.
  std::vector<DDSURFACEDATA> hogs(1);
  // Video memory is filled with 1024 x 1024 surfaces until creation fails or lands in system
  // memory (type other than 0). The surface that landed there is also released afterwards.
  while (DDCreateSurface(&hogs.back(), 1024, 1024, 0, 0, 0, nullptr, 0) && hogs.back().nDDMemType == 0)
    hogs.emplace_back();
  // The next surface step is made to fail once, so the mask's system-memory attempt fails as well.
  // The failure is then cleared and the filler surfaces are released.
  plat::FailDisplayStep(plat::DisplayStep::Surface, 1);
  scene->CreateWorkSurfaces();
  plat::ClearDisplayFailures();
  for (DDSURFACEDATA& hog : hogs) DDReleaseSurface(&hog);
  EXPECT_EQ(run.Events().Texts(EventKind::Box).size(), 1u);
  EXPECT_EQ(run.Events().Texts(EventKind::Close).size(), 1u);
  EXPECT_FALSE(HasImage(SurfaceTable[66]));
}
