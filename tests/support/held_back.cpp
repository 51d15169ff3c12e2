/*
 * Reads the kernel's per-thread scheduler statistics under /proc to find how long the given
 * workers stood ready but not running. Restart takes a snapshot of each worker thread's wait total
 * and of the clock. LookLocked rereads the totals, keeps the latest value per thread and returns
 * the largest rise since the snapshot. Elapsed takes that rise off the time that has passed. A
 * mutex guards the worker list and both maps, so Restart, Waited and Elapsed may be called from
 * different threads.
 */
#include "support/held_back.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace testsupport {

namespace {

// The ns the thread has waited for a processor while ready ("<on cpu ns>
// <waited ns> <slices>" in its schedstat); false when it cannot be read.
bool ThreadWait(const std::string& task, long long& waited) {
  FILE* f = std::fopen((task + "/schedstat").c_str(), "r");
  if (!f) return false;
  unsigned long long onCpu = 0, ns = 0;
  // Only a line that yields both numbers counts; the second number is the wait.
  const bool read = std::fscanf(f, "%llu %llu", &onCpu, &ns) == 2;
  std::fclose(f);
  waited = static_cast<long long>(ns);
  return read;
}

// The thread's name, without the line's end; empty when it cannot be read.
std::string ThreadName(const std::string& task) {
  FILE* f = std::fopen((task + "/comm").c_str(), "r");
  if (!f) return "";
  // The zeroed 64-byte buffer receives the name from a single fgets.
  char name[64] = {};
  const bool read = std::fgets(name, sizeof name, f) != nullptr;
  std::fclose(f);
  std::string text = read ? name : "";
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The workers' threads as they are now, each with what it has waited.
std::map<pid_t, long long> WorkerWaits(const std::vector<HeldBack::Worker>& workers) {
  std::map<pid_t, long long> waits;
  for (const HeldBack::Worker& worker : workers) {
    const std::string tasks = "/proc/" + std::to_string(worker.pid) + "/task";
    long long waited = 0;
    // A thread given by id is read directly. One whose file cannot be read is left out of the map.
    if (worker.tid != 0) {
      if (ThreadWait(tasks + "/" + std::to_string(worker.tid), waited)) waits[worker.tid] = waited;
      continue;
    }
    // With tid 0, the name of the main thread (whose tid equals the pid) decides which of the
    // process's threads count.
    const std::string program = ThreadName(tasks + "/" + std::to_string(worker.pid));
    DIR* dir = opendir(tasks.c_str());
    if (!dir) continue;
    while (const dirent* entry = readdir(dir)) {
      char* end = nullptr;
      const long tid = std::strtol(entry->d_name, &end, 10);
      // Entries that are not wholly a number, such as . and .., are skipped.
      if (end == entry->d_name || *end) continue;
      const std::string task = tasks + "/" + entry->d_name;
      // An empty program name matches nothing, so a main thread whose name cannot be read yields
      // no waits.
      if (!program.empty() && ThreadName(task) == program && ThreadWait(task, waited))
        waits[static_cast<pid_t>(tid)] = waited;
    }
    closedir(dir);
  }
  return waits;
}

}  // namespace

HeldBack::Worker HeldBack::ThisThread() { return {getpid(), gettid()}; }

HeldBack::HeldBack() : HeldBack(std::vector<Worker>{ThisThread()}) {}

HeldBack::HeldBack(std::vector<Worker> workers) { Restart(std::move(workers)); }

void HeldBack::Restart() {
  std::lock_guard<std::mutex> lock(m_mutex);
  RestartLocked();
}

void HeldBack::Restart(std::vector<Worker> workers) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_workers = std::move(workers);
  RestartLocked();
}

void HeldBack::RestartLocked() {
  m_startWaits = WorkerWaits(m_workers);
  m_lastWaits = m_startWaits;
  m_start = Clock::now();
}

std::chrono::nanoseconds HeldBack::LookLocked() const {
  // A thread missing now keeps its last value, so a worker that has ended still counts.
  for (const auto& [tid, waited] : WorkerWaits(m_workers)) m_lastWaits[tid] = waited;
  long long most = 0;
  for (const auto& [tid, waited] : m_lastWaits) {
    const auto before = m_startWaits.find(tid);  // none for a thread started since the start
    // For example, start waits {A: 100, B: 50} and now {A: 400, B: 900, C: 30} give rises of 300,
    // 850 and 30, so 850 ns. C has no start entry and counts from 0.
    most = std::max(most, waited - (before == m_startWaits.end() ? 0 : before->second));
  }
  return std::chrono::nanoseconds(most);
}

std::chrono::nanoseconds HeldBack::Waited() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return LookLocked();
}

HeldBack::Clock::duration HeldBack::Elapsed() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto waited = std::chrono::duration_cast<Clock::duration>(LookLocked());
  const Clock::duration passed = Clock::now() - m_start;
  // When the waits exceed the time that has passed, the result is zero instead of negative.
  return waited < passed ? passed - waited : Clock::duration::zero();
}

}  // namespace testsupport
