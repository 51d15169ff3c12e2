// The stage's menus played on a real game thread while this thread pumps
// the main window: the pause menu (its rows by play kind, where it stands,
// what each entry and the cancel lead to, also from the clear state), the
// retry menu after a lost life and game over.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/characters.h"
#include "game/game.h"
#include "game/menu_cursor.h"
#include "media/input.h"
#include "media/system_menu.h"
#include "platform/virtual_keys.h"
#include "records/save_data.h"
#include "records/stage.h"
#include "records/started_by_editor.h"
#include "records/system.h"
#include "stage/scene_stage.h"
#include "support/builders.h"
#include "support/stage_runner.h"

using namespace testsupport;

namespace {

// Button bits given as the second argument of keys.Hold: B1 decides a menu entry and B2 cancels,
// which the tests tell apart by the last sound, "1" or "2".
constexpr uint16_t kMenuB1 = 1, kMenuB2 = 2;

// The menus are drawn from the system sheets, not the character sheets.
StageRunner::Options MenuRunnerOptions() {
  StageRunner::Options options;
  // Frames run on their own game thread while this thread pumps the main window.
  options.gameThread = true;
  options.charaSheets = 1;
  return options;
}

// A ground with the hero on it, no banners, a time limit, the play kind
// and game mode given; the stage plays when it returns.
void StartMenuPlay(StageRunner& run, int playKind, int playCommand) {
  // The hero stands at column 2 of the middle row, on a full row of ground; 'H' marks where
  // PlaceCharas puts the player-operated character.
  MapBuilder map({"..........", "..H.......", "##########"});
  map.Build();
  map.PlaceCharas('H', CharaDef().PlayerOperated());
  Stage.m_bStartBanner = 0;
  Stage.m_bStartBanner2 = 0;
  // The 100-frame limit is how a restart is seen later: a restarted stage shows m_nTimeLeft back
  // at 100 after a test set it to 12.
  Stage.m_bTimeLimit = 1;
  Stage.m_nTimeLimit = 100;
  run.TakeStage();
  Game.m_nPlayKind = playKind;
  Game.m_nPlayCommand = playCommand;
  // Stage number 1 is the index whose PlayData.m_vStageClear entry the pause-menu cases set to
  // mark a story stage as cleared.
  PlayData.m_nStageNo = 1;
  // The retry entry's text is the widest: the menu stands where the
  // three-row menu does even without it.
  SystemData.m_vTexts.At(21) = "RETRY THIS STAGE";
  ASSERT_TRUE(run.EnterPlay());
}

// Space for one frame: the pause menu opens.
void PauseNow(StageRunner& run) {
  // Space is held for one frame only and then released, so the following frames do not toggle the
  // pause again.
  run.Hold(VK_SPACE);
  run.Frame();
  run.Release(VK_SPACE);
  ASSERT_EQ(run.Scene()->m_nPhase, STAGESTATE_PAUSE);
}

// The last menu drawn: "DrawMenuText Back x y first rows 1".
std::string LastMenuDrawn(StageRunner& run) {
  // Take drains the recorded draw calls, so only the last DrawMenuText since the previous Take is
  // kept; the result is empty if none was drawn.
  std::string last;
  for (const std::string& call : run.Renderer()->Take())
    if (call.rfind("DrawMenuText", 0) == 0) last = call;
  return last;
}

// The y of 272 is fixed, so only the left edge, the first text index and the row count vary
// between expected calls.
std::string MenuCall(int x, int first, int rows) {
  return "DrawMenuText Back " + std::to_string(x) + " 272 " + std::to_string(first) + " " + std::to_string(rows) +
         " 1";
}

}  // namespace

TEST(StageMenus, ThePauseMenuOffersRetryByPlayKindAndStandsAsTheThreeRowMenu) {
  // Rows is 3 when the retry entry is offered and 2 without it; free play offers it even with
  // every flag at 0, and a replay never does, even with every flag at 1.
  struct Case {
    const char* what;
    int playKind, playCommand;
    int retryStory, storyCleared, retryChallenge, challengeCleared;
    int rows;
  };
  const Case cases[] = {
      {"free play always", PLAYKIND_FREE, GAMEMODE_FREE, 0, 0, 0, 0, 3},
      {"a replay never", PLAYKIND_REPLAY, GAMEMODE_FREE, 1, 1, 1, 1, 2},
      {"a story stage cleared before, the project allowing it", PLAYKIND_STORY, GAMEMODE_CONTINUE, 1, 1, 0, 0, 3},
      {"a story stage not cleared yet", PLAYKIND_STORY, GAMEMODE_CONTINUE, 1, 0, 0, 0, 2},
      {"a story without the project's retry", PLAYKIND_STORY, GAMEMODE_CONTINUE, 0, 1, 0, 0, 2},
      {"a challenge stage cleared before", PLAYKIND_CHALLENGE, GAMEMODE_CHALLENGE, 0, 0, 1, 1, 3},
      {"a challenge stage not cleared yet", PLAYKIND_CHALLENGE, GAMEMODE_CHALLENGE, 0, 0, 1, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StageRunner run(MenuRunnerOptions());
    SystemData.m_bPauseRetryStory = c.retryStory;
    SystemData.m_bPauseRetryChallenge = c.retryChallenge;
    PlayData.m_vStageClear.At(1) = c.storyCleared;
    // Three challenge records exist so that index 0, whose cleared flag the cases set, can be
    // written.
    PlayData.m_vChallenge.resize(3);
    PlayData.m_vChallenge[0].m_bCleared = c.challengeCleared;
    StartMenuPlay(run, c.playKind, c.playCommand);
    PauseNow(run);
    // Both the three-row and two-row menus are expected at the three-row left edge; the assertion
    // below makes sure the texts give the two edges different values.
    const int x = GetMenuLeft(320, 19, 3, 1);
    ASSERT_NE(x, GetMenuLeft(320, 19, 2, 1)) << "the texts must tell the two apart";
    // Drawing calls made before this frame are dropped, so LastMenuDrawn sees only the frame that
    // follows.
    run.Renderer()->Take();
    run.Frame();
    EXPECT_EQ(LastMenuDrawn(run), MenuCall(x, 19, c.rows));
    EXPECT_EQ(MenuCursor.Cur()->nRow, 1) << "on continue";
    EXPECT_EQ(MenuCursor.Cur()->nX, x);
    EXPECT_EQ(MenuCursor.Cur()->nY, 288);
    // Up twice: quit, then round to the last row.
    run.keys.Hold(INPUT_UP, 0).Idle(1).Hold(INPUT_UP, 0);
    run.Frames(3);
    // The cursor starts on row 1; the first up reaches row 0 and the second wraps to the last row,
    // so 3 rows end on 2 and 2 rows end on 1.
    EXPECT_EQ(MenuCursor.Cur()->nRow, c.rows - 1);
    // The cursor sound plays on the game thread itself, not through the window.
    EXPECT_EQ(run.Events().Texts(EventKind::Sound), std::vector<std::string>{"4"});
  }
}

TEST(StageMenus, EachPauseEntryAndTheCancelLeadWhereTheyShould) {
  struct Case {
    const char* what;
    int rows;           // 3: free play, 2: a story stage not cleared yet
    int moves;          // rows moved down from continue before deciding; -1 cancels
    int testPlay;
    int phase, step;    // after the decision
    int nextScene;      // -1: unchanged
    int buttonLock;
    bool restarted;     // SetStage ran: the time limit and the snapshot are back
    size_t closes;
  };
  // The cases cover every entry for both menu sizes, and the cancel for both sizes, since a cancel
  // resumes or restarts depending on the row count.
  const Case cases[] = {
      {"continue", 3, 0, 0, STAGESTATE_PLAY, 7, -1, 1, false, 0},
      {"retry", 3, 1, 0, STAGESTATE_START, 0, -1, 1, true, 0},
      {"quit to the title", 3, 2, 0, STAGESTATE_FADEOUT, 0, SCENE_TITLE, 0, false, 0},
      {"quit in test play closes", 3, 2, 1, STAGESTATE_FADEOUT, -1, -1, 0, false, 1},
      {"cancel with three rows resumes", 3, -1, 0, STAGESTATE_PLAY, 7, -1, 1, false, 0},
      {"cancel with two rows restarts the state", 2, -1, 0, STAGESTATE_PLAY, 0, -1, 1, false, 0},
      {"quit from two rows", 2, 1, 0, STAGESTATE_FADEOUT, 0, SCENE_TITLE, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StageRunner run(MenuRunnerOptions());
    // Close requests are recorded as Close events, which only the test-play quit case expects,
    // once.
    run.Events().AllowCloseRequests(true);
    // bTestPlay is a global and is reset at the end of each case so it does not carry into later
    // cases or tests.
    bTestPlay = c.testPlay;
    StartMenuPlay(run, c.rows == 3 ? PLAYKIND_FREE : PLAYKIND_STORY, c.rows == 3 ? GAMEMODE_FREE : GAMEMODE_CONTINUE);
    cSceneStage* scene = run.Scene();
    // The snapshot is taken at score 40 before the score moves to 90, so a restart shows 40 and
    // every other outcome keeps 90.
    PlayData.m_nTotalScore = 40;
    PlayData.TakeStageStartSnapshot();
    PlayData.m_nTotalScore = 90;
    scene->m_nTimeLeft = 12;
    scene->m_nStep = 7;  // the sub-step the pause keeps
    // A known next scene lets the cases that leave it alone be checked against SCENE_STAGESELECT.
    Game.m_nNextScene = SCENE_STAGESELECT;
    PauseNow(run);
    // One frame lets the opened menu settle before input; clearing events keeps only the sounds of
    // the moves and the decision.
    run.Frame();
    run.Events().Clear();
    for (int i = 0; i < c.moves; ++i) run.keys.Hold(INPUT_DOWN, 0).Idle(1);
    run.keys.Hold(0, c.moves < 0 ? kMenuB2 : kMenuB1);
    // Each move takes a hold frame and an idle frame, and the decision takes one more: two moves
    // run 5 frames, while a cancel needs only 1.
    run.Frames(c.moves < 0 ? 1 : 2 * c.moves + 1);
    EXPECT_EQ(scene->m_nPhase, c.phase);
    if (c.step >= 0) {
      EXPECT_EQ(scene->m_nStep, c.step);
    }
    EXPECT_EQ(Game.m_nNextScene, c.nextScene < 0 ? SCENE_STAGESELECT : c.nextScene);
    EXPECT_EQ(scene->m_bButtonLock, c.buttonLock);
    EXPECT_EQ(PlayData.m_nTotalScore, c.restarted ? 40 : 90);
    EXPECT_EQ(scene->m_nTimeLeft, c.restarted ? 100 : 12);
    EXPECT_TRUE(run.Events().Texts(EventKind::Music).empty()) << "a retry keeps the music";
    EXPECT_EQ(run.Events().Texts(EventKind::Close).size(), c.closes);
    const std::vector<std::string> sounds = run.Events().Texts(EventKind::Sound);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back(), c.moves < 0 ? "2" : "1");
    if (c.nextScene == SCENE_TITLE) {
      // Quitting to the title puts the menu cursor on the row of the current game mode.
      EXPECT_EQ(MenuCursor.Cur()->nRow, Game.m_nPlayCommand) << "the title's row";
    }
    bTestPlay = 0;
  }
}

TEST(StageMenus, APauseInTheClearStateResumesOrRestartsTheBanner) {
  for (int rows : {2, 3}) {
    for (bool cancel : {false, true}) {
      SCOPED_TRACE(std::to_string(rows) + (cancel ? " rows, cancelled" : " rows, continued"));
      StageRunner run(MenuRunnerOptions());
      StartMenuPlay(run, rows == 3 ? PLAYKIND_FREE : PLAYKIND_STORY, rows == 3 ? GAMEMODE_FREE : GAMEMODE_CONTINUE);
      cSceneStage* scene = run.Scene();
      // The clear state is set on the game thread itself so the change does not race a running
      // frame.
      run.OnGameThread([&] {
        scene->OnStageClear();
        scene->m_nPhase = STAGESTATE_CLEAR;
        scene->m_nStep = 0;
      });
      run.Frames(10);
      // The banner count advances 4 a frame: 40 after 10 frames, 44 when resumed one frame later,
      // and 4 when restarted from 0.
      ASSERT_EQ(scene->m_nBannerCount, 40);
      PauseNow(run);
      EXPECT_EQ(scene->m_nPausedPhase, STAGESTATE_CLEAR);
      run.Frame();
      if (!cancel) run.keys.Hold(0, kMenuB1);
      else run.keys.Hold(0, kMenuB2);
      run.Frame();
      // Either decision returns to the paused clear state, not to play.
      ASSERT_EQ(scene->m_nPhase, STAGESTATE_CLEAR);
      run.Renderer()->Take();
      run.Frame();
      // Only a cancel from the two-row menu restarts, as it also resets the step in the entry
      // cases.
      const bool restarts = cancel && rows == 2;
      // The banner slides in from its start again, or goes on where it stood.
      EXPECT_EQ(scene->m_nBannerCount, restarts ? 4 : 44);
      const std::vector<std::string> calls = run.Renderer()->Take();
      // The two expected split draws differ in one argument, which follows the banner count, so
      // they tell a resume from a restart.
      const std::string split = restarts ? "DDBltSplit Back 256 192 128 32 4 96 T51 0 64 1 0"
                                         : "DDBltSplit Back 256 192 128 32 4 56 T51 0 64 1 0";
      EXPECT_NE(std::find(calls.begin(), calls.end(), split), calls.end());
    }
  }
}

TEST(StageMenus, TheRetryMenuHasNoCancelAndLeadsToAStartOrTheMap) {
  for (int row : {0, 1}) {
    SCOPED_TRACE(row ? "back to the map" : "retry");
    StageRunner run(MenuRunnerOptions());
    StartMenuPlay(run, PLAYKIND_STORY, GAMEMODE_CONTINUE);
    cSceneStage* scene = run.Scene();
    Game.m_nNextScene = SCENE_STAGESELECT;
    scene->m_nTimeLeft = 12;
    scene->m_nStep = 0;
    scene->m_nPhase = STAGESTATE_RETRY;
    run.Renderer()->Take();
    // Button 2 is held between idle frames, and the menu must still be in the retry phase
    // afterward, since this menu has no cancel.
    run.keys.Idle(1).Hold(0, kMenuB2).Idle(1);
    run.Frames(3);
    EXPECT_EQ(scene->m_nPhase, STAGESTATE_RETRY) << "button 2 does nothing";
    EXPECT_EQ(LastMenuDrawn(run), MenuCall(GetMenuLeft(320, 22, 2, 1), 22, 2));
    EXPECT_EQ(MenuCursor.Cur()->nRow, 0);
    if (row) run.keys.Hold(INPUT_DOWN, 0).Idle(1);
    run.keys.Hold(0, kMenuB1);
    run.Events().Clear();
    // Row 1 needs three frames: the down press, its idle frame, and the decision.
    run.Frames(row ? 3 : 1);
    EXPECT_EQ(run.Events().Texts(EventKind::Sound).back(), "1");
    if (row) {
      EXPECT_EQ(scene->m_nPhase, STAGESTATE_FADEOUT);
      EXPECT_EQ(Game.m_nNextScene, SCENE_WORLDMAP);
      // Going back to the map sets m_bBackFromRetry and puts the cursor on the continue row; a
      // retry leaves the flag at 0.
      EXPECT_EQ(PlayData.m_bBackFromRetry, 1);
      EXPECT_EQ(MenuCursor.Cur()->nRow, GAMEMODE_CONTINUE);
    } else {
      EXPECT_EQ(scene->m_nPhase, STAGESTATE_START);
      EXPECT_EQ(scene->m_nTimeLeft, 100) << "the stage set up again";
      EXPECT_EQ(Game.m_nNextScene, SCENE_STAGESELECT);
      EXPECT_EQ(PlayData.m_bBackFromRetry, 0);
    }
  }
}

TEST(StageMenus, GameOverShowsItsBannerAndLeadsToTheTitleOrPauses) {
  const char kBanner[] = "DDBlt Back 248 224 144 32 T51 0 96 1";
  for (int banner : {0, 1}) {
    SCOPED_TRACE(banner ? "with the banner" : "without it");
    StageRunner run(MenuRunnerOptions());
    StartMenuPlay(run, PLAYKIND_STORY, GAMEMODE_CONTINUE);
    Stage.m_bGameOverBanner = banner;
    cSceneStage* scene = run.Scene();
    scene->m_nPhase = STAGESTATE_GAMEOVER;
    run.Renderer()->Take();
    run.Frames(2);
    const std::vector<std::string> calls = run.Renderer()->Take();
    // With the banner enabled it is drawn once per frame, so twice in two frames.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), kBanner), banner ? 2 : 0);
    PauseNow(run);
    EXPECT_EQ(scene->m_nPausedPhase, STAGESTATE_GAMEOVER);
    // Cancelling the pause from game over returns to the game-over phase before button 1 leads to
    // the title.
    run.keys.Hold(0, kMenuB2);
    run.Frame();
    ASSERT_EQ(scene->m_nPhase, STAGESTATE_GAMEOVER);
    run.Events().Clear();
    run.keys.Idle(1).Hold(0, kMenuB1);
    run.Frames(2);
    EXPECT_EQ(scene->m_nPhase, STAGESTATE_FADEOUT);
    EXPECT_EQ(Game.m_nNextScene, SCENE_TITLE);
    EXPECT_EQ(run.Events().Texts(EventKind::Sound), std::vector<std::string>{"1"});
    EXPECT_EQ(run.Events().Texts(EventKind::State), std::vector<std::string>{"7"});
  }
}
