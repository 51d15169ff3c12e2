// A close while a long stage set-up runs on a real game thread (flows that
// LOOP to the stage's whole budget, or stage-start flows that LOOP over
// starts of each other): the set-up stops within a second and fails as for
// a close, whether the close is the main window's flag or the end of the
// game thread (what the main window does next).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/report_log.h"
#include "base/thread.h"
#include "base/window_messages.h"
#include "game/flow_budget.h"
#include "records/command_vocab.h"
#include "records/stage.h"
#include "stage/scene_stage.h"
#include "support/builders.h"
#include "support/flow_builders.h"
#include "support/map_builder.h"
#include "support/stage_runner.h"
#include "threads/free_play_stage.h"

using namespace testsupport;

namespace {

using Clock = std::chrono::steady_clock;

// A flow that LOOPs past the stage's budget: built, it would take all of it.
cEdFlow Endless() {
  return FlowDef().Command(LoopDef(INT32_MAX, 2)).Command(CommandDef().UseTime(1)).Command(CommandDef());
}

// 8 stage-start flows of IDs 1..8, each a LOOP 50,000 over a sound and a
// start of the next ID, then a start of all the others, all no-wait: their
// chain of starts is cut, and what is left of it runs on for seconds.
CharaDef Chains(CharaDef def) {
  constexpr int kFlows = 8;
  for (int k = 0; k < kFlows; ++k) {
    CommandDef sound(ACTCMDTYPE_PLAY_SE);
    sound.Param(0, 1).NoWait().Def().m_bSeOnScreenOnly = 0;
    CommandDef next(ACTCMDTYPE_FLOW_OPERATION);
    next.Param(0, FLOWOP_START).Param(1, FLOWOPTARGET_BY_ID).Param(2, (k + 1) % kFlows + 1).NoWait();
    CommandDef others(ACTCMDTYPE_FLOW_OPERATION);
    others.Param(0, FLOWOP_START).Param(1, FLOWOPTARGET_OTHERS).NoWait();
    def.Flow(FlowDef(FLOWTRIGGER_STAGE_START)
                 .Id(k + 1)
                 .Command(LoopDef(50000, 2))
                 .Command(sound)
                 .Command(next)
                 .Command(others));
  }
  return def;
}

struct CLOSECASE {
  const char* what;
  bool chains;     // stage-start chains (else flows LOOPing to the budget)
  bool endThread;  // the game thread is ended (else only the flag is set)
};

// The report log names the cut of a chain of starts.
bool ChainCut() {
  std::ifstream in("Report_Game.txt");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.find("flows starting each other cut") != std::string::npos;
}

// The stage's set-up has begun (its images are loaded).
bool InSetStage(const EventLog& events) {
  const std::vector<std::string> lines = events.Texts(EventKind::Log);
  return std::find(lines.begin(), lines.end(), "In SetStage") != lines.end();
}

// ThreadSanitizer runs this code several times slower, freeing the expanded
// lists included; the bound is for the work a close leaves undone.
#if defined(__SANITIZE_THREAD__)
constexpr int kSlowdown = 4;
#else
constexpr int kSlowdown = 1;
#endif

}  // namespace

TEST(SetUpClose, AStageSetUpThatACloseInterruptsEndsWithinASecondAndFails) {
  const CLOSECASE cases[] = {
      {"LOOPs to the budget, the main window's close flag", false, false},
      {"LOOPs to the budget, the game thread ended", false, true},
      {"stage-start chains, the main window's close flag", true, false},
      {"stage-start chains, the game thread ended", true, true},
  };
  for (const CLOSECASE& c : cases) {
    SCOPED_TRACE(c.what);
    StageRunner run(GameThreadRunnerOptions());
    MapBuilder map({"..........", "..H..E.E..", "##########"});
    map.Build();
    if (c.chains) {
      map.PlaceCharas('H', Chains(CharaDef().PlayerOperated()));
      map.PlaceCharas('E', Chains(CharaDef()));
    } else {
      map.PlaceCharas('H', CharaDef().PlayerOperated().Flow(Endless()));
      map.PlaceCharas('E', CharaDef().Flow(Endless()).Flow(Endless()));
    }
    run.TakeStage();
    run.Enter();
    // The close comes once the set-up has run a while: the flows' LOOPs
    // are being expanded (the images are loaded before, and nothing there
    // looks at a close), or the chain is cut. The set-up must end within a
    // second of it.
    Clock::time_point setUp{};
    Clock::time_point closed{};
    run.whilePumping = [&] {
      if (closed != Clock::time_point{}) return;
      if (c.chains) {
        if (!ChainCut()) return;
      } else {
        if (setUp == Clock::time_point{}) {
          if (!InSetStage(run.Events())) return;
          setUp = Clock::now();
        }
        if (Clock::now() - setUp < std::chrono::milliseconds(100)) return;
      }
      closed = Clock::now();
      if (c.endThread) {
        // The end's own report lines are written on this thread while the
        // game thread still runs: the event log would stamp them with the
        // running stage's frame.
        SetDebugLogTap(nullptr);
        thGame.Exit();
      } else {
        bQuit = 1;
      }
    };
    run.Frames(2);
    const Clock::time_point ended = Clock::now();
    ASSERT_NE(closed, Clock::time_point{}) << "the set-up ended before the close came";
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(ended - closed).count(), 1000 * kSlowdown);
    ASSERT_NE(run.Scene(), nullptr);
    EXPECT_EQ(run.Scene()->m_bFailed, 1);
    if (!c.chains) {
      EXPECT_LT(StageExpansionHeld(), ExpansionLimits.nStageBytes);
    }
    bQuit = 0;
  }
}
