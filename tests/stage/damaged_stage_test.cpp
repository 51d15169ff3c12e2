// A sample stage file whose map width or height was damaged on disk, started
// as free play starts it: the set-up ends with the damage box that names the
// file and the field, the program is asked to close once, and nothing
// crashes, claims that memory is short or takes long.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/report_log.h"
#include "game/game.h"
#include "platform/host_path.h"
#include "platform/message_box.h"
#include "records/map_cell.h"
#include "stage/scene_stage.h"
#include "support/held_back.h"
#include "support/stage_runner.h"
#include "support/test_stall.h"
#include "support/test_support.h"
#include "tools/sample/sample_stages.h"

using namespace testsupport;

namespace {

// A stage file with the 4 bytes at `offset` replaced, little-endian: 8 is
// its width, 20 its height.
void DamageWord(const std::string& file, size_t offset, uint32_t word) {
  std::string bytes;
  ASSERT_TRUE(plat::ReadWholeFile(file, bytes));
  ASSERT_GT(bytes.size(), offset + 4);
  for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(word >> (8 * i));
  ASSERT_TRUE(plat::WriteFileAtomic(file, bytes.data(), bytes.size()));
}

std::string ReportLog() {
  std::ifstream in("Report_Game.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// The width of the first stage made one that no map holds; the height of
// the second challenge stage (60 cells wide, 15 high) made 65,295 by one
// byte, or the most rows that 2^24 cells held at that width: those once
// took gigabytes and half a minute. Its height in dots, stored beside it,
// says 15, and the set-up of each start refuses it within a second.
TEST(DamagedStage, ADamagedSizeEndsTheStartWithTheDamageBoxWithinASecond) {
  constexpr int kSecondChallenge = SAMPLE_STORY_STAGES + 1;
  constexpr size_t kWidth = 8, kHeight = 20;  // offsets in the file
  struct Case {
    int stage;
    size_t offset;
    uint32_t word;
    const char* fault;
  } const cases[] = {
      {0, kWidth, 0x7FFFFFFF, "its width 2147483647, for which no row pitch fits"},
      {0, kWidth, 0x7FFFFFED, "its width 2147483629, for which no row pitch fits"},
      {0, kWidth, 0x7FFFFFEC, "its width 2147483628, for which no row pitch fits"},
      {0, kWidth, 0x40000000, "its width 1073741824, for which no row pitch fits"},
      {0, kWidth, 0xFFFFFFFF, "its width -1"},
      {kSecondChallenge, kHeight, 0xFF0F, "its height 65295 against its height in dots 480 (15 cells)"},  // byte 21
      {kSecondChallenge, kHeight, 131052, "its height 131052 against its height in dots 480 (15 cells)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    StageRunner::Options options;
    options.project = StageRunner::Project::Sample;
    StageRunner run(options);
    const std::string file = SampleStageName(c.stage) + "_000";
    DamageWord(file, c.offset, c.word);
    ASSERT_TRUE(run.LoadSampleStage(c.stage));
    Game.m_nPlayCommand = GAMEMODE_FREE;
    run.Events().AllowCloseRequests(true);
    run.Events().ExpectBoxes({plat::BOX_OK});
    // Timed from the set-up's first line, in the first frame after the
    // images are loaded: it finds the damage and answers. In place of the
    // event log's tap, whose lines the test does not read.
    testsupport::HeldBack held;  // less what a busy machine kept it waiting
    SetDebugLogTap([&held](const std::string& line) {
      if (line != "In SetStage") return;
      held.Restart();
      Stall("damaged-stage");
    });
    run.Enter();
    run.Frames(3);
    EXPECT_LT(std::chrono::duration<double>(held.Elapsed()).count(), 1.0);
    EXPECT_EQ(run.Events().Texts(EventKind::Box),
              std::vector<std::string>{Sjis("ステージファイル ") + file + Sjis(" が破損しています！") + "\n" +
                                       c.fault});
    EXPECT_NE(ReportLog().find(file + " : the stage file is damaged: " + c.fault), std::string::npos);
    EXPECT_EQ(run.Events().Texts(EventKind::Close).size(), 1u);
    ASSERT_NE(run.Scene(), nullptr);
    EXPECT_EQ(run.Scene()->m_bFailed, 1);
    EXPECT_TRUE(MapCell.empty());
  }
}
