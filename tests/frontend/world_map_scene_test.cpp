// The world map on a small map built here (the sample's program around it):
// which moves the walker may make, which entry of a node is open, when a
// stage asks to be entered and what entering leaves in PlayData, the
// automatic save after a stage, the ranking buttons, and what is drawn.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "front_end_rig.h"
#include "frontend/scene_world_map.h"
#include "game/menu_cursor.h"
#include "media/surface_table.h"
#include "media/system_surfaces.h"
#include "platform/close_request.h"
#include "platform/local_time.h"
#include "platform/virtual_keys.h"
#include "records/new_run.h"
#include "records/ranking.h"
#include "records/save_data.h"
#include "records/save_slots.h"
#include "records/system.h"
#include "records/world_map.h"
#include "support/recording_renderer.h"
#include "support/test_support.h"

using testsupport::Sjis;

namespace {

// Stage 2 to 4 always get kSampleStage, and stage 1 gets it too unless a test sets
// m_impassableFile to kMissingStage, a path that is expected not to load.
const char kSampleStage[] = "data\\stg4\\c01-1.stg4";
const char kMissingStage[] = "data\\stg4\\none-1.stg4";

// The tests rely on only these two chip numbers. The movement cases also put chip 99, which lies
// past the chip list, on a cell.
constexpr int kFree = 5;     // a passable chip of a new map
constexpr int kBlocked = 0;  // an impassable one

// Cells of the nodes on the test map (10 x 6, walker at (4, 3)).
constexpr CELLPOS kStart = {4, 3};
// Each node lies one step from kStart, so one arrow press reaches it: right for stage 1, up for
// stage 2, left for stage 3 and down for stage 4.
constexpr CELLPOS kImpassable = {5, 3};  // stage 1, not cleared
constexpr CELLPOS kPassable = {4, 2};    // stage 2, pass flag
constexpr CELLPOS kCleared = {3, 3};     // stage 3, cleared, no re-entry
constexpr CELLPOS kReentry = {4, 4};     // stage 4, cleared, re-entry

// Builds a stage entry with no requirements whose stage number doubles as its icon row. m_strAux
// holds the label that the drawing tests look for in the screen's text calls.
cEdWorldRoute StageRoute(int stage, const char* file, const char* label) {
  cEdWorldRoute route;
  route.m_nKind = WORLDROUTE_STAGE;
  route.m_nStageNo = stage;
  route.m_nIcon = stage;
  route.m_strStageFile = file;
  route.m_strAux = label;
  return route;
}

// The route list is cleared before copying, so the node holds exactly the given entries in their
// order. Order matters because the first entry whose requirements hold is the open one.
cEdWorldNode Node(CELLPOS at, std::vector<cEdWorldRoute> routes) {
  cEdWorldNode node;
  node.m_nX = at.x;
  node.m_nY = at.y;
  node.m_vRoute.clear();
  for (const cEdWorldRoute& r : routes) node.m_vRoute.push_back(r);
  return node;
}

// A 10 x 6 map of free chips with the four stage nodes.
void BuildMap(const char* impassableFile = kSampleStage) {
  // Reset comes first so nothing from the previous map survives. SetSize reports success as 1. An
  // ASSERT here only leaves this function, which is why Open wraps the call in
  // ASSERT_NO_FATAL_FAILURE.
  WorldMap.Reset();
  ASSERT_EQ(WorldMap.SetSize(10, 6), 1);
  // Every cell becomes passable, so only a chip that a test writes itself can block a move.
  for (int32_t& cell : WorldMap.m_vCell) cell = kFree;
  WorldMap.m_nStartX = kStart.x;
  WorldMap.m_nStartY = kStart.y;
  WorldMap.m_vNode.clear();
  // Node indices follow the stage numbers minus one: node 0 is stage 1. The accepting and drawing
  // tests reach nodes by these indices.
  WorldMap.m_vNode.push_back(Node(kImpassable, {StageRoute(1, impassableFile, "ONE")}));
  cEdWorldRoute pass = StageRoute(2, kSampleStage, "TWO");
  pass.m_bPassable = 1;
  WorldMap.m_vNode.push_back(Node(kPassable, {pass}));
  WorldMap.m_vNode.push_back(Node(kCleared, {StageRoute(3, kSampleStage, "THREE")}));
  cEdWorldRoute again = StageRoute(4, kSampleStage, "FOUR");
  again.m_bReentry = 1;
  WorldMap.m_vNode.push_back(Node(kReentry, {again}));
}

}  // namespace

// Fixture for the world map tests. Open starts the program and builds the map, and the optional
// m_impassableFile and m_setUp members change what Open builds.
class WorldMapScreen : public frontendtest::FrontEnd {
 protected:
  // The program on the sample, the test map, a story on `at`, and the map
  // entered after `prevScene`, run up to the walk (or `phase`).
  void Open(CELLPOS at = kStart, int prevScene = SCENE_TITLE, int phase = 1) {
    // BuildMap runs before NewStory because NewStory puts the walker on WorldMap's start cell. The
    // cleared flags and the walker's cell `at` are set afterwards, so they override the fresh run.
    StartProgram();
    Game.m_nFadeStep = 45;  // fades of three frames
    ASSERT_NO_FATAL_FAILURE(BuildMap(m_impassableFile));
    // The start lives are listed per play kind. The story kind's 5 is the value PrepareStage
    // expects when lives are not carried.
    SystemData.m_vStartLives = cVector<int32_t>{5, 3, 2, 9};
    SystemData.m_vInfiniteLives = cVector<int32_t>{0, 0, 0, 0};
    // Only the story kind ranks here. The ranking tests switch this flag themselves.
    SystemData.m_vRankingModes.At(PLAYKIND_STORY).m_bRanking = 1;
    Game.m_nPlayKind = PLAYKIND_STORY;
    NewStory();
    PlayData.m_vStageClear.At(3) = 1;
    PlayData.m_vStageClear.At(4) = 1;
    PlayData.m_nMapX = at.x;
    PlayData.m_nMapY = at.y;
    // The hook runs after the story is prepared but before the scene number is set. The map's
    // entry therefore sees whatever the hook changes in PlayData or WorldMap, such as the retry
    // flag, the automatic save or the background picture.
    if (m_setUp) m_setUp();
    Game.m_nScene = SCENE_WORLDMAP;
    Game.m_nPrevScene = prevScene;
    // A negative phase leaves every frame to the caller, so tests can watch what happens while the
    // map opens (a direct stage start, the save).
    if (phase >= 0) {
      ASSERT_TRUE(RunUntilPhase(phase));
    }
    // This drops the requests made during startup, so later checks see only their own requests.
    TakeRequests();
  }
  static cSceneWorldMap& Scene() { return *Running<cSceneWorldMap>(); }
  // The cursor's column and row hold the walker's cell. Its x and y hold the screen position.
  static CELLPOS Walker() { return {MenuCursor.Cur()->nCol, MenuCursor.Cur()->nRow}; }
  // Holds the key for exactly one frame and releases it after that frame.
  void Press(int vk) {
    m_keys.Press(vk);
    Frame();
    m_keys.Release(vk);
  }

  // Set before Open to give stage 1 a file that does not load.
  const char* m_impassableFile = kSampleStage;
  std::function<void()> m_setUp;
};

// These let EXPECT_EQ compare cells and print them on failure.
static bool operator==(const CELLPOS& a, const CELLPOS& b) { return a.x == b.x && a.y == b.y; }
static std::ostream& operator<<(std::ostream& os, const CELLPOS& c) { return os << "(" << c.x << ", " << c.y << ")"; }

TEST_F(WorldMapScreen, AMoveIsOneCellInTheFirstPressedDirectionUnlessTheCellIsClosed) {
  Open();
  cSceneWorldMap& scene = Scene();
  // Cell (5, 1) is tested: a chip and a node put there per case.
  constexpr CELLPOS kTarget = {5, 1};
  constexpr int kNone = -1;
  struct Case {
    const char* what;
    CELLPOS from;
    uint32_t keys;
    int chip;       // of the target cell
    // An open entry at the target overrides its chip. A stage or road entry lets the walker onto a
    // blocked chip, and a wall entry stops it on a free one.
    int routeKind;  // open entry at the target; kNone: no node
    CELLPOS cell;
    int dir;
    // At a map edge the walker stays where it is, yet PlayData still takes the direction. A closed
    // cell leaves that direction at -1.
    bool moved;  // PlayData's walking direction follows only a move
  };
  // When several keys are held, the first in the order left, right, up, down wins. The value 15
  // stands for all four keys.
  const Case cases[] = {
      {"free cell", {5, 2}, INPUT_UP, kFree, kNone, {5, 1}, WALK_UP, true},
      {"blocked chip", {5, 2}, INPUT_UP, kBlocked, kNone, {5, 2}, WALK_UP, false},
      {"chip outside the list", {5, 2}, INPUT_UP, 99, kNone, {5, 2}, WALK_UP, false},
      {"blocked chip, stage entry", {4, 1}, INPUT_RIGHT, kBlocked, WORLDROUTE_STAGE, {5, 1}, WALK_RIGHT, true},
      {"blocked chip, road entry", {6, 1}, INPUT_LEFT, kBlocked, WORLDROUTE_ROAD, {5, 1}, WALK_LEFT, true},
      {"free chip, wall entry", {5, 0}, INPUT_DOWN, kFree, WORLDROUTE_WALL, {5, 0}, WALK_DOWN, false},
      {"all four: left first", {6, 1}, 15, kFree, kNone, {5, 1}, WALK_LEFT, true},
      {"right before up and down", {4, 1}, INPUT_RIGHT | INPUT_UP | INPUT_DOWN, kFree, kNone, {5, 1}, WALK_RIGHT,
       true},
      {"up before down", {5, 2}, INPUT_UP | INPUT_DOWN, kFree, kNone, {5, 1}, WALK_UP, true},
      {"left edge", {0, 1}, INPUT_LEFT, kFree, kNone, {0, 1}, WALK_LEFT, true},
      {"bottom edge", {9, 5}, INPUT_DOWN, kFree, kNone, {9, 5}, WALK_DOWN, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cells are stored row by row, and row y starts at y << m_nPitch_Shift.
    WorldMap.m_vCell.At(kTarget.x + (kTarget.y << WorldMap.m_nPitch_Shift)) = c.chip;
    // This drops the node the previous case added and keeps the four built ones.
    WorldMap.m_vNode.resize(4);
    if (c.routeKind != kNone) {
      cEdWorldRoute route = StageRoute(7, kSampleStage, "");
      route.m_nKind = c.routeKind;
      WorldMap.m_vNode.push_back(Node(kTarget, {route}));
    }
    *MenuCursor.Cur() = CURSORPOS{c.from.x, c.from.y, 0, 0};
    // Both directions start at -1, so a write by MoveCursor shows up.
    scene.m_nDir = -1;
    PlayData.m_nWalkDir = -1;
    scene.MoveCursor(c.keys);
    EXPECT_EQ(Walker(), c.cell);
    EXPECT_EQ(scene.m_nDir, c.dir);
    EXPECT_EQ(PlayData.m_nWalkDir, c.moved ? c.dir : -1);
    // The cell before the move is recorded even when the move is refused.
    EXPECT_EQ((CELLPOS{PlayData.m_nPrevCellX, PlayData.m_nPrevCellY}), c.from);
    EXPECT_EQ((CELLPOS{scene.m_PrevPos.nCol, scene.m_PrevPos.nRow}), c.from);
    // The walker always stays at screen (288, 224), which is cell (9, 7) of the window. The view
    // follows instead: for (5, 1) it becomes (5 - 9, 1 - 7) = (-4, -6).
    EXPECT_EQ(std::make_pair(MenuCursor.Cur()->nX, MenuCursor.Cur()->nY), std::make_pair(288, 224));
    if (c.moved) {
      EXPECT_EQ(std::make_pair(scene.m_nViewX, scene.m_nViewY), std::make_pair(c.cell.x - 9, c.cell.y - 7));
    }
  }
  // Without a key nothing moves and the previous cell stays.
  PlayData.m_nPrevCellX = PlayData.m_nPrevCellY = 77;
  *MenuCursor.Cur() = CURSORPOS{2, 2, 0, 0};
  // With no key pressed there is neither a move nor a new previous cell, so the 77 survives.
  scene.MoveCursor(0);
  EXPECT_EQ(Walker(), (CELLPOS{2, 2}));
  EXPECT_EQ(PlayData.m_nPrevCellX, 77);
}

TEST_F(WorldMapScreen, TheFirstEntryWhoseRequirementsHoldIsOpen) {
  Open();
  struct Case {
    const char* what;
    // op picks the comparison in the order of the case labels: 0 =, 1 !=, 2 >=, 3 <=, 4 >, 5 <, 6
    // divisible, 7 not divisible. value is the entry's operand and var is what variable varNo
    // holds.
    int needStage, varNo, op;
    int32_t value, var;
    int needTotal;
    int open;  // before stage 3 is cleared, after (route 0 first, 1 second, -1 none)
    int openAfterClear;
  };
  // The rules these cases expect: a stage requirement of 0 or less is none; a stage past the flags
  // never holds; divisible by 0 holds and not divisible by 0 fails; INT_MIN by -1 is divisible;
  // operator 8 and variables -1 and 256 fail; the total holds once the best total reaches it.
  const Case cases[] = {
      {"no requirement", 0, 0, 0, 0, 0, 0, 0, 0},
      {"negative stage: none", -1, 0, 0, 0, 0, 0, 0, 0},
      {"stage 3 cleared", 3, 0, 0, 0, 0, 0, 1, 0},
      {"stage outside the flags", 5000, 0, 0, 0, 0, 0, 1, 1},
      {"= holds", 0, 5, 0, 3, 3, 0, 0, 0},
      {"= fails", 0, 5, 0, 3, 4, 0, 1, 1},
      {"!= of equal values", 0, 5, 1, 3, 3, 0, 1, 1},
      {">= negative", 0, 5, 2, -4, -3, 0, 0, 0},
      {"<= negative", 0, 5, 3, -4, -3, 0, 1, 1},
      {"> of 0 and 0", 0, 5, 4, 0, 0, 0, 1, 1},
      {"< negative", 0, 5, 5, 0, -1, 0, 0, 0},
      {"divisible by 0", 0, 5, 6, 0, 7, 0, 0, 0},
      {"divisible, negative value", 0, 5, 6, 3, -6, 0, 0, 0},
      {"divisible, INT_MIN by -1", 0, 5, 6, -1, INT_MIN, 0, 0, 0},
      {"divisible, INT_MIN by INT_MIN", 0, 5, 6, INT_MIN, INT_MIN, 0, 0, 0},
      {"not divisible by 0", 0, 5, 7, 0, 7, 0, 1, 1},
      {"not divisible by -2", 0, 5, 7, -2, 7, 0, 0, 0},
      {"not divisible, INT_MIN by 3", 0, 5, 7, 3, INT_MIN, 0, 0, 0},
      {"not divisible, INT_MIN by INT_MIN", 0, 5, 7, INT_MIN, INT_MIN, 0, 1, 1},
      {"operator 8", 0, 5, 8, 0, 0, 0, 1, 1},
      {"variable 256", 0, 256, 0, 0, 0, 0, 1, 1},
      {"variable -1", 0, -1, 0, 0, 0, 0, 1, 1},
      {"total reached", 0, 0, 0, 0, 0, 100, 0, 0},
      {"total missed", 0, 0, 0, 0, 0, 101, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cEdWorldRoute first = StageRoute(9, kSampleStage, "");
    first.m_nNeedStage = c.needStage;
    first.m_nVarNo = c.varNo;
    first.m_nVarCmp = c.op;
    first.m_nVarValue = c.value;
    first.m_nNeedTotal = c.needTotal;
    // The second entry has no requirements, so it is open whenever the first fails. That is why no
    // case in the table expects -1.
    cEdWorldNode node = Node({1, 1}, {first, StageRoute(10, kSampleStage, "")});
    PlayData.m_vCommonVar.At(5) = c.var;
    // A best total of 100 makes a need of 100 hold and a need of 101 fail, so the total is
    // compared with >=.
    PlayData.m_nBestTotal = 100;
    for (int cleared : {0, 1}) {
      PlayData.m_vStageClear.At(3) = cleared;
      const cEdWorldRoute* open = cSceneWorldMap::FindOpenRoute(&node);
      const int expected = cleared ? c.openAfterClear : c.open;
      // The index comes from a pointer difference, so FindOpenRoute must return a pointer into the
      // node's own route list.
      EXPECT_EQ(open ? static_cast<int>(open - node.m_vRoute.data()) : -1, expected) << "cleared " << cleared;
    }
  }
  // No entry holds: none is open; no node has none.
  cEdWorldRoute late = StageRoute(9, kSampleStage, "");
  late.m_nNeedTotal = 1000;
  cEdWorldNode closed = Node({1, 1}, {late, late});
  EXPECT_EQ(cSceneWorldMap::FindOpenRoute(&closed), nullptr);
  // A null node or route gives null or 0 rather than a result.
  EXPECT_EQ(cSceneWorldMap::FindOpenRoute(nullptr), nullptr);
  EXPECT_EQ(cSceneWorldMap::IsRouteCleared(nullptr), 0);
  EXPECT_EQ(cSceneWorldMap::IsRoutePassable(nullptr), 0);
  // A negative stage number never counts as cleared.
  cEdWorldRoute far = StageRoute(-3, kSampleStage, "");
  EXPECT_EQ(cSceneWorldMap::IsRouteCleared(&far), 0);
}

TEST_F(WorldMapScreen, AnImpassableStageAsksAtOnceAndDecliningStepsBack) {
  Open();
  // Stepping onto an uncleared stage without a pass flag opens the question at once, without a
  // button press.
  Press(VK_RIGHT);
  EXPECT_EQ(Phase(), 2) << "no button needed";
  EXPECT_EQ((CELLPOS{PlayData.m_nMapX, PlayData.m_nMapY}), kImpassable);
  Frame();
  EXPECT_EQ(MenuCursor.Cur()->nRow, 1) << "the second choice is preselected";
  // The question pushes its own cursor on top of the walker's, which makes the stack size 2.
  EXPECT_EQ(MenuCursor.m_Stack.Size(), 2);
  EXPECT_EQ(TakeSounds(), std::vector<int>{1});
  // The stage file is already loaded when the question shows.
  EXPECT_EQ(Scene().m_bStageLoaded, 1);

  // Declined three ways; the question's cursor never stays behind.
  for (int answer : {'Z', 'X', 'Z'}) {
    SCOPED_TRACE(answer);
    // Z on the preselected row 1 declines with sound 1, and X cancels with sound 2. Either way the
    // walker steps back to the start, the view returns to kStart.x - 9 = -5 and the question's
    // cursor is popped. Stepping right again re-asks.
    Press(answer);
    EXPECT_EQ(Phase(), 1);
    EXPECT_EQ(Walker(), kStart);
    EXPECT_EQ(MenuCursor.m_Stack.Size(), 1);
    EXPECT_EQ(Scene().m_nViewX, kStart.x - 9);
    EXPECT_EQ(TakeSounds(), std::vector<int>{answer == 'Z' ? 1 : 2});
    Frame();
    Press(VK_RIGHT);
    ASSERT_EQ(Phase(), 2);
    Frame();
    TakeSounds();
  }
}

TEST_F(WorldMapScreen, AcceptingFillsPlayDataAndStartsTheStage) {
  Open();
  Press(VK_RIGHT);
  Frame();
  Tap(VK_UP);
  ASSERT_EQ(MenuCursor.Cur()->nRow, 0);
  // Row 0 is the accept answer.
  PlayData.m_nBestTotal = 0;
  Press('Z');
  EXPECT_EQ(Phase(), 3);
  EXPECT_EQ(Game.m_nNextScene, SCENE_STAGE);
  // The path keeps the file name up to its area suffix: "c01-1.stg4" gives base "c01." with stage
  // 1 and area 1.
  EXPECT_EQ(PlayData.m_strStagePath, "data\\stg4\\c01.");
  EXPECT_EQ(std::make_tuple(PlayData.m_nStageNo, PlayData.m_nAreaNo, PlayData.m_nWalkDir),
            std::make_tuple(1, 1, WALK_RIGHT));
  // PlayData points at the entry inside WorldMap itself.
  EXPECT_EQ(PlayData.EnteredRoute(), &WorldMap.m_vNode.At(0).m_vRoute.At(0));
  EXPECT_EQ((CELLPOS{PlayData.m_nPrevCellX, PlayData.m_nPrevCellY}), kStart);
  // Ten frames are enough for the three-frame fade and the switch of scene.
  for (int i = 0; i < 10 && Game.m_nScene == SCENE_WORLDMAP; ++i) Frame();
  EXPECT_EQ(Game.m_nScene, SCENE_STAGE);
}

TEST_F(WorldMapScreen, TheStageStartsWithTheStorysLives) {
  Open();
  cSceneWorldMap& scene = Scene();
  *MenuCursor.Cur() = CURSORPOS{kImpassable.x, kImpassable.y, 0, 0};
  scene.MoveCursor(0);
  struct Case {
    int carry, infinite;
    int32_t lives, start;
  };
  const Case cases[] = {
      {0, 0, 2, 5}, {0, 1, 2, 5}, {1, 0, 2, 3}, {1, 1, 2, LIVES_INFINITE}, {1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SystemData.m_bCarryLives = c.carry;
    SystemData.m_vInfiniteLives.At(PLAYKIND_STORY) = c.infinite;
    PlayData.m_nLives = c.lives;
    scene.PrepareStage();
    EXPECT_EQ(PlayData.m_nStartLives, c.start) << c.carry << c.infinite << " " << c.lives;
  }
}

TEST_F(WorldMapScreen, AStageThatDoesNotLoadKeepsTheMap) {
  m_impassableFile = kMissingStage;
  Open();
  Press(VK_RIGHT);
  Frame();
  EXPECT_EQ(Scene().m_bStageLoaded, 0);
  // The failed load shows one box, and the box names the file.
  ASSERT_EQ(m_boxes.shown.size(), 1u);
  EXPECT_NE(m_boxes.shown[0].text.find(kMissingStage), std::string::npos);
  Tap(VK_UP);
  // Accepting a stage that is not loaded puts the walker back on the start, and the program does
  // not close.
  Press('Z');
  EXPECT_EQ(Phase(), 1);
  EXPECT_EQ(Walker(), kStart);
  EXPECT_EQ(plat::CloseRequestCount(), 0u);
}

TEST_F(WorldMapScreen, PassableAndClearedStagesAskOnlyWhenThePlayerDecides) {
  Open();
  struct Case {
    const char* what;
    int key;  // the step onto the node from the start
    CELLPOS node;
    bool asksOnDecide;
  };
  const Case cases[] = {
      {"passable, not cleared", VK_UP, kPassable, true},
      {"cleared, no re-entry", VK_LEFT, kCleared, false},
      {"cleared, re-entry", VK_DOWN, kReentry, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    *MenuCursor.Cur() = CURSORPOS{kStart.x, kStart.y, 288, 224};
    Tap(c.key);
    // Stepping onto these nodes asks nothing.
    EXPECT_EQ(Phase(), 1) << "the walker stays on it";
    EXPECT_EQ(Walker(), c.node);
    Press('Z');
    // Z asks for a passable stage and for a cleared stage with re-entry, but not for a cleared
    // stage without it.
    EXPECT_EQ(Phase(), c.asksOnDecide ? 2 : 1);
    if (!c.asksOnDecide) continue;
    Frame();
    Press('X');  // declined: a passable stage keeps the walker
    EXPECT_EQ(Phase(), 1);
    // Unlike an impassable stage, declining here leaves the walker on the node.
    EXPECT_EQ(Walker(), c.node);
    EXPECT_EQ(MenuCursor.m_Stack.Size(), 1);
  }
}

TEST_F(WorldMapScreen, AnImpassableStageUnderTheWalkerStartsWhenTheMapOpensExceptFromTheMenu) {
  Open(kImpassable, SCENE_TITLE, -1);
  // Twenty frames cover the fade-in and the direct start.
  for (int i = 0; i < 20 && Phase() != 3; ++i) Frame();
  EXPECT_EQ(Phase(), 3);
  EXPECT_EQ(Game.m_nNextScene, SCENE_STAGE);
  EXPECT_EQ(PlayData.m_nStageNo, 1);
  // On a direct start the previous cell is the node itself.
  EXPECT_EQ((CELLPOS{PlayData.m_nPrevCellX, PlayData.m_nPrevCellY}), kImpassable);
  // A direct start shows no question and no box.
  EXPECT_TRUE(m_boxes.shown.empty());
}

TEST_F(WorldMapScreen, FromTheMapMenuTheStageAsksInstead) {
  Open(kImpassable, SCENE_MAPMENU, -1);
  for (int i = 0; i < 20 && Phase() < 2; ++i) Frame();
  EXPECT_EQ(Phase(), 2);
  // Entered from the map menu, the same node opens the question instead of starting the stage.
  EXPECT_NE(Game.m_nNextScene, SCENE_STAGE);
}

TEST_F(WorldMapScreen, AMissingBackgroundPictureIsReportedAndTheFillShows) {
  m_setUp = [] {
    WorldMap.m_bShowImage = 1;
    WorldMap.m_strFile = "bmp\\NoSuchBack.bmp";
  };
  Open();
  // The report line is the file name followed by a fixed failure text. It goes to the report only
  // and shows no box.
  EXPECT_NE(Report().find("bmp\\NoSuchBack.bmp " + Sjis("の読み込みに失敗！")), std::string::npos) << Report();
  EXPECT_TRUE(m_boxes.shown.empty());
  EXPECT_EQ(plat::CloseRequestCount(), 0u);
}

TEST_F(WorldMapScreen, BackFromTheRetryMenuTheWalkerReturnsToItsPreviousCell) {
  m_setUp = [] {
    PlayData.m_bBackFromRetry = 1;
    PlayData.m_nPrevCellX = kStart.x;
    PlayData.m_nPrevCellY = kStart.y;
  };
  // The walker is placed on the impassable node and the map is entered from a stage. Only the
  // retry flag keeps the stage from starting.
  Open(kImpassable, SCENE_STAGE);
  EXPECT_EQ(Walker(), kStart);
  // The flag is used once and then cleared.
  EXPECT_EQ(PlayData.m_bBackFromRetry, 0);
  EXPECT_EQ(Scene().m_nViewX, kStart.x - 9);
  EXPECT_NE(Game.m_nNextScene, SCENE_STAGE);
}

TEST_F(WorldMapScreen, AFailedDirectEntryShowsItsBoxOnceAndCloses) {
  m_impassableFile = kMissingStage;
  Open(kImpassable, SCENE_TITLE, -1);
  // The box shows once, not once per frame, and one close request follows.
  Frames(30);
  EXPECT_EQ(Phase(), 0);
  EXPECT_EQ(m_boxes.shown.size(), 1u);
  EXPECT_EQ(plat::CloseRequestCount(), 1u);
}

TEST_F(WorldMapScreen, AWalkerOutsideTheMapIsPutBackIntoIt) {
  Open({-4, 40});
  // Each coordinate is clamped into the 10 x 6 map: x -4 becomes 0 and y 40 becomes the last row,
  // 5.
  EXPECT_EQ(Walker(), (CELLPOS{0, 5}));
  EXPECT_EQ((CELLPOS{PlayData.m_nMapX, PlayData.m_nMapY}), (CELLPOS{0, 5}));
}

// One automatic-save case. Slot numbers start at 0 and file numbers at 01, so slot 4 is
// Story05.dat.
struct AutoSaveCase {
  const char* what;
  int prevScene;
  int32_t slot;
  bool blocked;  // the slot's file cannot be written
  bool written;
  size_t boxes;
};

class WorldMapAutoSave : public WorldMapScreen, public ::testing::WithParamInterface<AutoSaveCase> {};

TEST_P(WorldMapAutoSave, BackFromAStageTheSlotIsRewrittenBeforeTheMapShows) {
  const AutoSaveCase& c = GetParam();
  m_setUp = [&] {
    PlayData.m_bAutoSave = 1;
    PlayData.m_nSlot = c.slot;
    PlayData.m_nTotalScore = 321;
    // A directory at the file's path makes writing the slot fail.
    if (c.blocked) std::filesystem::create_directories(GameFolder() + "/user_data/story/Story05.dat");
  };
  Open(kStart, c.prevScene, -1);
  Frame();  // Init and the first frame of the fade
  EXPECT_EQ(Phase(), 0);
  // Exists is also true for the blocking directory, hence the extra condition.
  EXPECT_EQ(Exists("user_data/story/Story05.dat") && !c.blocked, c.written);
  if (c.written) {
    cSaveData saved;
    ASSERT_TRUE(saved.LoadSlot(4));
    EXPECT_EQ(saved.m_nTotalScore, 321);
  }
  EXPECT_EQ(m_boxes.shown.size(), c.boxes);
  if (c.boxes) {
    EXPECT_NE(m_boxes.shown[0].text.find("Story05.dat"), std::string::npos);
  }
  // The map still opens after a failed write.
  EXPECT_TRUE(RunUntilPhase(1)) << "the map opens";
}

// Only a return from a stage with a slot set writes the file. A failed write shows one box naming
// the file.
INSTANTIATE_TEST_SUITE_P(Cases, WorldMapAutoSave,
                         ::testing::Values(AutoSaveCase{"BackFromAStage", SCENE_STAGE, 4, false, true, 0},
                                           AutoSaveCase{"FromTheMenu", SCENE_MAPMENU, 4, false, false, 0},
                                           AutoSaveCase{"WithoutASlot", SCENE_STAGE, -1, false, false, 0},
                                           AutoSaveCase{"AFailedWrite", SCENE_STAGE, 4, true, false, 1}),
                         [](const ::testing::TestParamInfo<AutoSaveCase>& info) { return info.param.what; });

TEST_F(WorldMapScreen, TheRankingButtonsActOnlyWithStoryRankings) {
  Open(kPassable);
  struct Case {
    const char* what;
    int ranking;     // the story kind's ranking
    int categories;  // ranked categories
    int key;
    int32_t viewBefore, viewAfter;
    int32_t catAfter;
    std::vector<int> sounds;
  };
  // C switches the ranking view and V moves to the next ranked category, each with sound 6. With
  // rankings off, C only closes the view, silently, and V does nothing. With one ranked category,
  // V changes nothing.
  const Case cases[] = {
      {"view on", 1, 2, 'C', 0, 1, 0, {6}},
      {"view off", 1, 2, 'C', 1, 0, 0, {6}},
      {"rankings off: the view closes", 0, 2, 'C', 1, 0, 0, {}},
      {"rankings off: stays closed", 0, 2, 'C', 0, 0, 0, {}},
      {"next category", 1, 2, 'V', 1, 1, 1, {6}},
      {"one category: no change", 1, 1, 'V', 1, 1, 0, {}},
      {"rankings off: no category change", 0, 2, 'V', 1, 1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cEdRankingMode& mode = SystemData.m_vRankingModes.At(PLAYKIND_STORY);
    mode.m_bRanking = c.ranking;
    // Five category flags in which only category 0 is ranked. A case may rank category 1 as well.
    mode.m_vCategories = cVector<uint8_t>{1, 0, 0, 0, 0};
    if (c.categories > 1) mode.m_vCategories.At(1) = 1;
    PlayData.m_bRankingView = c.viewBefore;
    PlayData.m_nRankingCat = 0;
    TakeSounds();
    Tap(c.key);
    EXPECT_EQ(PlayData.m_bRankingView, c.viewAfter);
    EXPECT_EQ(PlayData.m_nRankingCat, c.catAfter);
    EXPECT_EQ(TakeSounds(), c.sounds);
  }
}

TEST_F(WorldMapScreen, CancelLeavesForTheMapMenuWithTheWalkerKept) {
  Open();
  // Step left onto the cleared node, which asks nothing, then up off it.
  Tap(VK_LEFT);
  Tap(VK_UP);  // onto (3, 2)
  Press('X');
  // Cancel plays sound 4 and leaves for the map menu with the walker's cell kept in PlayData.
  EXPECT_EQ(TakeSounds(), (std::vector<int>{4}));
  EXPECT_EQ(Phase(), 3);
  EXPECT_EQ(Game.m_nNextScene, SCENE_MAPMENU);
  EXPECT_EQ((CELLPOS{PlayData.m_nMapX, PlayData.m_nMapY}), (CELLPOS{3, 2}));
  for (int i = 0; i < 10 && Game.m_nScene == SCENE_WORLDMAP; ++i) Frame();
  EXPECT_EQ(Game.m_nScene, SCENE_MAPMENU);
  EXPECT_EQ(Game.m_nPrevScene, SCENE_WORLDMAP);
}

// --- drawing ---

TEST_F(WorldMapScreen, TheMapWindowDrawsItsChipsAndTheNodesWithAnOpenEntry) {
  Open();
  cSceneWorldMap& scene = Scene();
  testsupport::RecordingRenderer rec;
  // Stage 8 is not cleared, so this node has no open entry and is not drawn.
  WorldMap.m_vNode.At(1).m_vRoute.At(0).m_nNeedStage = 8;  // stage 2's node has no open entry
  WorldMap.m_vCell.At(0) = 7;
  // Chip 99 lies outside the list and draws nothing, so 2 columns x 6 rows give 11 chip blits.
  WorldMap.m_vCell.At(1) = 99;  // outside the chip list: empty
  scene.m_nViewX = -18;         // only cells (0..1, 0..5) in the window
  scene.m_nViewY = 0;
  scene.RenderMap();
  const std::vector<std::string> calls = rec.Take();
  std::vector<std::string> chips, nodes;
  for (const std::string& call : calls) {
    if (call.find(" T52 ") != std::string::npos) chips.push_back(call);
    if (call.find(" T53 ") != std::string::npos) nodes.push_back(call);
  }
  ASSERT_EQ(chips.size(), 2u * 6u - 1u);
  // Chip n comes from sheet column n % 5 and row n / 5, so chip 7 is at (64, 32). Cell (0, 0)
  // lands at (0 + 18) * 32 = 576.
  EXPECT_EQ(chips[0], "DDBlt T67 576 0 32 32 T52 64 32 1");  // chip 7: column 2, row 1
  EXPECT_EQ(chips[1], "DDBlt T67 576 32 32 32 T52 0 32 1");  // chip 5 on (0, 1)
  EXPECT_EQ(calls.front(), "DDFillSurface T67 " + std::to_string(WorldMap.m_nBackColor));
  // The scene records the view it last drew.
  EXPECT_EQ(cSceneWorldMap::s_LastView.x, -18);
  // Nodes: 1 (stage 1, uncleared), 3 (cleared: column 1) and 4 (cleared).
  EXPECT_EQ(nodes, (std::vector<std::string>{"DDBlt T67 736 96 32 32 T53 0 32 1", "DDBlt T67 672 96 32 32 T53 32 96 1",
                                             "DDBlt T67 704 128 32 32 T53 32 128 1"}));
}

TEST_F(WorldMapScreen, TheBackgroundPictureScrollsWithTheViewAndStopsAtItsEdge) {
  Open();
  cSceneWorldMap& scene = Scene();
  WorldMap.m_bShowImage = 1;
  struct Case {
    int viewX, viewY;
    std::string blit;
  };
  // A negative view shifts the picture's destination by -view * 32, and a positive view shifts its
  // source by view * 32. For example (-1, 3) gives destination (32, 0) and source (0, 96).
  const Case cases[] = {
      {-3, -2, "DDBlt T67 96 64 640 480 T54 0 0 0"},
      {2, 1, "DDBlt T67 0 0 640 480 T54 64 32 0"},
      {-1, 3, "DDBlt T67 32 0 640 480 T54 0 96 0"},
  };
  for (const Case& c : cases) {
    testsupport::RecordingRenderer rec;
    scene.m_nViewX = c.viewX;
    scene.m_nViewY = c.viewY;
    scene.DrawMapBackground();
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"DDFillSurface T67 " + std::to_string(WorldMap.m_nBackColor),
                                                    c.blit}));
  }
}

TEST_F(WorldMapScreen, TheWalkerFacesItsDirectionAndStepsEvery40Draws) {
  Open();
  cSceneWorldMap& scene = Scene();
  testsupport::RecordingRenderer rec;
  const std::pair<int, std::pair<int, int>> dirs[] = {
      {WALK_DOWN, {0, 64}}, {WALK_UP, {64, 64}}, {WALK_LEFT, {64, 96}}, {WALK_RIGHT, {0, 96}}, {7, {0, 64}}};
  for (const auto& [dir, source] : dirs) {
    // The shared draw counter is reset, so each direction starts on its first frame.
    cSceneWorldMap::s_nWalkerCount = 0;
    scene.m_nDir = dir;
    // The frame alternates every 40 draws: draws 1 to 40 and 81 use the base column, and draws 41
    // to 80 use the base column plus 32. Direction 7 is unknown and falls back to the down frame.
    for (int i = 0; i < 81; ++i) scene.DrawWalker();
    const std::vector<std::string> calls = rec.Take();
    ASSERT_EQ(calls.size(), 81u);
    auto at = [sy = source.second](int sx) {
      return "DDBlt Back 288 224 32 32 T49 " + std::to_string(sx) + " " + std::to_string(sy) + " 1";
    };
    const int sx = source.first;
    for (int draw : {1, 40, 81}) EXPECT_EQ(calls[draw - 1], at(sx)) << "dir " << dir << " draw " << draw;
    for (int draw : {41, 80}) EXPECT_EQ(calls[draw - 1], at(sx + 32)) << "dir " << dir << " draw " << draw;
  }
}

TEST_F(WorldMapScreen, TheLivesBoxFitsTheirDigits) {
  Open(kCleared);
  SystemData.m_bShowLivesOnMap = 1;
  struct Case {
    int32_t lives;
    int x, w;
    std::string text;
  };
  // The box is 16 wide for the icon plus 16 per character, and it ends at x 621. One digit gives
  // width 32 at 589, and ten digits give 176 at 445. The infinity sign counts as one character.
  const Case cases[] = {
      {1, 589, 32, "1"},
      {1234567890, 445, 176, "1234567890"},
      {LIVES_INFINITE, 589, 32, Sjis("∞")},
  };
  for (const Case& c : cases) {
    PlayData.m_nLives = c.lives;
    testsupport::RecordingRenderer rec;
    Scene().DrawScreen(false);
    const std::vector<std::string> calls = rec.Take();
    // The first two calls draw the map and the walker. Then come the box, the icon and the text.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[2], "DrawBox F1 Back " + std::to_string(c.x) + " 17 " + std::to_string(c.w) + " 20");
    EXPECT_EQ(calls[3], "DDBlt Back " + std::to_string(c.x) + " 19 16 16 T49 0 48 1");
    EXPECT_EQ(calls[4], "DrawText F1 Back " + std::to_string(c.x + 16) + " 19 0 " + c.text);
  }
  SystemData.m_bShowLivesOnMap = 0;
  testsupport::RecordingRenderer rec;
  Scene().DrawScreen(false);
  EXPECT_EQ(rec.Take().size(), 2u) << "the map and the walker";
}

TEST_F(WorldMapScreen, TheLabelRisesAboveTheBestScoreWhenThereIsOne) {
  Open(kCleared);
  SystemData.m_bShowLivesOnMap = 0;
  SystemData.m_vTexts.At(2) = Sjis("スコア");
  PlayData.m_bRankingView = 0;
  struct Case {
    int info;
    int32_t best;
    std::vector<std::string> tail;
  };
  // The label moves up from y 204 to 184 only when stage info is on and a best score above 0
  // exists. That score is then drawn at 204, prefixed by SystemData text 2.
  const Case cases[] = {
      {1, 0, {"DrawBox F1 Back 264 204 80 16", "DrawText F1 Back 264 204 0 THREE"}},
      {0, 250, {"DrawBox F1 Back 264 204 80 16", "DrawText F1 Back 264 204 0 THREE"}},
      {1, 250,
       {"DrawBox F1 Back 264 184 80 16", "DrawText F1 Back 264 184 0 THREE", "DrawBox F1 Back 256 204 96 16",
        "DrawText F1 Back 256 204 0 " + Sjis("スコア") + "250"}},
  };
  for (const Case& c : cases) {
    SystemData.m_bMapStageInfo = c.info;
    Scene().m_nStageBest = c.best;
    testsupport::RecordingRenderer rec;
    Scene().DrawScreen(true);
    std::vector<std::string> calls = rec.Take();
    ASSERT_GE(calls.size(), 2u);
    // This drops the map and the walker draws.
    calls.erase(calls.begin(), calls.begin() + 2);
    EXPECT_EQ(calls, c.tail) << c.info << " " << c.best;
  }
  // No overlay: no label.
  testsupport::RecordingRenderer rec;
  Scene().DrawScreen(false);
  EXPECT_EQ(rec.Take().size(), 2u);
}

TEST_F(WorldMapScreen, TheRankingViewShowsOverTheMapOnlyWithStoryRankings) {
  Open(kCleared);
  SystemData.m_bShowLivesOnMap = 0;
  const std::string view = "DDBlt Back 367 64 272 352 ? 0 0 0";
  for (const auto& [ranking, shown] : {std::pair{1, 1}, {1, 0}, {0, 1}}) {
    SystemData.m_vRankingModes.At(PLAYKIND_STORY).m_bRanking = ranking;
    PlayData.m_bRankingView = shown;
    testsupport::RecordingRenderer rec;
    Scene().DrawScreen(true);
    const std::vector<std::string> calls = rec.Take();
    ASSERT_GE(calls.size(), 3u);
    // The view is drawn third, and only when both rankings and the view are on.
    EXPECT_EQ(calls[2] == view, ranking && shown) << ranking << " " << shown;
  }
}

TEST_F(WorldMapScreen, ANewStoryFromTheTitleReachesTheSamplesStartCell) {
  StartProgram();
  Game.m_nFadeStep = 45;
  ASSERT_TRUE(RunUntilPhase(1));
  Frame();
  m_keys.Press('Z');  // the new story is the first entry
  Frame();
  m_keys.Release('Z');
  // Forty frames cover the title's fade, the switch of scene and the map's entry.
  for (int i = 0; i < 40 && !(Running<cSceneWorldMap>() && Phase() == 1); ++i) Frame();
  ASSERT_NE(Running<cSceneWorldMap>(), nullptr);
  EXPECT_EQ(Phase(), 1);
  EXPECT_EQ(Walker(), (CELLPOS{WorldMap.m_nStartX, WorldMap.m_nStartY}));
  EXPECT_EQ((CELLPOS{WorldMap.m_nStartX, WorldMap.m_nStartY}), (CELLPOS{7, 7}));
  EXPECT_EQ(plat::CloseRequestCount(), 0u) << Report();
  // The first entrance stands on the bridge (view (-2, 0)): the map
  // surface there differs from its chips alone.
  ASSERT_EQ(WorldMap.m_vNode.At(0).m_nX, 14);
  // The start cell (7, 7) gives view (-2, 0), so the node at (14, 7) lies at surface (16 * 32, 7 *
  // 32). Redrawing only the background and the chips must change that square, which shows the node
  // was drawn there.
  const std::string withNode = frontendtest::Pixels(&SurfaceTable[67], 32 * 16, 32 * 7, 32, 32);
  Running<cSceneWorldMap>()->DrawMapBackground();
  Running<cSceneWorldMap>()->DrawMapChips();
  EXPECT_NE(withNode, frontendtest::Pixels(&SurfaceTable[67], 32 * 16, 32 * 7, 32, 32));
}
