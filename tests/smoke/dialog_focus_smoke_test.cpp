// The game gets the keyboard back from its own dialogs under an X server
// with no window manager, where nobody but the program hands the focus on:
// the name entry confirmed on the challenge results, the ranking view is
// drawn at once; the free-play file dialog answered, the stage starts and
// the window takes the keys of the keyboard. In full screen a dialog takes
// the screen for its time: it stands above the game's window, which leaves
// full screen for it, and the window fills the screen again after it.
// Without the focus the program counts itself inactive, its loop sleeps and
// a scripted run stands still. The script runs the game (platform/
// script_run.h); the trace tells when each thing happened, and a screenshot
// shows the ranking view on the screen. Skipped when the X server or the
// screenshot tool is not installed.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "smoke/x_session.h"
#include "support/held_back.h"
#include "support/png_image.h"
#include "support/sample_scripts.h"
#include "support/test_stall.h"
#include "support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::Tap;

class DialogFocusSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    if (smoke::FindProgram("Xvfb").empty() || smoke::FindProgram("xwd").empty())
      GTEST_SKIP() << "Xvfb or xwd is not installed";
    m_folder = smoke::FreshSampleFolder(SMOKE_OUT_DIR, MKPROJECT_FILE);
    ASSERT_NE(m_folder, "");
    // Only the server: no window manager.
    ASSERT_TRUE(m_screen.Start(800, 600));
  }

  // Starts the game under `script`; the script goes on with as many empty
  // polls as it takes the test to look, and SIGTERM ends the run.
  void Start(const std::string& script) {
    std::ofstream(m_folder + "/script.txt") << script << "wait 1000000\n";
    m_trace = m_folder + "/trace.txt";
    m_game.SetWorkingDirectory(m_folder);
    ASSERT_TRUE(m_game.Start({GAME_FILE},
                             smoke::XEnvironment(m_screen.Display(),
                                                 {"XDG_RUNTIME_DIR=" + m_folder + "/run", "TAVRIK_EDITOR_SOCKET=",
                                                  "TAVRIK_SCRIPT=" + m_folder + "/script.txt",
                                                  "TAVRIK_TRACE=" + m_trace}),
                             m_folder + "/stderr.txt"));
  }

  // Waits for a trace line starting with `line` after the one an earlier
  // wait found, looking until `bound` has passed or the game ended; when it
  // was seen, or false when no look begun within the bound saw it. With
  // `held`, the bound is on its time, from its start, less what the machine
  // kept the game waiting.
  bool WaitTrace(const std::string& line, std::chrono::milliseconds bound, Clock::time_point& when,
                 const testsupport::HeldBack* held = nullptr) {
    const auto end = Clock::now() + bound;
    auto over = [&] { return held ? held->Elapsed() >= bound : Clock::now() >= end; };
    for (;;) {
      const bool late = over();
      const std::string trace = smoke::FileText(m_trace);
      for (size_t at = m_traceRead; at < trace.size();) {
        const size_t nl = trace.find('\n', at);
        if (nl == std::string::npos) break;
        const bool found = trace.compare(at, line.size(), line) == 0;
        at = nl + 1;
        if (found) {
          m_traceRead = at;
          when = Clock::now();
          return !late;
        }
      }
      if (late || m_game.WaitExit(0)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // From now, the time the game took less what the machine kept its threads
  // waiting.
  testsupport::HeldBack GameTime() {
    return testsupport::HeldBack({testsupport::HeldBack::ProgramThreads(m_game.Pid())});
  }

  std::string Tail() const {
    const std::string trace = smoke::FileText(m_trace);
    return "trace ends:\n" + trace.substr(trace.size() > 800 ? trace.size() - 800 : 0) + "\nstderr:\n" +
           smoke::FileText(m_folder + "/stderr.txt");
  }

  void TearDown() override { End(); }

  // The game ended by SIGTERM, in order.
  void End() {
    if (!m_game.Running()) return;
    m_game.Signal(SIGTERM);
    EXPECT_TRUE(m_game.WaitExit(60000));
    EXPECT_EQ(m_game.ExitCode(), 0);
  }

  std::string m_folder, m_trace;
  size_t m_traceRead = 0;
  smoke::XServer m_screen;
  smoke::Child m_game;
};

constexpr auto kPlayBound = std::chrono::seconds(100);  // within the test's time limit

// Two colours farther apart than a screen's rounding in some channel.
bool Differs(uint32_t got, uint32_t want) {
  for (int shift : {16, 8, 0})
    if (std::abs(static_cast<int>(got >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF)) > 8) return true;
  return false;
}

// The pixels of the 640 x 480 frame that the screen of `screen` does not
// show where full screen puts them: scaled to the whole screen (of 4 : 3), a
// frame pixel's centre lands on the screen pixel that shows it. The
// frame-rate box counts real time and is left out.
int PixelsNotShown(const testsupport::RgbImage& screen, const testsupport::RgbImage& frame) {
  int missing = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (y >= 460 && x >= 490) continue;
      const int sx = (2 * x + 1) * screen.width / 1280, sy = (2 * y + 1) * screen.height / 960;
      const uint32_t got = screen.pixels[static_cast<size_t>(sy) * screen.width + sx];
      const uint32_t want = frame.pixels[static_cast<size_t>(y) * frame.width + x];
      if (Differs(got, want)) ++missing;
    }
  return missing;
}

// The pixels of the game's window `game` (showing a 640 x 480 frame
// unscaled) that neither the window `above` covers nor show the frame; the
// frame-rate box counts real time and is left out.
int FramePixelsNotShown(const testsupport::RgbImage& screen, const smoke::XServer::TopWindow& game,
                        const smoke::XServer::TopWindow& above, const testsupport::RgbImage& frame) {
  if (game.width != frame.width || game.height != frame.height) return frame.width * frame.height;
  int missing = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const int sx = game.x + x, sy = game.y + y;
      if ((y >= 460 && x >= 490) || above.Holds(sx, sy) || sx >= screen.width || sy >= screen.height) continue;
      const uint32_t got = screen.pixels[static_cast<size_t>(sy) * screen.width + sx];
      const uint32_t want = frame.pixels[static_cast<size_t>(y) * frame.width + x];
      if (Differs(got, want)) ++missing;
    }
  return missing;
}

// The stage-file dialog's caption and Cancel button as the text layer draws
// them.
struct StageDialogText {
  const testsupport::RgbImage caption =
      smoke::DialogText(testsupport::Sjis("ステージファイルの読み込み"), 0xFFFFFF, smoke::kDialogCaptionColour);
  const testsupport::RgbImage cancel =
      smoke::DialogText(testsupport::Sjis("キャンセル"), 0x000000, smoke::kDialogFaceColour, true);
};

// The stage-file dialog on the screen: its caption and its Cancel button in
// a root-window dump, in the window on top of all, which is not the game's
// window `game` (a stale copy of the dialog in that window does not count);
// and behind it the game's window showing `frame` anew at its window's size.
// Dumps are taken until it is so, each begun within `bound` of `held`'s
// time; what was missing, if not.
std::string StageDialogNotOnTop(smoke::XServer& screen, const std::string& folder, unsigned long game,
                                const StageDialogText& text, const testsupport::RgbImage& frame,
                                std::chrono::milliseconds bound, const testsupport::HeldBack& held) {
  const testsupport::RgbImage& caption = text.caption;
  const testsupport::RgbImage& cancel = text.cancel;
  testsupport::RgbImage shot;
  std::string missing = "a dump of the screen";
  while (held.Elapsed() < bound) {
    if (!screen.Screenshot(folder + "/dialog_screen.xwd", shot)) continue;
    const std::vector<smoke::XServer::TopWindow> windows = screen.TopLevelWindows();
    auto gameWindow = std::find_if(windows.begin(), windows.end(), [game](const auto& w) { return w.id == game; });
    int cx = 0, cy = 0, bx = 0, by = 0;
    const bool hasCaption = smoke::FindImage(shot, caption, cx, cy);
    const bool hasButton = smoke::FindImage(shot, cancel, bx, by);
    if (!hasCaption || !hasButton) {
      missing = hasCaption ? "its Cancel button" : hasButton ? "its caption" : "its caption and its Cancel button";
    } else if (windows.empty() || windows.back().id == game || gameWindow == windows.end()) {
      missing = "a window above the game's";
    } else if (!windows.back().Holds(cx, cy) || !windows.back().Holds(bx + cancel.width - 1, by + cancel.height - 1)) {
      missing = "its caption and its Cancel button in the window on top";
    } else if (const int stale = FramePixelsNotShown(shot, *gameWindow, windows.back(), frame); stale > 0) {
      missing = std::to_string(stale) + " pixels of the title in the game's window behind it";
    } else {
      return "";
    }
  }
  testsupport::WritePng(folder + "/dialog_screen.png", shot);
  return missing;
}

class DialogStackingSmoke : public DialogFocusSmoke {
 protected:
  // The stage-file dialog opened from the title in full screen: a typed
  // pattern only lists the files anew, so the dialog stays open until the
  // script's patience cancels it.
  void OpenStageDialogInFullScreen(int direct3d) {
    smoke::SetDisplayIni(m_folder, direct3d, 0, 32);  // full screen at 32 bits
    ASSERT_NO_FATAL_FAILURE(Start("expect 600 scene 0\n"
                                  "wait 30\n" +
                                  Tap("0x28", 3) +  // onto free play
                                  "shot title\n"
                                  "expect 30 shot title.png\n" +
                                  Tap("Z") +
                                  "type *.stg4_000\n"
                                  "expect 600 dialog cancelled\n"));
    Clock::time_point title, shot, opened;
    ASSERT_TRUE(WaitTrace("scene 0", kPlayBound, title)) << "no title came\n" << Tail();
    const std::vector<smoke::XServer::TopWindow> before = m_screen.TopLevelWindows();
    ASSERT_FALSE(before.empty()) << "no window on the screen at the title";
    // What the dumps are compared with is ready before the dialog opens.
    const StageDialogText text;
    ASSERT_TRUE(WaitTrace("shot title.png", kPlayBound, shot)) << "no title shot came\n" << Tail();
    testsupport::RgbImage frame;
    ASSERT_TRUE(testsupport::ReadPng(m_folder + "/title.png", frame));
    ASSERT_TRUE(WaitTrace("dialog ", kPlayBound, opened)) << "no file dialog came\n" << Tail();
    const testsupport::HeldBack held = GameTime();
    const testsupport::ProcessStall stall("stage-dialog", m_game.Pid());
    const std::string missing =
        StageDialogNotOnTop(m_screen, m_folder, before.back().id, text, frame, smoke::kAtOnce, held);
    EXPECT_EQ(missing, "") << "the stage-file dialog is not on top of the screen a second after it opened, with "
                              "the title behind it: see "
                           << m_folder << "/dialog_screen.png";
  }
};

}  // namespace

TEST_F(DialogFocusSmoke, AfterTheNameEntryTheRankingViewIsDrawnAtOnce) {
  ASSERT_NO_FATAL_FAILURE(Start(testsupport::ChallengeToResultsScript() + Tap("0x72") +  // F3: into the ranking
                                "type abc\n"
                                "expect 60 file user_data\\challenge\\c01.rkg\n"
                                "shot ranking\n"
                                "expect 30 shot ranking\n"));
  Clock::time_point entered, named, shown;
  ASSERT_TRUE(WaitTrace("dialog", kPlayBound, entered)) << "no name entry came\n" << Tail();
  const testsupport::HeldBack held = GameTime();
  const testsupport::ProcessStall stall("ranking-view", m_game.Pid());
  ASSERT_TRUE(WaitTrace("file user_data\\challenge\\c01.rkg", kPlayBound, named)) << "the name was not entered\n"
                                                                                   << Tail();
  ASSERT_TRUE(WaitTrace("shown ranking", smoke::kAtOnce, shown, &held))
      << "the ranking view was not drawn within a second of the name entry\n" << Tail();
  // The view on the screen: the shot's picture in the window.
  Clock::time_point saved;
  ASSERT_TRUE(WaitTrace("shot ranking.png", kPlayBound, saved)) << Tail();
  testsupport::RgbImage view, screen;
  ASSERT_TRUE(testsupport::ReadPng(m_folder + "/ranking.png", view));
  ASSERT_TRUE(m_screen.Screenshot(m_folder + "/screen.xwd", screen));
  testsupport::WritePng(m_folder + "/screen.png", screen);
  int x = 0, y = 0;
  EXPECT_TRUE(smoke::FindImage(screen, view, x, y, 8)) << "the ranking view is not on the screen: " << m_folder
                                                       << "/screen.png";
}

TEST_F(DialogFocusSmoke, AfterTheFreePlayFileDialogTheStageStartsAndTheWindowTakesKeys) {
  ASSERT_NO_FATAL_FAILURE(Start("expect 600 scene 0\n"
                                "wait 30\n" +
                                Tap("0x28", 3) + Tap("Z") +  // free play
                                "type s01-1.stg4_000\n"
                                "expect 300 scene 4\n"
                                "expect 600 stage play\n"));
  Clock::time_point chosen, playing;
  ASSERT_TRUE(WaitTrace("dialog", kPlayBound, chosen)) << "no file dialog came\n" << Tail();
  // The stage is read on a thread of its own first.
  ASSERT_TRUE(WaitTrace("stage play", std::chrono::seconds(30), playing))
      << "the stage did not start after the file dialog\n" << Tail();
  // A key of the keyboard reaches the window: Escape closes the game.
  ASSERT_TRUE(m_screen.PressKeyAt(400, 300, smoke::kKeyEscape));
  ASSERT_TRUE(m_game.WaitExit(30000)) << "Escape through the X server did not reach the game\n" << Tail();
  EXPECT_EQ(m_game.ExitCode(), 0);
}

TEST_F(DialogFocusSmoke, InFullScreenTheWindowFillsTheScreenAgainAfterTheFreePlayFileDialog) {
  for (int direct3d : {0, 1}) {
    SCOPED_TRACE(direct3d ? "the 3D device" : "the software display");
    if (direct3d) {
      // A second run in the same folder, after the first has ended.
      End();
      m_traceRead = 0;
    }
    smoke::SetDisplayIni(m_folder, direct3d, 0, 32);  // full screen at 32 bits
    const std::string shot = std::string("title_again_") + (direct3d ? "d3d" : "dd");
    ASSERT_NO_FATAL_FAILURE(Start("expect 600 scene 0\n"
                                  "wait 30\n" +
                                  Tap("0x28", 3) + Tap("Z") +  // free play; the dialog is cancelled
                                  "expect 60 dialog\n"
                                  "wait 30\n"
                                  "shot " + shot + "\n"
                                  "expect 30 shot " + shot + ".png\n"));
    Clock::time_point saved;
    ASSERT_TRUE(WaitTrace("shot " + shot + ".png", kPlayBound, saved)) << "no title after the dialog\n" << Tail();
    testsupport::RgbImage frame, screen;
    ASSERT_TRUE(testsupport::ReadPng(m_folder + "/" + shot + ".png", frame));
    ASSERT_TRUE(m_screen.Screenshot(m_folder + "/" + shot + "_screen.xwd", screen));
    testsupport::WritePng(m_folder + "/" + shot + "_screen.png", screen);
    EXPECT_EQ(PixelsNotShown(screen, frame), 0)
        << "the title is not shown over the whole screen: " << m_folder << "/" << shot << "_screen.png";
  }
}

TEST_F(DialogStackingSmoke, InFullScreenTheStageFileDialogStandsAboveTheSoftwareDisplaysWindow) {
  OpenStageDialogInFullScreen(0);
}

TEST_F(DialogStackingSmoke, InFullScreenTheStageFileDialogStandsAboveThe3DDevicesWindow) {
  OpenStageDialogInFullScreen(1);
}
