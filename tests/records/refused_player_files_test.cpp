// The player's files that the game refuses to read: each kind is read only
// when it is a regular file no larger than such a file can be, never waits
// on a FIFO nor reads a device, and one that is there but not taken is kept
// beside as <name>.damaged before the next save writes a fresh file over
// its name, with a report line that names it and why.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <tuple>

#include "base/text_format.h"
#include "records/path_table.h"
#include "records/save_bytes.h"
#include "records/save_slots.h"
#include "records/user_file.h"
#include "records/user_settings.h"
#include "support/held_back.h"
#include "support/test_stall.h"

namespace {

using RefusedPlayerFile = SaveTest;

// One kind of the player's files: where it lies, its load (true when it
// took the file) and its save.
struct Kind {
  const char* what;
  const char* file;  // under the working folder, '/' between folders
  size_t limit;
  std::function<bool()> load;
  std::function<bool()> save;
};

std::vector<Kind> Kinds() {
  return {
      {"a story slot", "user_data/story/Story07.dat", PROGRESS_FILE_MAX, [] { return PlayData.LoadSlot(6); },
       [] { return PlayData.SaveSlot(6); }},
      {"Challenge.dat", "user_data/challenge/Challenge.dat", PROGRESS_FILE_MAX,
       [] { return PlayData.LoadChallenge(); }, [] { return PlayData.SaveChallenge(); }},
      {"a ranking", "user_data/challenge/c01.rkg", RANKING_FILE_MAX,
       [] { return Ranking.LoadFor(PLAYKIND_CHALLENGE, "data\\stg4\\c01."); },
       [] { return Ranking.SaveFor(PLAYKIND_CHALLENGE, "data\\stg4\\c01."); }},
      {"Option.dat", "user_data/Option.dat", SETTINGS_FILE_MAX,
       [] {
         cOptionData options;
         return LoadSettingsRecord(options, PathTable[43]) == 1;
       },
       [] { return SaveUserRecord(OptionData, PathTable[43]); }},
  };
}

std::string GameName(const std::string& file) {
  std::string name = file;
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

bool Exists(const std::string& hostPath) {
  struct stat st;
  return ::lstat(hostPath.c_str(), &st) == 0;
}

}  // namespace

// A cut file: refused, kept whole beside, and the save that follows writes a
// fresh file over the name; a second damaged file takes the next name.
TEST_F(RefusedPlayerFile, ADamagedFileIsKeptBesideBeforeTheNextSaveWritesOverIt) {
  PlayData.m_nTotalScore = 77;
  ASSERT_TRUE(PlayData.SaveSlot(6));
  ASSERT_TRUE(PlayData.SaveChallenge());
  Ranking.m_vTables[0].Insert("xyz", 500);
  ASSERT_TRUE(Ranking.SaveFor(PLAYKIND_CHALLENGE, "data\\stg4\\c01."));
  ASSERT_TRUE(SaveUserRecord(OptionData, PathTable[43]));
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.what);
    const std::string whole = m_dir.ReadFile(kind.file);
    const std::string name = GameName(kind.file);
    for (const char* aside : {".damaged", ".damaged2"}) {
      const std::string cut = whole.substr(0, whole.size() - 1 - (aside[8] ? 1 : 0));
      m_dir.WriteFile(kind.file, cut);
      EXPECT_FALSE(kind.load());
      EXPECT_FALSE(m_dir.Exists(kind.file));
      EXPECT_EQ(m_dir.ReadFile(std::string(kind.file) + aside), cut);
      EXPECT_NE(Report().find(name + " : the file is damaged or cut short; not read, kept as " + name + aside),
                std::string::npos)
          << Report();
      ASSERT_TRUE(kind.save());
      EXPECT_TRUE(kind.load()) << "the fresh file";
    }
    EXPECT_EQ(m_dir.ReadFile(std::string(kind.file) + ".damaged"), whole.substr(0, whole.size() - 1));
  }
}

// A FIFO, a link to /dev/zero, a folder or a file larger than its kind can
// be is damaged: refused at once without reading it, named as such, and
// kept beside like any damaged file.
TEST_F(RefusedPlayerFile, WhatIsNoRegularFileOrLargerThanItsKindIsRefusedAtOnce) {
  struct Thing {
    const char* what;
    std::function<void(const std::string& host, size_t limit)> make;
    const char* fault;  // "%zu" the kind's limit
  } const things[] = {
      {"a FIFO", [](const std::string& host, size_t) { ASSERT_EQ(::mkfifo(host.c_str(), 0600), 0); },
       "the file is damaged: it is a FIFO, not a file"},
      {"a link to /dev/zero",
       [](const std::string& host, size_t) { ASSERT_EQ(::symlink("/dev/zero", host.c_str()), 0); },
       "the file is damaged: it is a device, not a file"},
      {"a folder", [](const std::string& host, size_t) { ASSERT_EQ(::mkdir(host.c_str(), 0700), 0); },
       "the file is damaged: it is a folder, not a file"},
      {"a byte over its limit",
       [](const std::string& host, size_t limit) {
         const int fd = ::open(host.c_str(), O_CREAT | O_WRONLY, 0600);
         ASSERT_GE(fd, 0);
         EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(limit + 1)), 0);  // sparse: nothing written
         ::close(fd);
       },
       "the file is damaged: it is larger than %zu bytes, more than such a file holds"},
  };
  for (const Kind& kind : Kinds()) {
    for (const Thing& thing : things) {
      SCOPED_TRACE(std::string(kind.what) + ", " + thing.what);
      const std::string host = m_dir.Path() + "/" + kind.file;
      m_dir.WriteFile(kind.file, "");
      ::unlink(host.c_str());
      thing.make(host, kind.limit);
      const testsupport::HeldBack held;  // less what a busy machine kept it waiting
      testsupport::Stall("player-file-refused");
      EXPECT_FALSE(kind.load());
      EXPECT_LT(held.Elapsed(), std::chrono::seconds(1));
      const std::string name = GameName(kind.file);
      const std::string line =
          name + " : " + FormatText(thing.fault, kind.limit) + "; not read, kept as " + name + ".damaged";
      EXPECT_NE(Report().find(line), std::string::npos) << line << "\n" << Report();
      EXPECT_FALSE(Exists(host));
      EXPECT_TRUE(Exists(host + ".damaged"));
      ASSERT_TRUE(kind.save());
      EXPECT_TRUE(kind.load());
      EXPECT_TRUE(Exists(host + ".damaged"));
      std::filesystem::remove_all(host + ".damaged");
    }
  }
  EXPECT_EQ(Report().find("err V"), std::string::npos);
}

// A slot that cannot be read shows as empty, as it did, and is now named in
// the report log with the system's words; it is kept beside as well, since
// the next save into the slot would take its name.
TEST_F(RefusedPlayerFile, ASlotThatCannotBeReadShowsEmptyAndIsNamed) {
  m_dir.WriteFile(SlotPath(0), FixtureSlot());
  const std::string story = m_dir.Path() + "/user_data/story/";
  ASSERT_EQ(::symlink("nowhere", (story + "Story02.dat").c_str()), 0);
  ASSERT_EQ(::symlink("Story03.dat", (story + "Story03.dat").c_str()), 0);
  cVector<cSaveSlotInfo> scanned;
  ScanSaveSlots(scanned);
  EXPECT_EQ(std::make_tuple(scanned[0].m_bUsed, scanned[1].m_bUsed, scanned[2].m_bUsed, scanned[3].m_bUsed),
            std::make_tuple(1, 0, 0, 0));
  const std::string report = Report();
  for (const char* line :
       {"user_data\\story\\Story02.dat : the file cannot be read: a link to nothing; not read, kept as "
        "user_data\\story\\Story02.dat.damaged",
        "user_data\\story\\Story03.dat : the file cannot be read: Too many levels of symbolic links; not read, "
        "kept as user_data\\story\\Story03.dat.damaged"})
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  // A slot that is not there says nothing.
  EXPECT_EQ(report.find("Story04.dat"), std::string::npos);
  EXPECT_TRUE(Exists(story + "Story02.dat.damaged"));
  EXPECT_FALSE(Exists(story + "Story02.dat"));
}
