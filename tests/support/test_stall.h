#pragma once
// A stall that a timing check's test puts into the work it times, on
// demand, to show that the check fails when that work is held up:
// TEST_STALL=<check>:<ms> in the environment names the check and how long.
// Without it (every ordinary run) nothing stalls.
#include <sys/types.h>

#include <thread>

namespace testsupport {

// Holds the calling thread as long as TEST_STALL asks of the check named
// `check` (a sleep: no wait for a processor).
void Stall(const char* check);

// Stops the process `pid` at once, when TEST_STALL names the check, and
// lets it go on after the time asked, from a thread of its own, while the
// test goes on: all of its threads stand still meanwhile, none waiting for
// a processor. The end waits until the process has been let go.
class ProcessStall {
 public:
  ProcessStall(const char* check, pid_t pid);
  ~ProcessStall();
  ProcessStall(const ProcessStall&) = delete;
  ProcessStall& operator=(const ProcessStall&) = delete;

 private:
  std::thread m_release;
};

}  // namespace testsupport
