// One stage frame as recorded draws: the background layers, the map's
// window, the order of the frame's steps and of the depth levels, the end of
// a defeat display, the status bar and the timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/gone_objects.h"
#include "game/map_cells.h"
#include "media/surface_table.h"
#include "records/command_vocab.h"
#include "records/condition.h"
#include "records/map_cell.h"
#include "records/save_data.h"
#include "records/started_by_editor.h"
#include "records/system.h"
#include "base/timers.h"
#include "stage_draw_env.h"

using namespace testsupport;
using stagedraw::BltCall;
using stagedraw::BltsFrom;
using stagedraw::StageDrawTest;

namespace {

// The image every image layer in these tests draws. Its tiles show up under the source name T55
// plus the layer's index in the list, so the first layer is T55, the second T56, and so on.
const char kLayerFile[] = "bmp\\Layer.bmp";
// Every tile's source offset is taken modulo these sizes, so the expected sx stays in 0..99 and sy
// in 0..59.
constexpr int kLayerW = 100, kLayerH = 60;

// A layer that tiles the shared image with parallax factors px and py. With bFront 1 it belongs to
// the front pass, Pass(1), instead of the back pass.
cEdBackground ImageLayer(double px, double py, int bFront = 0) {
  cEdBackground b;
  b.m_strFile = kLayerFile;
  b.m_dScrollX = px;
  b.m_dScrollY = py;
  b.m_bFront = bFront;
  return b;
}

// A layer with no image that fills the whole back buffer with one palette colour. It appears as a
// single DDFillSurface call and no tiles.
cEdBackground PlainLayer(int colour) {
  cEdBackground b;
  b.m_bFillColor = 1;
  b.m_nColor = colour;
  return b;
}

// Starts a three-row stage with a chosen background list and runs one background pass at a time.
class Backgrounds : public StageDrawTest {
 protected:
  // The pixel values run from 1 to 200 and are never 0. The layer list is replaced inside the
  // callback given to Start, so the stage starts with exactly these layers.
  void StartWith(const std::vector<cEdBackground>& layers) {
    stagedraw::WriteImage(kLayerFile, kLayerW, kLayerH, [](int x, int y) { return uint8_t(1 + (x + y) % 200); });
    Start({"....................", "..H.................", "####################"}, [&] {
      Stage.m_vBackground.clear();
      for (const cEdBackground& layer : layers) Stage.m_vBackground.push_back(layer);
    });
  }
  // Pass 0 is the back pass and pass 1 the front pass. Calls() hands back only what was recorded
  // since the previous read, which is why a second pass can come back empty.
  std::vector<std::string> Pass(int bFront) {
    scene->DrawBackground(&BackBuffer, bFront);
    return Calls();
  }
};

}  // namespace

// Each case sets the first layer's parallax, drift and map scroll, then checks where the first
// tile's source starts and that the tiles cover the screen exactly once.
TEST_F(Backgrounds, ALayerIsTiledOverTheScreenFromItsParallaxPosition) {
  struct Case {
    const char* what;
    double px, py;         // parallax, or drift speed with auto-scroll
    int autoX, autoY;
    double offX, offY;     // drift so far
    double scrollX, scrollY;
    int sx, sy;            // the first tile's source
  };
  // The positions subtract 320 from the scroll before the factor and the modulo. In the wrap case,
  // 100 - 320 = -220 wraps to 80 and 210 - 320 = -110 wraps to 10. In the drift case, x is 1000.6
  // - 320 + 30.5 = 711.1.
  const Case cases[] = {
      {"parallax 0 stays", 0, 0, 0, 0, 0, 0, 1000.6, 700.9, 0, 0},
      // (1001 - 320) mod 100 and (700 - 320) mod 60: x is rounded, y truncated.
      {"parallax 1 follows the map", 1, 1, 0, 0, 0, 0, 1000.6, 700.9, 81, 20},
      {"fractional scroll rounds down across", 1, 1, 0, 0, 0, 0, 1000.4, 700.2, 80, 20},
      // 340.5 and 95 truncated.
      {"a share between", 0.5, 0.25, 0, 0, 0, 0, 1000.6, 700.9, 40, 35},
      {"left of and above the border wrap to a start inside", 1, 1, 0, 0, 0, 0, 100, 210, 80, 10},
      // 711.1 and 387.9 truncated.
      {"auto-scroll adds its drift", 3, 2, 1, 1, 30.5, 7.0, 1000.6, 700.9, 11, 27},
      // INT_MAX mod 100 and mod 60.
      {"a huge factor saturates", 1e300, 1e300, 0, 0, 0, 0, 1000, 700, 47, 7},
  };
  // The stage is started once and the same layer entry is changed in place for each case, so the
  // loaded image stays the same throughout.
  StartWith({ImageLayer(0, 0)});
  for (const Case& c : cases) {
    cEdBackground& layer = Stage.m_vBackground[0];
    layer.m_dScrollX = c.px;
    layer.m_dScrollY = c.py;
    layer.m_bAutoScrollX = c.autoX;
    layer.m_bAutoScrollY = c.autoY;
    layer.m_dOffsetX = c.offX;
    layer.m_dOffsetY = c.offY;
    scene->m_ScrollX.m_dPos = c.scrollX;
    scene->m_ScrollY.m_dPos = c.scrollY;
    // Only the first layer exists here, so its tiles are the T55 blits.
    const std::vector<std::string> calls = Pass(0);
    const std::vector<BltCall> tiles = BltsFrom(calls, "T55");
    ASSERT_FALSE(tiles.empty()) << c.what;
    // The whole pass must sit inside one batch, opened first and flushed last.
    EXPECT_EQ(calls.front(), "DDBeginBatch 0") << c.what;
    EXPECT_EQ(calls.back(), "DDFlushBatch") << c.what;
    const BltCall& first = tiles.front();
    // The first tile sits at the screen's corner and runs from the offset to the image's edge. For
    // example, sx 81 gives a width of 100 - 81 = 19.
    EXPECT_EQ(std::vector<int>({first.x, first.y, first.w, first.h, first.sx, first.sy}),
              std::vector<int>({0, 0, kLayerW - c.sx, kLayerH - c.sy, c.sx, c.sy}))
        << c.what;
    // Seamless: the tiles cover the screen once, each from inside the image.
    int64_t area = 0;
    // Each tile lies inside the 640 x 480 screen and inside the image. A tile may start in the
    // middle of the image only at the screen's left or top edge. Together with these bounds, a
    // summed area of exactly 640 x 480 leaves no gap.
    for (const BltCall& t : tiles) {
      area += int64_t{t.w} * t.h;
      EXPECT_TRUE(t.x >= 0 && t.y >= 0 && t.x + t.w <= 640 && t.y + t.h <= 480) << c.what;
      EXPECT_TRUE(t.sx + t.w <= kLayerW && t.sy + t.h <= kLayerH && (t.sx == 0 || t.x == 0) && (t.sy == 0 || t.y == 0))
          << c.what;
    }
    EXPECT_EQ(area, 640 * 480) << c.what;
  }
}

// Flags 0 marks an opaque blit and flags 1 a keyed one. Only the back pass's first drawn layer is
// opaque; every later layer, and every front layer, is keyed.
TEST_F(Backgrounds, OnlyTheFirstLayerOfTheBackPassIsOpaqueAndNoShownLayerFillsColour16) {
  {
    SCOPED_TRACE("two back layers, a front one, a hidden one");
    cEdBackground hidden = ImageLayer(1, 1);
    hidden.m_bVisible = 0;
    // In list order these are T55 and T56 (back), T57 (front) and T58 (hidden).
    StartWith({ImageLayer(1, 1), ImageLayer(1, 1), ImageLayer(1, 1, 1), hidden});
    std::vector<std::string> back = Pass(0);
    ASSERT_FALSE(BltsFrom(back, "T55").empty());
    for (const BltCall& t : BltsFrom(back, "T55")) EXPECT_EQ(t.flags, 0);
    for (const BltCall& t : BltsFrom(back, "T56")) EXPECT_EQ(t.flags, 1);
    // The front layer never draws in the back pass, and the hidden layer draws in neither pass.
    EXPECT_TRUE(BltsFrom(back, "T57").empty());
    EXPECT_TRUE(BltsFrom(back, "T58").empty());
    // The front pass holds only the front layer, keyed even though it is the first layer drawn in
    // that pass.
    std::vector<std::string> front = Pass(1);
    EXPECT_FALSE(BltsFrom(front, "T57").empty());
    for (const BltCall& t : BltsFrom(front, "T57")) EXPECT_EQ(t.flags, 1);
    EXPECT_TRUE(BltsFrom(front, "T55").empty());
  }
}

// A plain layer at the head of the back pass takes the first place. Its fill opens the pass, so
// the image layer after it is keyed.
TEST_F(Backgrounds, APlainLayerCountsAsTheFirstAndAnEmptyPassShowsColour16) {
  StartWith({PlainLayer(200), ImageLayer(1, 1)});
  std::vector<std::string> back = Pass(0);
  EXPECT_EQ(back.front(), "DDFillSurface Back 200");
  ASSERT_FALSE(BltsFrom(back, "T56").empty());
  for (const BltCall& t : BltsFrom(back, "T56")) EXPECT_EQ(t.flags, 1);
  // The front pass has nothing to draw and fills nothing.
  EXPECT_TRUE(Pass(1).empty());

  // No layer shown at all, or only layers without an image: colour 16.
  Stage.m_vBackground[0].m_bVisible = 0;
  // With both layers hidden, the back pass is only a fill with colour 16.
  Stage.m_vBackground[1].m_bVisible = 0;
  EXPECT_EQ(Pass(0), std::vector<std::string>{"DDFillSurface Back 16"});
  Stage.m_vBackground[1].m_bVisible = 1;
  // Releasing surface 56 leaves the visible second layer without an image. It then counts as not
  // shown, and the pass is again only the colour 16 fill.
  DDReleaseSurface(&SurfaceTable[56]);
  EXPECT_EQ(Pass(0), std::vector<std::string>{"DDFillSurface Back 16"});
  // An empty layer list ends in the same single fill.
  Stage.m_vBackground.clear();
  EXPECT_EQ(Pass(0), std::vector<std::string>{"DDFillSurface Back 16"});
}

// Each ScrollBackground call subtracts the speed from the offset and wraps the result into the
// image's width or height by remainder. Both layers share the 100 x 60 image.
TEST_F(Backgrounds, AutoScrollDriftsByItsSpeedAndWrapsByRemainder) {
  StartWith({ImageLayer(3, 2), ImageLayer(-250, 0)});
  for (cEdBackground& layer : Stage.m_vBackground) {
    layer.m_bAutoScrollX = layer.m_bAutoScrollY = 1;
    layer.m_dOffsetX = layer.m_dOffsetY = 0;
  }
  // Starting at 1 makes 1 - 3 = -2, which checks the wrap below zero. The second layer's speed of
  // -250 moves its offset up to 250, which wraps to 50.
  Stage.m_vBackground[0].m_dOffsetX = 1;
  scene->ScrollBackground();
  EXPECT_DOUBLE_EQ(Stage.m_vBackground[0].m_dOffsetX, 98);  // 1 - 3 + 100
  EXPECT_DOUBLE_EQ(Stage.m_vBackground[0].m_dOffsetY, 58);  // 0 - 2 + 60
  EXPECT_DOUBLE_EQ(Stage.m_vBackground[1].m_dOffsetX, 50);  // 250 mod 100
  // A layer whose image has no width has no place to drift in.
  SurfaceTable[55].nWidth = 0;
  scene->ScrollBackground();
  EXPECT_DOUBLE_EQ(Stage.m_vBackground[0].m_dOffsetX, 0);
  EXPECT_TRUE(BltsFrom(Pass(0), "T55").empty());
}

namespace {

// Sets up single map cells and checks the blits of one map layer pass.
class MapWindow : public StageDrawTest {
 protected:
  // Every cell emptied, then blocks put on world cells.
  void Put(int cx, int cy, int graphic, int layer, int bHidden = 0, int icon = -1) {
    // CellAt gives null for a cell outside the map; the ASSERT then ends the helper and fails the
    // test.
    MAPCELL* cell = CellAt(cx, cy);
    ASSERT_NE(cell, nullptr);
    // The block starts from a default BlockDef, so nothing from an earlier block on the cell
    // carries over. Layer 0 draws behind the objects and layer 1 in front of them.
    cell->Block = BlockDef();
    cell->Block.m_nGraphic = static_cast<int16_t>(graphic);
    cell->Block.m_nLayer = static_cast<uint8_t>(layer);
    cell->Block.m_bTransparent = static_cast<int8_t>(bHidden);
    if (icon >= 0) {
      cell->Block.m_bShowIcon = 1;
      cell->Block.m_nIcon = static_cast<int16_t>(icon);
    }
  }
};

}  // namespace

// Each blit reads "Back x y w h source sx sy flags". Block graphic g is taken from T2 at (0, 32 x
// g), so graphics 3, 4, 1 and 2 come from 96, 128, 32 and 64.
TEST_F(MapWindow, CellsOfTheLayerAreDrawnAtTheirViewPlaceWithTheirOverlay) {
  Start();
  for (MAPCELL& cell : MapCell) cell.Block = BlockDef::Empty();
  // The view at (330.5, 325): cell (10, 10) shows at (-10, -5).
  scene->m_ScrollX.m_dPos = 330.5;
  scene->m_ScrollY.m_dPos = 325;
  Put(10, 10, 3, 0);
  Put(30, 10, 4, 0);  // the 21st column, still in view
  Put(31, 10, 5, 0);  // past the window
  Put(12, 11, 1, 0);
  // This block appears only in the layer 1 pass, at 13 x 32 - 330 = 86.
  Put(13, 11, 2, 1);  // in front of the objects
  Put(14, 11, 1, 0, 1);  // hidden: it only collides
  // Icon 17 is 2 x 8 + 1 on the icon sheet T43, eight icons to a row. It draws in the same batch,
  // right after the block under it.
  Put(15, 11, 1, 0, 0, 17);
  scene->DrawMapLayer(&BackBuffer, 0);
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "DDBeginBatch 1", "DDBatchKey T43",
                         "DDBlt Back -10 -5 32 32 T2 0 96 1",
                         "DDBlt Back 630 -5 32 32 T2 0 128 1",
                         "DDBlt Back 54 27 32 32 T2 0 32 1",
                         "DDBlt Back 150 27 32 32 T2 0 32 1",
                         "DDBlt Back 150 27 32 32 T43 32 64 1",  // icon 17: column 1, row 2
                         "DDFlushBatch"}));
  scene->DrawMapLayer(&BackBuffer, 1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"DDBeginBatch 1", "DDBatchKey T43", "DDBlt Back 86 27 32 32 T2 0 64 1",
                                               "DDFlushBatch"}));

  // A block whose conditions fail is not there; once they hold it is.
  Put(16, 11, 6, 0);
  // A condition that the block shows only while stage variable 3 equals the constant 1.
  cEdCondition when;
  when.m_nType = CONDTYPE_STAGE_VAR;
  when.m_nIndex = 3;
  when.m_nCompare = CMPOP_EQ;
  when.m_nOperandKind = OPERAND_CONST;
  when.m_nConst = 1;
  CellAt(16, 11)->Block.m_vConditions.push_back(when);
  // The expected blit is 16 x 32 - 330 = 182 across, 352 - 325 = 27 down, with graphic 6 from 192.
  const std::string shown = "DDBlt Back 182 27 32 32 T2 0 192 1";
  scene->DrawMapLayer(&BackBuffer, 0);
  std::vector<std::string> calls = Calls();
  EXPECT_EQ(std::find(calls.begin(), calls.end(), shown), calls.end());
  // Variable 3 starts at a value other than 1, as the first check shows. Setting it to 1 makes the
  // condition hold on the next pass.
  scene->m_vStageVars.At(3) = 1;
  scene->DrawMapLayer(&BackBuffer, 0);
  calls = Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), shown), calls.end());
}

namespace {

// The hero sits in column 2, and a, b and c in columns 4, 6 and 8. Each figure's left-to-right
// rank therefore names it: H is 0, a 1, b 2, c 3.
const std::vector<std::string> kFigureRows = {"....................", "..H.a.b.c...........", "####################"};

// The rank (left to right) of each figure drawn from the first character
// sheet, in drawing order: the hero stands at rank 0, then a, b, c.
std::vector<int> FigureOrder(const std::vector<std::string>& calls) {
  std::vector<int> xs;
  BltCall b;
  for (const std::string& line : calls)
    if (stagedraw::ParseBlt(line, b) && (b.src == "T4" || b.src == "T5")) xs.push_back(b.x);
  std::vector<int> sorted = xs;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> ranks;
  // Each x is ranked by its place in the sorted list. Two figures at the same x would share the
  // lower rank.
  for (int x : xs) ranks.push_back(static_cast<int>(std::find(sorted.begin(), sorted.end(), x) - sorted.begin()));
  return ranks;
}

// Builds a player-operated or computer character definition at depth level z.
cEdChara Figure(int z, bool hero = false) {
  CharaDef def = hero ? CharaDef().PlayerOperated() : CharaDef().Computer();
  def.Def().m_nZ = static_cast<int8_t>(z);
  return def;
}

// Places a, b and c at depth levels 5, 0 and 3 with the hero at level 3. bDepth sets
// Stage.m_bDrawDepth, and the play phase is set once Start returns.
class FrameOrder : public StageDrawTest {
 protected:
  void StartFigures(int bDepth) {
    MapBuilder map(kFigureRows);
    Start(kFigureRows, [&] {
      map.PlaceCharas('a', Figure(5));
      map.PlaceCharas('b', Figure(0));
      map.PlaceCharas('c', Figure(3));
      Stage.m_bDrawDepth = bDepth;
    }, Figure(3, true));
    scene->m_nPhase = STAGESTATE_PLAY;
  }
};

}  // namespace

TEST_F(FrameOrder, EightLevelsDrawByDepthWithTheHeroFirstInItsLevel) {
  StartFigures(1);
  // The hero is not in CharaList; only the three computer characters are.
  ASSERT_EQ(CharaList.size(), 3u);
  scene->Draw(1, 0, 1, 1);
  // b (level 0), the hero and c (level 3), a (level 5).
  EXPECT_EQ(FigureOrder(Calls()), (std::vector<int>{2, 0, 3, 1}));
}

// With depth drawing off, the levels are ignored. The hero draws first, then a, b and c in list
// order.
TEST_F(FrameOrder, OneLevelDrawsTheHeroThenTheCharactersInListOrder) {
  StartFigures(0);
  scene->Draw(1, 0, 1, 1);
  EXPECT_EQ(FigureOrder(Calls()), (std::vector<int>{0, 1, 2, 3}));
}

namespace {

// The position of the first call that starts with `prefix`; -1 when none.
int Find(const std::vector<std::string>& calls, const std::string& prefix) {
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
  return -1;
}

// The system-line cases set these two global flags. Resetting them on teardown keeps later tests
// from starting with them on.
class FrameSteps : public StageDrawTest {
 protected:
  // The flags are reset in the destructor so this runs even when a test fails an ASSERT partway
  // through.
  ~FrameSteps() override {
    bTestPlay = 0;
    bFromEditor = 0;
  }
};

}  // namespace

TEST_F(FrameSteps, TheStepsRunBackToFrontAndThePauseCanHideTheStage) {
  // The time limit makes the frame draw the timer, which is the last step checked.
  Start({"....................", "..H.................", "####################"},
        [] { Stage.m_bTimeLimit = 1; });
  scene->m_nPhase = STAGESTATE_PLAY;
  scene->m_bShowStatus = 1;
  // Status item 4 is shown with an icon, so the frame draws the status bar.
  SystemData.m_vStatusItems[4].m_bVisible = 1;
  SystemData.m_vStatusItems[4].m_bIcon = 1;
  scene->Draw(1, 0, 1, 1);
  std::vector<std::string> calls = Calls();
  // With no shown background layer, the back pass is the colour 16 fill, and it must be the
  // frame's very first call.
  const int back = Find(calls, "DDFillSurface Back 16");
  // The map pass behind the objects is recognised by its batch keyed on T43.
  const int mapBehind = Find(calls, "DDBatchKey T43");
  int hero = -1;
  for (size_t i = 0; i < calls.size() && hero < 0; ++i) {
    BltCall b;
    if (stagedraw::ParseBlt(calls[i], b) && (b.src == "T4" || b.src == "T5")) hero = static_cast<int>(i);
  }
  // The status bar's 640 x 20 strip from T46 marks the status step, and the number at (272, 24)
  // marks the timer.
  const int bar = Find(calls, "DDBlt Back 0 0 640 20 T46");
  const int timer = Find(calls, "DDDrawNumber Back 272 24");
  ASSERT_GE(back, 0);
  EXPECT_EQ(back, 0);
  EXPECT_LT(back, mapBehind);
  EXPECT_LT(mapBehind, hero);
  EXPECT_LT(hero, bar);
  EXPECT_LT(bar, timer);
  // Without a screen effect or a colour tone the timer ends the frame.
  EXPECT_EQ(calls.back().rfind("DDDrawNumber Back 272 24", 0), 0u) << calls.back();

  // Paused with the option on: the back and front layers only.
  scene->m_nPhase = STAGESTATE_PAUSE;
  // A paused frame with this option draws only the back and front background passes. Since there
  // is no layer, that leaves just the fill.
  SystemData.m_bPauseHidesField = 1;
  scene->Draw(0, 1, 0, 1);
  EXPECT_EQ(Calls(), std::vector<std::string>{"DDFillSurface Back 16"});
  // Not while playing, and not without the option.
  scene->Draw(1, 0, 1, 1);
  // The option has no effect on a frame in the play phase.
  EXPECT_GE(Find(Calls(), "DDBatchKey T43"), 0);
  // Without the option, even the paused frame draws the map.
  SystemData.m_bPauseHidesField = 0;
  scene->Draw(0, 1, 0, 1);
  EXPECT_GE(Find(Calls(), "DDBatchKey T43"), 0);
}

// A running screen effect makes the frame redirect drawing to the virtual back buffer before
// anything else.
TEST_F(FrameSteps, AScreenEffectDrawsToTheStandInBackBufferAndTheSystemLineIsCentred) {
  Start();
  scene->m_ScreenEffect.Start(1, 0, 0);
  scene->Draw(1, 0, 1, 1);
  EXPECT_EQ(Calls().front(), "DDUseVirBackBuffer 1");
  // Clearing the effect keeps the redirect out of the system-line cases that follow.
  scene->m_ScreenEffect.m_sEffect = 0;

  // The line is centred on x 320 at 16 dots a character. "TEST" is 64 wide, so it starts at 320 -
  // 32 = 288; "EDITOR" is 96 wide, so it starts at 272.
  SystemData.m_vTexts[25] = "EDITOR";
  SystemData.m_vTexts[26] = "TEST";
  struct Case {
    int testPlay, fromEditor, bSystemLine;
    std::string line;  // "" none
  } cases[] = {
      {1, 1, 1, "DrawText F1 Back 288 456 0 TEST"},
      {0, 1, 1, "DrawText F1 Back 272 456 0 EDITOR"},
      {0, 0, 1, ""},
      {1, 1, 0, ""},
  };
  // The fourth Draw argument allows the line at all. Test play from the editor shows TEST, coming
  // from the editor alone shows EDITOR, and neither shows nothing.
  for (const Case& c : cases) {
    bTestPlay = c.testPlay;
    bFromEditor = c.fromEditor;
    scene->Draw(1, 0, 1, c.bSystemLine);
    const std::vector<std::string> calls = Calls();
    std::string got;
    for (const std::string& call : calls)
      if (call.rfind("DrawText ", 0) == 0 && call.find(" 456 ") != std::string::npos) got = call;
    EXPECT_EQ(got, c.line) << c.testPlay << c.fromEditor << c.bSystemLine;
  }
}

TEST_F(FrameSteps, CharactersDrawByTheirStateAndLeaveWhenTheirDefeatDisplayEnds) {
  // The callback places the three computer characters on a MapBuilder built from the same rows.
  Start({"....................", "..H.a.b.c...........", "####################"}, [] {
    MapBuilder rows({"....................", "..H.a.b.c...........", "####################"});
    rows.PlaceCharas('a', CharaDef().Computer());
    rows.PlaceCharas('b', CharaDef().Computer());
    rows.PlaceCharas('c', CharaDef().Computer());
  });
  ASSERT_EQ(CharaList.size(), 3u);
  auto it = CharaList.begin();
  cChara& shown = *it++;
  cChara& transparent = *it++;
  cChara& away = *it;
  // A transparent definition, and a character that is active but off screen, both draw nothing
  // while DrawChara still returns 0.
  transparent.m_Def.m_bTransparent = 1;
  away.m_bOnScreen = 0;
  away.m_bActive = 1;
  EXPECT_EQ(scene->DrawChara(shown, 0), 0);
  EXPECT_FALSE(BltsFrom(Calls(), "T4").empty() && BltsFrom(Calls(), "T5").empty());
  for (cChara* c : {&transparent, &away}) {
    EXPECT_EQ(scene->DrawChara(*c, 0), 0);
    const std::vector<std::string> calls = Calls();
    EXPECT_TRUE(BltsFrom(calls, "T4").empty() && BltsFrom(calls, "T5").empty());
  }

  // A character without a death effect ends its defeat display at once and
  // leaves every list in the frame that draws it.
  shown.m_bDefeated = 1;
  // The id and the pointer are kept to check removal afterwards. The pointer is only compared,
  // never read, once the character is gone.
  const int id = shown.m_nId;
  cCharaBase* entry = &shown;
  scene->Draw(1, 0, 1, 1);
  EXPECT_EQ(CharaList.size(), 2u);
  EXPECT_EQ(FindCharaById(id), nullptr);
  for (const cList<cCharaBase*>& group : scene->m_CharaGroups)
    EXPECT_EQ(std::find(group.begin(), group.end(), entry), group.end());

  // A frozen frame (a wait inside a pass that may be walking the list) only
  // marks it gone; the pass takes it out when it ends.
  transparent.m_bDefeated = 1;
  const int second = transparent.m_nId;
  entry = &transparent;
  scene->Draw(0, 1, 0, 0);
  EXPECT_EQ(CharaList.size(), 2u);
  EXPECT_EQ(transparent.m_bGone, 1);
  EXPECT_EQ(FindCharaById(second), nullptr);
  for (const cList<cCharaBase*>& group : scene->m_CharaGroups)
    EXPECT_EQ(std::find(group.begin(), group.end(), entry), group.end());
  // The sweep removes the flagged character, which brings the list down to one.
  SweepGoneObjects();
  EXPECT_EQ(CharaList.size(), 1u);
}

namespace {

// Lives and the retry option before the defeat, then the phase and lives the end of the defeat
// display must leave.
struct DefeatCase {
  const char* what;
  int playCommand, playKind, lives, retryOption;
  int phase, livesAfter;
};

}  // namespace

// Replay playback starts over without spending a life. Zero lives ends the game. Otherwise one
// life is spent, unless lives are infinite. The retry option sends only story play to the retry
// phase.
TEST_F(FrameSteps, TheEndOfTheHerosDefeatDisplayDecidesHowTheStageGoesOn) {
  const DefeatCase cases[] = {
      {"replay playback starts over", GAMEMODE_REPLAY, PLAYKIND_REPLAY, 3, 0, STAGESTATE_START, 3},
      {"no life left", GAMEMODE_NEWSTORY, PLAYKIND_STORY, 0, 0, STAGESTATE_GAMEOVER, 0},
      {"a life is taken", GAMEMODE_NEWSTORY, PLAYKIND_STORY, 2, 0, STAGESTATE_START, 1},
      {"infinite lives", GAMEMODE_FREE, PLAYKIND_FREE, LIVES_INFINITE, 0, STAGESTATE_START, LIVES_INFINITE},
      {"story with the retry menu", GAMEMODE_NEWSTORY, PLAYKIND_STORY, 2, 1, STAGESTATE_RETRY, 1},
      {"the retry menu is only for story play", GAMEMODE_CHALLENGE, PLAYKIND_CHALLENGE, 2, 1, STAGESTATE_START, 1},
  };
  Start();
  for (const DefeatCase& c : cases) {
    Game.m_nPlayCommand = c.playCommand;
    Game.m_nPlayKind = c.playKind;
    SystemData.m_bRetryMenuOnMiss = c.retryOption;
    PlayData.m_nLives = c.lives;
    // The harness has no replay file to play back: its restart asks to close.
    run.Events().AllowCloseRequests(c.playCommand == GAMEMODE_REPLAY);
    // Each case sets the stage anew, resets the phase, and defeats the hero.
    scene->SetStage(1, 0);
    scene->m_nPhase = STAGESTATE_PLAY;
    Hero()->m_bDefeated = 1;
    // The hero without a death effect shows its defeat for a second.
    int frames = 0;
    // The loop runs until the phase leaves play. The cap of 200 frames turns a display that never
    // ends into a failure instead of a hang.
    while (scene->m_nPhase == STAGESTATE_PLAY && frames < 200) {
      scene->DrawHero(0);
      ++frames;
    }
    EXPECT_EQ(scene->m_nPhase, c.phase) << c.what;
    EXPECT_EQ(PlayData.m_nLives, c.livesAfter) << c.what;
    // More than one frame proves the display lasted beyond the frame it began on.
    EXPECT_GT(frames, 1) << c.what;
    // Frozen frames do not bring the end nearer.
    if (Hero()->m_bDefeated) {
      scene->m_nPhase = STAGESTATE_PLAY;
      for (int f = 0; f < 200; ++f) scene->DrawHero(1);
      EXPECT_EQ(scene->m_nPhase, STAGESTATE_PLAY) << c.what;
    }
    // Reading the calls empties the record so the next case starts from nothing.
    Calls();
  }
}

namespace {

// Status items by index: 0 shows the total score, 1 the stage score, 2 the HP gauge, 3 the SP
// gauge and 4 the lives.
class StatusBar : public StageDrawTest {
 protected:
  // Makes item i visible with an optional icon, a label, a digit count, and for gauges whether to
  // print the value.
  void Item(int i, int bIcon, const char* label, int digits, int bShowValue = 0) {
    cEdStatusItem& item = SystemData.m_vStatusItems[static_cast<size_t>(i)];
    item.m_bVisible = 1;
    item.m_bIcon = bIcon;
    item.m_strLabel = label;
    item.m_nDigits = digits;
    item.m_bShowValue = bShowValue;
  }
  void HideAll() {
    for (cEdStatusItem& item : SystemData.m_vStatusItems) item.m_bVisible = 0;
  }
  std::vector<std::string> Hud() {
    scene->DrawHud(&BackBuffer);
    return Calls();
  }
};

}  // namespace

// The bar is spread over 638 dots. The items' widths are subtracted, and the rest is split into
// equal gaps, one more than the number of items.
TEST_F(StatusBar, ItemsShareTheBarWithEqualGapsAndALoneItemIsCentred) {
  Start();
  scene->m_bShowStatus = 1;
  HideAll();
  EXPECT_TRUE(Hud().empty());

  // Lives alone: 16 + 2 x 16 wide, gap (638 - 48) / 2.
  Item(4, 1, "", 2);
  PlayData.m_nLives = 3;
  EXPECT_EQ(Hud(), (std::vector<std::string>{"DDBlt Back 0 0 640 20 T46 0 0 1", "DDBlt Back 295 2 16 16 T49 64 32 1",
                                             "DrawText F1 Back 311 3 0 3"}));
  PlayData.m_nLives = LIVES_INFINITE;
  // Infinite lives print "-" in place of the digits.
  EXPECT_EQ(Hud().back(), "DrawText F1 Back 311 3 0 -");
  Item(4, 0, "L", 1);  // 16 + 16: gap 303
  EXPECT_EQ(Hud().back(), "DrawText F1 Back 303 3 0 L-");

  // All five: widths 112, 96, 66, 82, 48; gap (638 - 404) / 6 = 39.
  Item(0, 1, "", 6);
  Item(1, 0, "ST", 4);
  Item(2, 1, "", 0, 1);
  Item(3, 0, "SP", 0);
  Item(4, 1, "", 2);
  PlayData.m_nTotalScore = 1234;
  PlayData.m_nStageScore = 56;
  PlayData.m_nLives = 2;
  cHero& hero = *Hero();
  // HP 5 of 20 fills 50 x 5 / 20 = 12 dots of the gauge. Because item 2 shows its value, a "5" is
  // printed over the gauge in font F0.
  hero.m_nHp = 5;
  hero.m_Def.m_nMaxHp = 20;
  hero.m_nSp = 0;
  hero.m_Def.m_nMaxSp = 0;
  EXPECT_EQ(Hud(), (std::vector<std::string>{
                       "DDBlt Back 0 0 640 20 T46 0 0 1",
                       "DDBlt Back 39 2 16 16 T49 0 32 1", "DrawText F1 Back 55 3 0 1234",
                       "DrawText F1 Back 190 3 0 ST56",
                       "DDBlt Back 325 2 16 16 T49 32 32 1", "DDBlt Back 341 2 50 16 T49 0 128 1",
                       "DDBlt Back 341 2 12 16 T49 0 144 1", "DrawText F0 Back 341 6 0 5",
                       "DrawText F1 Back 430 3 0 SP", "DDBlt Back 462 2 50 16 T49 64 128 1",  // max SP 0: empty
                       "DDBlt Back 551 2 16 16 T49 64 32 1", "DrawText F1 Back 567 3 0 2"}));

  // With the status display off, nothing is drawn, not even the strip.
  scene->m_bShowStatus = 0;
  EXPECT_TRUE(Hud().empty());
}

// The fill is 50 x hp / max, truncated, and capped at the full 50. It uses row 160 instead of 144
// once HP is at or below the low level; 5 with low level 5 turns low. Zero or negative HP draws no
// fill.
TEST_F(StatusBar, GaugeFillsStayInsideTheGaugeAndTurnLow) {
  Start();
  scene->m_bShowStatus = 1;
  HideAll();
  Item(2, 1, "", 0);
  const struct {
    int32_t hp, maxHp, lowLevel;
    std::string fill;  // "" none
  } cases[] = {
      {5, 20, 0, "DDBlt Back 302 2 12 16 T49 0 144 1"},
      {5, 20, 5, "DDBlt Back 302 2 12 16 T49 0 160 1"},
      {30, 20, 0, "DDBlt Back 302 2 50 16 T49 0 144 1"},  // over the maximum: full, not past it
      {2000000000, 2100000000, 0, "DDBlt Back 302 2 47 16 T49 0 144 1"},  // in 64 bits
      {0, 0, 0, ""},
      {-5, 20, 0, ""},
  };
  // One item of 66: gap 286, the gauge after the 16-dot icon.
  for (const auto& c : cases) {
    Hero()->m_nHp = c.hp;
    Hero()->m_Def.m_nMaxHp = c.maxHp;
    SystemData.m_vStatusItems[2].m_nLowLevel = c.lowLevel;
    const std::vector<std::string> calls = Hud();
    // The first three calls are the strip, the icon and the gauge frame; a fourth, when present,
    // is the fill.
    ASSERT_EQ(calls.size(), c.fill.empty() ? 3u : 4u) << c.hp << "/" << c.maxHp;
    EXPECT_EQ(calls[2], "DDBlt Back 302 2 50 16 T49 0 128 1");
    if (!c.fill.empty()) {
      EXPECT_EQ(calls[3], c.fill) << c.hp << "/" << c.maxHp;
    }
  }
}

// The timer is three 32-dot cells from T51, 96 wide, centred as 320 - 48 = 272. The call ends with
// the value, the digit count 3 and flags 1.
TEST_F(StatusBar, TheTimerShowsThreeCentredCellsAndWarnsOnceASecond) {
  Start();
  // With no time limit, the timer draws nothing.
  scene->m_bNoTimeLimit = 1;
  scene->DrawTimer(&BackBuffer, 1);
  EXPECT_TRUE(Calls().empty());
  scene->m_bNoTimeLimit = 0;
  for (int t : {7, 42, 999}) {
    scene->m_nTimeLeft = t;
    scene->DrawTimer(&BackBuffer, 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"DDDrawNumber Back 272 24 32 32 T51 0 160 1 " + std::to_string(t) +
                                                " 3 1"});
  }

  // Two seconds of frames at each time left; the play step counts the
  // seconds, the drawing sounds the warning on the frame a second starts.
  Stage.m_nFps = 60;
  Stage.m_nTimeWarning = 20;
  const struct {
    int timeLeft, bSound, sounds;
  } cases[] = {{20, 1, 2}, {1, 1, 2}, {21, 1, 0}, {0, 1, 0}, {20, 0, 0}};
  for (const auto& c : cases) {
    // The event record is cleared before each case, so the sounds counted belong to that case
    // alone.
    run.Events().Clear();
    EveryNth(0, 60);
    scene->m_nTimeLeft = c.timeLeft;
    for (int f = 0; f < 120; ++f) {
      EveryNth(1, 60);
      scene->DrawTimer(&BackBuffer, c.bSound);
    }
    Calls();
    EXPECT_EQ(run.Events().Texts(EventKind::Sound), std::vector<std::string>(static_cast<size_t>(c.sounds), "13"))
        << c.timeLeft << " " << c.bSound;
  }
}

// An item that is on screen and not held draws once from T40. The held item and the off-screen
// item draw nothing.
TEST_F(FrameSteps, ItemsOnScreenAreDrawnInTheMarkSheetsBatchAndHeldOnesAreNot) {
  Start();
  cItem shown, held, away;
  shown.Init(1, cEdItem(), 0);
  shown.PlaceAtCell(5, 1);
  shown.m_bOnScreen = 1;
  held.Init(2, cEdItem(), 1);
  held.PlaceAtCell(7, 1);
  held.m_bOnScreen = 1;
  away.Init(3, cEdItem(), 0);
  away.PlaceAtCell(9, 1);
  away.m_bOnScreen = 0;
  ItemList.push_back(shown);
  ItemList.push_back(held);
  ItemList.push_back(away);
  scene->m_nPhase = STAGESTATE_PLAY;
  scene->Draw(1, 0, 1, 1);
  const std::vector<std::string> calls = Calls();
  const std::vector<BltCall> items = BltsFrom(calls, "T40");
  ASSERT_EQ(items.size(), 1u);
  // The rect is computed on the local item to get the x the drawn blit must have.
  shown.UpdateScreenRect();
  EXPECT_EQ(items[0].x, shown.m_rcScreen.nLeft);
  // Inside the batch keyed on the mark sheet that follows the hero.
  int at = -1;
  // The last T40 call is located, then the search walks back to the batch key. The check requires
  // the batch to be opened by "DDBeginBatch 1" and flushed right after the item.
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i].find(" T40 ") != std::string::npos) at = static_cast<int>(i);
  // At least two calls must come before the item, for the batch's opening and its key.
  ASSERT_GE(at, 2);
  int open = at;
  while (open > 0 && calls[static_cast<size_t>(open)] != "DDBatchKey T43") --open;
  EXPECT_EQ(calls[static_cast<size_t>(open) - 1], "DDBeginBatch 1");
  EXPECT_EQ(calls[static_cast<size_t>(at) + 1], "DDFlushBatch");
}
