// Item command lists on the hero with the real executors: what runs and
// what the list returns, the arranges of a list, get-item from the
// palettes (nested, its result, other palettes), and the flow change with
// its queue while the hero's own flows run.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "command_test_env.h"
#include "game/action_commands.h"
#include "game/flow_budget.h"
#include "game/flow_loops.h"
#include "game/item_commands.h"
#include "game/other_commands.h"
#include "records/arrange.h"
#include "records/command_vocab.h"
#include "records/common_palette.h"
#include "records/database.h"
#include "records/save_data.h"
#include "records/stage.h"
#include "support/expansion_limits.h"
#include "support/flow_recorder.h"
#include "support/get_item_share.h"
#include "support/list_limits.h"

using namespace cmdtest;

namespace {

struct HeroStage {
  HeroStage() {
    BuildRoom();
    hero = &world.AddHero(CharaDef().PlayerOperated().Hp(10), {5, 5});
    Settle(world);
    world.events.Clear();
  }
  GameWorld world;
  cHero* hero = nullptr;
};

std::string ReportText() {
  std::ifstream in("Report_Game.txt");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Status operation: its own HP set to the constant 0.
cEdCommand HpToZero() {
  cEdCommand command = Item(ITEMCMDTYPE_STATUS_OP);
  command.m_vParams[0] = VALUEKIND_STATUS;
  command.m_vParams[3] = SUBJECT_SELF;
  command.m_vParams[4] = STATUS_HP;
  command.m_vParams[5] = CALCOP_SET;
  command.m_vParams[6] = OPERAND_CONST;
  command.m_vParams[7] = 0;
  return command;
}

}  // namespace

TEST(ItemLists, TheListRunsUntilAClearOrTheHerosFallAndSaysWhich) {
  const cEdCommand message = Item(ITEMCMDTYPE_MESSAGE);
  struct Case {
    const char* name;
    std::vector<cEdCommand> list;
    int hp;
    int result;
    std::vector<std::string> sounds;
  } cases[] = {
      {"every command runs", {ItemSound(1), ItemSound(2)}, 10, 0, {Slot(1), Slot(2)}},
      {"a clear ends it", {ItemSound(1), Item(ITEMCMDTYPE_STAGE_CLEAR), ItemSound(2)}, 10, 1, {Slot(1)}},
      {"HP brought to 0 ends it", {ItemSound(1), HpToZero(), ItemSound(2)}, 10, 2, {Slot(1)}},
      {"a hero down already runs one", {ItemSound(1), ItemSound(2)}, 0, 2, {Slot(1)}},
      {"a LOOP runs nothing", {Item(ITEMCMDTYPE_LOOP, {3, 1}), ItemSound(1)}, 10, 0, {Slot(1)}},
      {"a type byte past the table runs nothing", {Item(30), Item(-3), ItemSound(1)}, 10, 0, {Slot(1)}},
      {"none", {Item(ITEMCMDTYPE_NONE)}, 10, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeroStage h;
    h.hero->m_nHp = c.hp;
    cCommandList list(c.list.begin(), c.list.end());
    EXPECT_EQ(h.hero->RunItemCommands(list), c.result);
    EXPECT_EQ(h.world.events.Texts(EventKind::Sound), c.sounds);
  }
}

TEST(ItemLists, AnArrangeChangesTheNextCommandOnlyAndTakesCommonVariables) {
  HeroStage h;
  Stage.m_vBackground.resize(3);
  PlayData.m_vCommonVar[5] = 3;
  // Background number of the next background command = common variable 5.
  const cEdCommand arrange =
      Item(ITEMCMDTYPE_ARRANGE, {ACTCMDTYPE_CHANGE_BACKGROUND, 0, CALCOP_SET, VARKIND_COMMON, 5});
  cCommandList list;
  list.push_back(arrange);
  list.push_back(Item(ITEMCMDTYPE_CHANGE_BACKGROUND, {1, 1}));  // hides 3 instead of 1
  list.push_back(Item(ITEMCMDTYPE_CHANGE_BACKGROUND, {2, 1}));  // hides 2 as written
  EXPECT_EQ(h.hero->RunItemCommands(list), 0);
  EXPECT_EQ(Stage.m_vBackground[0].m_bVisible, 1);
  EXPECT_EQ(Stage.m_vBackground[1].m_bVisible, 0);
  EXPECT_EQ(Stage.m_vBackground[2].m_bVisible, 0);
  EXPECT_EQ(list[1].m_vParams[0], 3) << "the change is written into the command";
  EXPECT_TRUE(h.hero->m_lPendingArranges.empty());
}

// The hero's arranges wait across its item lists until an item command
// that is no arrange takes them all: past their bound (the operations a
// command applies in a frame's share) a new one is not kept, and the
// report log says so once a start of the stage; once taken, room again.
TEST(ItemLists, ArrangesWaitAcrossListsUpToTheirBound) {
  HeroStage h;
  testsupport::ListBoundFor bound(STAGELIST_ARRANGES, 3);
  Stage.m_vBackground.resize(8);
  PlayData.m_vCommonVar[5] = 1;
  // Background number of the next background command + common variable 5.
  const cCommandList arrange = {
      Item(ITEMCMDTYPE_ARRANGE, {ACTCMDTYPE_CHANGE_BACKGROUND, 0, CALCOP_ADD, VARKIND_COMMON, 5})};
  for (int again = 0; again < 2; ++again) {
    for (int i = 0; i < 5; ++i) {
      cCommandList list = arrange;
      EXPECT_EQ(h.hero->RunItemCommands(list), 0);
    }
    EXPECT_EQ(h.hero->m_lPendingArranges.size(), 3u);
    cCommandList list = {Item(ITEMCMDTYPE_CHANGE_BACKGROUND, {0, 1})};
    EXPECT_EQ(h.hero->RunItemCommands(list), 0);
    EXPECT_EQ(list[0].m_vParams[0], 3) << "the three kept, added";
    EXPECT_TRUE(h.hero->m_lPendingArranges.empty());
  }
  std::istringstream report(ReportText());
  int told = 0;
  for (std::string line; std::getline(report, line);)
    if (line.rfind("Arranges: ", 0) == 0 && line.find("not kept") != std::string::npos) ++told;
  EXPECT_EQ(told, 1) << ReportText();
}

TEST(GetItemCommand, TheHeroRunsAPaletteItemsListAndItsResultBecomesTheStages) {
  struct Case {
    const char* name;
    int palette;
    bool clears;
    int resultBefore, resultAfter;
    std::vector<std::string> sounds;
  } cases[] = {
      {"common palette", 0, false, 0, 0, {Slot(1)}},
      {"stage palette", 1, false, 0, 0, {Slot(2)}},
      {"a clearing item clears", 1, true, 0, 1, {Slot(2)}},
      {"an earlier clear stands", 0, false, 1, 1, {Slot(1)}},
      {"another palette runs nothing", 2, true, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeroStage h;
    CommonPalette.m_vPaletteItem.resize(3);
    Stage.m_vPaletteItem.resize(3);
    CommonPalette.m_vPaletteItem[2].m_vCommands.push_back(ItemSound(1));
    Stage.m_vPaletteItem[2].m_vCommands.push_back(ItemSound(2));
    if (c.clears) Stage.m_vPaletteItem[2].m_vCommands.push_back(Item(ITEMCMDTYPE_STAGE_CLEAR));
    h.world.Scene().m_nCommandResult = c.resultBefore;
    cEdCommand get = Item(ITEMCMDTYPE_GET_ITEM, {c.palette, 2});
    EXPECT_EQ(ItemCmdGetItem(*h.hero, get), 0) << "the giving list goes on";
    EXPECT_EQ(h.world.Scene().m_nCommandResult, c.resultAfter);
    EXPECT_EQ(h.world.events.Texts(EventKind::Sound), c.sounds);
  }
}

// Nested get-items run whole, up to their bounds (64 deep, 10,000 lists
// below the outermost one); only an item being given further out is not
// given again, and the report log names each such item, and the first cut
// at the bounds, once a start of the stage. Common palette item i plays
// sound i % 8 + 1 before its gets.
TEST(GetItemCommand, NestedGetItemsRunWholeAndAnItemThatGetsItselfIsCut) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> gets;  // item i (1-based) gets these, in order
    int sounds;
    std::vector<const char*> reports;  // the report lines' starts, in order
  } cases[] = {
      {"17 deep", {}, 17, {}},
      {"ten of ten of ten", {{2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, {}},
       1 + 10 + 100 + 1000, {}},
      {"itself", {{1}}, 1, {"CmdGetItem: common palette item 1 gets itself"}},
      {"itself through another", {{2}, {3}, {2, 4}, {}}, 4, {"CmdGetItem: common palette item 2 gets itself"}},
      {"itself twice", {{1, 1}}, 1, {"CmdGetItem: common palette item 1 gets itself"}},
      {"two items that each get themselves", {{1, 2}, {2}}, 2,
       {"CmdGetItem: common palette item 1 gets itself", "CmdGetItem: common palette item 2 gets itself"}},
      {"65 deep", {}, GETITEM_MAX_DEPTH, {"CmdGetItem: items given 64 deep"}},
      {"the lists below one at their bound: 100 of 99", {std::vector<int>(100, 2), std::vector<int>(99, 3), {}},
       1 + 100 + 100 * 99, {}},
      {"past the lists below one", {std::vector<int>(200, 2), std::vector<int>(200, 3), {}},
       1 + GETITEM_MAX_RUNS, {"CmdGetItem: items given 2 deep, "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeroStage h;
    std::vector<std::vector<int>> gets = c.gets;
    if (gets.empty()) {  // a chain 1 -> 2 -> ... of the case's length
      const int n = std::string(c.name) == "17 deep" ? 17 : GETITEM_MAX_DEPTH + 1;
      for (int i = 1; i <= n; ++i) gets.push_back(i < n ? std::vector<int>{i + 1} : std::vector<int>{});
    }
    CommonPalette.m_vPaletteItem.resize(gets.size() + 1);
    for (size_t i = 0; i < gets.size(); ++i) {
      cCommandList& list = CommonPalette.m_vPaletteItem[i + 1].m_vCommands;
      list.push_back(ItemSound(static_cast<int>(i + 1) % 8 + 1));
      for (int item : gets[i]) list.push_back(Item(ITEMCMDTYPE_GET_ITEM, {0, item}));
    }
    const cEdCommand get = Item(ITEMCMDTYPE_GET_ITEM, {0, 1});
    for (int again = 0; again < 2; ++again) {
      h.world.Scene().m_nFrameCount = again;  // a frame's share each
      h.world.events.Clear();
      CmdGetItem(*h.hero, get);
      EXPECT_EQ(static_cast<int>(h.world.events.Texts(EventKind::Sound).size()), c.sounds) << again;
    }
    // Each line once a start of the stage, in order.
    std::vector<std::string> lines;
    std::istringstream report(ReportText());
    for (std::string line; std::getline(report, line);)
      if (line.find("CmdGetItem") != std::string::npos) lines.push_back(line);
    ASSERT_EQ(lines.size(), c.reports.size()) << ReportText();
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_NE(lines[i].find(c.reports[i]), std::string::npos) << lines[i];
  }
}

namespace {

// Item i's list of SoundingItems: its sound, then code that makes the list
// dear, so that a frame's share is some hundreds of them.
cCommandList SoundingList(int i) { return {ItemSound(i), DearCode(1000)}; }

// The get-items of those lists a frame gives.
int SoundingShare() { return ListsInFrameShare(SoundingList(1)); }

// Common palette items 1 to 3 each play their own sound (slots of sounds 1
// to 3); item 4 clears the stage.
void SoundingItems() {
  CommonPalette.m_vPaletteItem.resize(5);
  for (int i = 1; i <= 3; ++i) CommonPalette.m_vPaletteItem[i].m_vCommands = SoundingList(i);
  CommonPalette.m_vPaletteItem[4].m_vCommands = {Item(ITEMCMDTYPE_STAGE_CLEAR)};
}

// A frame as the stage plays it: what waits first, then the frame's own
// get-items of the items in `asked` (by the hero's flow).
void GetItemsInFrame(HeroStage& h, int frame, const std::vector<int>& asked) {
  h.world.Scene().m_nFrameCount = frame;
  RunWaitingGetItems();
  for (int item : asked) CmdGetItem(*h.hero, Item(ITEMCMDTYPE_GET_ITEM, {0, item}));
}

// The sounds of each frame, as project sound numbers.
std::vector<std::vector<int>> SoundsByFrame(const GameWorld& world, int frames) {
  std::vector<std::vector<int>> out(frames);
  for (const GameEvent& e : world.events.All())
    if (e.kind == EventKind::Sound && e.frame >= 1 && e.frame <= frames) out[e.frame - 1].push_back(std::stoi(e.text) - 16);
  return out;
}

std::vector<int> Cycle(int n, int from = 0) {
  std::vector<int> items;
  for (int i = from; i < from + n; ++i) items.push_back(i % 3 + 1);
  return items;
}

std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

// A frame's share of get-items is the work their lists do, each command
// weighed by its cost: an editor's [status, sound] list and one of ten plain
// commands (status, sounds, code) run by the tens of thousands in their
// frame, a list that runs a long code text by the dozen; past the share
// the next one waits, and the frame's work passes the share by one list at
// most.
TEST(GetItemCommand, AFramesShareIsWhatItsListsDo) {
  const cEdCommand count = Item(ITEMCMDTYPE_STATUS_OP, {VALUEKIND_VARIABLE, VARKIND_STAGE, 0, 0, 0, CALCOP_ADD, OPERAND_CONST, 1});
  const cEdCommand other = Item(ITEMCMDTYPE_STATUS_OP, {VALUEKIND_VARIABLE, VARKIND_STAGE, 1, 0, 0, CALCOP_ADD, OPERAND_CONST, 1});
  cEdCommand code = Item(ITEMCMDTYPE_RUN_CODE);
  code.m_strText = "S1 = S1 + rand(1,10) * 2";
  struct Case {
    const char* name;
    cCommandList list;  // counts itself in stage variable 0
    int atLeast, atMost;
  } cases[] = {
      {"[status, sound]", {count, ItemSound(1)}, 50000, 200000},
      {"ten plain commands",
       {count, ItemSound(1), other, other, ItemSound(2), other, code, other, ItemSound(3), other},
       20000,
       40000},
      {"[status, code of 20,000 bytes]", {count, DearCode(20000)}, 20, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeroStage h;
    CommonPalette.m_vPaletteItem.resize(2);
    CommonPalette.m_vPaletteItem[1].m_vCommands = c.list;
    cSceneStageData& scene = h.world.Scene();
    scene.m_nFrameCount = 1;
    const cEdCommand get = Item(ITEMCMDTYPE_GET_ITEM, {0, 1});
    while (scene.m_GetItemWaits.Empty()) CmdGetItem(*h.hero, get);
    const int given = scene.m_vStageVars[0];
    EXPECT_GE(given, c.atLeast);
    EXPECT_LE(given, c.atMost);
    EXPECT_EQ(given, ListsInFrameShare(c.list));
    EXPECT_LT(scene.m_GetItemWaits.FrameWork(), GETITEM_FRAME_WORK + GetItemListWork(c.list));
    GetItemsInFrame(h, 2, {});
    EXPECT_EQ(scene.m_vStageVars[0], given + 1) << "the one that waited, in the next frame";
  }
}

// A flow may ask for thousands of get-items in one frame (a LOOP over a
// get-item without a wait). A frame runs their lists while their work is
// below its share (GETITEM_FRAME_WORK); the others wait, in order, and run at the start of the frames that
// follow, before any get-item asked for later: none is lost, and the
// stage's budget holds what waits only while it waits.
TEST(GetItemCommand, GetItemsPastAFramesShareRunInOrderInTheFramesThatFollow) {
  const int share = SoundingShare();
  struct Case {
    const char* name;
    std::vector<std::vector<int>> asked;  // by frame
    std::vector<std::vector<int>> sounds;
  } cases[] = {
      {"two shares and a half in one frame",
       {Cycle(2 * share + share / 2)},
       {Cycle(share), Cycle(share, share), Cycle(share / 2, 2 * share), {}}},
      {"newer ones wait behind the older ones",
       {Cycle(2 * share + 10), {3, 3, 3}},
       {Cycle(share), Cycle(share, share), Concat(Cycle(10, 2 * share), {3, 3, 3}), {}}},
      {"within the share nothing waits", {Cycle(share), Cycle(share)}, {Cycle(share), Cycle(share), {}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeroStage h;
    SoundingItems();
    for (int frame = 1; frame <= static_cast<int>(c.sounds.size()); ++frame) {
      GetItemsInFrame(h, frame, frame <= static_cast<int>(c.asked.size()) ? c.asked[frame - 1] : std::vector<int>{});
      if (frame == 1 && c.asked[0].size() > static_cast<size_t>(share)) {
        EXPECT_GT(StageExpansionHeld(), 0) << "what waits is counted";
      }
    }
    EXPECT_EQ(SoundsByFrame(h.world, static_cast<int>(c.sounds.size())), c.sounds);
    EXPECT_TRUE(h.world.Scene().m_GetItemWaits.Empty());
    EXPECT_EQ(StageExpansionHeld(), 0) << "what waited gave its share back";
    EXPECT_EQ(ReportText().find("CmdGetItem"), std::string::npos);
  }
}

// A get-item that has begun runs whole with the get-items of its list, past
// the share too; a clear among the waiting ones ends the stage only once
// all that waits is given (the frames before that give only what waits).
TEST(GetItemCommand, AWaitingGetItemRunsWholeAndAClearAmongThemEndsTheStageOnceAllAreGiven) {
  const int share = SoundingShare();
  {
    HeroStage h;
    SoundingItems();
    CommonPalette.m_vPaletteItem[3].m_vCommands = {ItemSound(3), Item(ITEMCMDTYPE_GET_ITEM, {0, 1}),
                                                   Item(ITEMCMDTYPE_GET_ITEM, {0, 2})};
    std::vector<int> asked(share - 1, 1);
    asked.insert(asked.end(), {3, 2, 4, 1});
    GetItemsInFrame(h, 1, asked);
    EXPECT_EQ(SoundsByFrame(h.world, 1)[0].size(), static_cast<size_t>(share + 2)) << "item 3 ran with 1 and 2";
    EXPECT_EQ(h.world.Scene().m_GetItemWaits.Size(), 3);
    GetItemsInFrame(h, 2, {});
    EXPECT_EQ(SoundsByFrame(h.world, 2)[1], (std::vector<int>{2, 1})) << "the one after the clear too";
    EXPECT_EQ(h.world.Scene().m_nCommandResult, STAGERESULT_CLEAR);
    EXPECT_TRUE(h.world.Scene().m_GetItemWaits.Empty());
  }

  // More than a frame's share behind the clear: the frames give them, and
  // the clear comes once none waits.
  HeroStage g;
  SoundingItems();
  std::vector<int> more(share, 1);
  more.push_back(4);
  more.insert(more.end(), share + 3, 2);
  GetItemsInFrame(g, 1, more);
  g.world.Scene().m_nFrameCount = 2;
  EXPECT_EQ(RunWaitingGetItems(), STAGERESULT_ITEMS_WAIT);
  g.world.Scene().m_nFrameCount = 3;
  EXPECT_EQ(RunWaitingGetItems(), STAGERESULT_CLEAR);
  const std::vector<std::vector<int>> sounds = SoundsByFrame(g.world, 3);
  EXPECT_EQ(sounds[1].size() + sounds[2].size(), static_cast<size_t>(share + 3)) << "all in the two frames after";
  EXPECT_FALSE(sounds[2].empty());
  EXPECT_EQ(sounds[2], std::vector<int>(sounds[2].size(), 2));
  EXPECT_TRUE(g.world.Scene().m_GetItemWaits.Empty());
}

// A touched item's list that waits behind get-items is a copy, held in the
// stage's budget until it has run; one the budget has no room for runs at
// once, ahead of them, rather than not at all.
TEST(GetItemCommand, ATouchedListThatWaitsHoldsItsCopyInTheStagesBudgetUntilItRuns) {
  const int share = SoundingShare();
  const std::vector<cEdCommand> sounds(1000, ItemSound(3));
  const cCommandList touched(sounds.begin(), sounds.end());
  struct Case {
    const char* name;
    int64_t stageBytes;
    int waits;
  } cases[] = {
      {"room for it", STAGE_EXPANSION_BYTES, 1},
      {"no room for its copy", 1 << 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpansionLimitsFor limits(c.stageBytes, FLOWCHANGE_FRAME_COMMANDS);
    HeroStage h;
    SoundingItems();
    GetItemsInFrame(h, 1, std::vector<int>(share + 1, 1));
    const int64_t held = StageExpansionHeld();
    ASSERT_GT(held, 0) << "one get-item waits";
    EXPECT_EQ(WaitBehindGetItems(touched), c.waits);
    if (c.waits) {
      EXPECT_GE(StageExpansionHeld() - held, ListCopyBytes(touched)) << "the copy is counted";
    }
    GetItemsInFrame(h, 2, {});
    EXPECT_EQ(StageExpansionHeld(), 0) << "given back once run";
    EXPECT_TRUE(h.world.Scene().m_GetItemWaits.Empty());
  }
}

// A touched item's list whose own get-item waits (the frame's share is
// spent) holds the rest of the list behind it: its sound and its clear come
// only once the get-item is given, in a later frame.
TEST(GetItemCommand, ATouchedListsRestWaitsBehindAGetItemOfItsOwnThatWaits) {
  const int share = SoundingShare();
  struct Case {
    const char* name;
    int spent;                             // get-items of the frame before the list
    std::vector<std::vector<int>> sounds;  // frames 1 and 2, after those
    int resultInFrame1;
  } cases[] = {
      {"the share spent", share, {{}, {2, 3}}, STAGERESULT_NONE},
      {"room in the share", share - 1, {{2, 3}, {}}, STAGERESULT_CLEAR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeroStage h;
    SoundingItems();
    cCommandList touched = {Item(ITEMCMDTYPE_GET_ITEM, {0, 2}), ItemSound(3), Item(ITEMCMDTYPE_STAGE_CLEAR)};
    GetItemsInFrame(h, 1, std::vector<int>(c.spent, 1));
    const int result = h.hero->RunItemCommands(touched);
    if (result != STAGERESULT_NONE) h.world.Scene().m_nCommandResult = result;
    EXPECT_EQ(h.world.Scene().m_nCommandResult, c.resultInFrame1);
    h.world.Scene().m_nFrameCount = 2;
    EXPECT_EQ(RunWaitingGetItems(), c.resultInFrame1 == STAGERESULT_NONE ? STAGERESULT_CLEAR : STAGERESULT_NONE);
    std::vector<std::vector<int>> sounds = SoundsByFrame(h.world, 2);
    sounds[0].erase(sounds[0].begin(), sounds[0].begin() + c.spent);
    EXPECT_EQ(sounds, c.sounds);
    EXPECT_TRUE(h.world.Scene().m_GetItemWaits.Empty());
    EXPECT_EQ(StageExpansionHeld(), 0);
  }
}

// A stage-start flow's instant work that meets a get-item past the frame's
// share is held there (the flow itself, not one it started before): the
// flow steps not at all meanwhile, and the line that gives it goes on with
// the rest of the work, after which the flow is idle again.
TEST(GetItemCommand, StageStartWorkHeldByAWaitingGetItemGoesOnOnceItIsGiven) {
  const int share = SoundingShare();
  HeroStage h;
  SoundingItems();
  cChara& chara = h.world.AddChara(
      CharaDef()
          .Flow(FlowDef(FLOWTRIGGER_STAGE_START)
                    .Command(Action(ACTCMDTYPE_FLOW_OPERATION, {FLOWOP_START, FLOWOPTARGET_BY_ID, 2}).NoWait())
                    .Command(LoopDef(share + 10, 1))
                    .Command(Action(ACTCMDTYPE_GET_ITEM, {0, 1}).NoWait())
                    .Command(ActionSound(7).NoWait()))
          .Flow(FlowDef(FLOWTRIGGER_STAGE_START).Id(2).Command(ActionSound(3).NoWait())),
      {8, 5});
  Settle(h.world);
  h.world.events.Clear();
  h.world.Scene().m_nFrameCount = 0;
  chara.FireTrigger(FLOWTRIGGER_STAGE_START);
  EXPECT_EQ(h.world.events.Texts(EventKind::Sound).size(), static_cast<size_t>(share + 1));
  EXPECT_EQ(chara.m_vFlows[0].m_bRunning, 1) << "held";
  EXPECT_EQ(chara.m_vFlows[1].m_bRunning, 0) << "the flow it started is not";
  chara.ResetStepTriggers();
  PlayFlowFrames(h.world, 1, {&chara});
  EXPECT_EQ(h.world.events.Texts(EventKind::Sound).size(), static_cast<size_t>(share + 1)) << "nothing while held";
  h.world.Scene().m_nFrameCount = 5;
  EXPECT_EQ(RunWaitingGetItems(), STAGERESULT_NONE);
  std::vector<std::string> sounds = h.world.events.Texts(EventKind::Sound);
  ASSERT_EQ(sounds.size(), static_cast<size_t>(share + 12));
  EXPECT_EQ(sounds.front(), Slot(3));
  EXPECT_EQ(sounds.back(), Slot(7)) << "after all its get-items";
  EXPECT_EQ(sounds[share + 10], Slot(1));
  EXPECT_EQ(chara.m_vFlows[0].m_bRunning, 0);
  EXPECT_TRUE(h.world.Scene().m_GetItemWaits.Empty());
}

TEST(GetItemCommand, AFlowsGetItemRunsThePaletteListWithItsLoopNotExpanded) {
  for (int level : {1, 3}) {
    HeroStage h;
    Stage.SetSpeedLevel(level);
    CommonPalette.m_vPaletteItem.resize(2);
    cCommandList& list = CommonPalette.m_vPaletteItem[1].m_vCommands;
    list.push_back(Item(ITEMCMDTYPE_LOOP, {3, 1}));
    list.push_back(ItemSound(4));
    cChara& giver = h.world.AddChara(
        CharaDef().Flow(FlowDef().Command(Action(ACTCMDTYPE_GET_ITEM, {0, 1})).Command(Action(ACTCMDTYPE_WAIT).UseTime(9))),
        {8, 5});
    Settle(h.world);
    PlayFlowFrames(h.world, 2, {&giver});
    EXPECT_EQ(SoundsAt(h.world), (std::vector<std::string>{"1.1 " + Slot(4)})) << "S " << level;
  }
}

namespace {

cEdFlow Carried(int id) { return FlowDef(FLOWTRIGGER_NONE).Id(id).Command(Action(ACTCMDTYPE_WAIT)); }

}  // namespace

TEST(FlowChange, FlowsAreAddedReplacedOrDeletedInOrder) {
  // The hero has flows of IDs 1, 2, 3, 2.
  struct Case {
    const char* name;
    int op, id;
    std::vector<int> carried;
    std::vector<int> after;
    bool heroCurrent = false;  // its flows are stepping: the change waits in its queue
  } cases[] = {
      {"add", FLOWCHANGE_ADD, 0, {7, 8}, {1, 2, 3, 2, 7, 8}},
      {"replace where the first stood", FLOWCHANGE_REPLACE, 2, {7, 8}, {1, 7, 8, 3}},
      {"replace an ID nobody has: appended", FLOWCHANGE_REPLACE, 5, {7}, {1, 2, 3, 2, 7}},
      {"replace every flow", FLOWCHANGE_REPLACE, 0, {7, 8}, {7, 8}},
      {"delete", FLOWCHANGE_DELETE, 2, {7}, {1, 3}},
      {"delete every flow", FLOWCHANGE_DELETE, 0, {}, {}},
      {"the ID is a byte", FLOWCHANGE_DELETE, 256 + 3, {}, {1, 2, 2}},
      {"an unknown change", 3, 2, {7}, {1, 2, 3, 2}},
      {"while its flows step", FLOWCHANGE_DELETE, 0, {}, {1, 2, 3, 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeroStage h;
    for (int id : {1, 2, 3, 2}) h.hero->m_Def.m_vFlows.push_back(Carried(id));
    h.hero->BuildFlows(h.hero->m_Def.m_vFlows, 0, -1);
    h.hero->m_lAnimes.push_front(ATTACHEDANIME());
    h.hero->m_lAnimes.front().nKey = -1;  // no flow's: goes only with every flow
    cEdCommand command = Item(ITEMCMDTYPE_FLOW_CHANGE, {c.op, c.id});
    for (int id : c.carried) command.m_vFlows.push_back(Carried(id));
    if (c.heroCurrent) h.world.Scene().m_lpCurChara = h.hero;
    EXPECT_EQ(ItemCmdFlowChange(*h.hero, command), 0);
    EXPECT_EQ(h.hero->m_vQueuedFlowChanges.Size(), c.heroCurrent ? 1 : 0);
    EXPECT_EQ(FlowIds(*h.hero), c.after);
    ASSERT_EQ(h.hero->m_vFlows.Size(), static_cast<int>(c.after.size()));
    for (int i = 0; i < h.hero->m_vFlows.Size(); ++i) {
      const cFlowInstance& flow = h.hero->m_vFlows[i];
      EXPECT_EQ(flow.m_pFlow, &h.hero->m_Def.m_vFlows[i]) << "instances follow their records";
      EXPECT_EQ(flow.m_nIndex, i);
      EXPECT_EQ(flow.m_bRunning, 0) << "new flows arrive idle";
    }
    const bool everyFlowGoes =
        !c.heroCurrent && c.id == 0 && (c.op == FLOWCHANGE_REPLACE || c.op == FLOWCHANGE_DELETE);
    EXPECT_EQ(h.hero->m_lAnimes.size(), everyFlowGoes ? 0u : 1u);
  }
}

TEST(FlowChange, WhileTheHerosFlowsRunTheChangeWaitsForTheEndOfItsFlowPass) {
  // The hero's flow gives it an item whose list adds an ALWAYS flow with
  // sound 6: queued during the pass, added after it, fired by the next
  // trigger: the next frame at S = 1, the next step at S = 3.
  struct Case {
    int level;
    std::vector<std::string> sounds;
  } cases[] = {{1, {"2.1 " + Slot(6)}}, {3, {"1.2 " + Slot(6)}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("S " + std::to_string(c.level));
    GameWorld world(c.level);
    BuildRoom();
    CommonPalette.m_vPaletteItem.resize(2);
    cEdCommand add = Item(ITEMCMDTYPE_FLOW_CHANGE, {FLOWCHANGE_ADD, 0});
    add.m_vFlows.push_back(FlowDef().Id(9).Command(ActionSound(6)).Command(Action(ACTCMDTYPE_WAIT).UseTime(50)));
    CommonPalette.m_vPaletteItem[1].m_vCommands.push_back(add);
    cHero& hero = world.AddHero(CharaDef().PlayerOperated().Flow(
                                    FlowDef()
                                        .Id(1)
                                        .Command(Action(ACTCMDTYPE_GET_ITEM, {0, 1}).NoWait())
                                        .Command(Action(ACTCMDTYPE_WAIT).UseTime(50))),
                                {5, 5});
    Settle(world);
    // The real get-item and sound; the hero's wait looks at the queue in the pass.
    FlowRecorder recorder;
    recorder.OnRun(ACTCMDTYPE_GET_ITEM, [](cCharaBase& ch, cCommandInstance& i) { ActGetItem(ch, i); });
    recorder.OnRun(ACTCMDTYPE_PLAY_SE, [](cCharaBase& ch, cCommandInstance& i) { ActPlaySe(ch, i); });
    std::string inThePass;
    recorder.OnRun(ACTCMDTYPE_WAIT, [&](cCharaBase&, cCommandInstance&) {
      if (inThePass.empty())
        inThePass = std::to_string(hero.m_vQueuedFlowChanges.Size()) + " queued, " +
                    std::to_string(hero.m_vFlows.Size()) + " flow";
    });
    world.events.Clear();
    PlayFlowFrames(world, 2, {&hero});
    EXPECT_EQ(inThePass, "1 queued, 1 flow");
    EXPECT_EQ(FlowIds(hero), (std::vector<int>{1, 9}));
    EXPECT_TRUE(hero.m_vQueuedFlowChanges.empty());
    EXPECT_EQ(SoundsAt(world), c.sounds);
  }
}

namespace {

// A flow change that adds one flow of a LOOP, `times` in all, over `range`
// waits told apart by their use time.
cEdCommand AddLooped(int times, int range, int id = 0) {
  cEdCommand add = Item(ITEMCMDTYPE_FLOW_CHANGE, {FLOWCHANGE_ADD, 0});
  cEdFlow flow = FlowDef().Id(id).Command(Action(ACTCMDTYPE_LOOP, {times, range}));
  for (int i = 0; i < range; ++i) flow.m_vCommands.push_back(Action(ACTCMDTYPE_WAIT).UseTime(i));
  add.m_vFlows.push_back(flow);
  return add;
}

// Runs `list` on the hero in the frame `frame`, as a taken item (or, queued,
// from inside its flow pass), and makes the changes it queued.
void RunInFrame(HeroStage& h, cCommandList& list, int frame, bool queued) {
  h.world.Scene().m_nFrameCount = frame;
  if (queued) h.world.Scene().m_lpCurChara = h.hero;
  h.hero->RunItemCommands(list);
  h.world.Scene().m_lpCurChara = nullptr;
  h.hero->ApplyQueuedFlowChanges();
}

}  // namespace

// An editor's way to write "for ever", LOOP 10,000 over 7 commands, costs a
// few megabytes once its copies share their records: an item that adds
// three such flows builds all three in its frame, and one that adds one a
// frame for sixteen frames leaves the hero sixteen more, made at once or
// queued while the hero's flows step. Nothing is cut, nothing reported; the
// item's own flows stay as they are.
TEST(FlowChange, AnEditorsLoopFlowsAreBuiltWholeInOneFrameAndOverFrames) {
  struct Case {
    const char* name;
    int changes;  // a frame
    int frames;
    bool queued;
  } cases[] = {
      {"three in one frame", 3, 1, false},
      {"three in one frame, queued", 3, 1, true},
      {"one a frame for sixteen frames, queued", 1, 16, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeroStage h;
    cCommandList list;
    for (int i = 0; i < c.changes; ++i) list.push_back(AddLooped(10000, 7));
    for (int frame = 1; frame <= c.frames; ++frame) RunInFrame(h, list, frame, c.queued);
    ASSERT_EQ(h.hero->m_vFlows.Size(), c.changes * c.frames);
    for (int f = 0; f < h.hero->m_vFlows.Size(); ++f) {
      const cCommandList& built = h.hero->m_Def.m_vFlows[f].m_vCommands;
      ASSERT_EQ(built.Size(), 70000) << f;
      EXPECT_EQ(h.hero->m_vFlows[f].m_vCommands.Size(), 70000);
      EXPECT_EQ(built.back().m_nUseTime, 6);
      EXPECT_TRUE(built.Slot(0).Shares(built.Slot(69993))) << "the repetitions share their records";
    }
    EXPECT_TRUE(LogLines(h.world, "CmdFlowChange").empty());
    EXPECT_EQ(ReportText().find("ExpandLoops"), std::string::npos);
    EXPECT_EQ(ReportText().find("CmdFlowChange"), std::string::npos);
    EXPECT_EQ(list[0].m_vFlows[0].m_vCommands.Size(), 8) << "the item's flow is not expanded";
  }
}

// What one character's flow changes build in a frame is bounded, so that
// play goes on; what a frame cannot build waits, in order, for the frames
// that follow, before anything newer: nothing is lost, nothing reported (a
// debug-log line a frame that leaves some waiting). Here a frame may build
// 1,100 commands' worth; each change adds a LOOP of 300 with its own ID,
// five in a list, the list run in frames 1 and 2.
TEST(FlowChange, WhatAFrameCannotBuildWaitsInOrderForTheNextFrames) {
  ExpansionLimitsFor limits(STAGE_EXPANSION_BYTES, 1100);
  for (bool queued : {false, true}) {
    SCOPED_TRACE(queued ? "queued" : "made");
    HeroStage h;
    cCommandList list;
    for (int id = 1; id <= 5; ++id) list.push_back(AddLooped(300, 1, id));
    cCommandList none;
    std::vector<std::vector<int>> ids;
    for (int frame = 1; frame <= 5; ++frame) {
      RunInFrame(h, frame <= 2 ? list : none, frame, queued);
      ids.push_back(FlowIds(*h.hero));
    }
    const std::vector<std::vector<int>> expected{
        {1, 2, 3},
        {1, 2, 3, 4, 5, 1},
        {1, 2, 3, 4, 5, 1, 2, 3, 4},
        {1, 2, 3, 4, 5, 1, 2, 3, 4, 5},
        {1, 2, 3, 4, 5, 1, 2, 3, 4, 5},
    };
    EXPECT_EQ(ids, expected);
    for (const cFlowInstance& f : h.hero->m_vFlows) EXPECT_EQ(f.m_vCommands.Size(), 300);
    EXPECT_TRUE(h.hero->m_vQueuedFlowChanges.empty());
    EXPECT_EQ(h.hero->m_nQueuedFlows, 0);
    EXPECT_EQ(LogLines(h.world, "CmdFlowChange").size(), 3u) << "frames 1 to 3 left some waiting";
    EXPECT_EQ(ReportText().find("CmdFlowChange"), std::string::npos);
    EXPECT_EQ(StageExpansionHeld(), 10 * FlowCopyBytes(h.hero->m_Def.m_vFlows[0])) << "the queue holds nothing more";
  }
}

// A change that has begun keeps its place: a REPLACE removes its flows at
// once and what the frame could not build goes where they stood, after the
// flows built before it, in the next frame. A flow larger than a frame's
// share begins in a frame of its own and is built over the ones after it.
TEST(FlowChange, AChangeLeftWaitingGoesOnWhereItStood) {
  ExpansionLimitsFor limits(STAGE_EXPANSION_BYTES, 1100);
  HeroStage h;
  for (int id : {1, 2, 3}) h.hero->m_Def.m_vFlows.push_back(Carried(id));
  h.hero->BuildFlows(h.hero->m_Def.m_vFlows, 0, -1);
  cEdCommand replace = Item(ITEMCMDTYPE_FLOW_CHANGE, {FLOWCHANGE_REPLACE, 2});
  for (int id : {7, 8, 9}) replace.m_vFlows.push_back(AddLooped(400, 1, id).m_vFlows[0]);
  cEdCommand large = AddLooped(3000, 1, 10);
  cCommandList list{replace, large};
  RunInFrame(h, list, 1, false);
  EXPECT_EQ(FlowIds(*h.hero), (std::vector<int>{1, 7, 8, 3}));
  cCommandList none;
  RunInFrame(h, none, 2, false);
  EXPECT_EQ(FlowIds(*h.hero), (std::vector<int>{1, 7, 8, 9, 3}));
  int frame = 3;
  for (; frame <= 20 && h.hero->m_vFlows.Size() < 6; ++frame) {
    RunInFrame(h, none, frame, false);
    if (h.hero->m_vFlows.Size() < 6) {
      EXPECT_EQ(FlowIds(*h.hero), (std::vector<int>{1, 7, 8, 9, 3})) << frame;
    }
  }
  EXPECT_EQ(FlowIds(*h.hero), (std::vector<int>{1, 7, 8, 9, 3, 10}));
  EXPECT_GE(frame - 3, 3) << "built over several frames";
  EXPECT_EQ(h.hero->m_vFlows.back().m_vCommands.Size(), 3000) << "added whole";
  EXPECT_TRUE(h.hero->m_vQueuedFlowChanges.empty());
}

// A REPLACE whose flow waits for a later frame goes where the replaced flow
// stood, whatever flows left or came meanwhile. The hero has flows of IDs
// 2, 1, 3; in frame 1 an item adds a flow of ID 9 that spends the frame's
// share and then replaces ID 1 by a flow of 400 commands, which waits: the
// hero holds 2, 3, 9. Then, still in frame 1, flows leave (flagged as a flow
// operation DELETE leaves them for the end of the flow pass, or by ID) or
// come, and the frames after it build the waiting flow.
TEST(FlowChange, AReplaceBuiltInALaterFrameStandsWhereTheReplacedFlowStood) {
  ExpansionLimitsFor limits(STAGE_EXPANSION_BYTES, 1100);
  enum Meanwhile { NOTHING, DELETED, REMOVED_BY_ID, COMES_AT };
  struct Case {
    const char* name;
    Meanwhile what;
    std::vector<int> values;  // the IDs deleted or removed, or where one flow of ID 5 comes (-1 the end)
    std::vector<int> after;
  } cases[] = {
      {"nothing", NOTHING, {}, {2, 1, 3, 9}},
      {"a flow before its place is deleted", DELETED, {2}, {1, 3, 9}},
      {"the flow at its place is deleted", DELETED, {3}, {2, 1, 9}},
      {"a flow after its place is deleted", DELETED, {9}, {2, 1, 3}},
      {"flows on both sides are deleted", DELETED, {2, 9}, {1, 3}},
      {"a flow before its place is removed by ID", REMOVED_BY_ID, {2}, {1, 3, 9}},
      {"every flow is removed (ID 0)", REMOVED_BY_ID, {0}, {1}},
      {"a flow comes before its place", COMES_AT, {0}, {5, 2, 1, 3, 9}},
      {"a flow comes after its place", COMES_AT, {-1}, {2, 1, 3, 9, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeroStage h;
    for (int id : {2, 1, 3}) h.hero->m_Def.m_vFlows.push_back(Carried(id));
    h.hero->BuildFlows(h.hero->m_Def.m_vFlows, 0, -1);
    cEdCommand replace = Item(ITEMCMDTYPE_FLOW_CHANGE, {FLOWCHANGE_REPLACE, 1});
    replace.m_vFlows.push_back(AddLooped(400, 1, 1).m_vFlows[0]);
    cCommandList list{AddLooped(1000, 1, 9), replace};
    RunInFrame(h, list, 1, false);
    ASSERT_EQ(FlowIds(*h.hero), (std::vector<int>{2, 3, 9}));
    ASSERT_EQ(h.hero->m_vQueuedFlowChanges.Size(), 1);
    if (c.what == DELETED) {
      // Flagged as the flow operation DELETE flags them, for the end of the
      // flow pass (the frame's share is spent: the change still waits).
      for (cFlowInstance& flow : h.hero->m_vFlows)
        if (std::count(c.values.begin(), c.values.end(), flow.m_pFlow->m_nId)) flow.m_bDeleted = 1;
      h.hero->m_bFlowRemoval = 1;
      h.world.Scene().m_lpCurChara = h.hero;
      h.hero->RunFlows(0);
      ASSERT_EQ(h.hero->m_vQueuedFlowChanges.Size(), 1);
    } else if (c.what == REMOVED_BY_ID) {
      h.hero->RemoveFlowsById(c.values[0]);
    } else if (c.what == COMES_AT) {
      cVector<cEdFlow> come{Carried(5)};
      h.hero->BuildFlows(come, 1, c.values[0]);
    }
    cCommandList none;
    for (int frame = 2; frame <= 5; ++frame) RunInFrame(h, none, frame, false);
    EXPECT_TRUE(h.hero->m_vQueuedFlowChanges.empty());
    EXPECT_EQ(FlowIds(*h.hero), c.after);
    for (int i = 0; i < h.hero->m_vFlows.Size(); ++i) {
      EXPECT_EQ(h.hero->m_vFlows[i].m_pFlow, &h.hero->m_Def.m_vFlows[i]);
      EXPECT_EQ(h.hero->m_vFlows[i].m_nIndex, i);
    }
  }
}

namespace {

// What an item's flow change left the hero: its flows' IDs, the first
// one's commands (use times of the records, durations of the instances),
// what that flow and the stage's expanded commands hold, the report log's
// lines on the stage's budget, and the frame it was added in, with its
// commands then.
struct LargeFlowOutcome {
  std::vector<int> ids;
  std::vector<int> useTimes;
  std::vector<int> durations;
  int64_t flowBytes = 0;
  int64_t held = 0;
  std::vector<std::string> stageLines;
  int frameWhole = 0;
  int commandsWhenAdded = 0;
};

// The hero takes in frame 1 an item adding `large` (flow ID 1) and in frame
// 2 one adding a flow of one wait (ID 2); the frames go on until no change
// waits. Every frame does at most its share (give or take the command it
// stopped at, the change's own work and the flows moved to place it);
// until flow 1 stands whole, the hero has no flow, and the
// stage's budget holds what it takes.
LargeFlowOutcome BuildLargeFlowOverFrames(const cEdCommand& large, bool queued, int64_t largeBytes) {
  HeroStage h;
  BeginStageExpansion("data\\stg4\\s01-1.stg4_000");
  cEdCommand small = Item(ITEMCMDTYPE_FLOW_CHANGE, {FLOWCHANGE_ADD, 0});
  small.m_vFlows.push_back(Carried(2));
  cCommandList first{large};
  cCommandList second{small};
  cCommandList none;
  LargeFlowOutcome out;
  for (int frame = 1; frame <= 2 || (frame <= 200 && !h.hero->m_vQueuedFlowChanges.empty()); ++frame) {
    RunInFrame(h, frame == 1 ? first : frame == 2 ? second : none, frame, queued);
    EXPECT_LE(h.hero->FrameFlowBudget().nCommands,
              ExpansionLimits.nFrameCommands + 1 + kFlowChangeWork + h.hero->m_vFlows.Size())
        << frame;
    if (h.hero->m_vFlows.empty()) {
      if (largeBytes > 0) {
        EXPECT_GE(StageExpansionHeld(), largeBytes) << "held while it is built, frame " << frame;
      }
      continue;
    }
    if (out.frameWhole == 0) {
      out.frameWhole = frame;
      out.commandsWhenAdded = h.hero->m_vFlows[0].m_vCommands.Size();
    }
    EXPECT_EQ(h.hero->m_Def.m_vFlows[0].m_nId, 1) << "nothing newer goes first";
  }
  out.ids = FlowIds(*h.hero);
  if (!h.hero->m_vFlows.empty()) {
    const cFlowInstance& flow = h.hero->m_vFlows[0];
    for (const cEdCommand& c : flow.m_pFlow->m_vCommands) out.useTimes.push_back(c.m_nUseTime);
    for (const cCommandInstance& c : flow.m_vCommands) out.durations.push_back(c.m_nDuration);
    out.flowBytes = flow.m_Share.Bytes();
  }
  out.held = StageExpansionHeld();
  std::istringstream report(ReportText());
  for (std::string line; std::getline(report, line);)
    if (line.find(": stage \"") != std::string::npos) out.stageLines.push_back(line);
  return out;
}

}  // namespace

// A flow larger than a frame's share is built over the frames that follow,
// a share a frame, and added only once whole, before the change that came
// after it; the flow is the one built in one go, its LOOP cut at the
// stage's budget and its one report line too. Here a frame's share is
// 1,100 commands (200 for the stage of 40,000 bytes).
TEST(FlowChange, AFlowLargerThanAFramesShareIsBuiltOverFramesAsInOneGo) {
  cEdCommand nested = Item(ITEMCMDTYPE_FLOW_CHANGE, {FLOWCHANGE_ADD, 0});
  nested.m_vFlows.push_back(FlowDef(FLOWTRIGGER_NONE)
                                .Id(1)
                                .Command(Action(ACTCMDTYPE_LOOP, {100, 3}))
                                .Command(Action(ACTCMDTYPE_LOOP, {30, 1}))
                                .Command(Action(ACTCMDTYPE_WAIT).UseTime(1))
                                .Command(Action(ACTCMDTYPE_WAIT).UseTime(2))
                                .Command(Action(ACTCMDTYPE_WAIT).UseTime(3)));
  struct Case {
    const char* name;
    cEdCommand change;
    int64_t stageBytes;
    int64_t frameCommands;
    bool queued;
    size_t commands;  // of the large flow
    int minFrames;
  } cases[] = {
      {"LOOP 5,000 over 1", AddLooped(5000, 1, 1), STAGE_EXPANSION_BYTES, 1100, false, 5000, 5},
      {"LOOP 5,000 over 1, queued", AddLooped(5000, 1, 1), STAGE_EXPANSION_BYTES, 1100, true, 5000, 5},
      {"LOOP 100 over a LOOP 30 and two", nested, STAGE_EXPANSION_BYTES, 1100, false, 3101, 3},
      {"LOOP 2^31-1 past the stage's budget", AddLooped(INT32_MAX, 1, 1), 40000, 200, false, 0, 5},
      {"LOOP 2^31-1 past the stage's budget, queued", AddLooped(INT32_MAX, 1, 1), 40000, 200, true, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LargeFlowOutcome once;
    {
      ExpansionLimitsFor limits(c.stageBytes, FLOWCHANGE_FRAME_COMMANDS);
      once = BuildLargeFlowOverFrames(c.change, c.queued, 0);
    }
    EXPECT_EQ(once.frameWhole, 1) << "in one go";
    ExpansionLimitsFor limits(c.stageBytes, c.frameCommands);
    const LargeFlowOutcome over = BuildLargeFlowOverFrames(c.change, c.queued, once.flowBytes);
    EXPECT_GE(over.frameWhole, c.minFrames);
    if (c.commands > 0) {
      EXPECT_EQ(over.useTimes.size(), c.commands);
    }
    EXPECT_EQ(over.ids, once.ids);
    EXPECT_EQ(over.useTimes, once.useTimes);
    EXPECT_EQ(static_cast<size_t>(over.commandsWhenAdded), once.useTimes.size()) << "added whole";
    EXPECT_EQ(over.durations, once.durations);
    EXPECT_EQ(over.flowBytes, once.flowBytes);
    EXPECT_EQ(over.held, once.held) << "what it did not take is given back";
    // The LOOP's cut is told as in one go, and the small change refused
    // after it too, in the words of where it was refused (queued or built).
    const size_t lines = c.stageBytes < STAGE_EXPANSION_BYTES ? 2u : 0u;
    ASSERT_EQ(once.stageLines.size(), lines);
    ASSERT_EQ(over.stageLines.size(), lines);
    if (lines > 0) {
      EXPECT_EQ(over.stageLines[0], once.stageLines[0]);
      for (const std::string& line : {once.stageLines[1], over.stageLines[1]})
        EXPECT_EQ(line.rfind("CmdFlowChange: stage", 0), 0u) << line;
    }
  }
}

// Editor's flow changes of up to about a million commands build whole in
// the frame of their item: six of LOOP 10,000 over 7 (420,000), and LOOP
// 10,000 over 27 with a flow of 20 after it (270,020). Of forty of LOOP
// 10,000 over 7 (2.8 million), the first frame builds as many as its share
// holds (fifteen); the frames after it go on with the rest at the cold cost
// of the fresh memory it takes, a step of 40,000 commands a frame (two
// frames a flow), until all are built, in order.
TEST(FlowChange, AnEditorsFlowChangesBuildWholeInTheirFrameOrTheFramesAfter) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> loops;  // {times, range} of each ADD
    int extra;                               // a plain flow carried after the first ADD's, of this many waits
    int firstFrame;                          // flows built in the first frame
    int frames;                              // frames until every flow is built
  } cases[] = {
      {"six ADDs of LOOP 10,000 over 7", std::vector<std::pair<int, int>>(6, {10000, 7}), 0, 6, 1},
      {"LOOP 10,000 over 27 and a flow of 20", {{10000, 27}}, 20, 2, 1},
      {"forty ADDs of LOOP 10,000 over 7", std::vector<std::pair<int, int>>(40, {10000, 7}), 0, 15, 1 + 25 * 2},
  };
  for (const Case& c : cases) {
    for (bool queued : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (queued ? ", queued" : ""));
      HeroStage h;
      cCommandList list;
      std::vector<int> sizes;
      for (size_t i = 0; i < c.loops.size(); ++i) {
        cEdCommand add = AddLooped(c.loops[i].first, c.loops[i].second, static_cast<int>(i % 26) + 1);
        sizes.push_back(c.loops[i].first * c.loops[i].second);
        if (i == 0 && c.extra > 0) {
          cEdFlow plain = FlowDef().Id(26);
          for (int j = 0; j < c.extra; ++j) plain.m_vCommands.push_back(Action(ACTCMDTYPE_WAIT).UseTime(j));
          add.m_vFlows.push_back(plain);
          sizes.push_back(c.extra);
        }
        list.push_back(add);
      }
      cCommandList none;
      int frames = 0;
      int firstFrame = 0;
      for (int frame = 1; frame <= 100 && h.hero->m_vFlows.Size() < static_cast<int>(sizes.size()); ++frame) {
        RunInFrame(h, frame == 1 ? list : none, frame, queued);
        if (frame == 1) firstFrame = h.hero->m_vFlows.Size();
        frames = frame;
      }
      EXPECT_EQ(firstFrame, c.firstFrame);
      EXPECT_EQ(frames, c.frames);
      std::vector<int> built;
      for (const cFlowInstance& f : h.hero->m_vFlows) built.push_back(f.m_vCommands.Size());
      EXPECT_EQ(built, sizes);
      EXPECT_EQ(ReportText().find("CmdFlowChange"), std::string::npos);
      EXPECT_EQ(ReportText().find("ExpandLoops"), std::string::npos);
    }
  }
}

namespace {

// A flow change adding one flow of `waits` waits of ID `id`, or of a LOOP
// `times` in all over one wait that names animation 1.
cEdCommand AddWaits(int waits, int id) {
  cEdCommand add = Item(ITEMCMDTYPE_FLOW_CHANGE, {FLOWCHANGE_ADD, 0});
  cEdFlow flow = FlowDef().Id(id);
  for (int i = 0; i < waits; ++i) flow.m_vCommands.push_back(Action(ACTCMDTYPE_WAIT).UseTime(i));
  add.m_vFlows.push_back(flow);
  return add;
}

cEdCommand AddNamingAnime(int times, int id) {
  cEdCommand add = AddLooped(times, 1, id);
  cEdCommand wait = add.m_vFlows[0].m_vCommands[1];
  wait.m_nAnime = 1;
  add.m_vFlows[0].m_vCommands = {add.m_vFlows[0].m_vCommands[0], wait};
  return add;
}

// The hero takes the items of each frame (or gets them from its flow pass,
// queued), then frames go on until no change waits. What it holds then:
// its flows' IDs and commands, and the frame the last was built in.
struct ChangeOutcome {
  std::vector<int> ids;
  std::vector<int> commands;
  int lastFrame = 0;
};

ChangeOutcome PlayItems(HeroStage& h, std::vector<std::vector<cCommandList>> frames, bool queued) {
  Database.m_vAnime.resize(2);
  ChangeOutcome out;
  cCommandList none;
  for (int frame = 1; frame <= 200; ++frame) {
    const size_t i = static_cast<size_t>(frame - 1);
    if (i < frames.size()) {
      for (cCommandList& list : frames[i]) RunInFrame(h, list, frame, queued);
    } else if (h.hero->m_vQueuedFlowChanges.empty()) {
      break;
    } else {
      RunInFrame(h, none, frame, queued);
    }
    if (!h.hero->m_vFlows.empty()) {
      EXPECT_EQ(h.hero->m_Def.m_vFlows[0].m_nId, 1) << "nothing newer goes first, frame " << frame;
    }
    if (h.hero->m_vFlows.Size() > static_cast<int>(out.ids.size()) || out.lastFrame == 0) out.lastFrame = frame;
    out.ids = FlowIds(*h.hero);
  }
  out.commands.clear();
  for (const cFlowInstance& f : h.hero->m_vFlows) out.commands.push_back(f.m_vCommands.Size());
  return out;
}

}  // namespace

// A change behind one larger than the frame's share, in the same item or in
// an item taken while that one builds, waits its turn and is built after
// it: nothing is refused, nothing reported.
TEST(FlowChange, AChangeBehindALargeOneWaitsItsTurnAndIsBuilt) {
  struct Case {
    const char* name;
    std::vector<std::vector<cCommandList>> frames;
    int large;  // the commands of flow 1
  } cases[] = {
      {"LOOP 10,000 over 200 waits, then 3 waits", {{{AddLooped(10000, 200, 1), AddWaits(3, 2)}}}, 2000000},
      {"750,000 naming an animation, then 3 waits", {{{AddNamingAnime(750000, 1), AddWaits(3, 2)}}}, 750000},
      {"3 waits in an item taken while LOOP 10,000 over 200 builds",
       {{{AddLooped(10000, 200, 1)}}, {{AddWaits(3, 2)}}},
       2000000},
  };
  for (const Case& c : cases) {
    for (bool queued : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (queued ? ", queued" : ""));
      HeroStage h;
      const ChangeOutcome out = PlayItems(h, c.frames, queued);
      EXPECT_EQ(out.ids, (std::vector<int>{1, 2}));
      EXPECT_EQ(out.commands, (std::vector<int>{c.large, 3}));
      EXPECT_TRUE(h.hero->m_vQueuedFlowChanges.empty());
      EXPECT_EQ(ReportText().find("CmdFlowChange"), std::string::npos);
    }
  }
}

// The frame's share counts commands of every kind alike: changes of up to
// about a million commands that name an animation (each with its schedule
// entry) build in the frame of their item.
TEST(FlowChange, ChangesOfAnyKindUpToTheSharesCommandsBuildInTheirFrame) {
  struct Case {
    const char* name;
    std::vector<cCommandList> items;  // taken in frame 1
    std::vector<int> commands;
  } cases[] = {
      {"one ADD of 750,000", {{AddNamingAnime(750000, 1)}}, {750000}},
      {"two items of 400,000", {{AddNamingAnime(400000, 1)}, {AddNamingAnime(400000, 2)}}, {400000, 400000}},
  };
  for (const Case& c : cases) {
    for (bool queued : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (queued ? ", queued" : ""));
      HeroStage h;
      const ChangeOutcome out = PlayItems(h, {c.items}, queued);
      EXPECT_EQ(out.commands, c.commands);
      EXPECT_EQ(out.lastFrame, 1);
      EXPECT_EQ(h.hero->m_vFlows[0].m_vAnimeSchedule.size(), static_cast<size_t>(c.commands[0]));
    }
  }
}

// A flow built over frames builds into fresh memory: a frame takes a step
// of it, counted at the cold cost, which fills the frame's share, so that
// the change behind it waits for the frame the flow is done in. Here a
// frame's share is 1,100 commands and a step 100.
TEST(FlowChange, AFlowBuiltOverFramesTakesAStepAFrame) {
  ExpansionLimitsFor limits(STAGE_EXPANSION_BYTES, 1100);
  ExpansionLimits.nStepCommands = 100;
  for (bool queued : {false, true}) {
    SCOPED_TRACE(queued ? "queued" : "taken");
    HeroStage h;
    const ChangeOutcome out = PlayItems(h, {{{AddLooped(3000, 1, 1)}}, {{AddWaits(3, 2)}}}, queued);
    EXPECT_EQ(out.ids, (std::vector<int>{1, 2}));
    EXPECT_EQ(out.commands, (std::vector<int>{3000, 3}));
    EXPECT_GE(out.lastFrame, 30) << "no more than a step a frame";
    EXPECT_LE(out.lastFrame, 32) << "a step every frame";
  }
}

// A frame that goes on with changes that waited from an earlier frame counts
// what it builds into memory the stage has not let go at the cold cost, a
// step of a flow a frame; what a REPLACE builds into the memory its removal
// let go counts at the warm cost, as much a frame as the share holds. Here a
// frame's share is 1,100 commands and a step 100; ten changes of a flow of
// LOOP 200 over 1 come in one item.
TEST(FlowChange, WhatWaitedBuildsIntoFreshMemoryAStepAFrameAndIntoMemoryLetGoWhole) {
  ExpansionLimitsFor limits(STAGE_EXPANSION_BYTES, 1100);
  ExpansionLimits.nStepCommands = 100;
  struct Case {
    const char* name;
    int op;
    std::vector<int> commands;  // of the hero's flows at the end
    int frames;                 // until no change waits
  } cases[] = {
      // Five in the first frame, then three frames each (counted, expanded,
      // set up a step at a time).
      {"ADDs of new flows", FLOWCHANGE_ADD, std::vector<int>(10, 200), 1 + 5 * 3},
      // Four in the first frame, three a frame after it (19 frames were
      // they counted as fresh).
      {"REPLACEs of one ID", FLOWCHANGE_REPLACE, {200}, 3},
  };
  for (const Case& c : cases) {
    for (bool queued : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (queued ? ", queued" : ""));
      HeroStage h;
      cCommandList list;
      for (int i = 0; i < 10; ++i) {
        cEdCommand change = AddLooped(200, 1, c.op == FLOWCHANGE_ADD ? i % 26 + 1 : 1);
        change.m_vParams[0] = c.op;
        change.m_vParams[1] = 1;
        list.push_back(change);
      }
      cCommandList none;
      int frames = 0;
      for (int frame = 1; frame <= 50 && (frame == 1 || !h.hero->m_vQueuedFlowChanges.empty()); ++frame) {
        RunInFrame(h, frame == 1 ? list : none, frame, queued);
        frames = frame;
      }
      std::vector<int> commands;
      for (const cFlowInstance& f : h.hero->m_vFlows) commands.push_back(f.m_vCommands.Size());
      EXPECT_EQ(commands, c.commands);
      EXPECT_EQ(frames, c.frames);
    }
  }
}

// A refusal reaches the report log though a wait was noted in its frame
// before it: here a large flow waits, and the third change of the item
// passes the two flows the hero may hold.
TEST(FlowChange, ARefusalIsReportedAfterAWaitOfTheSameFrame) {
  ExpansionLimitsFor limits(STAGE_EXPANSION_BYTES, 1100);
  ExpansionLimits.nMaxFlows = 2;
  HeroStage h;
  const ChangeOutcome out = PlayItems(h, {{{AddLooped(3000, 1, 1), AddWaits(3, 2), AddWaits(3, 3)}}}, false);
  EXPECT_EQ(out.ids, (std::vector<int>{1, 2}));
  const std::vector<std::string> notes = LogLines(h.world, "CmdFlowChange");
  ASSERT_FALSE(notes.empty());
  EXPECT_NE(notes[0].find("wait for the next frame"), std::string::npos) << notes[0];
  const std::string report = ReportText();
  EXPECT_NE(report.find("CmdFlowChange: chara 0 \"\" flow change's flow 0 (ID C): not queued, for a character "
                        "holds no more flows"),
            std::string::npos)
      << report;
}

// The flows that changes give the hero take from the stage's one budget of
// expanded commands: past it a LOOP keeps the whole repetitions that fit,
// then no more flows are built, and the report log names the stage, the
// character and the flow, once for each kind of cut. Flows that go give their share back. An
// item that adds a small flow each time it is taken may do so thousands of
// times. Here the stage's commands may take 40,000 bytes.
TEST(FlowChange, TheStagesBudgetHoldsWhatItsFlowChangesBuild) {
  HeroStage h;
  ExpansionLimitsFor limits(40000, FLOWCHANGE_FRAME_COMMANDS);
  BeginStageExpansion("data\\stg4\\s01-1.stg4_000");
  h.hero->BuildFlows(h.hero->m_Def.m_vFlows, 0, -1);
  cCommandList once{AddLooped(INT32_MAX, 1, 2)};
  RunInFrame(h, once, 1, false);
  ASSERT_EQ(h.hero->m_vFlows.Size(), 1);
  const int64_t copy = CommandCopyBytes(Action(ACTCMDTYPE_WAIT));
  const int built = h.hero->m_vFlows[0].m_vCommands.Size();
  EXPECT_GT(built, 400);
  EXPECT_LE(StageExpansionHeld(), 40000);
  EXPECT_GT(StageExpansionHeld(), 40000 - copy);
  cCommandList more{AddLooped(1, 1, 3), AddLooped(1, 1, 3)};
  RunInFrame(h, more, 2, false);
  EXPECT_EQ(h.hero->m_vFlows.Size(), 1) << "no room for one more";
  const std::string report = ReportText();
  const std::string line = "ExpandLoops: stage \"data\\stg4\\s01-1.stg4_000\", chara " +
                           std::to_string(h.hero->m_nId) + " \"\" flow change's flow 0 (ID B): LOOPs cut, for the "
                           "stage's expanded commands may hold 40000 bytes";
  EXPECT_NE(report.find(line), std::string::npos) << report;
  EXPECT_EQ(report.find("ExpandLoops: stage"), report.rfind("ExpandLoops: stage")) << "reported once";
  const std::string refused = "CmdFlowChange: stage \"data\\stg4\\s01-1.stg4_000\", chara " +
                              std::to_string(h.hero->m_nId) + " \"\" flow change's flow 0 (ID C): it and what "
                              "follows it not built";
  EXPECT_NE(report.find(refused), std::string::npos) << "a refusal after the cut is told too: " << report;
  EXPECT_EQ(report.find("CmdFlowChange: stage"), report.rfind("CmdFlowChange: stage")) << "once";
  EXPECT_EQ(LogLines(h.world, "CmdFlowChange: chara").size(), 2u);

  // Deleting the flow gives its share back: small flows fit again, thousands of them.
  cCommandList drop{Item(ITEMCMDTYPE_FLOW_CHANGE, {FLOWCHANGE_DELETE, 2})};
  RunInFrame(h, drop, 3, false);
  EXPECT_EQ(StageExpansionHeld(), 0);
  cEdCommand small = Item(ITEMCMDTYPE_FLOW_CHANGE, {FLOWCHANGE_ADD, 0});
  small.m_vFlows.push_back(Carried(1));
  cCommandList adds{small};
  ExpansionLimits.nStageBytes = STAGE_EXPANSION_BYTES;
  for (int frame = 4; frame < 1504; ++frame) RunInFrame(h, adds, frame, false);
  EXPECT_EQ(h.hero->m_vFlows.Size(), 1500);
  EXPECT_EQ(StageExpansionHeld(), 1500 * FlowCopyBytes(small.m_vFlows[0]));
}

// A flow under way holds all the room the stage had left until its count
// tells what it takes: get-items past a frame's share meanwhile are not
// refused for that room, they wait and are given. Here the stage's commands
// may take 400,000 bytes.
TEST(GetItemCommand, GetItemsBesideAFlowBeingCountedWaitAndAreGiven) {
  ExpansionLimitsFor limits(400000, 1100);
  ExpansionLimits.nStepCommands = 100;
  HeroStage h;
  SoundingItems();
  // LOOP 1,000 over [LOOP 2 over a wait, a wait]: 3,000 commands, 120,000 bytes.
  cEdCommand add = Item(ITEMCMDTYPE_FLOW_CHANGE, {FLOWCHANGE_ADD, 0});
  add.m_vFlows.push_back(FlowDef(FLOWTRIGGER_NONE)
                             .Id(1)
                             .Command(Action(ACTCMDTYPE_LOOP, {1000, 3}))
                             .Command(Action(ACTCMDTYPE_LOOP, {2, 1}))
                             .Command(Action(ACTCMDTYPE_WAIT).UseTime(1))
                             .Command(Action(ACTCMDTYPE_WAIT).UseTime(2)));
  cCommandList adds{add};
  RunInFrame(h, adds, 1, false);
  ASSERT_EQ(h.hero->m_vQueuedFlowChanges.Size(), 1) << "under way";
  ASSERT_FALSE(h.hero->m_vQueuedFlowChanges.front().m_Building->Sized()) << "being counted";
  EXPECT_LT(StageExpansionLeft(), 1000) << "holding the room left";
  const int more = 88;
  const int share = SoundingShare();
  GetItemsInFrame(h, 2, std::vector<int>(share + more, 1));
  EXPECT_EQ(h.world.Scene().m_GetItemWaits.Size(), more);
  GetItemsInFrame(h, 3, {});
  EXPECT_EQ(h.world.events.Texts(EventKind::Sound).size(), static_cast<size_t>(share + more));
  EXPECT_EQ(ReportText().find("items not given"), std::string::npos) << ReportText();
}

namespace {

// The hero and ten placed characters, each with an ALWAYS flow that gets
// item 1 of the common palette, then waits.
std::vector<cCharaBase*> HeroAndTenGettersOfItem1(HeroStage& h) {
  std::vector<cCharaBase*> charas{h.hero};
  for (int i = 0; i < 10; ++i)
    charas.push_back(&h.world.AddChara(
        CharaDef().Flow(FlowDef().Command(Action(ACTCMDTYPE_GET_ITEM, {0, 1})).Command(Action(ACTCMDTYPE_WAIT))),
        {8 + i, 5}));
  return charas;
}

}  // namespace

// Item X of the common palette adds two ALWAYS flows of ID 5 that each get
// X, then gets X itself (and runs code that makes it dear: a frame's share
// is some hundreds of X); ten placed characters get X with an ALWAYS flow
// of their own. Every frame asks for more than the last, without end: each
// frame's flow changes build no more than a frame's share, its get-items
// run no more than theirs, the last begun passing it by one list (the
// others wait, each holding the flow that asked, so no more wait than there
// are flows), the hero holds no more flows than a character may, and X
// inside X is cut, the report log naming X once. Here a character may hold
// 3,000 flows.
TEST(FlowChange, AnItemListThatFeedsItselfStaysWithinItsFrameAndTheStagesBudget) {
  ExpansionLimitsFor limits(STAGE_EXPANSION_BYTES, FLOWCHANGE_FRAME_COMMANDS);
  ExpansionLimits.nMaxFlows = 3000;
  HeroStage h;
  CommonPalette.m_vPaletteItem.resize(2);
  const cEdFlow f = FlowDef().Id(5).Command(Action(ACTCMDTYPE_GET_ITEM, {0, 1})).Command(Action(ACTCMDTYPE_WAIT));
  cEdCommand add = Item(ITEMCMDTYPE_FLOW_CHANGE, {FLOWCHANGE_ADD, 0});
  add.m_vFlows = {f, f};
  CommonPalette.m_vPaletteItem[1].m_vCommands = {add, Item(ITEMCMDTYPE_GET_ITEM, {0, 1}), DearCode(2000)};
  const int64_t listWork = GetItemListWork(CommonPalette.m_vPaletteItem[1].m_vCommands);
  const std::vector<cCharaBase*> charas = HeroAndTenGettersOfItem1(h);
  Settle(h.world);
  const cGetItemWaits& waits = h.world.Scene().m_GetItemWaits;
  int64_t mostWaiting = 0;
  for (int frame = 0; frame < 20; ++frame) {
    for (cCharaBase* c : charas) c->ResetStepTriggers();
    h.world.RunFrame([&](int step) {
      if (step == 0) RunWaitingGetItems();
      for (cCharaBase* c : charas) StepFlows(*c);
    });
    const FLOWBUDGET& work = h.hero->FrameFlowBudget();
    ASSERT_LE(work.nCommands, ExpansionLimits.nFrameCommands) << frame;
    ASSERT_LE(h.hero->m_vFlows.Size() + h.hero->m_nQueuedFlows, 3000) << frame;
    ASSERT_LT(h.world.Scene().m_GetItemWaits.FrameWork(), GETITEM_FRAME_WORK + listWork) << frame;
    ASSERT_LE(StageExpansionHeld(), ExpansionLimits.nStageBytes) << frame;
    ASSERT_LE(waits.Size(), h.hero->m_vFlows.Size() + 10) << frame;
    mostWaiting = std::max(mostWaiting, waits.Size());
  }
  EXPECT_EQ(h.hero->m_vFlows.Size(), 3000);
  EXPECT_GT(mostWaiting, 0) << "past the frame's share they wait";
  const std::string report = ReportText();
  const size_t flow = report.find("CmdFlowChange: chara 0 \"\" flow change's flow 0 (ID E): ");
  ASSERT_NE(flow, std::string::npos) << report;
  std::string line = report.substr(flow, report.find('\n', flow) - flow);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::string why = ", for a character holds no more flows";
  EXPECT_EQ(line.substr(line.size() - why.size()), why) << line;
  EXPECT_EQ(report.find("CmdFlowChange"), report.rfind("CmdFlowChange")) << "once";
  const size_t get = report.find("CmdGetItem: common palette item 1 gets itself");
  ASSERT_NE(get, std::string::npos) << report;
  EXPECT_EQ(report.find("CmdGetItem"), get) << "once, and nothing refused";
  EXPECT_EQ(report.rfind("CmdGetItem"), get);
}

// An item list that feeds itself asks every frame for more than the
// frame's share: palette item X counts its run (stage variable 0), then
// ADDs two flows of ID 5 [get X, wait], or REPLACEs ID 5 by two of them
// with LOOP 100 over both at their front; the hero's flows of ID 5 and ten
// placed characters get X. Each frame counts all its flow-change work (the
// removals and the flows its lists move too) within the share, give or
// take what one change removes and the flows moved once; what waits is
// built in order and none is lost. X tags its flows with the frame it runs
// in (the wait's use time); after 16 frames it stops (its list empty), and
// the frames go on until nothing waits. Here a frame's share is 3,000
// commands.
TEST(FlowChange, AnItemListThatFeedsItselfCountsAllItsWorkInTheShareAndLosesNothing) {
  struct Case {
    const char* name;
    int op;
    int times;  // the LOOP's, 0 for none
  } cases[] = {
      {"ADD", FLOWCHANGE_ADD, 0},
      {"REPLACE with LOOP 100 over 2", FLOWCHANGE_REPLACE, 100},
  };
  constexpr int kShare = 3000;
  constexpr int kFeeding = 16;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpansionLimitsFor limits(STAGE_EXPANSION_BYTES, kShare);
    HeroStage h;
    CommonPalette.m_vPaletteItem.resize(2);
    cEdFlow f = FlowDef().Id(5);
    if (c.times > 0) f.m_vCommands.push_back(Action(ACTCMDTYPE_LOOP, {c.times, 2}));
    f.m_vCommands.push_back(Action(ACTCMDTYPE_GET_ITEM, {0, 1}));
    f.m_vCommands.push_back(Action(ACTCMDTYPE_WAIT));
    cEdCommand change = Item(ITEMCMDTYPE_FLOW_CHANGE, {c.op, c.op == FLOWCHANGE_REPLACE ? 5 : 0});
    change.m_vFlows = {f, f};
    const cEdCommand count =
        Item(ITEMCMDTYPE_STATUS_OP, {VALUEKIND_VARIABLE, VARKIND_STAGE, 0, 0, 0, CALCOP_ADD, OPERAND_CONST, 1});
    const std::vector<cCharaBase*> charas = HeroAndTenGettersOfItem1(h);
    Settle(h.world);
    const int32_t serial = h.hero->m_nFlowSerial;
    const int removal =
        kFlowChangeWork + 2 * static_cast<int>(kFlowWork + (2 * std::max(c.times, 1)) / kRemovedCommandsPerWork);
    int64_t busiest = 0;
    int lastTag = 0;
    int frame = 1;
    for (; frame <= kFeeding || !h.hero->m_vQueuedFlowChanges.empty() || h.world.Scene().m_GetItemWaits.Size() > 0;
         ++frame) {
      ASSERT_LE(frame, 400) << "what waits is built";
      cCommandList& list = CommonPalette.m_vPaletteItem[1].m_vCommands;
      if (frame <= kFeeding) {
        for (cEdFlow& carried : change.m_vFlows)
          carried.m_vCommands.Slot(carried.m_vCommands.size() - 1).Edit().m_nUseTime = static_cast<int16_t>(frame);
        list = {count, change};
      } else {
        list = {};
      }
      const int32_t asked = h.world.Scene().m_vStageVars[0];
      for (cCharaBase* chara : charas) chara->ResetStepTriggers();
      h.world.RunFrame([&](int step) {
        if (step == 0) RunWaitingGetItems();
        for (cCharaBase* chara : charas) StepFlows(*chara);
      });
      if (h.world.Scene().m_vStageVars[0] > asked) lastTag = frame;
      const int64_t work = h.hero->FrameFlowBudget().nCommands;
      ASSERT_LE(work, kShare + removal + h.hero->m_vFlows.Size()) << "frame " << frame;
      busiest = std::max(busiest, work);
    }
    EXPECT_GE(busiest, kShare - 2 * (2 * std::max(c.times, 1) + kFlowWork)) << "the share was reached";
    const int32_t asked = h.world.Scene().m_vStageVars[0];
    EXPECT_EQ(h.hero->m_nFlowSerial - serial, 2 * asked) << "every change asked for is built";
    std::vector<int> tags;
    for (const cFlowInstance& flow : h.hero->m_vFlows) {
      ASSERT_EQ(flow.m_pFlow->m_nId, 5);
      ASSERT_EQ(flow.m_vCommands.Size(), 2 * std::max(c.times, 1)) << "whole";
      tags.push_back(flow.m_vCommands.back().Command()->m_nUseTime);
    }
    EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end())) << "built in the order asked";
    if (c.op == FLOWCHANGE_ADD) {
      EXPECT_EQ(h.hero->m_vFlows.Size(), 2 * asked);
    } else {
      EXPECT_EQ(tags, (std::vector<int>{lastTag, lastTag})) << "the last change asked for stands";
    }
  }
}

// A character holds at most FLOWCHANGE_MAX_FLOWS flows: a change that
// carries more builds up to them, over the frames its share takes, and the
// report log names the first flow not built, once; a change queued behind
// them is not queued.
TEST(FlowChange, ACharacterHoldsNoMoreFlowsThanItsCap) {
  HeroStage h;
  cEdCommand add = Item(ITEMCMDTYPE_FLOW_CHANGE, {FLOWCHANGE_ADD, 0});
  add.m_vFlows.assign(FLOWCHANGE_MAX_FLOWS + 2, Carried(1));
  cCommandList list{add};
  cCommandList none;
  RunInFrame(h, list, 1, false);
  for (int frame = 2; frame < 10 && !h.hero->m_vQueuedFlowChanges.empty(); ++frame) RunInFrame(h, none, frame, false);
  EXPECT_EQ(h.hero->m_vFlows.Size(), FLOWCHANGE_MAX_FLOWS);
  EXPECT_TRUE(h.hero->m_vQueuedFlowChanges.empty());
  cCommandList one{AddLooped(1, 1, 2)};
  RunInFrame(h, one, 10, true);
  EXPECT_EQ(h.hero->m_vFlows.Size(), FLOWCHANGE_MAX_FLOWS);
  const std::string report = ReportText();
  const size_t line = report.find("CmdFlowChange: chara 0 \"\" flow change's flow ");
  ASSERT_NE(line, std::string::npos) << report;
  EXPECT_NE(report.find(" (ID A): it and what follows it not built, for a character holds no more flows", line),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find("CmdFlowChange"), report.rfind("CmdFlowChange")) << "once";
}
