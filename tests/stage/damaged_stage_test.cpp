// A sample stage file whose map width was damaged on disk, started as free
// play starts it: the set-up ends with the damage box that names the file
// and its width, the program is asked to close once, and nothing crashes
// or claims that memory is short.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/host_path.h"
#include "platform/message_box.h"
#include "records/map_cell.h"
#include "stage/scene_stage.h"
#include "support/stage_runner.h"
#include "support/test_support.h"
#include "tools/sample/sample_stages.h"

using namespace testsupport;

namespace {

// The first stage of the sample with the 4 bytes at offset 8 (its width)
// replaced, little-endian.
void DamageWidth(const std::string& file, uint32_t width) {
  std::string bytes;
  ASSERT_TRUE(plat::ReadWholeFile(file, bytes));
  ASSERT_GT(bytes.size(), 12u);
  for (int i = 0; i < 4; ++i) bytes[8 + static_cast<size_t>(i)] = static_cast<char>(width >> (8 * i));
  ASSERT_TRUE(plat::WriteFileAtomic(file, bytes.data(), bytes.size()));
}

std::string ReportLog() {
  std::ifstream in("Report_Game.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(DamagedStage, AWidthNoMapHoldsEndsTheStartWithTheDamageBoxInsteadOfACrash) {
  struct Case {
    uint32_t width;
    const char* fault;
  } const cases[] = {
      {0x7FFFFFFF, "its width 2147483647, for which no row pitch fits"},
      {0x7FFFFFED, "its width 2147483629, for which no row pitch fits"},
      {0x7FFFFFEC, "its width 2147483628, for which no row pitch fits"},
      {0x40000000, "its width 1073741824, for which no row pitch fits"},
      {0xFFFFFFFF, "its width -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    StageRunner::Options options;
    options.project = StageRunner::Project::Sample;
    StageRunner run(options);
    const std::string file = SampleStageName(0) + "_000";
    DamageWidth(file, c.width);
    ASSERT_TRUE(run.LoadSampleStage(0));
    Game.m_nPlayCommand = GAMEMODE_FREE;
    run.Events().AllowCloseRequests(true);
    run.Events().ExpectBoxes({plat::BOX_OK});
    run.Enter();
    run.Frames(3);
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
