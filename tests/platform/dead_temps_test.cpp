// What a killed write left goes once its writer is gone; what a live writer
// is writing stays. A writer is gone when no process has its id, when the
// process with the id is a zombie or runs another program, or when it started
// after the file was last written (the id was handed out again). Only regular
// files named exactly as WriteFileAtomic names its temporary files count.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "platform/dead_temps.h"
#include "platform/host_path.h"
#include "support/test_support.h"

extern char** environ;

using testsupport::ScopedWorkDir;

namespace {

enum class Owner { Dead, Unreaped, LiveCopy, OtherProgram, ThisProcess, None };
enum class Entry { File, Folder, Link };

// The processes whose ids the temporary names carry, for one test.
class Writers {
 public:
  Writers() {
    m_dead = fork();
    if (m_dead == 0) _exit(0);
    waitpid(m_dead, nullptr, 0);
    m_unreaped = fork();
    if (m_unreaped == 0) _exit(0);
    siginfo_t info{};
    waitid(P_PID, static_cast<id_t>(m_unreaped), &info, WEXITED | WNOWAIT);  // ended, left unreaped
    m_liveCopy = fork();
    if (m_liveCopy == 0) {
      for (;;) pause();
    }
    char sleepName[] = "sleep";
    char seconds[] = "60";
    char* argv[] = {sleepName, seconds, nullptr};
    if (posix_spawnp(&m_other, "sleep", nullptr, nullptr, argv, environ) != 0) m_other = -1;
  }
  ~Writers() {
    for (pid_t pid : {m_liveCopy, m_other})
      if (pid > 0) kill(pid, SIGKILL);
    for (pid_t pid : {m_unreaped, m_liveCopy, m_other})
      if (pid > 0) waitpid(pid, nullptr, 0);
  }
  Writers(const Writers&) = delete;
  Writers& operator=(const Writers&) = delete;

  bool Ready() const { return m_dead > 0 && m_unreaped > 0 && m_liveCopy > 0 && m_other > 0; }
  pid_t Of(Owner owner) const {
    switch (owner) {
      case Owner::Dead: return m_dead;
      case Owner::Unreaped: return m_unreaped;
      case Owner::LiveCopy: return m_liveCopy;
      case Owner::OtherProgram: return m_other;
      case Owner::ThisProcess: return getpid();
      case Owner::None: break;
    }
    return 0;
  }
  // The name with '@' replaced by the owner's id.
  std::string Name(const char* pattern, Owner owner) const {
    std::string name = pattern;
    const size_t at = name.find('@');
    if (at != std::string::npos) name.replace(at, 1, std::to_string(Of(owner)));
    return name;
  }

 private:
  pid_t m_dead = -1, m_unreaped = -1, m_liveCopy = -1, m_other = -1;
};

// An entry under user_data/, its last write `ageSeconds` ago.
void MakeEntry(const ScopedWorkDir& dir, const std::string& relative, Entry entry, int ageSeconds) {
  const std::string path = dir.Path() + "/user_data/" + relative;
  dir.WriteFile("user_data/" + relative, "temp");
  if (entry != Entry::File) {
    unlink(path.c_str());
    if (entry == Entry::Folder) mkdir(path.c_str(), 0755);
    if (entry == Entry::Link && symlink("Option.dat", path.c_str()) != 0) ADD_FAILURE() << "no link " << path;
  }
  if (ageSeconds > 0) {
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= ageSeconds;
    times[1] = times[0];
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
}

bool EntryExists(const ScopedWorkDir& dir, const std::string& relative) {
  struct stat st;
  return lstat((dir.Path() + "/user_data/" + relative).c_str(), &st) == 0;
}

struct TempCase {
  const char* name;  // under user_data/; '@' stands for the owner's id
  Owner owner;
  Entry entry;
  int ageSeconds;
  bool removed;
  const char* what;
};

const TempCase kTempCases[] = {
    // Temporary files of writers that are gone.
    {"Option.dat.tmp@_0", Owner::Dead, Entry::File, 0, true, "no process has the id"},
    {"story/Story01.dat.tmp@_12", Owner::Dead, Entry::File, 0, true, "in a folder below"},
    {"rpl4/old/s01_00.rpl4_734.tmp@_3", Owner::Dead, Entry::File, 0, true, "two folders below"},
    {"Window.dat.tmp@_4294967295", Owner::Dead, Entry::File, 0, true, "the writers' last number"},
    {"a.tmp1_2.tmp@_3", Owner::Dead, Entry::File, 0, true, "only the last suffix counts"},
    {"Window.dat.tmp@_1", Owner::Unreaped, Entry::File, 0, true, "killed, not yet waited for"},
    {"KeyConfig.dat.tmp@_1", Owner::OtherProgram, Entry::File, 0, true, "the id runs another program"},
    {"Boot.dat.tmp@_2", Owner::LiveCopy, Entry::File, 3600, true, "the copy with the id started after the write"},
    {"Boot.dat.tmp@_5", Owner::ThisProcess, Entry::File, 3600, true, "this process started after the write"},
    // Temporary files of live writers.
    {"Option.dat.tmp@_1", Owner::LiveCopy, Entry::File, 0, false, "another copy is writing"},
    {"challenge/Challenge.dat.tmp@_7", Owner::ThisProcess, Entry::File, 0, false, "this process is writing"},
    // Names that only look like ours, and entries that are no files.
    {"Option.dat.tmp@_", Owner::Dead, Entry::File, 0, false, "no number"},
    {"Option.dat.tmp@", Owner::Dead, Entry::File, 0, false, "no '_' and number"},
    {"Option.dat.tmp_@", Owner::Dead, Entry::File, 0, false, "no process id"},
    {"Option.dat.tmp0@_1", Owner::Dead, Entry::File, 0, false, "a process id with a leading zero"},
    {"Option.dat.tmp@_01", Owner::Dead, Entry::File, 0, false, "a number with a leading zero"},
    {"Option.dat.tmp@_1.bak", Owner::Dead, Entry::File, 0, false, "more after the number"},
    {"Option.dat.TMP@_1", Owner::Dead, Entry::File, 0, false, "another case"},
    {"Option.datxtmp@_1", Owner::Dead, Entry::File, 0, false, "no dot before tmp"},
    {".tmp@_1", Owner::Dead, Entry::File, 0, false, "no file name"},
    {"Option.dat.tmp0_1", Owner::None, Entry::File, 0, false, "process id 0"},
    {"Option.dat.tmp4194305_1", Owner::None, Entry::File, 0, false, "beyond any process id"},
    {"Option.dat.tmp@_4294967296", Owner::Dead, Entry::File, 0, false, "beyond the writers' numbers"},
    {"Boot.dat.tmp@_9", Owner::Dead, Entry::Folder, 0, false, "a folder"},
    {"Option.dat.tmp@_8", Owner::Dead, Entry::Link, 0, false, "a symbolic link"},
};

}  // namespace

TEST(DeadTemps, GoOnlyWhenTheirWriterIsGoneAndTheNameIsOurs) {
  ScopedWorkDir dir;
  Writers writers;
  ASSERT_TRUE(writers.Ready());
  int expectRemoved = 0;
  for (const TempCase& c : kTempCases) {
    MakeEntry(dir, writers.Name(c.name, c.owner), c.entry, c.ageSeconds);
    expectRemoved += c.removed ? 1 : 0;
  }
  EXPECT_EQ(plat::RemoveDeadTempsUnder("user_data\\"), expectRemoved);
  for (const TempCase& c : kTempCases)
    EXPECT_EQ(EntryExists(dir, writers.Name(c.name, c.owner)), !c.removed)
        << c.name << ": " << c.what << (c.removed ? ": not removed" : ": removed");
}

// Each atomic write clears its own file's leftovers first, and only those.
TEST(DeadTemps, AWriteTakesAwayThoseOfItsOwnFile) {
  ScopedWorkDir dir;
  Writers writers;
  ASSERT_TRUE(writers.Ready());
  const std::string dead = std::to_string(writers.Of(Owner::Dead));
  for (const std::string& name : {"Window.dat.tmp" + dead + "_0", "Window.dat.tmp" + dead + "_1",
                                  "Window.dat.bak.tmp" + dead + "_0", "Option.dat.tmp" + dead + "_0",
                                  "Window.dat.tmp" + std::to_string(getpid()) + "_99"})
    dir.WriteFile("user_data/" + name, "temp");
  ASSERT_TRUE(plat::WriteFileAtomic("user_data\\Window.dat", "new", 3));
  EXPECT_EQ(dir.ReadFile("user_data/Window.dat"), "new");
  for (const char* gone : {"_0", "_1"}) EXPECT_FALSE(dir.Exists("user_data/Window.dat.tmp" + dead + gone));
  EXPECT_TRUE(dir.Exists("user_data/Window.dat.bak.tmp" + dead + "_0"));
  EXPECT_TRUE(dir.Exists("user_data/Option.dat.tmp" + dead + "_0"));
  EXPECT_TRUE(dir.Exists("user_data/Window.dat.tmp" + std::to_string(getpid()) + "_99"));
}
