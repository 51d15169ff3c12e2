// A close while a long stage set-up runs on a real game thread (flows that
// LOOP to the stage's whole budget, or stage-start flows that LOOP over
// starts of each other): the set-up stops within a second and fails as for
// a close, whether the close is the main window's flag or the end of the
// game thread (what the main window does next).
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <string>

#include "base/report_log.h"
#include "base/thread.h"
#include "base/window_messages.h"
#include "game/flow_budget.h"
#include "records/command_vocab.h"
#include "records/stage.h"
#include "stage/scene_stage.h"
#include "support/builders.h"
#include "support/flow_builders.h"
#include "support/held_back.h"
#include "support/map_builder.h"
#include "support/stage_runner.h"
#include "support/test_stall.h"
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
// chain of starts is cut, and what is left of it runs on a while.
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

// ThreadSanitizer runs this code several times slower, freeing the expanded
// lists included; the bound is for the work a close leaves undone.
#if defined(__SANITIZE_THREAD__)
constexpr int kSlowdown = 4;
#else
constexpr int kSlowdown = 1;
#endif

// What one try saw, from the debug log on the game thread and from the
// test's thread.
struct CLOSETRY {
  enum { kRunning, kEndedBeforeTheClose, kEndedWithTheCloseOn };
  std::atomic<bool> inSetStage{false};   // the images are loaded
  std::atomic<pid_t> setUpThread{0};     // the thread of the set-up, once in it
  std::atomic<bool> stalled{false};      // the set-up's thread has passed its stall
  std::atomic<int> setUpEnd{kRunning};   // how the set-up ran to its end, if it did
  std::atomic<int64_t> closedAt{0};      // the steady clock's count at the close; 0 before
};

int64_t ClockCount() { return Clock::now().time_since_epoch().count(); }

// One try of the case: the set-up runs and is closed, and ends within a
// second of it, failed. False when the close came only after the set-up had
// run to its end (this thread was held up): nothing was tried then.
bool TryClose(const CLOSECASE& c) {
  CLOSETRY seen;  // outlives the runner, whose lines reach the tap to its end
  // On a busy machine the time the set-up's thread stood ready but waited
  // for a processor is the machine's, not the set-up's: measured from the
  // close, and looked at while the set-up's thread may end.
  HeldBack held;
  auto closeNow = [&seen, &held] {
    held.Restart({{getpid(), seen.setUpThread.load()}});
    seen.closedAt = ClockCount();
  };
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
  // In place of the event log's tap (which the test does not read): the
  // tap stamps nothing of the running stage, so it may stay while this
  // thread ends the game thread and writes the end's lines.
  SetDebugLogTap([&seen, &c, &closeNow](const std::string& line) {
    if (line == "In SetStage") {
      seen.setUpThread = gettid();
      seen.inSetStage = true;
    }
    if (line == "Out SetStage")
      seen.setUpEnd = ProgramClosing() ? CLOSETRY::kEndedWithTheCloseOn : CLOSETRY::kEndedBeforeTheClose;
    // What is left of a cut chain is a few milliseconds of work: the close
    // comes here, on the game thread, at the cut itself. Ended from its own
    // thread, the game thread is cancelled; this thread then ends it as
    // the main window does.
    if (c.chains && seen.closedAt.load() == 0 && line.find("flows starting each other cut") != std::string::npos) {
      closeNow();
      if (c.endThread)
        thGame.Exit();
      else
        bQuit = 1;
    }
    // The set-up's first line once the close is on: where a stall asked
    // for holds its thread (the cut of the LOOPs, or of the chain).
    if (seen.closedAt.load() != 0 && gettid() == seen.setUpThread.load() && !seen.stalled.exchange(true))
      Stall("set-up-close");
  });
  // LOOPs to the budget take the set-up from a tenth of a second to seconds:
  // the close comes from this thread once the set-up has run a while, the
  // flows' LOOPs being expanded (the images are loaded before, and nothing
  // there looks at a close). The set-up must end within a second of it.
  Clock::time_point setUp{};
  bool ended = false;
  run.whilePumping = [&] {
    if (seen.closedAt.load() != 0) held.Waited();
    if (c.chains) {
      if (c.endThread && seen.closedAt.load() != 0 && !ended) {
        ended = true;
        thGame.Exit();
      }
      return;
    }
    if (seen.closedAt.load() != 0) return;
    if (setUp == Clock::time_point{}) {
      if (!seen.inSetStage) return;
      setUp = Clock::now();
    }
    if (Clock::now() - setUp < std::chrono::milliseconds(100)) return;
    closeNow();
    if (c.endThread)
      thGame.Exit();
    else
      bQuit = 1;
  };
  run.Frames(2);
  const int64_t endedAt = ClockCount();
  bQuit = 0;
  SetDebugLogTap(nullptr);
  if (seen.setUpEnd == CLOSETRY::kEndedBeforeTheClose) return false;
  EXPECT_NE(seen.closedAt.load(), 0) << "the set-up ended before the close came";
  if (seen.closedAt.load() == 0) return true;
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(held.Elapsed());
  EXPECT_LT(took.count(), 1000 * kSlowdown)
      << "less " << std::chrono::duration_cast<std::chrono::milliseconds>(held.Waited()).count()
      << " ms that the machine kept it waiting, of "
      << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::duration(endedAt - seen.closedAt)).count();
  EXPECT_NE(run.Scene(), nullptr);
  if (run.Scene()) {
    EXPECT_EQ(run.Scene()->m_bFailed, 1);
  }
  if (!c.chains) {
    EXPECT_LT(StageExpansionHeld(), ExpansionLimits.nStageBytes);
  }
  return true;
}

}  // namespace

TEST(SetUpClose, AStageSetUpThatACloseInterruptsEndsWithinASecondAndFails) {
  const CLOSECASE cases[] = {
      {"LOOPs to the budget, the main window's close flag", false, false},
      {"LOOPs to the budget, the game thread ended", false, true},
      {"stage-start chains, the main window's close flag", true, false},
      {"stage-start chains, the game thread ended", true, true},
  };
  // A close that came after the set-up's end is tried again, a few times.
  constexpr int kTries = 5;
  std::string untried;
  for (const CLOSECASE& c : cases) {
    SCOPED_TRACE(c.what);
    bool tried = false;
    for (int k = 0; k < kTries && !tried; ++k) tried = TryClose(c);
    if (!tried) untried += std::string(untried.empty() ? "" : "; ") + c.what;
  }
  if (!untried.empty())
    GTEST_SKIP() << "in " << kTries << " tries the close came only after the set-up had ended (the test's "
                 << "thread was held up that long): " << untried;
}
