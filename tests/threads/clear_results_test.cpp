// The results of a clear on a real game thread while this thread pumps the
// main window: the run's totals, the extra lives of the score steps crossed
// with a notice on thPause each, and the ranking entry with the name
// dialog, the tables, the file and the view on thRanking.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "base/window_messages.h"
#include "game/characters.h"
#include "game/game.h"
#include "game/message_window.h"
#include "platform/host_path.h"
#include "platform/messages.h"
#include "records/ranking.h"
#include "records/save_data.h"
#include "records/stage.h"
#include "records/system.h"
#include "records/user_settings.h"
#include "stage/scene_stage.h"
#include "support/builders.h"
#include "support/stage_runner.h"
#include "threads/free_play_stage.h"

using namespace testsupport;

namespace {

// Extra lives every `step` points.
void SetExtraLives(int on, int step) {
  // Tests that are not about extra lives call this with (0, 0), so the clear tallies give none.
  SystemData.m_bExtraLifeByScore = on;
  SystemData.m_nExtraLifeScore = step;
}

// The sounds and the frame loops they came from, in order.
std::vector<std::string> SoundsAndLoops(EventLog& events) {
  // Sound events are prefixed with "sound " and frame-loop events keep their loop name. Together,
  // their order shows which loop was running around each sound.
  std::vector<std::string> out;
  for (const GameEvent& e : events.All()) {
    if (e.kind == EventKind::Sound) out.push_back("sound " + e.text);
    if (e.kind == EventKind::Thread) out.push_back(e.text);
  }
  return out;
}

}  // namespace

// Each case takes a fresh runner and stage. The totals clamp at the 32-bit bounds: INT_MAX - 10 +
// 100 stays INT_MAX, and INT_MIN + 10 - 100 stays INT_MIN. The 33 frames left are added to the
// time sum only with a limit: 7 + 33 = 40, or 0 + 33 = 33.
TEST(ClearTallies, TheRunsResultsAddUpClampedAndTimeLeftOnlyWithALimit) {
  struct Case {
    const char* what;
    int noLimit;
    int32_t total, stageScore, timeSum;
    int32_t total2, timeSum2;
  };
  const Case cases[] = {
      {"with a time limit", 0, 100, 50, 7, 150, 7 + 33},
      {"without a time limit", 1, 100, 50, 7, 150, 7},
      {"sums stay within 32 bits", 0, INT_MAX - 10, 100, INT_MAX - 5, INT_MAX, INT_MAX},
      {"and below", 0, INT_MIN + 10, -100, 0, INT_MIN, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StageRunner run(GameThreadRunnerOptions());
    StartFreePlayOnGround(run);
    SetExtraLives(0, 0);
    cSceneStage* scene = run.Scene();
    scene->m_bNoTimeLimit = c.noLimit;
    scene->m_nTimeLeft = 33;
    // Expected sums below: clear time 10 + 1234 = 1244, HP 1 + 8 = 9, SP 2 + 3 = 5.
    scene->m_nPlayTime = 1234;
    Hero()->m_nHp = 8;
    Hero()->m_nSp = 3;
    PlayData.m_nTotalScore = c.total;
    PlayData.m_nStageScore = c.stageScore;
    PlayData.m_nTimeLeftSum = c.timeSum;
    PlayData.m_nClearTimeSum = 10;
    PlayData.m_nHpSum = 1;
    PlayData.m_nSpSum = 2;
    // Run on the game thread, as the program calls it, and this returns only once that thread has
    // ended.
    run.OnGameThread([&] { scene->AddClearTallies(); });
    EXPECT_EQ(PlayData.m_nTotalScore, c.total2);
    EXPECT_EQ(PlayData.m_nTimeLeftSum, c.timeSum2);
    EXPECT_EQ(PlayData.m_nClearTimeSum, 1244);
    EXPECT_EQ(PlayData.m_nHpSum, 9);
    EXPECT_EQ(PlayData.m_nSpSum, 5);
  }
}

// The total goes from 50 to 350, crossing 100, 200 and 300. That gives three lives (3 to 6), each
// with its own sound and a 30-frame notice.
TEST(ExtraLives, EachStepCrossedGivesALifeItsSoundAndAThirtyFrameNoticeOnThePauseThread) {
  StageRunner run(GameThreadRunnerOptions());
  StartFreePlayOnGround(run);
  SetExtraLives(1, 100);
  cSceneStage* scene = run.Scene();
  PlayData.m_nLives = 3;
  PlayData.m_nTotalScore = 50;
  PlayData.m_nStageScore = 300;  // 100, 200 and 300 crossed
  // What each frame of the waits shows: the lives and the notice, and how
  // high the notice's icon is drawn.
  std::vector<std::string> shown;
  std::vector<int> iconY;
  // Called once per present of the pause loop only. It records the lives and whether the one
  // message is an extra-life notice, and collects the y of each matching icon blit.
  run.onPresent = [&](const std::string& loop, int) {
    if (loop != "pause") return;
    run.Events().Add(EventKind::Log, "pause frame");  // marks the loop in the log
    const bool notice = scene->m_Messages.size() == 1 && scene->m_Messages.front().m_nMode == MESSAGEMODE_EXTRALIFE;
    shown.push_back(std::to_string(PlayData.m_nLives) + (notice ? " notice" : " none"));
    for (const std::string& call : run.Renderer()->Take()) {
      int x = 0, y = 0, end = 0;
      // `%n` stores how many characters were consumed without counting toward the result. So `==
      // 2` means x and y were read, and `end == size` rejects calls with text after the pattern.
      if (std::sscanf(call.c_str(), "DDBlt Back %d %d 16 16 T49 48 0 1%n", &x, &y, &end) == 2 &&
          static_cast<size_t>(end) == call.size())
        iconY.push_back(y);
    }
  };
  // Cleared so that the sounds and loops checked below are only those of AddClearTallies.
  run.Events().Clear();
  run.OnGameThread([&] { scene->AddClearTallies(); });
  EXPECT_EQ(PlayData.m_nLives, 6);
  std::vector<std::string> expected;
  // 30 frames per notice, each already showing the life it announces.
  for (int lives : {4, 5, 6}) expected.insert(expected.end(), 30, std::to_string(lives) + " notice");
  EXPECT_EQ(shown, expected);
  // The notice stops the game, so it counts down in the wait: the icon
  // rises a dot every 4 frames, 7 dots by its 30th.
  std::vector<int> rises, expectedRises;
  // Rise measured against the first icon y. frame >> 2 is 0 for frames 1 to 3, 1 at frame 4, and 7
  // at frame 30, starting again for each notice.
  for (int y : iconY) rises.push_back(iconY[0] - y);
  for (int notice = 0; notice < 3; ++notice)
    for (int frame = 1; frame <= 30; ++frame) expectedRises.push_back(frame >> 2);
  EXPECT_EQ(rises, expectedRises);
  // Each notice plays its sound, then its wait runs on the pause loop. The game loop resumes
  // between notices but not after the last.
  EXPECT_EQ(SoundsAndLoops(run.Events()), (std::vector<std::string>{"sound 15", "pause", "game", "sound 15", "pause",
                                                                    "game", "sound 15", "pause"}));
  EXPECT_TRUE(scene->m_Messages.empty()) << "each notice leaves with its wait";
  EXPECT_EQ(scene->m_bButtonLock, 0) << "a timed wait";
}

// At the cap, 98 only reaches 99, yet all three crossed steps still sound. Above the cap, 150 is
// kept and one step still sounds. A loss gives 250 - 200 = 50, and 120 + 70 = 190 stays below 200,
// so neither crosses a step.
TEST(ExtraLives, TheCapInfiniteLivesAndStepsThatGiveNone) {
  struct Case {
    const char* what;
    int on, step;
    int32_t lives, total, stageScore;
    int32_t livesAfter;
    size_t notices;
  };
  const Case cases[] = {
      {"at the cap", 1, 100, 98, 0, 300, 99, 3},
      {"above the cap nothing is taken", 1, 100, 150, 0, 100, 150, 1},
      {"infinite lives", 1, 100, LIVES_INFINITE, 0, 300, LIVES_INFINITE, 0},
      {"switched off", 0, 100, 3, 0, 300, 3, 0},
      {"a step of 0", 1, 0, 3, 0, 300, 3, 0},
      {"a negative step", 1, -100, 3, 0, 300, 3, 0},
      {"a loss crosses nothing", 1, 100, 3, 250, -200, 3, 0},
      {"no step crossed", 1, 100, 3, 120, 70, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StageRunner run(GameThreadRunnerOptions());
    StartFreePlayOnGround(run);
    SetExtraLives(c.on, c.step);
    cSceneStage* scene = run.Scene();
    PlayData.m_nLives = c.lives;
    PlayData.m_nTotalScore = c.total;
    PlayData.m_nStageScore = c.stageScore;
    run.Events().Clear();
    run.OnGameThread([&] { scene->AddClearTallies(); });
    EXPECT_EQ(PlayData.m_nLives, c.livesAfter);
    // One sound per notice shown, so the sound count is the notice count.
    EXPECT_EQ(run.Events().Texts(EventKind::Sound), std::vector<std::string>(c.notices, "15"));
  }
}

// Step 1 from 0 to 150 crosses 150 steps, but only 99 notices come, matching lives 0 to 99, the
// cap seen in the case above.
TEST(ExtraLives, ATinyStepShowsNoMoreNoticesThanLivesCanBeHeld) {
  StageRunner run(GameThreadRunnerOptions());
  StartFreePlayOnGround(run);
  SetExtraLives(1, 1);
  PlayData.m_nLives = 0;
  PlayData.m_nStageScore = 150;
  // Each notice is cut short after its first frame, as a quit message to
  // its thread would: the count of notices is what matters here.
  int notices = 0;
  run.onPresent = [&](const std::string& loop, int) {
    if (loop != "pause") return;
    ++notices;
    // WM_QUIT posted to the pause thread itself ends that notice's wait after this frame.
    plat::PostToThread(plat::CurrentThreadId(), WM_QUIT, 0, 0);
  };
  run.Events().Clear();
  run.OnGameThread([&] { run.Scene()->AddClearTallies(); });
  EXPECT_EQ(notices, 99);
  EXPECT_EQ(PlayData.m_nLives, 99);
  EXPECT_EQ(run.Events().Texts(EventKind::Sound), std::vector<std::string>(99, "15"));
}

// A close at the first notice's fifth frame ends that wait. The second and third steps give no
// life, sound or notice, and exactly one close is logged.
TEST(ExtraLives, ACloseDuringANoticeEndsItAndShowsNoMore) {
  StageRunner run(GameThreadRunnerOptions());
  StartFreePlayOnGround(run);
  run.Events().AllowCloseRequests(true);
  SetExtraLives(1, 100);
  cSceneStage* scene = run.Scene();
  PlayData.m_nLives = 3;
  PlayData.m_nStageScore = 300;
  int presents = 0;
  run.onPresent = [&](const std::string& loop, int n) {
    if (loop != "pause") return;
    ++presents;
    // What the main window does on WM_CLOSE while a wait runs.
    if (n == 5) {
      bQuit = 1;
      scene->m_bCloseRequested = 1;
      plat::PostToThread(plat::CurrentThreadId(), WM_QUIT, 0, 0);
    }
  };
  run.Events().Clear();
  run.OnGameThread([&] { scene->AddClearTallies(); });
  // No frame runs after the close, so the count stops at 5.
  EXPECT_EQ(presents, 5);
  EXPECT_EQ(PlayData.m_nLives, 4);
  EXPECT_EQ(run.Events().Texts(EventKind::Sound), std::vector<std::string>{"15"});
  EXPECT_EQ(run.Events().Texts(EventKind::Close).size(), 1u);
  EXPECT_TRUE(scene->m_Messages.empty());
}

// The first notice ends at its 30th present with the window made inactive. The test thread then
// reactivates the window or sets bQuit after 20 pumps. The second notice must not start before
// then, and with a close it never starts.
TEST(ExtraLives, TheNextNoticeWaitsForTheWindowToBeActiveAgainOrForAClose) {
  for (bool close : {false, true}) {
    SCOPED_TRACE(close ? "closed meanwhile" : "active again");
    StageRunner run(GameThreadRunnerOptions());
    StartFreePlayOnGround(run);
    run.Events().AllowCloseRequests(close);
    SetExtraLives(1, 100);
    cSceneStage* scene = run.Scene();
    PlayData.m_nLives = 3;
    PlayData.m_nStageScore = 200;
    // Shared between the pause thread (onPresent) and the test thread (whilePumping), hence
    // atomic.
    std::atomic<int> presents{0};
    std::atomic<bool> inactive{false};
    int spins = 0, presentsWhenWoken = -1;
    run.onPresent = [&](const std::string& loop, int) {
      if (loop != "pause" || ++presents != 30) return;
      // The window loses the focus as the first notice ends.
      bAppActive = 0;
      inactive = true;
      plat::PostToThread(plat::CurrentThreadId(), WM_QUIT, 0, 0);
    };
    run.whilePumping = [&] {
      // Waits 20 pump turns after the window goes inactive, so the game thread has had time to sit
      // in its wait before it is woken.
      if (!inactive.load() || ++spins != 20) return;
      presentsWhenWoken = presents.load();
      if (close)
        bQuit = 1;
      else
        bAppActive = 1;
    };
    run.Events().Clear();
    run.OnGameThread([&] { scene->AddClearTallies(); });
    EXPECT_EQ(presentsWhenWoken, 30) << "no second notice while inactive";
    EXPECT_EQ(PlayData.m_nLives, close ? 4 : 5);
    EXPECT_EQ(run.Events().Texts(EventKind::Sound), std::vector<std::string>(close ? 1 : 2, "15"));
    EXPECT_EQ(run.Events().Texts(EventKind::Close).size(), close ? 1u : 0u);
  }
}

namespace {

// A cleared free stage with rankings of categories 0 and 1 on, whose table
// 1 is full of results the run does not beat.
struct RankedClear {
  // Runs the clear once, which sets the scene's ranks, then clears the log so tests see only what
  // follows. Table 1 full of 1000s keeps the run's 77 out of it, which the rank list {0, -1, ...}
  // confirms.
  explicit RankedClear(int mode) {
    StartFreePlayOnGround(run);
    SetExtraLives(0, 0);
    Game.m_bRanking = 1;
    cEdRankingMode& m = SystemData.m_vRankingModes.At(PLAYKIND_FREE);
    m.m_bRanking = 1;
    m.m_vCategories = {1, 1, 0, 0, 0};
    Stage.m_vRanked = {1, 1, 1, 1, 1};
    for (cRankingEntry& e : Ranking.m_vTables[1].m_vEntries) {
      e.m_bUsed = 1;
      e.m_strName = "x";
      e.m_nValue = 1000;
    }
    OptionData.m_nRankingMode = mode;
    OptionData.m_strRankingName = "OPT";
    PlayData.m_strRankingName = "OLD";
    PlayData.m_nStageScore = 77;
    scene = run.Scene();
    run.OnGameThread([&] { scene->OnStageClear(); });
    run.Events().Clear();
    EXPECT_TRUE(MakeRankingPath(file, PLAYKIND_FREE, kFreePlayStagePath));
  }
  // The view: button 4 at its frame 2, button 1 at its frame 4.
  void ScriptView() {
    // `n` counts presents from 1, and keys set here are read by the loop's next frame. So n + 1 is
    // the frame number that sees the key: V is held for frame 2 and Z for frame 4.
    run.onPresent = [this](const std::string& loop, int n) {
      if (loop != "ranking") return;
      ++viewFrames;
      n + 1 == 2 ? run.Hold('V') : run.Release('V');
      n + 1 == 4 ? run.Hold('Z') : run.Release('Z');
    };
  }

  StageRunner run{GameThreadRunnerOptions()};
  cSceneStage* scene = nullptr;
  std::string file;
  int viewFrames = 0;
};

}  // namespace

TEST(RankingEntry, TheNameByModeTheRankedTablesTheFileAndTheView) {
  // Modes 0 and 2 ask for the name through the dialog, logged as a "name" send. Modes 1 and 3 take
  // the option's name "OPT" and leave PlayData's "OLD" untouched.
  for (int mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE("registration mode " + std::to_string(mode));
    RankedClear rig(mode);
    ASSERT_EQ(rig.scene->m_vRanks, (cVector<int32_t>{0, -1, -1, -1, -1}));
    std::string dialogSaw;
    // Records the name the dialog opened with, then answers "NEW" as a completed dialog.
    rig.run.Events().nameDialog = [&] {
      dialogSaw = rig.scene->m_strRankingName;
      rig.scene->m_strRankingName = "NEW";
      return true;
    };
    rig.ScriptView();
    rig.run.OnGameThread([&] { rig.scene->EnterRanking(); });
    const bool asks = mode == 0 || mode == 2;
    const std::string name = asks ? "NEW" : "OPT";
    EXPECT_EQ(rig.run.Events().Texts(EventKind::Send), asks ? std::vector<std::string>{"name"}
                                                            : std::vector<std::string>{});
    if (asks) { EXPECT_EQ(dialogSaw, "OLD") << "the dialog starts from the name used last"; }
    EXPECT_EQ(PlayData.m_strRankingName, asks ? "NEW" : "OLD");
    EXPECT_EQ(rig.scene->m_strRankingName, name);
    // Categories 0 and 1 both counted: button 4 turned the view to 1.
    EXPECT_EQ(SoundsAndLoops(rig.run.Events()),
              (std::vector<std::string>{"sound 16", "ranking", "sound 6", "sound 1"}));
    EXPECT_EQ(rig.viewFrames, 3);
    EXPECT_EQ(rig.scene->m_bRanked, 1);
    EXPECT_EQ(Ranking.m_vTables[0].m_vEntries[0].m_strName, name);
    // 77 is the stage score set by the rig.
    EXPECT_EQ(Ranking.m_vTables[0].m_vEntries[0].m_nValue, 77);
    EXPECT_EQ(Ranking.m_vTables[1].m_vEntries[0].m_strName, "x") << "a table not reached is left alone";
    // Loaded back from disk to show the entry was written to the ranking file.
    cRanking saved;
    ASSERT_TRUE(saved.LoadFor(PLAYKIND_FREE, kFreePlayStagePath));
    EXPECT_EQ(saved.m_vTables[0].m_vEntries[0].m_strName, name);

    // Once per clear.
    ASSERT_TRUE(plat::RemoveTree(rig.file));
    rig.run.Events().Clear();
    rig.run.OnGameThread([&] { rig.scene->EnterRanking(); });
    EXPECT_TRUE(rig.run.Events().All().empty());
    EXPECT_FALSE(plat::PathExists(rig.file));
  }
}

// In every case nothing sounds and nothing is ranked. PlayData keeps "OLD", table 0 stays unused,
// and no file is written. The dialog is asked for only in the two closing cases, where it sets
// bQuit and then either returns or never ends.
TEST(RankingEntry, NothingIsEnteredWithoutARankOrRankingsOrWhileClosing) {
  struct Case {
    const char* what;
    int rankingOn, rankable;
    int closeInDialog;  // 0 none; 1 the dialog closes the program; 2 it never ends, the program closes
    bool asks;
  };
  const Case cases[] = {
      {"no rank reached", 1, 0, 0, false},
      {"rankings off", 0, 1, 0, false},
      {"closed while the dialog is open", 1, 1, 1, true},
      {"closed while waiting for the dialog", 1, 1, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RankedClear rig(0);
    // Overridden after the rig's clear, just before EnterRanking reads them.
    Game.m_bRanking = c.rankingOn;
    rig.scene->m_bRankable = c.rankable;
    rig.run.Events().nameDialog = [&] {
      rig.scene->m_strRankingName = "NEW";
      if (c.closeInDialog) bQuit = 1;
      return c.closeInDialog != 2;
    };
    rig.run.OnGameThread([&] { rig.scene->EnterRanking(); });
    EXPECT_EQ(rig.run.Events().Texts(EventKind::Send).size(), c.asks ? 1u : 0u);
    EXPECT_TRUE(rig.run.Events().Texts(EventKind::Sound).empty());
    EXPECT_EQ(rig.scene->m_bRanked, 0);
    EXPECT_EQ(PlayData.m_strRankingName, "OLD");
    EXPECT_FALSE(Ranking.m_vTables[0].m_vEntries[0].m_bUsed);
    EXPECT_FALSE(plat::PathExists(rig.file));
    // bQuit was set by the dialog in the closing cases and is put back before the next case.
    bQuit = 0;
  }
}
