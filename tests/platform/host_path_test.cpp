#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "platform/host_path.h"
#include "platform/text_encoding.h"
#include "support/held_back.h"
#include "support/test_stall.h"
#include "support/test_support.h"

using testsupport::ScopedWorkDir;
using testsupport::Sjis;

TEST(SplitPath, SeparatorsButNotTrailBytes) {
  bool absolute = false;
  auto parts = plat::SplitPath("\\data\\\x95\x5C\\x.dat", &absolute);
  EXPECT_TRUE(absolute);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[1], "\x95\x5C");

  parts = plat::SplitPath("a/b\\\\c", &absolute);
  EXPECT_FALSE(absolute);
  EXPECT_EQ(parts, (std::vector<std::string>{"a", "b", "c"}));

  plat::SplitPath("C:\\x", &absolute);
  EXPECT_TRUE(absolute);
}

TEST(HostPath, MatchesFoldersAndFilesWithoutRegardToCase) {
  ScopedWorkDir dir;
  dir.WriteFile("bmp/title.bmp", "img");
  dir.WriteFile("Data/Stg4/Stage.stg4_000", "stage");

  EXPECT_EQ(plat::HostPath("bmp\\Title.BMP"), "bmp/title.bmp");
  EXPECT_EQ(plat::HostPath("BMP\\TITLE.bmp"), "bmp/title.bmp");
  EXPECT_EQ(plat::HostPath("data\\stg4\\stage.STG4_000"), "Data/Stg4/Stage.stg4_000");
  EXPECT_TRUE(plat::PathExists("bmp\\Title.BMP"));
  EXPECT_TRUE(plat::IsDirectory("DATA\\stg4"));
  EXPECT_FALSE(plat::IsDirectory("bmp\\title.bmp"));
  // A missing file keeps its own name, so it can be created.
  EXPECT_EQ(plat::HostPath("bmp\\New.bmp"), "bmp/New.bmp");
  EXPECT_EQ(plat::HostPath("missing\\Sub\\f"), "missing/Sub/f");

  FILE* f = plat::OpenFile("BMP\\TITLE.BMP", "rb");
  ASSERT_NE(f, nullptr);
  char buf[4] = {};
  EXPECT_EQ(fread(buf, 1, 3, f), 3u);
  fclose(f);
  EXPECT_STREQ(buf, "img");
}

TEST(HostPath, OfNamesThatDifferOnlyInCaseTakesTheFirstInByteOrder) {
  ScopedWorkDir dir;
  // Made from the first in byte order to the last: a file system that lists
  // a folder newest first, or in an order of its own, would offer another
  // name first. Only "ABC" itself is missing.
  const char* const names[] = {"ABc", "AbC", "Abc", "aBC", "aBc", "abC", "abc"};
  for (const char* name : names) dir.WriteFile(std::string("f/") + name + "/x", name);

  EXPECT_EQ(plat::HostPath("f\\ABC\\x"), "f/ABc/x");
  FILE* f = plat::OpenFile("F\\ABC\\X", "rb");
  ASSERT_NE(f, nullptr);
  char buf[4] = {};
  EXPECT_EQ(fread(buf, 1, 3, f), 3u);
  fclose(f);
  EXPECT_STREQ(buf, "ABc");
}

TEST(HostPath, JapaneseNamesAndTrailByteFolders) {
  ScopedWorkDir dir;
  // "表示" (0x95 0x5C 0x8E 0xA6) has 0x5C as a trail byte; on disk in UTF-8.
  dir.WriteFile("表示/ステージ.stg4", "x");
  std::string sjisPath = Sjis("表示") + "\\" + Sjis("ステージ") + ".stg4";
  ASSERT_EQ(sjisPath.substr(0, 2), "\x95\x5C");
  EXPECT_EQ(plat::HostPath(sjisPath), "表示/ステージ.stg4");
  EXPECT_TRUE(plat::PathExists(sjisPath));

  auto names = plat::ListDirectory(Sjis("表示"));
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], Sjis("ステージ") + ".stg4");
}

TEST(HostPath, AbsolutePathsStartAtTheRoot) {
  ScopedWorkDir dir;
  dir.WriteFile("a.txt", "1");
  std::string abs = plat::CurrentDirectory() + "\\A.TXT";
  EXPECT_EQ(plat::HostPath(abs), dir.Path() + "/a.txt");
}

TEST(HostPath, ARelativePathFromAFolderOfTheCallersMatchesThereAndAbsoluteOnesIgnoreIt) {
  ScopedWorkDir dir;
  dir.WriteFile("Data/Stg4/Stage.stg4_000", "stage");
  dir.WriteFile("top.txt", "1");
  const std::string base = dir.Path() + "/Data";
  EXPECT_EQ(plat::HostPathFrom(base, "stg4\\STAGE.stg4_000"), base + "/Stg4/Stage.stg4_000");
  EXPECT_EQ(plat::HostPathFrom(base, "stg4\\new.stg4_001"), base + "/Stg4/new.stg4_001");
  EXPECT_EQ(plat::HostPathFrom(base, "..\\TOP.TXT"), base + "/../top.txt");
  EXPECT_EQ(plat::HostPathFrom(base, plat::CurrentDirectory() + "\\TOP.txt"), dir.Path() + "/top.txt");
  EXPECT_EQ(plat::HostPathFrom(base, std::string(plat::WORKDIR_ROOT) + "\\top.TXT"), dir.Path() + "/top.txt");
}

TEST(WriteFileAtomic, ReplacesWholeOrNotAtAll) {
  ScopedWorkDir dir;
  dir.WriteFile("user_data/Option.dat", "old");
  EXPECT_TRUE(plat::WriteFileAtomic("user_data\\Option.dat", "new bytes", 9));
  EXPECT_EQ(dir.ReadFile("user_data/Option.dat"), "new bytes");
  // The folder does not exist: nothing is written and the call says so.
  EXPECT_FALSE(plat::WriteFileAtomic("nofolder\\x.dat", "x", 1));
  EXPECT_FALSE(dir.Exists("nofolder"));
  // No temporary file is left beside the target.
  EXPECT_EQ(plat::ListDirectory("user_data").size(), 1u);
}

TEST(TextEncoding, RoundTripsAndMarksBadBytes) {
  bool ok = false;
  EXPECT_EQ(plat::Cp932ToUtf8(Sjis("エラー"), &ok), "エラー");
  EXPECT_TRUE(ok);
  EXPECT_EQ(Sjis("エラー"), "\x83\x47\x83\x89\x81\x5B");
  // A lone lead byte at the end does not decode; it is marked, not dropped silently.
  EXPECT_EQ(plat::Cp932ToUtf8("a\x82", &ok), "a\xEF\xBF\xBD");
  EXPECT_FALSE(ok);
  // Characters of the Windows table that plain Shift-JIS lacks ("①", "～").
  EXPECT_EQ(plat::Cp932ToUtf8("\x87\x40"), "①");
  EXPECT_EQ(plat::Utf8ToCp932("～"), "\x81\x60");
  EXPECT_EQ(plat::Cp932ToUtf32("A\x82\xA0"), U"Aあ");
}

TEST(TextEncoding, OneHandlePerDirectionAndThreadWithNothingCarriedOver) {
  // A fresh thread: it opens its own handles, once each.
  std::thread([] {
    EXPECT_EQ(plat::ConversionHandlesOpened(), 0u);
    for (int i = 0; i < 50; ++i) {
      // A text that ends inside a double-byte character, then a whole one:
      // the cut lead byte must not join the next text.
      EXPECT_EQ(plat::Cp932ToUtf8("a\x82"), "a\xEF\xBF\xBD");
      EXPECT_EQ(plat::Cp932ToUtf8("\xB1" + Sjis("エラー")), "ｱエラー");  // not 0x82 0xB1, "こ"
      EXPECT_EQ(plat::Utf8ToCp932("é"), "?");
      EXPECT_EQ(plat::Utf8ToCp932("ゲーム"), Sjis("ゲーム"));
      EXPECT_EQ(plat::Cp932ToUtf32("A\x82\xA0"), U"Aあ");
    }
    EXPECT_EQ(plat::ConversionHandlesOpened(), 3u);
  }).join();
}

TEST(RenameNoReplace, MovesAFileOnlyToANameNothingHas) {
  ScopedWorkDir dir;
  dir.WriteFile("user_data/Option.dat", "damaged");
  dir.WriteFile("user_data/OPTION.DAT.OLD", "older");
  // Taken, also under another case: both files stay as they were.
  EXPECT_FALSE(plat::RenameNoReplace("user_data\\Option.dat", "user_data\\Option.dat.old"));
  EXPECT_EQ(dir.ReadFile("user_data/Option.dat"), "damaged");
  EXPECT_EQ(dir.ReadFile("user_data/OPTION.DAT.OLD"), "older");
  // A folder of that name is taken too.
  dir.WriteFile("user_data/Option.dat.dir/x", "");
  EXPECT_FALSE(plat::RenameNoReplace("user_data\\Option.dat", "user_data\\Option.dat.dir"));
  EXPECT_TRUE(plat::RenameNoReplace("user_data\\option.dat", "user_data\\Option.dat.damaged"));
  EXPECT_FALSE(dir.Exists("user_data/Option.dat"));
  EXPECT_EQ(dir.ReadFile("user_data/Option.dat.damaged"), "damaged");
  // Nothing to move.
  EXPECT_FALSE(plat::RenameNoReplace("user_data\\Option.dat", "user_data\\Option.dat.new"));
  EXPECT_FALSE(dir.Exists("user_data/Option.dat.new"));
}

// What is not a regular file is never opened for reading: a FIFO without a
// writer would wait for ever, a device such as /dev/zero never ends. A
// bounded read takes no more than its limit and says in words what stopped
// it; nothing there at all is told apart from what cannot be read.
TEST(ReadFileBounded, OnlyARegularFileUpToItsLimitIsRead) {
  ScopedWorkDir dir;
  dir.WriteFile("whole.dat", "0123456789");
  dir.WriteFile("folder/inner", "x");
  const std::string at = dir.Path() + "/";
  ASSERT_EQ(::mkfifo((at + "fifo.dat").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", (at + "zero.dat").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", (at + "dangling.dat").c_str()), 0);
  ASSERT_EQ(::symlink("loop.dat", (at + "loop.dat").c_str()), 0);
  ASSERT_EQ(::symlink("whole.dat", (at + "link.dat").c_str()), 0);
  struct Case {
    const char* path;
    size_t limit;
    plat::FileRead result;
    const char* why;    // "" when read
    const char* bytes;  // what was read
  } const cases[] = {
      {"whole.dat", 10, plat::FileRead::kRead, "", "0123456789"},
      {"whole.dat", SIZE_MAX, plat::FileRead::kRead, "", "0123456789"},
      {"link.dat", 64, plat::FileRead::kRead, "", "0123456789"},
      {"whole.dat", 9, plat::FileRead::kTooLarge, "larger than 9 bytes", ""},
      {"missing.dat", 64, plat::FileRead::kMissing, "", ""},
      {"nofolder\\missing.dat", 64, plat::FileRead::kMissing, "", ""},
      {"fifo.dat", 64, plat::FileRead::kNotAFile, "a FIFO", ""},
      {"zero.dat", 64, plat::FileRead::kNotAFile, "a device", ""},
      {"folder", 64, plat::FileRead::kNotAFile, "a folder", ""},
      {"dangling.dat", 64, plat::FileRead::kUnreadable, "a link to nothing", ""},
      {"loop.dat", 64, plat::FileRead::kUnreadable, "Too many levels of symbolic links", ""},
      {"whole.dat\\below", 64, plat::FileRead::kUnreadable, "Not a directory", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string out = "old";
    std::string why = "old";
    const testsupport::HeldBack held;  // less what a busy machine kept it waiting
    testsupport::Stall("bounded-read");
    EXPECT_EQ(plat::ReadFileBounded(c.path, c.limit, out, &why), c.result);
    EXPECT_LT(held.Elapsed(), std::chrono::seconds(1));
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(out, c.bytes);
    // OpenFile for reading takes what a bounded read takes, and writes as before.
    FILE* f = plat::OpenFile(c.path, "rb");
    EXPECT_EQ(f != nullptr, c.result == plat::FileRead::kRead || c.result == plat::FileRead::kTooLarge);
    if (f) std::fclose(f);
    std::string whole;
    EXPECT_EQ(plat::ReadWholeFile(c.path, whole), f != nullptr);
  }
  FILE* w = plat::OpenFile("new.dat", "wb");
  ASSERT_NE(w, nullptr);
  std::fclose(w);
  EXPECT_TRUE(dir.Exists("new.dat"));
}
