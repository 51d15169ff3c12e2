#pragma once
// How long some work took on this machine as it is now: the time that
// passed less the time the threads doing it (its workers) stood ready to run
// while a busy processor kept them waiting (the kernel's schedstat of each
// thread). On a quiet machine that is the time that passed; beside a busy
// process sharing the cores it is what a quiet one would have taken, so that
// a bound on how fast the program answers ("within a second") asks the same
// of the program however loaded the machine is. Without schedstat nothing
// is taken off.
//
// What is taken off: the longest wait of one worker since the start.
// - Where one worker carries the work at a time and the others sleep or
//   block meanwhile, every wait of a worker held the work back, and across a
//   hand-off the waits of its carriers add up: the longest is no more than
//   their sum, so the time errs long there, never short.
// - Workers that stand ready side by side hold the work back once: never
//   their sum, which could outgrow the time itself.
// - A wait of a worker that did not hold the work back is taken off all the
//   same, so name only threads that carry the work: one that spins beside it
//   (another thread of the program, the X server) waits whenever a busy
//   processor is shared, and its wait would hide as long a stall of the
//   work. A stall (a sleep, a stopped process) is no wait and is never taken
//   off.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <mutex>
#include <vector>

namespace testsupport {

class HeldBack {
 public:
  using Clock = std::chrono::steady_clock;

  // A thread that does the work: the thread `tid` of the process `pid`; with
  // tid 0, each of the program's own threads of `pid`, those started later
  // included: the threads that bear its main thread's name, which every
  // thread it starts bears unless renamed (the threads that libraries start
  // and name, such as the window system's or the sound system's, are not).
  struct Worker {
    pid_t pid = 0;
    pid_t tid = 0;
  };
  static Worker ThisThread();
  static Worker ProgramThreads(pid_t pid) { return {pid, 0}; }

  // From now, for the calling thread.
  HeldBack();
  // From now, for the workers given.
  explicit HeldBack(std::vector<Worker> workers);
  HeldBack(const HeldBack&) = delete;
  HeldBack& operator=(const HeldBack&) = delete;

  // Starts again from now (from any thread), for the same workers or for
  // those given.
  void Restart();
  void Restart(std::vector<Worker> workers);

  // What a busy processor kept the work waiting since the start (see
  // above). A worker that has ended counts with what it had waited when last
  // looked at: look now and then while a worker may end.
  std::chrono::nanoseconds Waited() const;
  // The time since the start less Waited(), never below zero.
  Clock::duration Elapsed() const;

 private:
  void RestartLocked();
  std::chrono::nanoseconds LookLocked() const;

  mutable std::mutex m_mutex;
  std::vector<Worker> m_workers;
  Clock::time_point m_start;
  std::map<pid_t, long long> m_startWaits;         // thread id -> ns waited at the start
  mutable std::map<pid_t, long long> m_lastWaits;  // and when last looked at
};

}  // namespace testsupport
