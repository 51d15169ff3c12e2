// Damaged files under the game: one row per file kind and kind of damage
// (cut short, a count or size made huge, bytes flipped). Each row writes the
// sample project, damages one file and starts the game on the dummy drivers
// under a short script, as a player would start it. A damaged file of the
// project stops the start with a box and a report line naming it and exit
// code 1; a damaged settings file is kept aside as <name>.damaged and the
// game goes on; a file the game can do without is named in the report log
// and the game goes on. No row crashes, hangs, draws a sanitizer report, or
// touches the player's other files.
//
// Each row is a test of its own, so the rows run side by side.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>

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

enum class Damage { Cut, Huge, Flip };

// Cut: the first `at` bytes stay (0: half the file). Huge: the word at `at`
// becomes 0x7FFFFFFF. Flip: `span` bytes from `at` are inverted.
std::string Damaged(std::string bytes, Damage damage, size_t at, size_t span) {
  switch (damage) {
    case Damage::Cut: return bytes.substr(0, at ? at : bytes.size() / 2);
    case Damage::Huge: return bytes.replace(at, 4, Le32(0x7FFFFFFF));
    case Damage::Flip:
      for (size_t i = at; i < at + span && i < bytes.size(); ++i) bytes[i] = static_cast<char>(~bytes[i]);
      return bytes;
  }
  return bytes;
}

// How a row ends.
enum class Ending {
  Stops,     // exit 1: the box and the report line name the file
  KeptAside,  // exit 0: the file is now <name>.damaged, a report line says so
  Named,     // exit 0: a report line names the file, which stays as it is
};

enum class Script { Title, Stage };

struct Row {
  const char* name;  // the test's name
  const char* file;  // under the game folder, '/' between folders
  Damage damage;
  size_t at, span;
  Ending ending;
  Script script = Script::Title;
  bool askBackEnd = false;  // System.ini leaves the back end to the start-up dialog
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
    {"StageMusicCut", "bgm/Stage.ogg", Damage::Cut, 100, 0, Ending::Named, Script::Stage},
    {"StageMusicHeaderSizeHuge", "bgm/Stage.ogg", Damage::Huge, 40, 0, Ending::Named, Script::Stage},
    {"StageMusicCaptureFlipped", "bgm/Stage.ogg", Damage::Flip, 0, 4, Ending::Named, Script::Stage},
};

// Rows are named by their name in test output.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// The player's files before the start: the settings (Window.dat at (10, 20),
// Boot.dat choosing Direct3D without asking), keys and a saved story.
std::map<std::string, std::string> PlayerFiles() {
  std::string keys;
  for (int e = 0; e < 12; ++e) keys += Le32(8) + Le32(e < 4 ? 0x25 + e : 'Z' + e);
  keys += Le32(12) + Le32(1) + Le32(0);
  return {
      {"user_data/Option.dat", Le32(734) + Le32(4) + Le32(0) + Le32(1) + Le32(7) + Le32(0) + Le32(1) + Le32(4) +
                                   std::string("abc\0", 4)},
      {"user_data/Window.dat", Le32(734) + Le32(5) + Le32(10) + Le32(20) + Le32(640) + Le32(480) + Le32(0) + Le32(0)},
      {"user_data/Boot.dat", Le32(734) + Le32(2) + Le32(1) + Le32(1) + Le32(0)},
      {"user_data/KeyConfig.dat", keys},
      {"user_data/story/Story01.dat", "a saved story the start never reads"},
  };
}

std::string ScriptText(const Row& row) {
  // The start-up dialog, when it asks, is started with its default button.
  std::string s = row.askBackEnd ? "maybe type\n" : "";
  s += "expect 600 scene 0\nwait 5\n";
  if (row.script == Script::Stage)
    s += "wait 25\n" + Tap("0x28", 3) + Tap("Z") +  // free play
         "type s01-1.stg4_000\n"
         "expect 300 scene 4\n"
         "expect 600 stage play\n"
         "wait 10\n";
  return s;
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
  const std::string damaged = Damaged(before, row.damage, row.at, row.span);
  ASSERT_NE(damaged, before);
  WriteHostFile(game + "/" + row.file, damaged);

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
    case Ending::KeptAside:
      EXPECT_EQ(road.ExitCode(), 0) << why;
      EXPECT_TRUE(Has(trace, "scene 0")) << why;
      EXPECT_TRUE(Has(report, name + " : the file is damaged or cut short; not read, kept as " + name +
                                      ".damaged, the defaults are used"))
          << why;
      EXPECT_EQ(ReadHostFile(game + "/" + row.file + ".damaged"), damaged);
      files.erase(row.file);
      break;
    case Ending::Named:
      EXPECT_EQ(road.ExitCode(), 0) << why;
      EXPECT_TRUE(Has(trace, row.script == Script::Stage ? "stage play" : "scene 0")) << why;
      EXPECT_TRUE(Has(report, "\r\n" + name + " : ")) << why;
      EXPECT_EQ(ReadHostFile(game + "/" + row.file), damaged);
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
