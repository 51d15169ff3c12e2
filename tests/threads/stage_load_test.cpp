// LoadStage: the file it picks, its checks and their messages, the read on
// thLoad while the calling thread serves its messages, a quit message
// during the read, and the running stage left as it was by every failure.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "base/report_log.h"
#include "base/text_format.h"
#include "base/thread.h"
#include "platform/close_request.h"
#include "platform/host_path.h"
#include "platform/messages.h"
#include "records/common_palette.h"
#include "records/stage_bytes.h"
#include "records/stage_load.h"
#include "support/test_support.h"
#include "threads/wait_until.h"

using testsupport::ScopedWorkDir;
using testsupport::ScriptedBoxes;
using testsupport::Sjis;
using testsupport::WaitUntil;

namespace {

// "ステージファイル %s の読み込みに失敗しました！" and the others, by path.
std::string ReadFailed(const std::string& path) {
  return Sjis("ステージファイル ") + path + Sjis(" の読み込みに失敗しました！");
}
std::string Damaged(const std::string& path) {
  return Sjis("ステージファイル ") + path + Sjis(" が破損しています！");
}
std::string NoHero() { return Sjis("主人公が配置されていないのでプレイできません！"); }

// The bytes of a stage named `name`; with a hero unless told otherwise.
std::string StageBytes(const std::string& name, bool hero = true) {
  cEdStage s;
  s.m_strName = name;
  s.m_nWidth = 30;
  s.m_vText.resize(1);
  s.m_vText[0].m_strText = name + " text";
  cEdChara chara;
  chara.m_nGraphic = 3;
  chara.m_nOperator = hero ? 0 : 1;
  s.m_vPlacedChara.push_back(chara);
  cDataWriter w;
  s.Save(w);
  return w.Bytes();
}

// A file of the version with the given last word after it.
std::string Tailed(uint32_t version, uint32_t last) {
  std::string b(8, '\0');
  for (int i = 0; i < 4; ++i) {
    b[i] = static_cast<char>(version >> (8 * i));
    b[4 + i] = static_cast<char>(last >> (8 * i));
  }
  return b;
}

class StageLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ReportOpen("Report_Game.txt"), 1);
    plat::ResetCloseRequests();
    Stage.Reset();
    Stage.m_strName = "running";
    Stage.m_strPath = "data\\stg4\\running.stg4_000";
    StageCopy.Reset();
    StageCopy.m_strName = "running copy";
  }
  void TearDown() override {
    thLoad.Exit();
    // Fresh records: a load registers the fields of its file's version.
    Stage = cEdStage();
    StageCopy = cEdStage();
    DebugLogInit(0, "EC_Game.txt");
  }
  // The running stage and its copy as the set-up left them.
  void ExpectStageUntouched() {
    EXPECT_EQ(Stage.m_strName, "running");
    EXPECT_EQ(Stage.m_strPath, "data\\stg4\\running.stg4_000");
    EXPECT_EQ(StageCopy.m_strName, "running copy");
  }
  ScopedWorkDir m_dir;
};

}  // namespace

TEST_F(StageLoadTest, ANumberedNameLoadsItsNewestVersionIntoStageAndCopy) {
  m_dir.WriteFile("data/stg4/a.stg4_002", StageBytes("two"));
  m_dir.WriteFile("data/stg4/a.stg4_010", StageBytes("ten"));
  ScriptedBoxes boxes;
  ASSERT_EQ(LoadStage("data\\stg4\\a.stg", 1, &StageCopy), 1);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(Stage.m_strPath, "data\\stg4\\a.stg4_010");
  EXPECT_EQ(Stage.m_strName, "ten");
  EXPECT_EQ(Stage.m_bLoaded, 1);
  EXPECT_EQ(Stage.FindHero(), 0);
  EXPECT_FALSE(thLoad.HasThread());
  // The copy holds the settings and nothing placed.
  EXPECT_EQ(StageCopy.m_strName, "ten");
  EXPECT_EQ(StageCopy.m_nWidth, 30);
  EXPECT_EQ(StageCopy.m_nSpeedLevel, Stage.m_nSpeedLevel);
  ASSERT_EQ(StageCopy.m_vText.Size(), 1);
  EXPECT_EQ(StageCopy.m_vText[0].m_strText, "ten text");
  EXPECT_EQ(StageCopy.m_vBackground.Size(), Stage.m_vBackground.Size());
  EXPECT_EQ(StageCopy.m_RuleCharaShot.m_nTopMargin, 10);
  EXPECT_EQ(StageCopy.m_vRanked, Stage.m_vRanked);
  EXPECT_TRUE(StageCopy.m_vPlacedChara.empty());
  EXPECT_TRUE(StageCopy.m_vPlacedBlock.empty());
  EXPECT_TRUE(StageCopy.m_vPlacedItem.empty());
  EXPECT_TRUE(StageCopy.m_vPaletteBlock.empty());
  EXPECT_TRUE(StageCopy.m_vPaletteChara.empty());
  EXPECT_TRUE(StageCopy.m_vPaletteItem.empty());

  m_dir.WriteFile("data/stg4/b.stg4_000", StageBytes("zero"));
  ASSERT_EQ(LoadStage("data\\stg4\\b.stg4", 1, nullptr), 1);
  EXPECT_EQ(Stage.m_strName, "zero");
  EXPECT_EQ(StageCopy.m_strName, "ten") << "no target, no copy";
  EXPECT_EQ(plat::CloseRequestCount(), 0u);
}

TEST_F(StageLoadTest, ANameWithoutNumberedFilesFailsSilently) {
  m_dir.WriteFile("data/stg4/c.stg4", StageBytes("plain"));
  ScriptedBoxes boxes;
  EXPECT_EQ(LoadStage("data\\stg4\\c.stg4", 1, &StageCopy), 0);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(plat::CloseRequestCount(), 0u);
  ExpectStageUntouched();
}

// From version 174 the last word must be the trailer; a damaged file is
// not read at all and the program is asked to close.
TEST_F(StageLoadTest, TheTrailerDecidesWhetherTheFileIsRead) {
  struct Case {
    const char* what;
    std::string bytes;
    bool damaged;
    const char* fault;  // of the report line
  } cases[] = {
      {"a wrong last word", Tailed(174, 0x075BCD16), true, "it does not end in its trailer word"},
      {"a wrong last word, current version", Tailed(734, 0), true, "it does not end in its trailer word"},
      {"too short for the trailer", Tailed(734, 0).substr(0, 6), true, "it is too short to be a stage"},
      {"only the version word", Tailed(200, 0).substr(0, 4), true, "it is too short to be a stage"},
      {"shorter than the version word", std::string("\x01\x02", 2), true, "it is too short to be a stage"},
      {"version 173: not examined", Tailed(173, 0), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::ResetCloseRequests();
    ASSERT_EQ(ReportOpen("Report_Game.txt"), 1);
    m_dir.WriteFile("data/stg4/d.stg4", c.bytes);
    ScriptedBoxes boxes;
    EXPECT_EQ(LoadStage("data\\stg4\\d.stg4", 0, &StageCopy), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    if (c.damaged) {
      EXPECT_EQ(boxes.shown[0].text, Damaged("data\\stg4\\d.stg4"));
      EXPECT_EQ(plat::CloseRequestCount(), 1u);
      EXPECT_NE(m_dir.ReadFile("Report_Game.txt")
                    .find(std::string("data\\stg4\\d.stg4 : the stage file is damaged: ") + c.fault),
                std::string::npos);
    } else {
      EXPECT_EQ(boxes.shown[0].text, ReadFailed("data\\stg4\\d.stg4")) << "read, but cut short";
      EXPECT_EQ(plat::CloseRequestCount(), 0u);
    }
    EXPECT_EQ(boxes.shown[0].caption, Sjis("エラー"));
    ExpectStageUntouched();
  }
  EXPECT_EQ(CheckStageFile("data\\stg4\\missing.stg4"), 1) << "a file that does not open passes";
}

TEST_F(StageLoadTest, AnExactPathThatDoesNotExistReportsTheReadAndGoesOn) {
  ScriptedBoxes boxes;
  EXPECT_EQ(LoadStage("data\\stg4\\none.stg4_000", 0, &StageCopy), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, ReadFailed("data\\stg4\\none.stg4_000"));
  EXPECT_EQ(plat::CloseRequestCount(), 0u);
  EXPECT_FALSE(thLoad.HasThread());
  ExpectStageUntouched();
}

TEST_F(StageLoadTest, AStageWithoutHeroIsRefusedAndTheRunningStageStays) {
  m_dir.WriteFile("data/stg4/e.stg4_000", StageBytes("no hero", false));
  ScriptedBoxes boxes;
  EXPECT_EQ(LoadStage("data\\stg4\\e.stg4", 1, &StageCopy), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, NoHero());
  EXPECT_EQ(plat::CloseRequestCount(), 1u);
  ExpectStageUntouched();
}

TEST_F(StageLoadTest, AFileCutInsideItsListsIsAFailedRead) {
  std::string bytes = StageBytes("cut");
  // Keeps the trailer, so the check passes, but drops bytes before it.
  bytes.erase(bytes.size() - 40, 36);
  m_dir.WriteFile("data/stg4/f.stg4_000", bytes);
  ScriptedBoxes boxes;
  EXPECT_EQ(LoadStage("data\\stg4\\f.stg4", 1, &StageCopy), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, ReadFailed("data\\stg4\\f.stg4_000"));
  ExpectStageUntouched();
}

// A count or a text length that the rest of the file cannot hold ends the
// read as a cut file does; the report line names the list it was read in,
// the number and where, beside the read-failure box. A cut file is named
// with where it ends.
TEST_F(StageLoadTest, ACountTheFileCannotHoldIsNamedWithItsList) {
  constexpr uint32_t kHuge = 0x7FFFFFFF;
  // A stage by hand: its settings, five ranking switches, five rules, then
  // every list empty but the texts, which hold one text of `text` bytes.
  auto stage = [](const std::string& huge, uint32_t text, size_t& at) {
    Bytes b = stagefile::Segment(734, [](int) { return 0.0; });
    auto count = [&](const std::string& list, uint32_t n) {
      if (list == huge) at = b.s.size();
      b.u32(list == huge ? kHuge : n);
    };
    count("ranking switches", 5);
    for (int i = 0; i < 5; ++i) b.i32(1);
    for (int i = 0; i < 5; ++i) stagefile::Rule(b, 734, 1, 1, 1, 1, 10);
    for (const char* list : {"block palette", "character palette", "item palette", "placed blocks",
                             "placed characters", "placed items", "backgrounds"})
      count(list, 0);
    count("texts", 1);
    b.u32(0).u32(1);  // the text's segment: no numbers, one string
    if (text == kHuge) at = b.s.size();
    b.u32(text);
    if (text != kHuge) b.s.append(text, 'x');
    return b.u32(STAGE_FILE_TRAILER).s;
  };
  struct Case {
    std::string huge;  // the list whose count is huge; none: the text's length
    const char* words;  // "%zu": where the number lies
  } const cases[] = {
      {"ranking switches", "the count of its ranking switches, 2147483647 at byte %zu, is more than the file holds"},
      {"block palette", "the count of its block palette, 2147483647 at byte %zu, is more than the file holds"},
      {"character palette",
       "the count of its character palette, 2147483647 at byte %zu, is more than the file holds"},
      {"item palette", "the count of its item palette, 2147483647 at byte %zu, is more than the file holds"},
      {"placed blocks", "the count of its placed blocks, 2147483647 at byte %zu, is more than the file holds"},
      {"placed characters",
       "the count of its placed characters, 2147483647 at byte %zu, is more than the file holds"},
      {"placed items", "the count of its placed items, 2147483647 at byte %zu, is more than the file holds"},
      {"backgrounds", "the count of its backgrounds, 2147483647 at byte %zu, is more than the file holds"},
      {"texts", "the count of its texts, 2147483647 at byte %zu, is more than the file holds"},
      {"", "a text length 2147483647 at byte %zu in its texts is more than the file holds"},
  };
  size_t unused = 0;
  m_dir.WriteFile("data/stg4/whole.stg4_000", stage("none", 3, unused));
  ScriptedBoxes boxes;
  ASSERT_EQ(LoadStage("data\\stg4\\whole.stg4_000", 0, nullptr), 0) << "whole, but without a hero";
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, NoHero());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.huge);
    size_t at = 0;
    m_dir.WriteFile("data/stg4/g.stg4_000", stage(c.huge, c.huge.empty() ? kHuge : 3, at));
    ScriptedBoxes refused;
    EXPECT_EQ(LoadStage("data\\stg4\\g.stg4", 1, &StageCopy), 0);
    ASSERT_EQ(refused.shown.size(), 1u);
    EXPECT_EQ(refused.shown[0].text, ReadFailed("data\\stg4\\g.stg4_000"));
    const std::string line =
        "data\\stg4\\g.stg4_000 : the stage file is damaged: " + FormatText(c.words, at) + "\r\n";
    EXPECT_NE(m_dir.ReadFile("Report_Game.txt").find(line), std::string::npos)
        << line << m_dir.ReadFile("Report_Game.txt");
    ExpectStageUntouched();
  }
  // A file of version 173, whose last word nothing tests, cut in its settings.
  m_dir.WriteFile("data/stg4/g.stg4_000", stagefile::Segment(173, [](int) { return 0.0; }).s.substr(0, 100));
  ScriptedBoxes cut;
  EXPECT_EQ(LoadStage("data\\stg4\\g.stg4_000", 0, &StageCopy), 0);
  EXPECT_NE(m_dir.ReadFile("Report_Game.txt")
                .find("data\\stg4\\g.stg4_000 : the stage file is damaged: the file ends at byte 100 in its "
                      "settings\r\n"),
            std::string::npos)
      << m_dir.ReadFile("Report_Game.txt");
  EXPECT_EQ(plat::CloseRequestCount(), 1u) << "only the stage without a hero";
}

// The worker is held inside its read: the common palette's answer, which
// the placed block's inheritance asks for, waits on any thread but the
// caller's until the test lets it go. What happens meanwhile is certain.
std::atomic<int> g_held{0};
std::atomic<int> g_release{0};
std::thread::id g_caller;
PaletteSizeSource g_commonSizes = nullptr;

int HeldCommonSizes(int list) {
  if (std::this_thread::get_id() != g_caller) {
    g_held = 1;
    WaitUntil([] { return g_release.load() != 0; }, 20000);
  }
  return g_commonSizes(list);
}

class StageLoadWhileReading : public StageLoadTest {
 protected:
  void SetUp() override {
    StageLoadTest::SetUp();
    CommonPalette.m_vPaletteBlock.resize(2);
    cEdStage s;
    s.m_strName = "slow";
    cEdChara hero;
    hero.m_nGraphic = 1;
    hero.m_nOperator = 0;
    s.m_vPlacedChara.push_back(hero);
    cEdBlock block;
    block.m_nPaletteKind = PALETTEKIND_COMMON;
    block.m_nPaletteIndex = 1;
    s.m_vPlacedBlock.push_back(block);
    cDataWriter w;
    s.Save(w);
    m_dir.WriteFile("slow.stg4", w.Bytes());
    g_held = 0;
    g_release = 0;
    g_caller = std::this_thread::get_id();
    g_commonSizes = GetPaletteSizeSource(PALETTEKIND_COMMON);
    SetPaletteSizeSource(PALETTEKIND_COMMON, HeldCommonSizes);
  }
  void TearDown() override {
    g_release = 1;
    SetPaletteSizeSource(PALETTEKIND_COMMON, g_commonSizes);
    CommonPalette = cEdCommonPalette();
    StageLoadTest::TearDown();
  }
};

std::atomic<int> g_served{0};
std::atomic<int> g_servedWhileHeld{0};

TEST_F(StageLoadWhileReading, MessagesToTheCallingThreadAreServedDuringTheRead) {
  g_served = 0;
  g_servedWhileHeld = 0;
  plat::WindowHandle window = plat::CreateMessageWindow([](plat::WindowHandle, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
    if (message == WM_USER + 50) {
      g_servedWhileHeld = g_held.load() && !g_release.load() && thLoad.HasThread() ? 1 : 0;
      // A file of an old version read here meanwhile: its version is this
      // thread's, never the worker's.
      std::string old("\x3C\0\0\0\x05\0\0\0", 8);
      old.append(20, '\0');
      old.append("\x01\0\0\0", 4);
      cDataReader r(old);
      cEdBackground layer;
      layer.Load(r);
      ++g_served;
    }
    return 0;
  });
  std::thread helper([&] {
    WaitUntil([] { return g_held.load() != 0; });
    plat::Post(window, WM_USER + 50, 0, 0);
    WaitUntil([] { return g_served.load() > 0; });
    g_release = 1;
  });
  ScriptedBoxes boxes;
  int loaded = LoadStage("slow.stg4", 0, &StageCopy);
  helper.join();
  plat::DestroyMessageWindow(window);
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(g_served.load(), 1);
  EXPECT_EQ(g_servedWhileHeld.load(), 1);
  EXPECT_EQ(Stage.m_strName, "slow");
  ASSERT_EQ(Stage.m_vPlacedBlock.Size(), 1);
  EXPECT_EQ(Stage.m_vPlacedBlock[0].m_nPaletteIndex, 1);
  // No upgrade of an old file ran on the stage.
  EXPECT_EQ(Stage.m_bStartBanner2, 1);
  EXPECT_EQ(Stage.m_bBgmLoop, 0);
  EXPECT_EQ(Stage.m_nHitBoxColor, 0);
}

TEST_F(StageLoadWhileReading, AQuitDuringTheReadEndsTheWaitAndJoinsTheWorker) {
  m_dir.WriteFile("EC_Game.txt", "");
  DebugLogInit(1, "EC_Game.txt");
  const uint32_t caller = plat::CurrentThreadId();
  std::thread helper([&] {
    WaitUntil([] { return g_held.load() != 0; });
    plat::PostToThread(caller, WM_QUIT, 3, 0);
    // The caller has taken the quit and waits for the worker to end.
    WaitUntil([&] { return m_dir.ReadFile("EC_Game.txt").find("msg.message == WM_QUIT") != std::string::npos; });
    g_release = 1;
  });
  ScriptedBoxes boxes;
  int loaded = LoadStage("slow.stg4", 0, &StageCopy);
  helper.join();
  EXPECT_EQ(loaded, 0);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_FALSE(thLoad.HasThread()) << "the worker was joined";
  ExpectStageUntouched();
  // The quit is left for the caller's own loop.
  plat::Message msg;
  ASSERT_TRUE(plat::Peek(msg));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
}

// The trailer test and the load read the same bytes: the file is opened
// once (each open shows as an event of the system's file watch).
TEST_F(StageLoadTest, TheFileIsOpenedAndReadOnce) {
  ASSERT_TRUE(plat::CreateDirectory("data"));
  ASSERT_TRUE(plat::CreateDirectory("data\\stg4"));
  m_dir.WriteFile("data/stg4/p.stg4_000", StageBytes("once"));
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, (m_dir.Path() + "/data/stg4/p.stg4_000").c_str(), IN_OPEN), 0);
  ScriptedBoxes boxes;
  const int loaded = LoadStage("data\\stg4\\p.stg4_000", 0, &StageCopy);
  int opens = 0;
  alignas(inotify_event) char events[4096];
  for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
    for (char* at = events; at < events + n; at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
      if (reinterpret_cast<inotify_event*>(at)->mask & IN_OPEN) ++opens;
  ::close(watch);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(Stage.m_strName, "once");
  EXPECT_EQ(opens, 1);
  EXPECT_TRUE(boxes.shown.empty());
}

// A FIFO in place of a stage file is refused at once with the read-failure
// box, without waiting for a writer that never comes.
TEST_F(StageLoadTest, AFifoIsRefusedWithoutWaitingForAWriter) {
  ASSERT_TRUE(plat::CreateDirectory("data"));
  ASSERT_TRUE(plat::CreateDirectory("data\\stg4"));
  ASSERT_EQ(::mkfifo((m_dir.Path() + "/data/stg4/p.stg4_000").c_str(), 0600), 0);
  ScriptedBoxes boxes({plat::BOX_OK});
  EXPECT_EQ(LoadStage("data\\stg4\\p.stg4_000", 0, &StageCopy), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, ReadFailed("data\\stg4\\p.stg4_000"));
  ExpectStageUntouched();
}
