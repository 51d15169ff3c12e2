// Damaged files under the game: one row per file kind and kind of damage
// (cut short, a count or size made huge, bytes flipped, a FIFO or a link to
// /dev/zero in its place). Each row writes the sample project, damages one
// file and starts the game on the dummy drivers under a short script, as a
// player would start it. A damaged file of the project stops the start with
// a box and a report line naming it and exit code 1, or, for a stage, its
// set-up; a damaged file of the player's that the game writes is kept aside
// as <name>.damaged and the game goes on; a file the game can do without is
// named in the report log and the game goes on. No row crashes, hangs, draws
// a sanitizer report, or touches the player's other files.
//
// Each row is a test of its own, so the rows run side by side.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <map>
#include <ostream>
#include <string>

#include "records/data_file.h"
#include "records/ranking.h"
#include "records/save_data.h"
#include "road.h"
#include "support/sample_scripts.h"

using roads::ReadHostFile;
using testsupport::Tap;

namespace {

void WriteHostFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

enum class Damage { Cut, Huge, Flip, Fifo, LinkToZero };

// Cut: the first `at` bytes stay (0: half the file). Huge: the word at `at`
// becomes `word`. Flip: `span` bytes from `at` are inverted. Fifo and
// LinkToZero replace the file (Place).
std::string Damaged(std::string bytes, Damage damage, size_t at, size_t span, uint32_t word) {
  switch (damage) {
    case Damage::Cut: return bytes.substr(0, at ? at : bytes.size() / 2);
    case Damage::Huge: return bytes.replace(at, 4, Le32(word));
    case Damage::Flip:
      for (size_t i = at; i < at + span && i < bytes.size(); ++i) bytes[i] = static_cast<char>(~bytes[i]);
      return bytes;
    case Damage::Fifo:
    case Damage::LinkToZero: break;
  }
  return bytes;
}

// What is at a path, never read when it is no file (a FIFO would wait for
// a writer, /dev/zero never ends): a file's bytes, "<FIFO>", "<link to X>".
std::string Held(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return "<nothing>";
  if (S_ISFIFO(st.st_mode)) return "<FIFO>";
  if (S_ISLNK(st.st_mode)) return "<link to " + std::filesystem::read_symlink(path).string() + ">";
  return ReadHostFile(path);
}

// A FIFO or a link to /dev/zero in place of the file; what Held then says.
std::string Place(const std::string& path, Damage damage) {
  std::filesystem::remove(path);
  const int made = damage == Damage::Fifo ? ::mkfifo(path.c_str(), 0600) : ::symlink("/dev/zero", path.c_str());
  EXPECT_EQ(made, 0) << path;
  return Held(path);
}

// What the report log says the file is.
std::string Fault(Damage damage) {
  if (damage == Damage::Fifo) return "the file is damaged: it is a FIFO, not a file";
  if (damage == Damage::LinkToZero) return "the file is damaged: it is a device, not a file";
  return "the file is damaged or cut short";
}

// How a row ends.
enum class Ending {
  Stops,      // exit 1: the box and the report line name the file
  Refused,    // exit 0: the stage's set-up ends with the damage box, which
              // names the file, as the report line does; in well under a
              // second (a damaged size once took gigabytes and half a minute)
  KeptAside,  // exit 0: the file is now <name>.damaged, a report line says so
  Named,      // exit 0: a report line names the file, which stays as it is
};

enum class Script {
  Title,
  Stage,           // free play of the first stage
  SecondChallenge,  // free play of the second challenge stage
  Challenge,       // the challenge list, where its results and the first stage's ranking are read
  SlotList,        // continue: the list of the saved stories
  VolumeUp,        // the options: the sound-effect volume one up
  ModeDown,        // the options: the ranking registration mode one down
};

struct Row {
  const char* name;  // the test's name
  const char* file;  // under the game folder, '/' between folders
  Damage damage;
  size_t at, span;
  Ending ending;
  Script script = Script::Title;
  bool askBackEnd = false;  // System.ini leaves the back end to the start-up dialog
  uint32_t word = 0x7FFFFFFF;  // Huge: the word written
};

// The game reads the project's files from data\, which the first start
// copies from default\: damaging default\ damages what the start reads.
const Row kRows[] = {
    {"SystemDatCut", "default/System.dat", Damage::Cut, 0, 0, Ending::Stops},
    {"SystemDatFieldCountHuge", "default/System.dat", Damage::Huge, 4, 0, Ending::Stops},
    {"SystemDatFieldCountFlipped", "default/System.dat", Damage::Flip, 4, 1, Ending::Stops},
    {"WorldMapCut", "default/WorldMap.dat", Damage::Cut, 0, 0, Ending::Stops},
    {"WorldMapWidthHuge", "default/WorldMap.dat", Damage::Huge, 8, 0, Ending::Stops},
    {"WorldMapFieldCountFlipped", "default/WorldMap.dat", Damage::Flip, 4, 1, Ending::Stops},
    {"CommonPaletteCut", "default/CommonPalette.cplt4", Damage::Cut, 0, 0, Ending::Stops},
    {"CommonPaletteBlockCountHuge", "default/CommonPalette.cplt4", Damage::Huge, 12, 0, Ending::Stops},
    {"CommonPaletteFieldCountFlipped", "default/CommonPalette.cplt4", Damage::Flip, 4, 1, Ending::Stops},
    {"PaletteImageCut", "bmp/plt/Palette.bmp", Damage::Cut, 0, 0, Ending::Stops},
    {"PaletteImageWidthHuge", "bmp/plt/Palette.bmp", Damage::Huge, 18, 0, Ending::Stops},
    {"PaletteImageSignatureFlipped", "bmp/plt/Palette.bmp", Damage::Flip, 0, 2, Ending::Stops},
    {"OptionCut", "user_data/Option.dat", Damage::Cut, 0, 0, Ending::KeptAside},
    {"OptionFieldCountHuge", "user_data/Option.dat", Damage::Huge, 4, 0, Ending::KeptAside},
    {"OptionStringCountFlipped", "user_data/Option.dat", Damage::Flip, 24, 1, Ending::KeptAside},
    {"WindowCut", "user_data/Window.dat", Damage::Cut, 0, 0, Ending::KeptAside},
    {"WindowFieldCountHuge", "user_data/Window.dat", Damage::Huge, 4, 0, Ending::KeptAside},
    {"WindowStringCountFlipped", "user_data/Window.dat", Damage::Flip, 28, 1, Ending::KeptAside},
    {"BootCut", "user_data/Boot.dat", Damage::Cut, 0, 0, Ending::KeptAside, Script::Title, true},
    {"BootFieldCountHuge", "user_data/Boot.dat", Damage::Huge, 4, 0, Ending::KeptAside, Script::Title, true},
    {"BootStringCountFlipped", "user_data/Boot.dat", Damage::Flip, 16, 1, Ending::KeptAside, Script::Title, true},
    {"KeyConfigCut", "user_data/KeyConfig.dat", Damage::Cut, 0, 0, Ending::Named},
    {"KeyConfigKeyCountHuge", "user_data/KeyConfig.dat", Damage::Huge, 96, 0, Ending::Named},
    {"KeyConfigKeyCountFlipped", "user_data/KeyConfig.dat", Damage::Flip, 99, 1, Ending::Named},
    // The player's files are read only when they are regular files, to a
    // limit of their kind; the game writes Option.dat, never KeyConfig.dat.
    {"OptionFifo", "user_data/Option.dat", Damage::Fifo, 0, 0, Ending::KeptAside},
    {"OptionLinkToDevZero", "user_data/Option.dat", Damage::LinkToZero, 0, 0, Ending::KeptAside},
    {"KeyConfigFifo", "user_data/KeyConfig.dat", Damage::Fifo, 0, 0, Ending::Named},
    {"KeyConfigLinkToDevZero", "user_data/KeyConfig.dat", Damage::LinkToZero, 0, 0, Ending::Named},
    {"StoryFifo", "user_data/story/Story01.dat", Damage::Fifo, 0, 0, Ending::KeptAside, Script::SlotList},
    // A value of Option.dat out of its range, stepped on the options screen.
    {"OptionVolumeTheLargestInt", "user_data/Option.dat", Damage::Huge, 16, 0, Ending::Named, Script::VolumeUp},
    {"OptionModeTheLeastInt", "user_data/Option.dat", Damage::Huge, 20, 0, Ending::Named, Script::ModeDown, false,
     0x80000000},
    // Progress and rankings refused as damaged are kept beside before a save
    // would write over them.
    {"ChallengeCut", "user_data/challenge/Challenge.dat", Damage::Cut, 0, 0, Ending::KeptAside, Script::Challenge},
    {"ChallengeRankingCut", "user_data/challenge/c01.rkg", Damage::Cut, 0, 0, Ending::KeptAside,
     Script::Challenge},
    {"StoryCut", "user_data/story/Story01.dat", Damage::Cut, 0, 0, Ending::KeptAside, Script::SlotList},
    // A stage whose height its dots beside it do not give: byte 21 made 0xFF
    // (15 rows become 65,295), and the most rows 2^24 cells held at its width.
    {"StageHeightByteFlipped", "default/stg4/c02-1.stg4_000", Damage::Flip, 21, 1, Ending::Refused,
     Script::SecondChallenge},
    {"StageHeightHuge", "default/stg4/c02-1.stg4_000", Damage::Huge, 20, 0, Ending::Refused,
     Script::SecondChallenge, false, 131052},
    {"StageMusicCut", "bgm/Stage.ogg", Damage::Cut, 100, 0, Ending::Named, Script::Stage},
    {"StageMusicHeaderSizeHuge", "bgm/Stage.ogg", Damage::Huge, 40, 0, Ending::Named, Script::Stage},
    {"StageMusicCaptureFlipped", "bgm/Stage.ogg", Damage::Flip, 0, 4, Ending::Named, Script::Stage},
};

// Rows are named by their name in test output.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// The bytes a record saves.
std::string Saved(cRecord& record) {
  cDataWriter w;
  record.Save(w);
  return w.Bytes();
}

// The player's files before the start: the settings (Window.dat at (10, 20),
// Boot.dat choosing Direct3D without asking), keys, a saved story, the
// challenge results and the first challenge stage's ranking.
std::map<std::string, std::string> PlayerFiles() {
  std::string keys;
  for (int e = 0; e < 12; ++e) keys += Le32(8) + Le32(e < 4 ? 0x25 + e : 'Z' + e);
  keys += Le32(12) + Le32(1) + Le32(0);
  cSaveData progress;
  progress.Reset();
  progress.m_nTotalScore = 1234;
  cRanking ranking;
  ranking.Reset();
  ranking.m_vTables[0].Insert("xyz", 500);
  return {
      {"user_data/Option.dat", Le32(734) + Le32(4) + Le32(0) + Le32(1) + Le32(7) + Le32(0) + Le32(1) + Le32(4) +
                                   std::string("abc\0", 4)},
      {"user_data/Window.dat", Le32(734) + Le32(5) + Le32(10) + Le32(20) + Le32(640) + Le32(480) + Le32(0) + Le32(0)},
      {"user_data/Boot.dat", Le32(734) + Le32(2) + Le32(1) + Le32(1) + Le32(0)},
      {"user_data/KeyConfig.dat", keys},
      {"user_data/story/Story01.dat", Saved(progress)},
      {"user_data/challenge/Challenge.dat", Saved(progress)},
      {"user_data/challenge/c01.rkg", Saved(ranking)},
  };
}

std::string ScriptText(const Row& row) {
  // The start-up dialog, when it asks, is started with its default button.
  std::string s = row.askBackEnd ? "maybe type\n" : "";
  s += "expect 600 scene 0\nwait 5\n";
  const std::string options = "wait 25\n" + Tap("0x28", 5) + Tap("Z") + "expect 300 scene 5\nwait 5\n";
  switch (row.script) {
    case Script::Title: break;
    case Script::Stage:
      s += "wait 25\n" + Tap("0x28", 3) + Tap("Z") +  // free play
           "type s01-1.stg4_000\n"
           "expect 300 scene 4\n"
           "expect 600 stage play\n"
           "wait 10\n";
      break;
    case Script::SecondChallenge:
      s += "wait 25\n" + Tap("0x28", 3) + Tap("Z") + "type c02-1.stg4_000\nexpect 300 scene 4\nexpect 60 box\n";
      break;
    case Script::Challenge: s += "wait 25\n" + Tap("0x28", 2) + Tap("Z") + "expect 300 scene 3\nwait 10\n"; break;
    case Script::SlotList: s += "wait 25\n" + Tap("0x28") + Tap("Z") + "wait 10\n"; break;
    case Script::VolumeUp: s += options + Tap("0x28", 2) + Tap("Z") + Tap("0x26") + "wait 5\n"; break;
    case Script::ModeDown: s += options + Tap("0x28", 3) + Tap("Z") + Tap("0x28") + "wait 5\n"; break;
  }
  return s;
}

// The settings files, which the game goes on without.
bool IsSettings(const std::string& name) {
  for (const char* settings : {"Option.dat", "Window.dat", "Boot.dat"})
    if (name.size() >= std::strlen(settings) && name.compare(name.size() - std::strlen(settings), std::string::npos,
                                                            settings) == 0)
      return true;
  return false;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The path as the game names it: '\' between folders, data\ for default\.
std::string GameName(const Row& row) {
  std::string name = row.file;
  if (name.rfind("default/", 0) == 0) name.replace(0, 7, "data");
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

class DamagedFile : public ::testing::TestWithParam<Row> {};

}  // namespace

TEST_P(DamagedFile, EndsInOrderNamingTheFileAndKeepsThePlayersOtherFiles) {
  const Row& row = GetParam();
  roads::Road road(row.name);
  ASSERT_TRUE(road.Ok()) << road.Failure();
  const std::string& game = road.GameFolder();
  if (row.askBackEnd) {
    std::string ini = ReadHostFile(game + "/System.ini");
    ini.replace(ini.find("Direct3D=1"), 10, "Direct3D=2");
    WriteHostFile(game + "/System.ini", ini);
  }
  std::map<std::string, std::string> files = PlayerFiles();
  for (const auto& [file, bytes] : files) WriteHostFile(game + "/" + file, bytes);
  const std::string before = ReadHostFile(game + "/" + row.file);
  ASSERT_FALSE(before.empty()) << row.file;
  std::string damaged;
  if (row.damage == Damage::Fifo || row.damage == Damage::LinkToZero) {
    damaged = Place(game + "/" + row.file, row.damage);
  } else {
    damaged = Damaged(before, row.damage, row.at, row.span, row.word);
    WriteHostFile(game + "/" + row.file, damaged);
  }
  ASSERT_NE(damaged, before);

  road.Run("start", ScriptText(row));
  const std::string trace = road.Trace();
  const std::string report = road.GameFile("Report_Game.txt");
  const std::string stderrText = road.GameFile("stderr.txt");
  const std::string name = GameName(row);
  const std::string why = "trace:\n" + trace + "report:\n" + report + "stderr:\n" + stderrText;
  EXPECT_FALSE(Has(stderrText, "Sanitizer") || Has(stderrText, "runtime error")) << why;
  EXPECT_FALSE(Has(report, "err V[") || Has(report, "err L[")) << why;
  // Each ending names the file in a line that the other roads take for a fault.
  EXPECT_NE(road.ReportFaults(), "") << why;

  switch (row.ending) {
    case Ending::Stops:
      EXPECT_EQ(road.ExitCode(), 1) << why;
      EXPECT_FALSE(Has(trace, "scene 0")) << why;
      // The box and the report line both name the file.
      EXPECT_TRUE(Has(trace, "box " + name + " ")) << why;
      EXPECT_TRUE(Has(report, "\r\n" + name + " ")) << why;
      break;
    case Ending::Refused:
      EXPECT_EQ(road.ExitCode(), 0) << why;
      EXPECT_TRUE(Has(trace, "scene 4")) << why;
      EXPECT_FALSE(Has(trace, "stage play")) << why;
      // The trace shows the box's lines on one.
      EXPECT_TRUE(Has(trace, "box ステージファイル " + name + " が破損しています！ its height ")) << why;
      EXPECT_TRUE(Has(report, "\r\n" + name + " : the stage file is damaged: its height ")) << why;
      break;
    case Ending::KeptAside:
      EXPECT_EQ(road.ExitCode(), 0) << why;
      EXPECT_TRUE(Has(trace, "scene 0")) << why;
      // The settings go on with their defaults; the others are written anew
      // by their next save.
      EXPECT_TRUE(Has(report, name + " : " + Fault(row.damage) + "; not read, kept as " + name + ".damaged" +
                                  (IsSettings(name) ? ", the defaults are used\r\n" : "\r\n")))
          << why;
      EXPECT_EQ(Held(game + "/" + row.file + ".damaged"), damaged);
      files.erase(row.file);
      break;
    case Ending::Named:
      EXPECT_EQ(road.ExitCode(), 0) << why;
      EXPECT_TRUE(Has(trace, row.script == Script::Stage ? "stage play" : "scene 0")) << why;
      EXPECT_TRUE(Has(report, "\r\n" + name + " : ")) << why;
      EXPECT_EQ(Held(game + "/" + row.file), damaged);
      files.erase(row.file);
      break;
  }
  // The game saves its window's place as it closes; the start-up dialog,
  // when it asked, its choice. Nothing else of the player's changes.
  if (row.ending != Ending::Stops) files.erase("user_data/Window.dat");
  if (row.askBackEnd) files.erase("user_data/Boot.dat");
  for (const auto& [file, bytes] : files) EXPECT_EQ(ReadHostFile(game + "/" + file), bytes) << file;
}

INSTANTIATE_TEST_SUITE_P(Rows, DamagedFile, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });
