// The requests of the other threads to the main window, sent from a worker
// thread as the game sends them: the name-entry dialog with the game threads
// held, the stage and replay files with their done flags and results, sound
// effects and music. The dialogs, the stage start and the replay files are
// a recording stand-in.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "app/request_services.h"
#include "app/win_main.h"
#include "base/boxes.h"
#include "base/report_log.h"
#include "base/thread.h"
#include "media/bgm.h"
#include "media/dd_layer.h"
#include "media/sound_effect.h"
#include "media/wave_bytes.h"
#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/close_request.h"
#include "platform/mixer.h"
#include "platform/presenter.h"
#include "platform/shared_library.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "records/database.h"
#include "records/system.h"
#include "records/system_ini.h"
#include "support/program_globals.h"
#include "support/test_support.h"
#include "threads/wait_until.h"

using testsupport::PumpUntil;
using testsupport::PutBackProgramGlobals;
using testsupport::ScopedWorkDir;
using testsupport::ScriptedBoxes;
using testsupport::Sjis;
using testsupport::WaitUntil;

namespace {

// Notes what the main window asked for (main thread only) and answers as told.
class Recorder : public cRequestServices {
 public:
  // Runs `during` where the dialog would be open, on the main thread, so a test can sample the
  // game threads and the pointer at that moment. It returns dialogOpens as the dialog's outcome.
  bool RunNameDialog() override {
    calls.push_back("name dialog");
    if (during) during();
    return dialogOpens;
  }
  bool OpenFile(plat::WindowHandle owner, char path[REQUEST_PATH_SIZE], const char* folder, const char* title,
                const char* filterText, const char* filterPatterns, const char* defaultExt) override {
    // Joins folder, title, filter text, patterns and default extension with " | ". It appends " |
    // other owner" only when the owner is not hWndMain, so the expected lines also prove that the
    // main window owns the dialog.
    calls.push_back(std::string("open ") + folder + " | " + title + " | " + filterText + " | " + filterPatterns +
                    " | " + defaultExt + (owner == hWndMain.load() ? "" : " | other owner"));
    // With chosen false the dialog counts as cancelled and path is left untouched.
    if (!chosen) return false;
    std::snprintf(path, REQUEST_PATH_SIZE, "%s", chosenPath.c_str());
    return true;
  }
  // Like LoadReplay and SaveReplay, this answers `ok`; the failure rows set it to false.
  bool StartFromStageFile(const char* path, int testPlay) override {
    calls.push_back(std::string("start ") + path + " " + std::to_string(testPlay));
    return ok;
  }
  bool LoadReplay(const char* path) override {
    calls.push_back(std::string("load replay ") + path);
    return ok;
  }
  bool ChooseReplayFileName(char path[REQUEST_PATH_SIZE]) override {
    calls.push_back("choose replay name");
    if (!chosen) return false;
    std::snprintf(path, REQUEST_PATH_SIZE, "%s", chosenPath.c_str());
    return true;
  }
  bool SaveReplay(int previous, const char* path) override {
    calls.push_back("save replay " + std::to_string(previous) + " " + path);
    return ok;
  }
  // The stage music number is only recorded. The loop flag is always 0, which the stage music row
  // sees as "0 loop 0".
  void SetStageBgm(int32_t number) override { calls.push_back("stage music " + std::to_string(number)); }
  int32_t StageBgmLoop() override { return 0; }

  std::vector<std::string> calls;
  std::function<void()> during;
  // Defaults: the dialog opens, a file is chosen and every service succeeds. Each case turns off
  // what it needs.
  bool dialogOpens = true, chosen = true, ok = true;
  // The path every chooser hands back. The stage rows expect it in "start ..." and "load replay
  // ...", and the replay-save cases replace it.
  std::string chosenPath = "data\\stg4\\a.stg4_734";
};

class MainWindowRequests : public ::testing::Test {
 protected:
  // The report is opened first because tests read Report_Game.txt. An empty EC_Game.txt backs the
  // debug log. Close requests and bQuit are cleared before the window system starts and the main
  // window is created, and the recorder is installed last.
  void SetUp() override {
    ASSERT_EQ(ReportOpen("Report_Game.txt"), 1);
    m_dir.WriteFile("EC_Game.txt", "");
    DebugLogInit(1, "EC_Game.txt");
    plat::ResetCloseRequests();
    bQuit = 0;
    ASSERT_TRUE(plat::StartWindowSystem());
    ASSERT_TRUE(MainWindow.Create());
    SetRequestServices(&m_recorder);
  }
  // Undoes SetUp in reverse. The services go first, then the game threads are told to exit before
  // the window is destroyed, leftover messages are drained, and the window system is stopped
  // before the program globals are put back.
  void TearDown() override {
    SetRequestServices(nullptr);
    SystemIni.nEnglish = 0;
    for (cThread* th : {&thGame, &thPause, &thRanking, &thLoad}) th->Exit();
    if (hWndMain.load()) plat::DestroyAppWindow(hWndMain.load());
    plat::Message msg;
    while (plat::Peek(msg)) {
    }
    plat::StopWindowSystem();
    DebugLogInit(0, "EC_Game.txt");
    PutBackProgramGlobals();  // the close flag, the full-screen display's mode and pointer
  }
  // Sends a request from a worker thread and serves it; true when the
  // requester saw its done flag set.
  bool Request(uint32_t message, uintptr_t wParam, std::atomic<int>* done) {
    // -1 while the requester has not finished. With a done flag, 1 or 0 is what SendRequest
    // returned; a plain Send counts as 1 once it returns.
    std::atomic<int> answer{-1};
    plat::Thread requester;
    // The request must come from another thread: Send and SendRequest wait for the main window,
    // which serves them only while PumpUntil pumps on this thread.
    EXPECT_TRUE(requester.Start([&] {
      if (done) {
        answer = SendRequest(message, wParam, 0, *done) ? 1 : 0;
      } else {
        plat::Send(hWndMain.load(), message, wParam, 0);
        answer = 1;
      }
      return 0u;
    }));
    EXPECT_TRUE(PumpUntil([&] { return answer.load() != -1; }));
    requester.Join(kInfinite);
    return answer.load() == 1;
  }
  // Passed to Join to wait with no time limit.
  static constexpr uint32_t kInfinite = 0xFFFFFFFF;

  ScopedWorkDir m_dir;
  ScriptedBoxes m_boxes;
  Recorder m_recorder;
};

// Counts while it runs; each loop passes a safe point.
std::atomic<int> g_counts[3];
// The body of the pause, ranking and load threads. Each pass peeks one message, ends on WM_QUIT,
// otherwise counts and sleeps 1 ms. A count that stops moving shows the thread is held.
unsigned CountingLoop(void* counter) {
  auto* count = static_cast<std::atomic<int>*>(counter);
  for (;;) {
    plat::Message msg;
    if (plat::Peek(msg) && msg.message == WM_QUIT) return 0;
    ++*count;
    plat::Sleep(1);
  }
}

std::vector<int> Counts() { return {g_counts[0].load(), g_counts[1].load(), g_counts[2].load()}; }

}  // namespace

TEST_F(MainWindowRequests, NameEntryHoldsTheGameThreadsInDialogModeUntilTheDialogCloses) {
  // A full-screen display, where dialog mode shows the pointer for the dialog.
  ASSERT_TRUE(DDInit(0, plat::WindowHandle{}, 640, 480, 32, 0, 0, 1, 60, 0, nullptr, nullptr, 0, 0));
  // Zeroed before the threads start, so the first wait below sees each thread's own progress.
  for (auto& c : g_counts) c = 0;
  ASSERT_TRUE(thPause.Start(CountingLoop, &g_counts[0]));
  ASSERT_TRUE(thRanking.Start(CountingLoop, &g_counts[1]));
  ASSERT_TRUE(thLoad.Start(CountingLoop, &g_counts[2]));
  // Each thread has counted at least once, so a stall seen later comes from the dialog hold and
  // not from a slow start.
  ASSERT_TRUE(WaitUntil([] { return g_counts[0] > 0 && g_counts[1] > 0 && g_counts[2] > 0; }));
  bool held = false, pointerShown = false;
  // Counts that do not change over 30 ms mean all three threads were held. ShowCursor(true)
  // returns the display count, and 1 or more means the pointer shows. The matching
  // ShowCursor(false) takes back the count just added.
  m_recorder.during = [&] {
    const std::vector<int> before = Counts();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    held = Counts() == before;
    pointerShown = plat::ShowCursor(true) >= 1;
    plat::ShowCursor(false);
  };
  // The ranking entry asks from the game thread.
  static std::atomic<int> answer{-1};
  answer = -1;
  ASSERT_TRUE(thGame.Start([](void*) -> unsigned {
    answer = SendRequest(WM_GAME_NAMEENTRY, 0, 0, bNameDone) ? 1 : 0;
    return 0;
  }, nullptr));
  ASSERT_TRUE(PumpUntil([] { return answer.load() != -1; }));

  EXPECT_EQ(answer.load(), 1);
  EXPECT_EQ(m_recorder.calls, std::vector<std::string>{"name dialog"});
  EXPECT_TRUE(held) << "no game thread ran while the dialog was open";
  EXPECT_TRUE(pointerShown) << "the dialog shows over the full-screen display";
  // Same probe as in the dialog, now expecting the pointer hidden again, followed by the balancing
  // ShowCursor(false).
  EXPECT_LT(plat::ShowCursor(true), 1) << "full screen again: the pointer is hidden";
  plat::ShowCursor(false);
  const std::vector<int> after = Counts();
  // Each thread must count past its value taken after the dialog, proving the hold was released.
  EXPECT_TRUE(WaitUntil([&] { return Counts()[0] > after[0] && Counts()[1] > after[1] && Counts()[2] > after[2]; }))
      << "the threads run on";
  EXPECT_TRUE(m_boxes.shown.empty());
  EXPECT_EQ(plat::CloseRequestCount(), 0u);
  DDRelease();
}

// Even when the dialog cannot open, bNameDone is set, so the game thread is not left waiting. The
// failure shows one message box and requests one close.
TEST_F(MainWindowRequests, ANameDialogThatCannotOpenStillSetsItsFlag) {
  m_recorder.dialogOpens = false;
  EXPECT_TRUE(Request(WM_GAME_NAMEENTRY, 0, &bNameDone));
  ASSERT_EQ(m_boxes.shown.size(), 1u);
  EXPECT_EQ(m_boxes.shown[0].text, Sjis("メモリが不足しています！"));
  EXPECT_EQ(plat::CloseRequestCount(), 1u);
  EXPECT_EQ(bNameDone.load(), 1);
}

TEST_F(MainWindowRequests, OpeningAStageOrAReplaySetsTheResultAndTheFlag) {
  struct Case {
    const char* what;
    uint32_t message;
    bool chosen, ok;
    int result;
    unsigned closes;
    std::vector<std::string> calls;
  } cases[] = {
      {"stage started", WM_GAME_OPENSTAGE, true, true, 1, 0,
       {Sjis("open data\\stg4\\ | ステージファイルの読み込み | StageFile ( *.stg4_*;*.rpl4_* ) | *.stg4_*;*.rpl4_* | "
             "stg4_*;rpl4_*"),
        "start data\\stg4\\a.stg4_734 0"}},
      {"stage cancelled", WM_GAME_OPENSTAGE, false, true, 0, 0,
       {Sjis("open data\\stg4\\ | ステージファイルの読み込み | StageFile ( *.stg4_*;*.rpl4_* ) | *.stg4_*;*.rpl4_* | "
             "stg4_*;rpl4_*")}},
      {"stage that cannot start closes the program", WM_GAME_OPENSTAGE, true, false, 1, 1,
       {Sjis("open data\\stg4\\ | ステージファイルの読み込み | StageFile ( *.stg4_*;*.rpl4_* ) | *.stg4_*;*.rpl4_* | "
             "stg4_*;rpl4_*"),
        "start data\\stg4\\a.stg4_734 0"}},
      {"replay loaded", WM_GAME_OPENREPLAY, true, true, 1, 0,
       {Sjis("open user_data\\rpl4 | リプレイファイルの読み込み | ReplayFile ( *.rpl4_* ) | *.rpl4_* | rpl4_*"),
        "load replay data\\stg4\\a.stg4_734"}},
      {"replay cancelled", WM_GAME_OPENREPLAY, false, true, 0, 0,
       {Sjis("open user_data\\rpl4 | リプレイファイルの読み込み | ReplayFile ( *.rpl4_* ) | *.rpl4_* | rpl4_*")}},
      {"a refused replay leaves the title and the program as they were", WM_GAME_OPENREPLAY, true, false, 0, 0,
       {Sjis("open user_data\\rpl4 | リプレイファイルの読み込み | ReplayFile ( *.rpl4_* ) | *.rpl4_* | rpl4_*"),
        "load replay data\\stg4\\a.stg4_734"}},
  };
  // Recorder, close requests and FileDlgResult are reset per case, so each result and call list
  // belongs to that case alone.
  for (const Case& c : cases) {
    m_recorder.calls.clear();
    m_recorder.chosen = c.chosen;
    m_recorder.ok = c.ok;
    plat::ResetCloseRequests();
    FileDlgResult = -1;
    // FileDlgDone is set whether the file was chosen, cancelled or failed to start.
    EXPECT_TRUE(Request(c.message, 0, &FileDlgDone)) << c.what << ": the requester is told in every case";
    EXPECT_EQ(FileDlgResult.load(), c.result) << c.what;
    EXPECT_EQ(plat::CloseRequestCount(), c.closes) << c.what;
    EXPECT_EQ(m_recorder.calls, c.calls) << c.what;
    // A failed stage start destroys the main window. Once hWndMain is cleared, bQuit is cleared
    // and a new window is made so later cases still have one to send to.
    if (c.closes) {
      EXPECT_TRUE(PumpUntil([] { return !hWndMain.load(); })) << c.what << ": the program ends";
      bQuit = 0;
      ASSERT_TRUE(MainWindow.Create());
    }
  }
  EXPECT_TRUE(m_boxes.shown.empty());
}

TEST_F(MainWindowRequests, TheFileDialogsTitlesInEnglish) {
  SystemIni.nEnglish = 1;
  // No file is chosen, so only the two open calls are recorded and their titles can be read.
  m_recorder.chosen = false;
  Request(WM_GAME_OPENSTAGE, 0, &FileDlgDone);
  Request(WM_GAME_OPENREPLAY, 0, &FileDlgDone);
  ASSERT_EQ(m_recorder.calls.size(), 2u);
  EXPECT_NE(m_recorder.calls[0].find(" | Load stage file | "), std::string::npos) << m_recorder.calls[0];
  EXPECT_NE(m_recorder.calls[1].find(" | Load replay file | "), std::string::npos) << m_recorder.calls[1];
}

namespace {

// Adds a sound bank to the main-window fixture: a 1000-byte, 8-bit, mono, 22050 Hz wave is loaded
// into slots 1, 3, 4 and 19 of 20. The audio device is in its pulled-by-hand test mode between
// DS_Init and DS_Release.
class SoundRequests : public MainWindowRequests {
 protected:
  void SetUp() override {
    MainWindowRequests::SetUp();
    m_dir.WriteFile("wave/a.wav", wavebytes::Riff(wavebytes::Pcm(1, 22050, 8) +
                                                  wavebytes::Chunk("data", std::string(1000, '\xC8'))));
    plat::SetAudioTestMode(plat::AudioTestMode::kPulledByHand);
    ASSERT_TRUE(DS_Init(plat::WindowHandle{}, 22050, 8, 1));
    SeBank.assign(20, SEDATA{});
    for (int slot : {1, 3, 4, 19}) ASSERT_TRUE(DS_LoadSound(&SeBank[slot], "wave\\a.wav", 1, 0));
  }
  void TearDown() override {
    // Every slot is freed, loaded or not, before the bank is cleared and the sound system
    // released.
    for (SEDATA& e : SeBank) DS_FreeSound(&e);
    SeBank.clear();
    DS_Release();
    plat::SetAudioTestMode(plat::AudioTestMode::kOff);
    MainWindowRequests::TearDown();
  }
  // The slots that play, and none after.
  std::vector<int> Playing() {
    std::vector<int> out;
    for (int i = 0; i < SeBank.Size(); ++i)
      if (SeBank[i].lpBuffers && SeBank[i].lpBuffers[0]->IsPlaying()) out.push_back(i);
    for (SEDATA& e : SeBank)
      if (e.lpBuffers) e.lpBuffers[0]->Stop();
    return out;
  }
};

}  // namespace

// `which` travels as wParam and reaches SaveReplay as its first argument. A failed save shows one
// box, plays slot 3 and writes the same text to the report. The program keeps its window and no
// close is requested.
TEST_F(SoundRequests, SavingAReplaySetsTheResultAndAFailureLosesNothingElse) {
  struct Case {
    const char* what;
    uintptr_t which;
    bool chosen, ok;
    int result;
    std::vector<std::string> calls;
    std::vector<int> sounds;
  } cases[] = {
      {"this attempt", 0, true, true, 1, {"choose replay name", "save replay 0 user_data\\rpl4\\a.rpl4_734"}, {}},
      {"the attempt before", 1, true, true, 1, {"choose replay name", "save replay 1 user_data\\rpl4\\a.rpl4_734"}, {}},
      {"cancelled", 0, false, true, 0, {"choose replay name"}, {}},
      {"not written: a box and the failure sound", 1, true, false, 0,
       {"choose replay name", "save replay 1 user_data\\rpl4\\a.rpl4_734"}, {3}},
  };
  m_recorder.chosenPath = "user_data\\rpl4\\a.rpl4_734";
  for (const Case& c : cases) {
    m_recorder.calls.clear();
    m_recorder.chosen = c.chosen;
    m_recorder.ok = c.ok;
    m_boxes.shown.clear();
    FileDlgResult = -1;
    EXPECT_TRUE(Request(WM_GAME_SAVEREPLAY, c.which, &FileDlgDone)) << c.what;
    EXPECT_EQ(FileDlgResult.load(), c.result) << c.what;
    EXPECT_EQ(m_recorder.calls, c.calls) << c.what;
    EXPECT_EQ(Playing(), c.sounds) << c.what;
    EXPECT_EQ(m_boxes.shown.size(), c.ok ? 0u : 1u) << c.what;
  }
  // Each case clears the boxes, so the one left is from the last, failing case.
  EXPECT_EQ(m_boxes.shown[0].text, Sjis("user_data\\rpl4\\a.rpl4_734 の保存に失敗！"));
  EXPECT_NE(m_dir.ReadFile("Report_Game.txt").find(Sjis("user_data\\rpl4\\a.rpl4_734 の保存に失敗！")),
            std::string::npos);
  EXPECT_EQ(plat::CloseRequestCount(), 0u) << "the program plays on";
  EXPECT_TRUE(hWndMain.load());
}

// Each request runs on its own thread and must already be playing when it returns. PlaySe(4) plays
// slot 4, PlayUserSe(3) plays slot 19, and PlayUserSe(0) plays nothing.
TEST_F(SoundRequests, SoundEffectsPlayBeforeTheRequesterGoesOn) {
  struct Case {
    const char* what;
    std::function<void()> request;
    std::vector<int> sounds;
  } cases[] = {
      {"system sound 4", [] { PlaySe(4); }, {4}},
      {"Sound.dat record 3 lies in slot 19", [] { PlayUserSe(3); }, {19}},
      {"Sound.dat record 0 plays nothing", [] { PlayUserSe(0); }, {}},
  };
  for (const Case& c : cases) {
    // Starts as {-1}, so a requester that never reached the check fails the comparison.
    std::vector<int> seenByRequester{-1};
    plat::Thread requester;
    ASSERT_TRUE(requester.Start([&] {
      c.request();
      // Already playing when the request returns.
      seenByRequester.clear();
      for (int i = 0; i < SeBank.Size(); ++i)
        if (SeBank[i].lpBuffers && SeBank[i].lpBuffers[0]->IsPlaying()) seenByRequester.push_back(i);
      return 0u;
    }));
    // Join(0) serves as the pump's stop condition: the main thread pumps until the requester has
    // ended.
    ASSERT_TRUE(PumpUntil([&] { return requester.Join(0); }));
    EXPECT_EQ(seenByRequester, c.sounds) << c.what;
    EXPECT_EQ(Playing(), c.sounds) << c.what;
  }
  // A slot the bank does not have is reported and closes the program.
  Request(WM_GAME_PLAYSE, 40, nullptr);
  EXPECT_EQ(plat::CloseRequestCount(), 1u);
  EXPECT_NE(m_dir.ReadFile("Report_Game.txt").find("err V[40] ( 20 , "), std::string::npos);
}

// The main thread looks at the window system's events between waits of its
// own, which a request ends at once on any video driver (these tests run
// on the headless one). Were a request served only at the next look, the
// twenty sounds below, each asked once the pump is back in its wait, would
// wait some five seconds in all with the looks a quarter second apart.
TEST_F(SoundRequests, ARequestWakesTheMainThreadsWaitAtOnce) {
  // Looks at the window system 250 ms apart. Twenty requests served only at those looks would wait
  // about 20 × 250 ms = 5 s, against the 1 s limit below.
  plat::SetEventPollInterval(250);
  constexpr int kSounds = 20;
  const uint32_t mainThread = plat::CurrentThreadId();
  std::atomic<int64_t> waitedUs{0};
  plat::Thread requester;
  ASSERT_TRUE(requester.Start([&] {
    for (int i = 0; i < kSounds; ++i) {
      // The 2 ms pause lets the pump return to its wait before each request.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      const auto asked = std::chrono::steady_clock::now();
      PlaySe(4);
      waitedUs += std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - asked)
                      .count();
    }
    // WM_QUIT posted to the main thread ends RunMessagePump after the last sound.
    plat::PostToThread(mainThread, WM_QUIT, 0, 0);
    return 0u;
  }));
  RunMessagePump();
  ASSERT_TRUE(requester.Join(kInfinite));
  EXPECT_LT(waitedUs.load(), 1'000'000) << "the sounds waited for the pump's looks at the window system";
  // All twenty requests played slot 4, so it is the only slot playing.
  EXPECT_EQ(Playing(), std::vector<int>{4});
}

namespace {

// The recording OGG plug-in's log: the same library, opened once more by the
// test so that it stays loaded across the music manager's Init and UnInit.
class VoxCalls {
 public:
  // If the library or its RecordingVoxLog symbol cannot be found, m_log stays null and Take
  // returns no lines.
  VoxCalls() {
    m_lib.Open(RECORDING_VOX_FILE);
    m_log = reinterpret_cast<const char* (*)()>(m_lib.Symbol("RecordingVoxLog"));
  }
  // Splits the plug-in's log into lines. The tests read it after each step and expect only that
  // step's lines.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    std::istringstream in(m_log ? m_log() : "");
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

 private:
  plat::SharedLibrary m_lib;
  const char* (*m_log)() = nullptr;
};

// Saves the screen-music lists and the music records, and sets kinds 0..3 to records 2, 0, 1, 2
// with loop flags 1, 1, 0, 0. Record 0 has no file, and records 1 and 2 point to files written
// here. TearDown puts back what was saved.
class MusicRequests : public MainWindowRequests {
 protected:
  void SetUp() override {
    MainWindowRequests::SetUp();
    m_screenBgm = SystemData.m_vScreenBgm;
    m_screenLoop = SystemData.m_vScreenBgmLoop;
    m_bgm = Database.m_vBgm;
    SystemData.m_vScreenBgm = cVector<int32_t>{2, 0, 1, 2};
    SystemData.m_vScreenBgmLoop = cVector<uint8_t>{1, 1, 0, 0};
    Database.m_vBgm.assign(3, cEdBgm());
    Database.m_vBgm[1].m_strFile = "bgm\\one.ogg";
    Database.m_vBgm[2].m_strFile = "bgm\\two.ogg";
    m_dir.WriteFile("bgm/one.ogg", "x");
    m_dir.WriteFile("bgm/two.ogg", "x");
    for (int i = 0; i < 5; ++i) {
      std::strcpy(m_ogg[i], "bgm\\Title.ogg");
      std::strcpy(m_midi[i], "bgm\\Title.mid");
    }
    // Set before Bgm.Init so the manager loads the recording plug-in. The Take right after Init
    // drops Init's own lines.
    SetVoxLibraryPath(RECORDING_VOX_FILE);
    ASSERT_EQ(Bgm.Init(1, m_ogg, m_midi, 5), 1);
    m_vox.Take();
  }
  void TearDown() override {
    Bgm.UnInit();
    // A look with every object gone numbers the next test's objects from 0
    // again: the plug-in stays loaded between tests.
    m_vox.Take();
    SetVoxLibraryPath("");
    SystemData.m_vScreenBgm = m_screenBgm;
    SystemData.m_vScreenBgmLoop = m_screenLoop;
    Database.m_vBgm = m_bgm;
    MainWindowRequests::TearDown();
  }
  // Sends WM_GAME_PLAYBGM with a plain Send from a worker thread, and pumps until the Send has
  // returned.
  void Music(uintptr_t kind, intptr_t number) {
    std::atomic<bool> sent{false};
    plat::Thread requester;
    ASSERT_TRUE(requester.Start([&] {
      plat::Send(hWndMain.load(), WM_GAME_PLAYBGM, kind, number);
      sent = true;
      return 0u;
    }));
    ASSERT_TRUE(PumpUntil([&] { return sent.load(); }));
    requester.Join(0xFFFFFFFF);
  }

  VoxCalls m_vox;
  BGMOGGNAME m_ogg[5];
  BGMMIDINAME m_midi[5];
  cVector<int32_t> m_screenBgm;
  cVector<uint8_t> m_screenLoop;
  cVector<cEdBgm> m_bgm;
};

}  // namespace

// The title (kind 0) plays record 2 with loop flag 1, which logs kForEver; the world map's record
// 0 only stops. Kind 4 takes the number as the music number, tells the services, and loops as
// StageBgmLoop answers, 0. Kind 5 is outside the kinds and does nothing.
TEST_F(MusicRequests, EachKindPlaysItsMusicInItsSlotAndNumberZeroStops) {
  constexpr const char* kForEver = "0 loop 2147483647";
  struct Case {
    const char* what;
    uintptr_t kind;
    intptr_t number;
    std::vector<std::string> vox;
    std::vector<std::string> services;
  } cases[] = {
      {"title: record 2, for ever", 0, 0, {"0 reset", "0 load bgm/two.ogg", kForEver, "0 play"}, {}},
      {"world map: list entry 0 stops", 1, 0, {"0 stop"}, {}},
      {"stage select: record 1, once", 2, 0, {"0 reset", "0 load bgm/one.ogg", "0 loop 0", "0 play"}, {}},
      {"options: record 2 again, in its own slot", 3, 0,
       {"0 stop", "0 reset", "0 load bgm/two.ogg", "0 loop 0", "0 play"}, {}},
      {"stage music 1 with the progress record's loop flag", 4, 1,
       {"0 stop", "0 reset", "0 load bgm/one.ogg", "0 loop 0", "0 play"}, {"stage music 1"}},
      {"stage music 0 stops", 4, 0, {"0 stop"}, {"stage music 0"}},
      {"an unknown kind changes nothing", 5, 2, {}, {}},
  };
  for (const Case& c : cases) {
    m_recorder.calls.clear();
    Music(c.kind, c.number);
    EXPECT_EQ(m_vox.Take(), c.vox) << c.what;
    EXPECT_EQ(m_recorder.calls, c.services) << c.what;
  }
  // Each kind named its file in its own slot.
  EXPECT_STREQ(m_ogg[0], "bgm\\two.ogg");
  EXPECT_STREQ(m_ogg[1], "bgm\\Title.ogg") << "no music named for a stop";
  EXPECT_STREQ(m_ogg[2], "bgm\\one.ogg");
  EXPECT_STREQ(m_ogg[3], "bgm\\two.ogg");
  EXPECT_STREQ(m_ogg[4], "") << "stage music 0 named record 0's file, which is none";
  EXPECT_EQ(plat::CloseRequestCount(), 0u);

  // A music number outside Bgm.dat is reported and closes the program.
  Music(4, 7);
  EXPECT_EQ(plat::CloseRequestCount(), 1u);
  EXPECT_NE(m_dir.ReadFile("Report_Game.txt").find("err V[7] ( 3 , "), std::string::npos);
}

// Title music plays, its log is dropped, and a close is posted. The pump must end with 0, and the
// plug-in must log exactly one call, a stop.
TEST_F(MusicRequests, ClosingTheProgramStopsTheMusicFirst) {
  Music(0, 0);
  m_vox.Take();
  PostCloseMessage(hWndMain);
  EXPECT_EQ(RunMessagePump(), 0);
  const std::vector<std::string> calls = m_vox.Take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].find(" stop"), std::string::npos) << calls[0];
}
