// The measure that the tests' "within a second" checks take: the time some
// work took less what a busy processor kept its workers waiting. Work that
// sleeps or spins on its own counts in full, beside a thread of the same
// process that spins and beside a busy process on the same processor; work
// that a shared processor stretches counts as on a quiet one.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/held_back.h"

using testsupport::HeldBack;
using namespace std::chrono_literals;

namespace {

std::chrono::nanoseconds ThreadCpuTime() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// Work of `cpu` of the calling thread's own processor time: as long as that
// on a quiet processor, longer on a shared one.
void Compute(std::chrono::nanoseconds cpu) {
  const auto start = ThreadCpuTime();
  while (ThreadCpuTime() - start < cpu) {
  }
}

double Seconds(std::chrono::nanoseconds d) { return std::chrono::duration<double>(d).count(); }

bool OnlyOn(pid_t tid, int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(tid, sizeof set, &set) == 0 && CPU_COUNT(&set) == 1 && CPU_ISSET(cpu, &set);
}

// The calling thread kept to one processor (the first it may run on) while
// this lives; threads and processes it starts meanwhile inherit that.
class OneProcessor {
 public:
  OneProcessor() {
    if (sched_getaffinity(0, sizeof m_before, &m_before) != 0) return;
    int first = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE && first < 0; ++cpu)
      if (CPU_ISSET(cpu, &m_before)) first = cpu;
    if (first < 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    if (sched_setaffinity(0, sizeof one, &one) == 0 && OnlyOn(0, first)) m_cpu = first;
  }
  ~OneProcessor() { sched_setaffinity(0, sizeof m_before, &m_before); }
  // The processor, or -1 when the thread could not be kept to one.
  int Cpu() const { return m_cpu; }

 private:
  cpu_set_t m_before{};
  int m_cpu = -1;
};

// A thread of this process that spins until it ends, named as given (or
// bearing the program's name).
class Spinner {
 public:
  explicit Spinner(const char* name = nullptr) {
    m_thread = std::thread([this] {
      m_tid = gettid();
      while (!m_stop.load(std::memory_order_relaxed)) {
      }
    });
    while (m_tid.load() == 0) std::this_thread::yield();
    if (name) pthread_setname_np(m_thread.native_handle(), name);
  }
  ~Spinner() {
    m_stop = true;
    m_thread.join();
  }
  pid_t Tid() const { return m_tid; }

 private:
  std::atomic<bool> m_stop{false};
  std::atomic<pid_t> m_tid{0};
  std::thread m_thread;
};

// A process that spins until it ends, on the processors of the thread that
// starts it.
class BusyProcess {
 public:
  BusyProcess() {
    m_pid = fork();
    if (m_pid != 0) return;
    volatile unsigned n = 0;
    for (;;) n = n + 1;
  }
  ~BusyProcess() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
  pid_t Pid() const { return m_pid; }

 private:
  pid_t m_pid = -1;
};

enum class Work { Sleep, Compute };

class HeldBackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(("/proc/self/task/" + std::to_string(gettid()) + "/schedstat").c_str(), R_OK) != 0)
      GTEST_SKIP() << "the kernel keeps no schedstat here: nothing is taken off";
  }

  // 1.5 s of `work` on this thread, kept to one processor with a thread of
  // this process that spins there (named `spinnerName`, or bearing the
  // program's name), and a busy process there when asked: what `workers`
  // (this thread by default) measured, and the time that passed. Skips the
  // test when the processor cannot be shared so.
  void Measure(Work work, bool busyProcess, const char* spinnerName = nullptr,
             std::vector<HeldBack::Worker> workers = {HeldBack::ThisThread()}) {
    const OneProcessor pinned;
    if (pinned.Cpu() < 0) GTEST_SKIP() << "this thread cannot be kept to one processor here";
    const Spinner spinner(spinnerName);
    ASSERT_TRUE(OnlyOn(spinner.Tid(), pinned.Cpu()));
    std::optional<BusyProcess> busy;
    if (busyProcess) {
      busy.emplace();
      ASSERT_TRUE(OnlyOn(busy->Pid(), pinned.Cpu()));
    }
    const HeldBack spinnerWait({{getpid(), spinner.Tid()}});
    const HeldBack held(std::move(workers));
    const auto start = HeldBack::Clock::now();
    if (work == Work::Sleep)
      std::this_thread::sleep_for(1500ms);
    else
      Compute(1500ms);
    measured = Seconds(held.Elapsed());
    passed = Seconds(HeldBack::Clock::now() - start);
    // The premise: the busy process shares the processor.
    if (busyProcess) {
      ASSERT_GT(Seconds(spinnerWait.Waited()), passed / 4) << "the spinning thread hardly waited";
    }
  }

  double measured = 0, passed = 0;
};

}  // namespace

// The timed thread sleeps, or computes, 1.5 s while a thread of its own
// process spins on the same processor, alone or beside a busy process
// there: 1.5 s of its time each way. Only the timed thread's wait is taken
// off: the spinning thread, which waits half the time or more beside the
// busy process, does none of the work.
TEST_F(HeldBackTest, AStallOfTheTimedThreadBesideASpinningSiblingCountsInFull) {
  const struct {
    const char* what;
    Work work;
    bool busyProcess;
  } cases[] = {
      {"sleeps, alone", Work::Sleep, false},
      {"sleeps, beside a busy process", Work::Sleep, true},
      {"computes, alone", Work::Compute, false},
      {"computes, beside a busy process", Work::Compute, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(Measure(c.work, c.busyProcess));
    if (IsSkipped()) return;
    EXPECT_GE(measured, 1.4) << "of " << passed << " s that passed";
    // What the shared processor added is taken off.
    if (c.work == Work::Compute) {
      EXPECT_LT(measured, 2.0) << "of " << passed << " s that passed";
    }
  }
}

// The program's own threads are those that bear its name: a thread that
// spins beside the work under a name of its own (as the window system's or
// the sound system's threads do) is none of them.
TEST_F(HeldBackTest, AThreadNamedOtherwiseIsNoneOfTheProgramsThreads) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer's own thread bears the program's name and works beside the test";
#endif
  ASSERT_NO_FATAL_FAILURE(Measure(Work::Sleep, true, "spinner", {HeldBack::ProgramThreads(getpid())}));
  if (IsSkipped()) return;
  EXPECT_GE(measured, 1.4) << "of " << passed << " s that passed";
}

// Two workers that compute 0.5 s each side by side beside a busy process,
// on one processor: each waits about twice as long as it computes. The
// work took no less than what either computed, where the sum of their
// waits, which outgrows the time, would make it shorter.
TEST_F(HeldBackTest, WorkersWaitingSideBySideHoldTheWorkBackOnce) {
  const OneProcessor pinned;
  if (pinned.Cpu() < 0) GTEST_SKIP() << "this thread cannot be kept to one processor here";
  const BusyProcess busy;
  ASSERT_TRUE(OnlyOn(busy.Pid(), pinned.Cpu()));
  std::atomic<pid_t> tids[2] = {0, 0};
  std::atomic<const HeldBack*> held{nullptr};
  std::vector<std::thread> workers;
  for (std::atomic<pid_t>& tid : tids)
    workers.emplace_back([&tid, &held] {
      tid = gettid();
      while (!held.load()) std::this_thread::sleep_for(1ms);
      Compute(500ms);
      held.load()->Waited();  // looked at before the thread ends
    });
  while (tids[0].load() == 0 || tids[1].load() == 0) std::this_thread::sleep_for(1ms);
  const HeldBack both({{getpid(), tids[0]}, {getpid(), tids[1]}});
  const auto start = HeldBack::Clock::now();
  held = &both;
  for (std::thread& worker : workers) worker.join();
  const double measured = Seconds(both.Elapsed());
  const double passed = Seconds(HeldBack::Clock::now() - start);
  // The premise: the busy process shares the processor.
  ASSERT_GT(Seconds(both.Waited()), 0.5) << "the workers hardly waited";
  EXPECT_GE(measured, 0.45) << "of " << passed << " s that passed, less " << Seconds(both.Waited()) << " s";
}
