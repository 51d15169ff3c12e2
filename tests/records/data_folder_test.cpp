// The path table, the creation of data\ from default\ and the working folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "base/boxes.h"
#include "base/report_log.h"
#include "platform/host_path.h"
#include "records/data_folder.h"
#include "records/path_table.h"
#include "support/disk_full.h"
#include "support/held_back.h"
#include "support/test_stall.h"
#include "support/test_support.h"

using testsupport::ScopedWorkDir;
using testsupport::ScriptedBoxes;
using testsupport::Sjis;

TEST(PathTable, EntriesThatOtherFilesCiteByNumber) {
  struct Case {
    int entry;
    const char* path;
  };
  const Case cases[] = {
      {0, "data\\"},
      {1, "default\\"},
      {7, "data\\CommonPalette.cplt4"},
      {11, "data\\stg4\\Default.stg4_***"},
      {13, "data\\WorldMap.dat"},
      {15, "data\\database\\AnimeSet.dat"},
      {33, "data\\database\\Bgm.dat"},
      {35, "data\\System.dat"},
      {37, "data\\stg4\\c"},
      {41, "user_data\\story\\Story"},
      {42, "user_data\\challenge\\Challenge.dat"},
      {43, "user_data\\Option.dat"},
      {45, "user_data\\KeyConfig.dat"},
      {46, "user_data\\Boot.dat"},
      {47, "user_data\\Window.dat"},
  };
  for (const Case& c : cases) EXPECT_STREQ(PathTable[c.entry], c.path) << c.entry;

  // 15 to 34: each database file of the project, then the same under default\.
  for (int i = 15; i < 35; i += 2) {
    std::string project = PathTable[i];
    ASSERT_EQ(project.rfind("data\\database\\", 0), 0u) << i;
    EXPECT_EQ(std::string(PathTable[i + 1]), "default" + project.substr(4)) << i;
  }

  EXPECT_STREQ(ExtTable[1], "stg4");
  EXPECT_STREQ(ExtTable[3], "rkg");
  EXPECT_STREQ(RankingFolder(0), "user_data\\story\\");
  EXPECT_STREQ(RankingFolder(1), "user_data\\challenge\\");
  EXPECT_STREQ(RankingFolder(2), "user_data\\free\\");
  EXPECT_EQ(RankingFolder(3), nullptr);
  EXPECT_EQ(RankingFolder(-1), nullptr);
}

namespace {

class DataFolder : public ::testing::Test {
 protected:
  void MakeDefault() {
    m_dir.WriteFile("default/System.dat", "system");
    m_dir.WriteFile("default/database/Anime.dat", "anime");
    m_dir.WriteFile("default/stg4/a.stg4_000", "stage");
  }
  ScopedWorkDir m_dir;
};

}  // namespace

TEST_F(DataFolder, AnExistingDataFolderIsUsedWithoutAQuestion) {
  ASSERT_TRUE(plat::CreateDirectory("data"));
  ScriptedBoxes boxes({IDNO});
  EXPECT_EQ(PrepareDataFolder(nullptr), 1);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DataFolder, WithoutADefaultFolderNothingIsAsked) {
  ScriptedBoxes boxes({IDYES});
  EXPECT_EQ(PrepareDataFolder(nullptr), 0);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_FALSE(m_dir.Exists("data"));
}

TEST_F(DataFolder, TheQuestionAnsweredNo) {
  MakeDefault();
  ScriptedBoxes boxes({IDNO});
  EXPECT_EQ(PrepareDataFolder(nullptr), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text,
            Sjis("データが存在しません！デフォルトデータを作成しますか？\n"));
  EXPECT_EQ(boxes.shown[0].caption, Sjis("デフォルトデータ作成の確認"));
  EXPECT_EQ(boxes.shown[0].buttons, plat::BoxButtons::YesNo);
  EXPECT_FALSE(m_dir.Exists("data"));
}

TEST_F(DataFolder, TheQuestionAnsweredYesCopiesTheWholeTree) {
  MakeDefault();
  ScriptedBoxes boxes({IDYES});
  EXPECT_EQ(PrepareDataFolder(nullptr), 1);
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(m_dir.ReadFile("data/System.dat"), "system");
  EXPECT_EQ(m_dir.ReadFile("data/database/Anime.dat"), "anime");
  EXPECT_EQ(m_dir.ReadFile("data/stg4/a.stg4_000"), "stage");
  EXPECT_EQ(m_dir.ReadFile("default/System.dat"), "system");
}

TEST(DataFolderCopy, WorksInAFolderOfAnyName) {
  for (const char* folder : {"josé", "ゲーム", "a b", "ゲーム/josé"}) {
    SCOPED_TRACE(folder);
    ScopedWorkDir dir(folder);
    dir.WriteFile("default/System.dat", "system");
    dir.WriteFile("default/stg4/a.stg4_000", "stage");
    ScriptedBoxes boxes({IDYES});
    EXPECT_EQ(PrepareDataFolder(nullptr), 1);
    EXPECT_EQ(dir.ReadFile("data/System.dat"), "system");
    EXPECT_EQ(dir.ReadFile("data/stg4/a.stg4_000"), "stage");
  }
}

TEST_F(DataFolder, ACopyThatFailsHalfWayLeavesNoDataFolder) {
  MakeDefault();
  // An entry that cannot be copied: a link to nothing.
  ASSERT_EQ(::symlink("nowhere", (m_dir.Path() + "/default/stg4/broken").c_str()), 0);
  // The copy itself stops with part of the tree made...
  ASSERT_FALSE(plat::CopyTree("default", "probe"));
  ASSERT_TRUE(m_dir.Exists("probe"));

  ScriptedBoxes boxes({IDYES});
  EXPECT_EQ(PrepareDataFolder(nullptr), 0);
  EXPECT_EQ(boxes.shown.size(), 1u);
  // ...and what it made of data\ is gone again.
  EXPECT_FALSE(m_dir.Exists("data"));
  EXPECT_EQ(m_dir.ReadFile("default/System.dat"), "system");
}

// A file of default\ that cannot be copied stops the copy at once (a FIFO is
// never waited on, a device never read), and the fault names it and why in
// the system's words; what was made of data\ is gone again.
TEST_F(DataFolder, AFileThatCannotBeCopiedIsNamedWithWhy) {
  struct Case {
    const char* what;
    std::function<void(const std::string& host)> make;  // in place of default/stg4/b.stg4_000
    const char* fault;
  } const cases[] = {
      {"a FIFO", [](const std::string& host) { ASSERT_EQ(::mkfifo(host.c_str(), 0600), 0); },
       "default\\stg4\\b.stg4_000 : it is a FIFO, not a file"},
      {"a link to /dev/zero", [](const std::string& host) { ASSERT_EQ(::symlink("/dev/zero", host.c_str()), 0); },
       "default\\stg4\\b.stg4_000 : it is a device, not a file"},
      {"a link to nothing", [](const std::string& host) { ASSERT_EQ(::symlink("nowhere", host.c_str()), 0); },
       "default\\stg4\\b.stg4_000 : it is a link to nothing"},
      {"a loop of links", [](const std::string& host) { ASSERT_EQ(::symlink("b.stg4_000", host.c_str()), 0); },
       "default\\stg4\\b.stg4_000 : it cannot be read: Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedWorkDir dir;
    dir.WriteFile("default/System.dat", "system");
    dir.WriteFile("default/stg4/a.stg4_000", "stage");
    c.make(dir.Path() + "/default/stg4/b.stg4_000");
    ScriptedBoxes boxes({IDYES});
    std::string fault;
    const testsupport::HeldBack held;  // less what a busy machine kept it waiting
    testsupport::Stall("data-folder-refused");
    EXPECT_EQ(PrepareDataFolder(nullptr, &fault), 0);
    EXPECT_LT(held.Elapsed(), std::chrono::seconds(1));
    EXPECT_EQ(fault, c.fault);
    EXPECT_FALSE(dir.Exists("data"));
  }
  // Unreadable for want of permission, where the tests do not run as root.
  if (::geteuid() != 0) {
    ScopedWorkDir dir;
    dir.WriteFile("default/System.dat", "system");
    ASSERT_EQ(::chmod((dir.Path() + "/default/System.dat").c_str(), 0), 0);
    ScriptedBoxes boxes({IDYES});
    std::string fault;
    EXPECT_EQ(PrepareDataFolder(nullptr, &fault), 0);
    EXPECT_EQ(fault, "default\\System.dat : it cannot be read: Permission denied");
  }
}

// A folder where the project has its files (a stage file, a database file,
// the common palette) is copied as it is, as the copy does any folder, and
// named in the report log as a file that stops the copy is; the project's
// own folders are not named.
TEST_F(DataFolder, AFolderInPlaceOfAFileOfTheProjectIsNamed) {
  const struct {
    const char* folder;  // under default/
    const char* line;    // "" none
  } cases[] = {
      {"stg4/b.stg4_000", "default\\stg4\\b.stg4_000 : it is a folder, not a file; copied as it is, the game cannot "
                          "read it\r\n"},
      {"stg4/old_ver/B.STG4_001", "default\\stg4\\old_ver\\B.STG4_001 : it is a folder, not a file; copied as it is, "
                                  "the game cannot read it\r\n"},
      {"database/Sound.dat", "default\\database\\Sound.dat : it is a folder, not a file; copied as it is, the game "
                             "cannot read it\r\n"},
      {"CommonPalette.cplt4", "default\\CommonPalette.cplt4 : it is a folder, not a file; copied as it is, the game "
                              "cannot read it\r\n"},
      {"stg4/old_ver", ""},
      {"stg4/notes.txt", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    ScopedWorkDir dir;
    ASSERT_EQ(ReportOpen("Report_Game.txt"), 1);
    dir.WriteFile("default/System.dat", "system");
    dir.WriteFile(std::string("default/") + c.folder + "/inner", "inner");
    ScriptedBoxes boxes({IDYES});
    std::string fault;
    EXPECT_EQ(PrepareDataFolder(nullptr, &fault), 1);
    EXPECT_EQ(fault, "");
    EXPECT_EQ(dir.ReadFile(std::string("data/") + c.folder + "/inner"), "inner");
    const std::string report = dir.ReadFile("Report_Game.txt");
    if (*c.line)
      EXPECT_NE(report.find(c.line), std::string::npos) << c.line << report;
    else
      EXPECT_EQ(report.find("not a file"), std::string::npos) << report;
  }
}

// A disk that fills during the copy names the file being written.
TEST_F(DataFolder, AFullDiskNamesTheFileBeingWritten) {
  MakeDefault();
  m_dir.WriteFile("default/System.dat", std::string(4096, 's'));
  ScriptedBoxes boxes({IDYES});
  std::string fault;
  {
    DiskFullAfter full(1024);
    EXPECT_EQ(PrepareDataFolder(nullptr, &fault), 0);
  }
  EXPECT_EQ(fault, "data\\System.dat : it cannot be written: File too large");
  EXPECT_FALSE(m_dir.Exists("data"));
  // A device that is full, as a disk is: the system's own words for it.
  ASSERT_TRUE(plat::CreateDirectory("probe"));
  ASSERT_EQ(::symlink("/dev/full", (m_dir.Path() + "/probe/System.dat").c_str()), 0);
  plat::COPYFAULT failed;
  EXPECT_FALSE(plat::CopyTree("default", "probe", &failed));
  EXPECT_EQ(failed.strFile, "System.dat");
  EXPECT_TRUE(failed.bWriting);
  EXPECT_EQ(failed.strWhy, "it cannot be written: No space left on device");
}

TEST_F(DataFolder, AFileNamedDataIsNotDeleted) {
  MakeDefault();
  m_dir.WriteFile("data", "the player's own file");
  ScriptedBoxes boxes({IDYES});
  EXPECT_EQ(PrepareDataFolder(nullptr), 0);
  EXPECT_EQ(m_dir.ReadFile("data"), "the player's own file");
}

TEST_F(DataFolder, WorkingFoldersAreMadeAndExistingOnesKept) {
  m_dir.WriteFile("data/System.dat", "system");
  m_dir.WriteFile("bmp/hbt/hbt0.dat", "table");
  CreateWorkFolders();
  for (const char* folder : WorkFolders) EXPECT_TRUE(plat::IsDirectory(folder)) << folder;
  EXPECT_STREQ(WorkFolders[0], "user_data");
  EXPECT_STREQ(WorkFolders[WORK_FOLDER_COUNT - 1], "bgm");
  EXPECT_EQ(m_dir.ReadFile("data/System.dat"), "system");
  EXPECT_EQ(m_dir.ReadFile("bmp/hbt/hbt0.dat"), "table");
  EXPECT_TRUE(plat::IsDirectory("user_data\\rpl4"));
  EXPECT_TRUE(plat::IsDirectory("data\\stg4\\old_ver"));
}
