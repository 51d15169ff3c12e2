// The game on a screen of 256 colours: a virtual X server of 8 bits with no
// window manager, whose pixels are cells of a colour map and for which SDL
// has no renderer. In a window every start is refused with the screen-mode
// box, as the desktop's depth of 8 says; in full screen, at both back ends
// and at 8, 16 and 32 bits, the title shows in its own colours within
// seconds in one window, made once, and Escape, SIGTERM or the title's exit
// ends the game with 0. A colour map with too few cells left is refused the
// same way as a depth that cannot be shown, with a line in the report log.
// Skipped when the X server or the screenshot tool is not installed.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <thread>

#include "smoke/x_session.h"
#include "support/png_image.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testsupport::Sjis;

class ScreenOf256ColoursSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    if (smoke::FindProgram("Xvfb").empty() || smoke::FindProgram("xwd").empty())
      GTEST_SKIP() << "Xvfb or xwd is not installed";
    ASSERT_TRUE(testsupport::ReadPng(TITLE_GOLDEN, m_title));
    m_folder = smoke::FreshSampleFolder(SMOKE_OUT_DIR, MKPROJECT_FILE);
    ASSERT_NE(m_folder, "");
    ASSERT_TRUE(m_screen.Start(1024, 768, 8));
  }

  void TearDown() override {
    if (m_game.Running()) {
      m_game.Signal(SIGKILL);
      m_game.WaitExit(60000);
    }
    if (HasFailure()) std::cerr << "stderr of the game:\n" << smoke::FileText(m_folder + "/stderr.txt") << "\n";
  }

  // Starts the game with System.ini's back end, window mode and depth.
  void Start(int direct3d, int windowMode, int bpp) {
    smoke::SetDisplayIni(m_folder, direct3d, windowMode, bpp);
    fs::remove(m_folder + "/Report_Game.txt");
    fs::remove(m_folder + "/trace.txt");
    m_game.SetWorkingDirectory(m_folder);
    ASSERT_TRUE(m_game.Start({GAME_FILE},
                             smoke::XEnvironment(m_screen.Display(),
                                                 {"XDG_RUNTIME_DIR=" + m_folder + "/run", "TAVRIK_EDITOR_SOCKET=",
                                                  "TAVRIK_TRACE=" + m_folder + "/trace.txt"}),
                             m_folder + "/stderr.txt"));
  }

  // Until the game's trace holds `text`. The screen is looked at only after
  // that, once the game's own connection is made.
  bool WaitTrace(const std::string& text) {
    for (const auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end && !m_game.WaitExit(0);) {
      if (smoke::FileText(m_folder + "/trace.txt").find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  bool Shoot(const std::string& name, testsupport::RgbImage& shot) {
    return m_screen.Screenshot(m_folder + "/" + name + ".xwd", shot);
  }

  // The dump kept where a failure message points.
  static void Keep(const std::string& name, const testsupport::RgbImage& shot) {
    if (!shot.pixels.empty()) testsupport::WritePng(std::string(SMOKE_OUT_DIR) + "/" + name + ".png", shot);
  }

  // Dumps of the screen, once the trace says the box (its lines in UTF-8)
  // is asked for, until both its lines are on it; where its first line is,
  // or false once the game ended or after the bound.
  bool WaitForBox(const std::string& name, const std::string& first, const std::string& second, int& x, int& y) {
    if (!WaitTrace("box " + first + " " + second)) {
      ADD_FAILURE() << "no such box; the trace:\n" << smoke::FileText(m_folder + "/trace.txt");
      return false;
    }
    const testsupport::RgbImage line1 = smoke::DialogText(Sjis(first)), line2 = smoke::DialogText(Sjis(second));
    testsupport::RgbImage shot;
    bool found = false;
    for (const auto end = Clock::now() + std::chrono::seconds(60);
         !found && Clock::now() < end && !m_game.WaitExit(0);) {
      int x2 = 0, y2 = 0;
      found = Shoot(name, shot) && smoke::FindImage(shot, smoke::AsShownOn(line1, shot), x, y) &&
              smoke::FindImage(shot, smoke::AsShownOn(line2, shot), x2, y2) && x2 == x && y2 > y;
      if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Keep(name, shot);
    return found;
  }

  // The box answered with Enter: the start failed, with 0 and no display.
  void ExpectRefusedStart(int x, int y) {
    ASSERT_TRUE(m_screen.PressKeyAt(x + 5, y + 5, smoke::kKeyReturn));
    ASSERT_TRUE(m_game.WaitExit(30000)) << "still running after the box";
    EXPECT_EQ(m_game.ExitCode(), 0) << "stderr of the game:\n" << smoke::FileText(m_folder + "/stderr.txt");
    EXPECT_EQ(smoke::FileText(m_folder + "/Report_Game.txt").find("\r\nBpp : "), std::string::npos)
        << "the display was started";
  }

  // The menu's entry (0 to 6) that the title's hand is on in `shot`, the
  // title filling the screen at 1.6; -1 for none.
  int HandEntry(const testsupport::RgbImage& shot) const {
    constexpr int kHandX = 204, kHandFirstY = 256, kEntryHeight = 32;
    const uint32_t hand = m_title.pixels[static_cast<size_t>(kHandFirstY) * m_title.width + kHandX];
    int entry = -1;
    for (int k = 0; k < 7; ++k) {
      const int sx = static_cast<int>((kHandX + 0.5) * 1.6);
      const int sy = static_cast<int>((kHandFirstY + k * kEntryHeight + 0.5) * 1.6);
      if (sx >= shot.width || sy >= shot.height) return -1;
      const uint32_t p = shot.pixels[static_cast<size_t>(sy) * shot.width + sx];
      bool near = true;
      for (int shift : {16, 8, 0})
        near = near && std::abs(static_cast<int>(p >> shift & 0xFF) - static_cast<int>(hand >> shift & 0xFF)) <= 8;
      if (near) {
        if (entry >= 0) return -1;
        entry = k;
      }
    }
    return entry;
  }

  // Taps Down (or Up) until the title's hand is on `entry`, each tap looked
  // for on the screen before the next: the game reads which keys are down
  // once a frame, so a tap that fell between two of its frames is tapped
  // again, and a move too many is taken back. False after the bound.
  bool MoveHandTo(const std::string& name, int entry) {
    testsupport::RgbImage shot;
    int tappedAt = -1;
    Clock::time_point tapped{};
    for (const auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end && !m_game.WaitExit(0);) {
      const int at = Shoot(name, shot) ? HandEntry(shot) : -1;
      if (at == entry) return true;
      if (at >= 0 && (at != tappedAt || Clock::now() - tapped > std::chrono::seconds(3))) {
        if (!m_screen.PressKeyAt(512, 384, at < entry ? smoke::kKeyDown : smoke::kKeyUp, 100)) return false;
        tappedAt = at;
        tapped = Clock::now();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Keep(name, shot);
    return false;
  }

  testsupport::RgbImage m_title;
  std::string m_folder;
  smoke::XServer m_screen;
  smoke::Child m_game;
};

const std::string kScreenMode = "画面モードが不正です！";
const std::string kCheckIni = "System.iniと画面の設定を見直して下さい！";
const std::string kMatchDesktop = "ウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！";

}  // namespace

TEST_F(ScreenOf256ColoursSmoke, InAWindowEveryStartIsRefusedWithTheScreenModeBox) {
  const struct {
    int direct3d, bpp;
    const std::string& line;  // the box's second line
  } cases[] = {
      {1, 0, kCheckIni},       // the desktop's 8 bits, which the 3D device cannot draw
      {0, 0, kCheckIni},       // 8 bits in a window
      {0, 16, kMatchDesktop},  // not the desktop's depth
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("Direct3D=" + std::to_string(c.direct3d) + " Bpp=" + std::to_string(c.bpp));
    ASSERT_NO_FATAL_FAILURE(Start(c.direct3d, 1, c.bpp));
    int x = 0, y = 0;
    ASSERT_TRUE(WaitForBox("window_" + std::to_string(c.direct3d) + "_" + std::to_string(c.bpp), kScreenMode, c.line,
                           x, y))
        << "no box; the last dump is in " << SMOKE_OUT_DIR;
    ExpectRefusedStart(x, y);
  }
}

TEST_F(ScreenOf256ColoursSmoke, InFullScreenTheTitleShowsInItsColoursAndEscapeSigtermOrTheTitlesExitEndsTheGameWith0) {
  enum class End { Escape, Sigterm, TitlesExit };
  const struct {
    int direct3d, bpp;
    End end;
  } cases[] = {{0, 8, End::Escape}, {1, 32, End::Sigterm}, {1, 16, End::TitlesExit}};
  for (const auto& c : cases) {
    const std::string name = "full_screen_" + std::to_string(c.direct3d) + "_" + std::to_string(c.bpp);
    SCOPED_TRACE(name);
    const auto started = Clock::now();
    ASSERT_NO_FATAL_FAILURE(Start(c.direct3d, 0, c.bpp));
    ASSERT_TRUE(WaitTrace("scene 0\n")) << "no title; the trace:\n" << smoke::FileText(m_folder + "/trace.txt");
    // 640 x 480 fills the screen of 1024 x 768 at 1.6, once faded in.
    testsupport::RgbImage shot;
    bool shown = false;
    while (!shown && Clock::now() < started + std::chrono::seconds(60)) {
      ASSERT_FALSE(m_game.WaitExit(0)) << "the game ended";
      shown = Shoot(name, shot) && smoke::ShowsTitleAt(shot, m_title, 0, 0, 1.6);
      if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Keep(name, shot);
    ASSERT_TRUE(shown) << "no title; the last dump is " << SMOKE_OUT_DIR << "/" << name << ".png";
    // One window, not made anew while the game runs.
    std::set<unsigned long> windows;
    for (int i = 0; i < 5; ++i) {
      for (const smoke::XServer::TopWindow& w : m_screen.TopLevelWindows()) windows.insert(w.id);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(windows.size(), 1u);
    // A key is held until the game has ended (the game reads which keys
    // are down once a frame, however late its frame comes).
    const auto ended = [&] { return m_game.WaitExit(0); };
    switch (c.end) {
      case End::Escape: m_screen.HoldKeyUntil(512, 384, smoke::kKeyEscape, ended, 30000); break;
      case End::Sigterm: m_game.Signal(SIGTERM); break;
      case End::TitlesExit:
        ASSERT_TRUE(MoveHandTo(name + "_exit", 6)) << "the hand did not reach the last of the seven entries: "
                                                   << SMOKE_OUT_DIR << "/" << name << "_exit.png";
        m_screen.HoldKeyUntil(512, 384, smoke::kKeyZ, ended, 30000);
        break;
    }
    ASSERT_TRUE(m_game.WaitExit(30000)) << "still running 30 s later";
    EXPECT_EQ(m_game.ExitCode(), 0);
  }
}

TEST_F(ScreenOf256ColoursSmoke, AColourMapWithTooFewCellsLeftIsRefusedWithTheScreenModeBoxAndAReportLine) {
  // Ten cells left: the box's colours take what they need, the game's
  // frames would have the rest.
  smoke::ColourCellHog hog(m_screen.Display(), 10);
  ASSERT_GT(hog.Held(), 100);
  ASSERT_NO_FATAL_FAILURE(Start(0, 0, 8));
  int x = 0, y = 0;
  ASSERT_TRUE(WaitForBox("full_screen_no_cells", kScreenMode, kCheckIni, x, y))
      << "no box; the last dump is in " << SMOKE_OUT_DIR;
  const std::string report = smoke::FileText(m_folder + "/Report_Game.txt");
  EXPECT_NE(report.find("Display : this screen cannot show the game (the screen's colour map has "), std::string::npos)
      << report;
  ExpectRefusedStart(x, y);
}
