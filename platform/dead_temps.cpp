#include "platform/dead_temps.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/host_path.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

constexpr long kHighestPid = 4194304;  // the kernel's limit for pid_max
constexpr unsigned long long kHighestTempNumber = 4294967295ULL;  // the writers' unsigned counter
// A writer's start and the last write of its temporary file, both read off
// clocks of different grain, may seem this far out of order.
constexpr int64_t kStartSlackNs = 1000000000;

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }

// The decimal number name[from, to), or -1 when it is empty, has a leading
// zero or exceeds `highest`.
long long TempNumber(const std::string& name, size_t from, size_t to, unsigned long long highest) {
  if (from == to || (to - from > 1 && name[from] == '0')) return -1;
  unsigned long long value = 0;
  for (size_t i = from; i < to; ++i) {
    value = value * 10 + static_cast<unsigned>(name[i] - '0');
    if (value > highest) return -1;
  }
  return static_cast<long long>(value);
}

// A program as the kernel names it: its file and the path it was started from.
struct ProgramFile {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string path;  // without " (deleted)" once the file was replaced
};

// False with errno set when the process's program cannot be read (ENOENT:
// it has none, as a kernel thread or a process that ended; EACCES: another
// user's).
bool ReadProgramFile(const std::string& procDir, ProgramFile& out) {
  struct stat st;
  if (::stat((procDir + "/exe").c_str(), &st) != 0) return false;
  char link[4096];
  const ssize_t n = ::readlink((procDir + "/exe").c_str(), link, sizeof link);
  if (n < 0) return false;
  out.path.assign(link, static_cast<size_t>(n));
  static const std::string kDeleted = " (deleted)";
  if (out.path.size() > kDeleted.size() &&
      out.path.compare(out.path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
    out.path.resize(out.path.size() - kDeleted.size());
  out.device = st.st_dev;
  out.inode = st.st_ino;
  out.known = true;
  return true;
}

// The same file, or the same path: a copy started before the program was
// replaced by a new build is still this program.
bool SameProgram(const ProgramFile& a, const ProgramFile& b) {
  return (a.device == b.device && a.inode == b.inode) || a.path == b.path;
}

const ProgramFile& ThisProgram() {
  static const ProgramFile self = [] {
    ProgramFile file;
    ReadProgramFile("/proc/self", file);
    return file;
  }();
  return self;
}

// The state letter and start (clock ticks after boot) of a process from its
// stat line; false with errno set when it cannot be read (ENOENT or ESRCH:
// the process ended).
bool ReadProcessStart(const std::string& procDir, char& state, unsigned long long& startTicks) {
  const int fd = ::open((procDir + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[1024];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  const int readError = errno;
  ::close(fd);
  if (n <= 0) {
    errno = n < 0 ? readError : ESRCH;
    return false;
  }
  const std::string line(text, static_cast<size_t>(n));
  // The name in parentheses may hold spaces and parentheses itself.
  const size_t close = line.rfind(')');
  errno = EINVAL;
  if (close == std::string::npos) return false;
  std::istringstream fields(line.substr(close + 1));
  fields >> state;
  std::string skip;
  for (int field = 4; field < 22; ++field) fields >> skip;  // the parent's id to the interval timer
  fields >> startTicks;
  return static_cast<bool>(fields);
}

int64_t Nanoseconds(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

// Whether a process that started `startTicks` after boot started after
// `written` (wall-clock time): then it is not the one that wrote.
bool StartedAfter(unsigned long long startTicks, const struct timespec& written) {
  struct timespec real, boot;
  const long hz = ::sysconf(_SC_CLK_TCK);
  if (hz <= 0 || ::clock_gettime(CLOCK_REALTIME, &real) != 0 || ::clock_gettime(CLOCK_BOOTTIME, &boot) != 0)
    return false;
  const auto perTick = static_cast<unsigned long long>(1000000000 / hz);
  const auto sinceBoot = static_cast<int64_t>(startTicks / hz * 1000000000 + startTicks % hz * perTick);
  const int64_t startedAt = Nanoseconds(real) - Nanoseconds(boot) + sinceBoot;
  return startedAt > Nanoseconds(written) + kStartSlackNs;
}

// Whether the process `pid` that named a temporary file last written at
// `written` is gone. What cannot be told keeps the file.
bool WriterGone(long pid, const struct timespec& written) {
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
  // Without /proc only the id can be asked.
  if (!ThisProgram().known) return false;
  const std::string procDir = "/proc/" + std::to_string(pid);
  char state = 0;
  unsigned long long startTicks = 0;
  if (!ReadProcessStart(procDir, state, startTicks)) return errno == ENOENT || errno == ESRCH;
  if (state == 'Z' || state == 'X') return true;  // killed, not yet waited for
  if (StartedAfter(startTicks, written)) return true;
  ProgramFile program;
  if (!ReadProgramFile(procDir, program)) return errno == ENOENT;
  return !SameProgram(ThisProgram(), program);
}

// Whether the entry `hostPath`, named as a temporary file of `pid`, is a
// temporary file whose writer is gone.
bool IsDeadTemp(const std::string& hostPath, long pid) {
  struct stat st;
  if (::lstat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return WriterGone(pid, st.st_mtim);
}

int RemoveAll(const std::vector<std::string>& hostPaths) {
  int removed = 0;
  for (const std::string& path : hostPaths)
    if (::unlink(path.c_str()) == 0) ++removed;
  return removed;
}

}  // namespace

long TempFileOwner(const std::string& name, const std::string& file) {
  size_t numberAt = name.size();
  while (numberAt > 0 && IsDecimal(name[numberAt - 1])) --numberAt;
  if (TempNumber(name, numberAt, name.size(), kHighestTempNumber) < 0) return 0;
  if (numberAt == 0 || name[numberAt - 1] != '_') return 0;
  const size_t pidEnd = numberAt - 1;
  size_t pidAt = pidEnd;
  while (pidAt > 0 && IsDecimal(name[pidAt - 1])) --pidAt;
  const long long pid = TempNumber(name, pidAt, pidEnd, kHighestPid);
  static const std::string kTmp = ".tmp";
  if (pid <= 0 || pidAt <= kTmp.size() || name.compare(pidAt - kTmp.size(), kTmp.size(), kTmp) != 0) return 0;
  const size_t fileEnd = pidAt - kTmp.size();
  if (!file.empty() && (fileEnd != file.size() || name.compare(0, fileEnd, file) != 0)) return 0;
  return static_cast<long>(pid);
}

int RemoveDeadTemps(const std::string& sjisPath) {
  const fs::path target(HostPath(sjisPath));
  const std::string file = target.filename().string();
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::vector<std::string> dead;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const long pid = TempFileOwner(it->path().filename().string(), file);
    if (pid > 0 && IsDeadTemp(it->path().string(), pid)) dead.push_back(it->path().string());
  }
  return RemoveAll(dead);
}

int RemoveDeadTempsUnder(const std::string& sjisFolder) {
  std::vector<std::string> dead;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(HostPath(sjisFolder), fs::directory_options::skip_permission_denied, ec),
       end;
       !ec && it != end; it.increment(ec)) {
    const long pid = TempFileOwner(it->path().filename().string());
    if (pid > 0 && IsDeadTemp(it->path().string(), pid)) dead.push_back(it->path().string());
  }
  return RemoveAll(dead);
}

}  // namespace plat
