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

// Every thread of the processes and the ns each has waited for a processor
// while ready ("<on cpu ns> <waited ns> <slices>" in its schedstat).
std::map<long, long long> ThreadWaits(const std::vector<pid_t>& pids) {
  std::map<long, long long> waits;
  for (pid_t pid : pids) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) continue;
    while (const dirent* entry = readdir(dir)) {
      char* end = nullptr;
      const long tid = std::strtol(entry->d_name, &end, 10);
      if (end == entry->d_name || *end) continue;
      FILE* f = std::fopen((tasks + "/" + entry->d_name + "/schedstat").c_str(), "r");
      if (!f) continue;
      unsigned long long onCpu = 0, waited = 0;
      if (std::fscanf(f, "%llu %llu", &onCpu, &waited) == 2) waits[tid] = static_cast<long long>(waited);
      std::fclose(f);
    }
    closedir(dir);
  }
  return waits;
}

}  // namespace

HeldBack::HeldBack(std::vector<pid_t> pids) : m_pids(std::move(pids)) {
  if (m_pids.empty()) m_pids.push_back(getpid());
  Restart();
}

void HeldBack::Restart() {
  std::map<long, long long> now = ThreadWaits(m_pids);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_startWaits = now;
  m_lastWaits = std::move(now);
  m_start = Clock::now();
}

std::chrono::nanoseconds HeldBack::Waited() const {
  const std::map<long, long long> now = ThreadWaits(m_pids);
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const auto& [tid, waited] : now) m_lastWaits[tid] = waited;
  long long most = 0;
  for (const auto& [tid, waited] : m_lastWaits) {
    const auto before = m_startWaits.find(tid);
    most = std::max(most, waited - (before == m_startWaits.end() ? 0 : before->second));
  }
  return std::chrono::nanoseconds(most);
}

HeldBack::Clock::duration HeldBack::Elapsed() const {
  const auto waited = std::chrono::duration_cast<Clock::duration>(Waited());
  std::lock_guard<std::mutex> lock(m_mutex);
  const Clock::duration passed = Clock::now() - m_start;
  return waited < passed ? passed - waited : Clock::duration::zero();
}

}  // namespace testsupport
