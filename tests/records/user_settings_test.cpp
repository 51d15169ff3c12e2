// Option.dat and Boot.dat, written out by hand from their layouts.
#include <gtest/gtest.h>

#include <string>

#include "base/text_format.h"
#include "records/path_table.h"
#include "records/user_file.h"
#include "records/user_settings.h"
#include "records/window_data.h"
#include "record_test_env.h"

using namespace std::string_literals;
using testsupport::Sjis;

namespace {

// Palette 0, music on, volume 10, mode 0, name "abc": 36 bytes.
const std::string kOptionAbc =
    "\xDE\x02\x00\x00"   // version 734
    "\x04\x00\x00\x00"   // 4 fields
    "\x00\x00\x00\x00"   // palette
    "\x01\x00\x00\x00"   // music on
    "\x0A\x00\x00\x00"   // volume step
    "\x00\x00\x00\x00"   // ranking mode
    "\x01\x00\x00\x00"   // 1 string
    "\x04\x00\x00\x00"   // length + 1
    "abc\x00"s;

// These are the expected values in the order ExpectOption checks them.
struct OptionValues {
  int palette, bgm, volume, mode;
  std::string name;
};

void ExpectOption(const cOptionData& o, const OptionValues& v) {
  EXPECT_EQ(o.m_nPalette, v.palette);
  EXPECT_EQ(o.m_bBgm, v.bgm);
  EXPECT_EQ(o.m_nSeVolume, v.volume);
  EXPECT_EQ(o.m_nRankingMode, v.mode);
  EXPECT_EQ(o.m_strRankingName, v.name);
}

// The fixture supplies m_dir, Report() and the global records that the tests below read.
class UserSettings : public RecordTest {};

}  // namespace

TEST_F(UserSettings, DefaultsOfAFreshInstallation) {
  // A fresh object and the program-wide OptionData agree: palette 0, music on, volume 7, mode 0,
  // name "aaa".
  ExpectOption(cOptionData(), {0, 1, 7, 0, "aaa"});
  ExpectOption(OptionData, {0, 1, 7, 0, "aaa"});
  EXPECT_EQ(cBootData().m_nDrawMode, 1);
  EXPECT_EQ(cBootData().m_bNoAsk, 0);
  EXPECT_EQ(BootData.m_nDrawMode, 1);
  EXPECT_EQ(BootData.m_bNoAsk, 0);

  // Nothing under user_data\: the loads fail and the defaults stay.
  cOptionData option;
  cBootData boot;
  // A missing file makes each load return 0 and leaves every member as constructed.
  EXPECT_EQ(option.LoadFromFile(PathTable[43]), 0);
  EXPECT_EQ(boot.LoadFromFile(PathTable[46]), 0);
  ExpectOption(option, {0, 1, 7, 0, "aaa"});
  EXPECT_EQ(boot.m_nDrawMode, 1);
}

TEST_F(UserSettings, OptionFilesLoadAndSaveBackByteForByte) {
  struct Case {
    const char* what;
    std::string file;
    OptionValues values;
  };
  // A file is 32 bytes of words plus the name and its NUL. "abc" gives 36, "Z" gives 34, and the
  // four name bytes give 37. An empty name is written as length word 1 with no bytes after it, so
  // that file is 32 bytes: 33 + 0 - 1.
  const Case cases[] = {
      {"the name abc", kOptionAbc, {0, 1, 10, 0, "abc"}},
      {"an empty name",
       "\xDE\x02\x00\x00" "\x04\x00\x00\x00" "\x17\x00\x00\x00" "\x00\x00\x00\x00"
       "\x00\x00\x00\x00" "\x03\x00\x00\x00" "\x01\x00\x00\x00" "\x01\x00\x00\x00"s,
       {23, 0, 0, 3, ""}},
      {"a name of one byte",
       "\xDE\x02\x00\x00" "\x04\x00\x00\x00" "\x05\x00\x00\x00" "\x01\x00\x00\x00"
       "\x07\x00\x00\x00" "\x01\x00\x00\x00" "\x01\x00\x00\x00" "\x02\x00\x00\x00" "Z\x00"s,
       {5, 1, 7, 1, "Z"}},
      {"a double-byte name",
       "\xDE\x02\x00\x00" "\x04\x00\x00\x00" "\x00\x00\x00\x00" "\x01\x00\x00\x00"
       "\x07\x00\x00\x00" "\x02\x00\x00\x00" "\x01\x00\x00\x00" "\x05\x00\x00\x00"
       "\x82\xA0\x82\xA2\x00"s,
       {0, 1, 7, 2, Sjis("あい")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_dir.WriteFile("user_data/Option.dat", c.file);
    cOptionData option;
    ASSERT_EQ(option.LoadFromFile(PathTable[43]), 1);
    ExpectOption(option, c.values);
    EXPECT_EQ(c.file.size(), 33 + c.values.name.size() - (c.values.name.empty() ? 1 : 0));

    // Removing the file first shows that SaveToFile wrote it anew and did not merely leave the old
    // bytes in place.
    std::remove("user_data/Option.dat");
    ASSERT_EQ(option.SaveToFile(PathTable[43]), 1);
    EXPECT_EQ(m_dir.ReadFile("user_data/Option.dat"), c.file);
  }
}

// The file holds two fields: draw mode 0 and do-not-ask 1, 20 bytes in all.
TEST_F(UserSettings, BootFileLoadsAndSavesBackByteForByte) {
  // DirectDraw chosen, do not ask again.
  const std::string file =
      "\xDE\x02\x00\x00" "\x02\x00\x00\x00" "\x00\x00\x00\x00" "\x01\x00\x00\x00"
      "\x00\x00\x00\x00"s;
  m_dir.WriteFile("user_data/Boot.dat", file);
  cBootData boot;
  ASSERT_EQ(boot.LoadFromFile(PathTable[46]), 1);
  EXPECT_EQ(boot.m_nDrawMode, 0);
  EXPECT_EQ(boot.m_bNoAsk, 1);
  std::remove("user_data/Boot.dat");
  ASSERT_EQ(boot.SaveToFile(PathTable[46]), 1);
  EXPECT_EQ(m_dir.ReadFile("user_data/Boot.dat"), file);
}

TEST_F(UserSettings, AnOlderVersionLoadsTheSameValues) {
  std::string file = kOptionAbc;
  // The little-endian version word becomes 55 (0x37) while the fields stay the same.
  file[0] = 0x37;  // version 55
  file[1] = 0x00;
  m_dir.WriteFile("user_data/Option.dat", file);
  cOptionData option;
  ASSERT_EQ(option.LoadFromFile(PathTable[43]), 1);
  ExpectOption(option, {0, 1, 10, 0, "abc"});
  ASSERT_EQ(option.SaveToFile(PathTable[43]), 1);
  // Saving writes the current version, so the bytes equal kOptionAbc again, not the file that was
  // read.
  EXPECT_EQ(m_dir.ReadFile("user_data/Option.dat"), kOptionAbc);
}

TEST_F(UserSettings, MoreFieldsThanOptionDataHasReportsAndStops) {
  // The count announces five fields where cOptionData has four.
  const std::string file =
      "\xDE\x02\x00\x00" "\x05\x00\x00\x00" "\x02\x00\x00\x00" "\x00\x00\x00\x00"
      "\x03\x00\x00\x00" "\x01\x00\x00\x00" "\x63\x00\x00\x00"
      "\x01\x00\x00\x00" "\x04\x00\x00\x00" "xyz\x00"s;
  m_dir.WriteFile("user_data/Option.dat", file);
  cOptionData option;
  ASSERT_EQ(option.LoadFromFile(PathTable[43]), 1);
  // The first four values are read before the loader stops. The fifth value and the "xyz" name are
  // never reached, so the name stays "aaa".
  ExpectOption(option, {2, 0, 3, 1, "aaa"});  // the fifth value and the name unread
  EXPECT_EQ(Report(), FormatText("err V[4] ( 4 , %d )\r\n", static_cast<int>(sizeof(FIELDDESC))));
  // The test expects exactly one close request alongside the report line.
  EXPECT_EQ(plat::CloseRequestCount(), 1u);
}

TEST_F(UserSettings, ACutOptionFileChangesOnlyWhatItHolds) {
  struct Case {
    size_t length;
    OptionValues values;  // loaded over 0x11111111, 2, 3, 4, "old"
  };
  // Only whole words take effect, except for a field block cut part-way. At 10 bytes the file
  // gives the palette's first two bytes, which are zero and are the low bytes in little-endian
  // order, so 0x11111111 becomes 0x11110000. From 24 bytes on all four fields are read, but the
  // name changes only once its NUL is present at 36.
  const Case cases[] = {
      {0, {0x11111111, 2, 3, 4, "old"}},
      {3, {0x11111111, 2, 3, 4, "old"}},   // no version word
      {4, {0x11111111, 2, 3, 4, "old"}},   // the version word alone
      {6, {0x11111111, 2, 3, 4, "old"}},   // half a field count
      {10, {0x11110000, 2, 3, 4, "old"}},  // half a block: its first two bytes
      {24, {0, 1, 10, 0, "old"}},          // every field, no string count
      {30, {0, 1, 10, 0, "old"}},          // half a length word
      {34, {0, 1, 10, 0, "old"}},          // two bytes of four
      {35, {0, 1, 10, 0, "old"}},          // the text without its NUL
      {36, {0, 1, 10, 0, "abc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    m_dir.WriteFile("user_data/Option.dat", kOptionAbc.substr(0, c.length));
    cOptionData option;
    option.m_nPalette = 0x11111111;
    option.m_bBgm = 2;
    option.m_nSeVolume = 3;
    option.m_nRankingMode = 4;
    option.m_strRankingName = "old";
    // Even a file cut to nothing returns 1 here, unlike a missing file.
    EXPECT_EQ(option.LoadFromFile(PathTable[43]), 1);
    ExpectOption(option, c.values);
  }
  // None of the cut lengths writes a report or asks the program to close.
  EXPECT_EQ(Report(), "");
  EXPECT_EQ(plat::CloseRequestCount(), 0u);
}

TEST_F(UserSettings, CarriageReturnsInTheName) {
  const std::string file =
      "\xDE\x02\x00\x00" "\x04\x00\x00\x00" "\x00\x00\x00\x00" "\x01\x00\x00\x00"
      "\x07\x00\x00\x00" "\x00\x00\x00\x00" "\x01\x00\x00\x00" "\x05\x00\x00\x00"
      "a\r\nb\x00"s;
  m_dir.WriteFile("user_data/Option.dat", file);
  struct Case {
    int strip;
    std::string name;
  };
  // bStripCR is read at load time: with 0 the name keeps "\r\n", and with 1 the carriage return is
  // dropped.
  for (const Case& c : {Case{0, "a\r\nb"}, Case{1, "a\nb"}}) {
    SCOPED_TRACE(c.strip);
    bStripCR = c.strip;
    cOptionData option;
    ASSERT_EQ(option.LoadFromFile(PathTable[43]), 1);
    EXPECT_EQ(option.m_strRankingName, c.name);
  }

  // Saving keeps every byte; StripCR removes the carriage returns in memory.
  bStripCR = 1;
  cOptionData option;
  option.m_strRankingName = "a\r\nb";
  // SaveToFile writes the name exactly as it is held, carriage return included, whatever bStripCR
  // says.
  ASSERT_EQ(option.SaveToFile("copy.dat"), 1);
  EXPECT_EQ(m_dir.ReadFile("copy.dat"), file);
  option.StripCR();
  EXPECT_EQ(option.m_strRankingName, "a\nb");
}

// Start-up reads the settings files this program writes strictly: a damaged
// one is kept aside under a name nothing has, never read and never lost, and
// the defaults stay for the program to save as it always does.
TEST_F(UserSettings, ADamagedSettingsFileIsKeptAsideAndTheDefaultsStay) {
  // bytes is taken by value, so each call changes a copy and leaves the source file intact.
  auto with = [](std::string bytes, size_t at, const std::string& word) { return bytes.replace(at, 4, word); };
  const std::string window = "\xDE\x02\x00\x00" "\x05\x00\x00\x00" "\x0A\x00\x00\x00" "\x14\x00\x00\x00"
                             "\x80\x02\x00\x00" "\xE0\x01\x00\x00" "\x00\x00\x00\x00" "\x00\x00\x00\x00"s;
  const std::string boot = "\xDE\x02\x00\x00" "\x02\x00\x00\x00" "\x00\x00\x00\x00" "\x01\x00\x00\x00"
                           "\x00\x00\x00\x00"s;
  std::string flipped = kOptionAbc;
  // Bytes 24 to 27 hold the string count 1. Inverting them turns it into a huge count.
  for (size_t i = 24; i < 28; ++i) flipped[i] = static_cast<char>(~flipped[i]);  // the string count
  struct Case {
    const char* what;
    const char* file;    // under user_data/
    std::string bytes;   // none when empty
    std::string earlier;  // an earlier start's <file>.damaged, when not empty
    int result;
    const char* keptAs;  // under user_data/; null when the file stays where it is
  };
  // Result 1 means a whole file was read, 0 a missing file, and -1 a damaged one. A damaged file
  // is renamed to keptAs, and if a .damaged copy already exists, the new copy goes to .damaged2.
  const Case cases[] = {
      {"whole", "Option.dat", kOptionAbc, "", 1, nullptr},
      {"missing", "Option.dat", "", "", 0, nullptr},
      {"cut short", "Option.dat", kOptionAbc.substr(0, 30), "", -1, "Option.dat.damaged"},
      {"no version word", "Option.dat", "\xDE\x02"s, "", -1, "Option.dat.damaged"},
      {"its field count made huge", "Option.dat", with(kOptionAbc, 4, "\xFF\xFF\xFF\xFF"), "", -1,
       "Option.dat.damaged"},
      {"its name's length made huge", "Option.dat", with(kOptionAbc, 28, "\xFF\xFF\xFF\x7F"), "", -1,
       "Option.dat.damaged"},
      {"bytes flipped", "Option.dat", flipped, "", -1, "Option.dat.damaged"},
      {"an earlier damaged copy stays", "Option.dat", kOptionAbc.substr(0, 30), "earlier", -1,
       "Option.dat.damaged2"},
      {"Window.dat whole", "Window.dat", window, "", 1, nullptr},
      {"Window.dat cut short", "Window.dat", window.substr(0, 20), "", -1, "Window.dat.damaged"},
      {"Window.dat with a string", "Window.dat", with(window, 28, "\x01\x00\x00\x00"), "", -1,
       "Window.dat.damaged"},
      {"Boot.dat whole", "Boot.dat", boot, "", 1, nullptr},
      {"Boot.dat with a field more", "Boot.dat", with(boot, 4, "\x03\x00\x00\x00"), "", -1, "Boot.dat.damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case works in a fresh directory, so no file or report from one case reaches the next.
    testsupport::ScopedWorkDir dir;
    ASSERT_EQ(ReportOpen("Report_Game.txt"), 1);
    const std::string file = std::string("user_data/") + c.file;
    if (!c.bytes.empty()) dir.WriteFile(file, c.bytes);
    if (!c.earlier.empty()) dir.WriteFile(file + ".damaged", c.earlier);
    const std::string path = std::string("user_data\\") + c.file;
    cOptionData option;
    cWindowData place;
    cBootData boot;
    // The first letter of the file name picks the record that LoadSettingsRecord reads into.
    cRecord& record = c.file[0] == 'O' ? static_cast<cRecord&>(option)
                      : c.file[0] == 'W' ? static_cast<cRecord&>(place)
                                         : static_cast<cRecord&>(boot);
    EXPECT_EQ(LoadSettingsRecord(record, path), c.result);
    // Unlike the load of too many fields above, a damaged file here does not ask the program to
    // close.
    EXPECT_EQ(plat::CloseRequestCount(), 0u);
    const std::string report = dir.ReadFile("Report_Game.txt");
    if (!c.keptAs) {
      EXPECT_EQ(report, "");
      EXPECT_EQ(dir.ReadFile(file), c.bytes);
      // What a whole file holds was read.
      if (c.result == 1) {
        EXPECT_EQ(option.m_strRankingName, c.file[0] == 'O' ? "abc" : "aaa");
        EXPECT_EQ(place.nX, c.file[0] == 'W' ? 10 : 0);
        EXPECT_EQ(boot.m_nDrawMode, c.file[0] == 'B' ? 0 : 1);
      }
      continue;
    }
    // Kept whole under its new name; an earlier copy untouched.
    EXPECT_FALSE(dir.Exists(file));
    EXPECT_EQ(dir.ReadFile(std::string("user_data/") + c.keptAs), c.bytes);
    if (!c.earlier.empty()) {
      EXPECT_EQ(dir.ReadFile(file + ".damaged"), c.earlier);
    }
    // Each damaged file writes exactly one report line, naming both its old path and its new name.
    EXPECT_EQ(report, path + " : the file is damaged or cut short; not read, kept as user_data\\" + c.keptAs +
                          ", the defaults are used\r\n");
  }
  // The loads went to records of their own: the program's stay as they were.
  ExpectOption(OptionData, {0, 1, 7, 0, "aaa"});
}
