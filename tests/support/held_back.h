#pragma once
// How long the program took to answer on this machine as it is now: the time
// that passed less the time its threads stood ready to run while a busy
// processor kept them waiting (the kernel's schedstat of each thread). On a
// quiet machine that is the time that passed; beside a busy process sharing
// the cores it is what a quiet one would have taken, so that a bound on how
// fast the program answers ("within a second") asks the same of the program
// however loaded the machine is. Without schedstat nothing is taken off.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <mutex>
#include <vector>

namespace testsupport {

class HeldBack {
 public:
  using Clock = std::chrono::steady_clock;

  // From now, for every thread of the processes `pids` (this process when
  // empty), those started later included.
  explicit HeldBack(std::vector<pid_t> pids = {});
  HeldBack(const HeldBack&) = delete;
  HeldBack& operator=(const HeldBack&) = delete;

  // Starts again from now (from any thread).
  void Restart();

  // The longest time one of the watched threads stood ready but waited for
  // a processor since the start. One thread's, not their sum: threads that
  // wait side by side hold the program back once, and a sum could outgrow
  // the time itself. A thread that has ended counts with what it had waited
  // when last looked at: look now and then while a thread may end.
  std::chrono::nanoseconds Waited() const;
  // The time since the start less Waited(), never below zero.
  Clock::duration Elapsed() const;

 private:
  std::vector<pid_t> m_pids;
  mutable std::mutex m_mutex;
  Clock::time_point m_start;
  std::map<long, long long> m_startWaits;         // thread id -> ns waited at the start
  mutable std::map<long, long long> m_lastWaits;  // and when last looked at
};

}  // namespace testsupport
