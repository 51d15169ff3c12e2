#include "support/test_stall.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace testsupport {

namespace {

// The milliseconds TEST_STALL asks of the check named `check`; 0 when it
// names another or is not set.
int StallMs(const char* check) {
  const char* asked = std::getenv("TEST_STALL");
  if (!asked) return 0;
  const size_t name = std::strlen(check);
  if (std::strncmp(asked, check, name) != 0 || asked[name] != ':') return 0;
  return std::atoi(asked + name + 1);
}

int SignalProcess(int process, int signo) {
  return static_cast<int>(syscall(SYS_pidfd_send_signal, process, signo, nullptr, 0));
}

// The process's state: the letter after its name in its stat ('T' when
// stopped, 'Z' when ended); 0 when it cannot be read.
char ProcessState(pid_t pid) {
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!f) return 0;
  char line[512] = {};
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  const char* name = read ? std::strrchr(line, ')') : nullptr;
  return name && name[1] == ' ' ? name[2] : 0;
}

}  // namespace

void Stall(const char* check) {
  if (const int ms = StallMs(check); ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

ProcessStall::ProcessStall(const char* check, pid_t pid) {
  const int ms = StallMs(check);
  if (ms <= 0 || pid <= 0) return;
  // Signalled through a descriptor of the process: one that has ended
  // meanwhile (killed by the test) takes no signal meant for another.
  const int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (process < 0) return;
  if (SignalProcess(process, SIGSTOP) != 0) {
    ::close(process);
    return;
  }
  // Stopped (or ended) before the test goes on, so that the stall is all
  // inside it.
  for (char state = ProcessState(pid); state != 0 && state != 'T' && state != 'Z'; state = ProcessState(pid))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  m_release = std::thread([process, ms] {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    SignalProcess(process, SIGCONT);
    ::close(process);
  });
}

ProcessStall::~ProcessStall() {
  if (m_release.joinable()) m_release.join();
}

}  // namespace testsupport
