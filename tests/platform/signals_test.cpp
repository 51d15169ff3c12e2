// SIGTERM, SIGINT and SIGHUP while the program runs are close requests; once
// the watching has stopped they are harmless to the process's exit, whenever
// they come and whichever thread takes them: the exit status stays the one
// the program set. Each case runs in a fresh process of its own (the
// signals stay ignored there), which exits through the static objects and
// the sanitizers' leak check as the program does.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/close_request.h"
#include "platform/signals.h"

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void SendEachToSelf() {
  for (int signo : kSignals) kill(getpid(), signo);
}

// True once `n` close requests were counted, within two seconds.
bool CloseRequestsReach(uint32_t n) {
  for (int waited = 0; waited < 2000; ++waited) {
    if (plat::CloseRequestCount() >= n) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

std::atomic<bool> g_sending{false};

// A thread that sends the three signals to the process without pause, from
// before the watching stops until the process has gone.
void KeepSending() {
  std::thread([] {
    for (;;) {
      SendEachToSelf();
      g_sending.store(true);
    }
  }).detach();
  while (!g_sending.load()) std::this_thread::yield();
}

enum class When { RightAfterTheStop, FromAnotherThreadThroughTheStopAndTheExit, DuringTheExit };

// Watches, stops and exits with `code`, the signals sent as `when` says.
[[noreturn]] void EndWithSignals(When when, int code) {
  if (!plat::WatchTerminationSignals()) std::_Exit(100);
  if (when == When::FromAnotherThreadThroughTheStopAndTheExit) KeepSending();
  plat::StopWatchingTerminationSignals();
  if (when == When::RightAfterTheStop) SendEachToSelf();
  // Exit handlers run in the reverse order of their registration: this one
  // before the static objects go and before the leak check.
  if (when == When::DuringTheExit) std::atexit(SendEachToSelf);
  std::exit(code);
}

// The children start afresh, so that only the case's own threads run in them.
class TerminationSignals : public ::testing::Test {
 protected:
  void SetUp() override {
    m_style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
  void TearDown() override { GTEST_FLAG_SET(death_test_style, m_style); }
  std::string m_style;
};

}  // namespace

TEST_F(TerminationSignals, EachIsACloseRequestWhileWatched) {
  EXPECT_EXIT(
      {
        plat::ResetCloseRequests();
        if (!plat::WatchTerminationSignals()) std::_Exit(100);
        for (uint32_t n = 1; n <= std::size(kSignals); ++n) {
          kill(getpid(), kSignals[n - 1]);
          if (!CloseRequestsReach(n)) {
            std::fprintf(stderr, "signal %d: no close request\n", kSignals[n - 1]);
            std::_Exit(101);
          }
        }
        plat::StopWatchingTerminationSignals();
        std::fprintf(stderr, "close requests: %u\n", plat::CloseRequestCount());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "close requests: 3\n");
}

TEST_F(TerminationSignals, OnceTheWatchingStopsTheyLeaveTheExitStatusAsTheProgramSetIt) {
  const struct {
    const char* name;
    When when;
    int code;
  } cases[] = {
      {"right after the stop", When::RightAfterTheStop, 0},
      {"from another thread, through the stop and the exit", When::FromAnotherThreadThroughTheStopAndTheExit, 3},
      {"during the exit", When::DuringTheExit, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(EndWithSignals(c.when, c.code), ::testing::ExitedWithCode(c.code), "");
  }
}
