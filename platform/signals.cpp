#include "platform/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/close_request.h"

namespace plat {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr char kStop = 0;

// Open to the process's end: a handler that began on another thread as the
// watching stopped may still write its byte, and must find this pipe, not a
// file that took its number.
int g_pipe[2] = {-1, -1};
std::thread g_watcher;
bool g_stopped = false;

// Only async-signal-safe work here: one byte into the pipe. The write end
// never blocks: with the pipe full, close requests enough are on their way.
void OnSignal(int signo) {
  int saved = errno;
  char byte = static_cast<char>(signo);
  ssize_t ignored = write(g_pipe[1], &byte, 1);
  (void)ignored;
  errno = saved;
}

void Watch() {
  for (;;) {
    char byte;
    ssize_t got = read(g_pipe[0], &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || byte == kStop) return;
    RequestClose();
  }
}

void SetAction(int signo, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signo, &action, nullptr);
}

// The stop byte waits for room the watcher makes.
void WriteStop() {
  const char stop = kStop;
  while (write(g_pipe[1], &stop, 1) != 1) {
    if (errno != EAGAIN && errno != EINTR) return;
    pollfd room = {g_pipe[1], POLLOUT, 0};
    poll(&room, 1, 100);
  }
}

}  // namespace

bool WatchTerminationSignals() {
  if (g_watcher.joinable()) return true;
  if (g_stopped) return false;
  if (pipe2(g_pipe, O_CLOEXEC) != 0) return false;
  fcntl(g_pipe[1], F_SETFL, fcntl(g_pipe[1], F_GETFL) | O_NONBLOCK);
  g_watcher = std::thread(Watch);
  for (int signo : kSignals) SetAction(signo, OnSignal);
  return true;
}

void StopWatchingTerminationSignals() {
  if (!g_watcher.joinable()) return;
  g_stopped = true;
  // Each signal goes from the handler straight to ignored, never through its
  // default action, which would end the process.
  for (int signo : kSignals) SetAction(signo, SIG_IGN);
  WriteStop();
  g_watcher.join();
}

}  // namespace plat
