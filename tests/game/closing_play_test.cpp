// A close that comes while play works: the frame ends at once, wherever
// it is. No get-item is given any more, nested, asked or waiting on the
// line; no more of a long item list runs; a flow's run of no-wait commands
// ends its step, and attaches no more of their animations. The close is
// made by a marker command at its nth run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/window_messages.h"
#include "command_test_env.h"
#include "game/action_commands.h"
#include "game/get_item_work.h"
#include "game/item_commands.h"
#include "game/other_commands.h"
#include "game/stage_list_bounds.h"
#include "records/database.h"
#include "records/common_palette.h"
#include "support/flow_recorder.h"

using namespace cmdtest;

namespace closingtest {

// While it lives, the item sound command is a marker that counts its runs
// and closes the program at run `closeAt` (0: the program is closing from
// the start).
class cClosingMarker {
 public:
  explicit cClosingMarker(int closeAt) : m_saved(ItemExecutorTable[ITEMCMDTYPE_PLAY_SE]) {
    s_nRuns = 0;
    s_nCloseAt = closeAt;
    bQuit = closeAt == 0 ? 1 : 0;
    ItemExecutorTable[ITEMCMDTYPE_PLAY_SE] = &Run;
  }
  ~cClosingMarker() {
    ItemExecutorTable[ITEMCMDTYPE_PLAY_SE] = m_saved;
    bQuit = 0;
  }
  cClosingMarker(const cClosingMarker&) = delete;
  cClosingMarker& operator=(const cClosingMarker&) = delete;
  static int Runs() { return s_nRuns; }
  // The same for a flow's command: counts and closes at run `closeAt`.
  static void Count() {
    if (++s_nRuns == s_nCloseAt) bQuit = 1;
  }

 private:
  static int Run(cHero&, const cEdCommand&) {
    Count();
    return 0;
  }
  static inline int s_nRuns = 0;
  static inline int s_nCloseAt = 0;
  ITEMEXECUTOR m_saved;
};

// Common palette item i (1-based) of `lists`: each entry a list, its
// numbers the items it gets in order, -n for n markers.
void ClosingPalette(const std::vector<std::vector<int>>& lists) {
  CommonPalette.m_vPaletteItem.resize(static_cast<int>(lists.size()) + 1);
  for (size_t i = 0; i < lists.size(); ++i) {
    cCommandList& list = CommonPalette.m_vPaletteItem[static_cast<int>(i) + 1].m_vCommands;
    list.clear();
    for (int n : lists[i]) {
      if (n > 0) {
        list.push_back(Item(ITEMCMDTYPE_GET_ITEM, {0, n}));
        continue;
      }
      for (int k = 0; k < -n; ++k) list.push_back(ItemSound(1));
    }
  }
}

struct ClosingStage {
  ClosingStage() {
    BuildRoom();
    hero = &world.AddHero(CharaDef().PlayerOperated().Hp(10), {5, 5});
    Settle(world);
  }
  GameWorld world;
  cHero* hero = nullptr;
};

}  // namespace closingtest

using namespace closingtest;

// Item 1 gets item 2 a hundred times, item 2 gets item 3 99 times, item 3
// is one marker: 9,999 lists below one get-item. Item 4 is a list of
// 100,000 markers. Whenever the close comes, nothing runs after it.
TEST(ClosingPlay, NothingOfAGetItemRunsAfterTheClose) {
  struct Case {
    const char* name;
    int item;
    int closeAt;
    int runs;
  } cases[] = {
      {"closing before the get-item", 1, 0, 0},
      {"at the first list below", 1, 1, 1},
      {"halfway through the nested lists", 1, 5000, 5000},
      {"at the last list below", 1, 9900, 9900},
      {"not closing: all of them", 1, 1000000, 9900},
      {"a long list, at its tenth command", 4, 10, 10},
      {"not closing: the long list whole", 4, 1000000, 100000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClosingStage s;
    ClosingPalette({std::vector<int>(100, 2), std::vector<int>(99, 3), {-1}, {-100000}});
    s.world.Scene().m_nFrameCount = 1;
    cClosingMarker marker(c.closeAt);
    CmdGetItem(*s.hero, Item(ITEMCMDTYPE_GET_ITEM, {0, c.item}));
    EXPECT_EQ(cClosingMarker::Runs(), c.runs);
  }
}

// Get-items past a frame's share wait on the stage's line; the frame the
// close comes in gives no more of them, nor of those asked after it.
TEST(ClosingPlay, TheLineGivesNoMoreTurnsAfterTheClose) {
  struct Case {
    const char* name;
    int closeAt;
    int runs;
  } cases[] = {{"closing from the start", 0, 0}, {"at the third turn", 3, 3}, {"not closing: the 100 and the one asked after", 1000000, 101}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClosingStage s;
    ClosingPalette({{-1}});
    s.world.Scene().m_nFrameCount = 1;
    cGetItemWaits& waits = s.world.Scene().m_GetItemWaits;
    waits.FrameWork() = GETITEM_FRAME_WORK;  // the frame's share is spent: they wait
    for (int i = 0; i < 100; ++i) CmdGetItem(*s.hero, Item(ITEMCMDTYPE_GET_ITEM, {0, 1}));
    ASSERT_EQ(waits.Size(), 100) << "the premise: the get-items wait for the next frame";
    s.world.Scene().m_nFrameCount = 2;
    cClosingMarker marker(c.closeAt);
    RunWaitingGetItems();
    CmdGetItem(*s.hero, Item(ITEMCMDTYPE_GET_ITEM, {0, 1}));
    EXPECT_EQ(cClosingMarker::Runs(), c.runs);
  }
}

// A flow of 1,000 no-wait commands runs them in one step; a close among
// them ends the step there.
TEST(ClosingPlay, AFlowsRunOfNoWaitCommandsEndsItsStepAtTheClose) {
  struct Case {
    const char* name;
    int closeAt;
    int runs;
  } cases[] = {{"at the tenth command", 10, 10}, {"not closing", 1000000, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld world;
    BuildRoom();
    FlowDef flow = FlowDef(FLOWTRIGGER_ALWAYS);
    for (int i = 0; i < 1000; ++i) flow.Command(ActionSound(1).NoWait());
    flow.Command(Action(ACTCMDTYPE_WAIT).UseTime(50));
    cHero& hero = world.AddHero(CharaDef().PlayerOperated().Flow(flow), {5, 5});
    Settle(world);
    FlowRecorder recorder;
    recorder.OnRun(ACTCMDTYPE_PLAY_SE, [](cCharaBase&, cCommandInstance&) { cClosingMarker::Count(); });
    cClosingMarker marker(c.closeAt);
    PlayFlowFrames(world, 1, {&hero});
    EXPECT_EQ(cClosingMarker::Runs(), c.runs);
  }
}

// A flow of 1,000 no-wait commands that each name an animation attaches
// them to its character as its step begins (copies that could no longer
// show giving way at the bound); a closing program attaches none of them.
TEST(ClosingPlay, AClosingProgramAttachesNoMoreOfAFlowsCommandAnimations) {
  for (const bool closing : {false, true}) {
    SCOPED_TRACE(closing ? "closing" : "not closing");
    GameWorld world;
    BuildRoom();
    Database.m_vAnime.resize(2);
    Database.m_vAnime.At(1).m_vFrame.resize(1);
    Database.m_vAnime.At(1).m_vFrame[0].m_nTime = 10;
    BuildAnimePatterns(AnimeStepTable);
    FlowDef flow = FlowDef(FLOWTRIGGER_ALWAYS);
    for (int i = 0; i < 1000; ++i) flow.Command(Action(ACTCMDTYPE_WAIT).Anime(1).NoWait());
    cHero& hero = world.AddHero(CharaDef().PlayerOperated().Flow(flow), {5, 5});
    Settle(world);
    cClosingMarker marker(closing ? 0 : 1000000);
    PlayFlowFrames(world, 1, {&hero});
    if (closing) {
      EXPECT_EQ(hero.m_lAnimes.Size(), 0);
    } else {
      EXPECT_GT(hero.m_lAnimes.Size(), 0);
      EXPECT_LE(hero.m_lAnimes.Size(), CHARA_MAX_ANIMES);
    }
  }
}
