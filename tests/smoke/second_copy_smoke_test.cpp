// A second copy started beside a running one, under an X server with no
// window manager: its question whether to end the running copy takes the
// keyboard from it, and answered No, the second copy ends. No desktop hands
// the keyboard back then; the running copy must take it itself, or it counts
// itself inactive, draws nothing and stands still with the question's image
// over its title. Within a second of the No it draws again (on the 3D device
// in a window, which draws nothing while it stands still) and its menu's
// hand moves on a key of the keyboard. A signal that ends the game ends the
// asking copy as its No would, and both windows' titles read right from
// WM_NAME. Skipped when the X server or the screenshot tool is not installed.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "support/held_back.h"
#include "support/png_image.h"
#include "support/test_stall.h"
#include "smoke/x_session.h"

namespace {

using Clock = std::chrono::steady_clock;

// The title's hand on the menu's first and second entry, in the window.
constexpr int kHandX = 204, kHandFirstY = 256, kHandSecondY = 288;

bool TraceHas(const std::string& path, const std::string& line) {
  std::ifstream in(path, std::ios::binary);
  const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return trace.find("\n" + line) != std::string::npos || trace.rfind(line, 0) == 0;
}

bool SameColour(uint32_t a, uint32_t b) {
  for (int shift : {16, 8, 0})
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 8) return false;
  return true;
}

uint32_t Pixel(const testsupport::RgbImage& image, int x, int y) {
  return image.pixels[static_cast<size_t>(y) * image.width + x];
}

class SecondCopySmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    if (smoke::FindProgram("Xvfb").empty() || smoke::FindProgram("xwd").empty())
      GTEST_SKIP() << "Xvfb or xwd is not installed";
    ASSERT_TRUE(testsupport::ReadPng(TITLE_GOLDEN, m_title));
    m_folder = smoke::FreshSampleFolder(SMOKE_OUT_DIR, MKPROJECT_FILE);
    ASSERT_NE(m_folder, "");
    ASSERT_TRUE(m_screen.Start(800, 600));
  }

  void TearDown() override {
    for (smoke::Child* copy : {&m_second, &m_running})
      if (copy->Running()) {
        copy->Signal(SIGTERM);
        copy->WaitExit(60000);
      }
  }

  // A copy of the game in the sample's folder with the sample's System.ini
  // (the 3D device in a window), its trace in `trace`.
  bool StartCopy(smoke::Child& copy, const std::string& trace) {
    copy.SetWorkingDirectory(m_folder);
    return copy.Start({GAME_FILE},
                      smoke::XEnvironment(m_screen.Display(), {"XDG_RUNTIME_DIR=" + m_folder + "/run",
                                                               "TAVRIK_EDITOR_SOCKET=", "TAVRIK_TRACE=" + trace}),
                      trace + ".stderr");
  }

  // The screen, kept as `name`.png; false when it cannot be taken.
  bool Shoot(const std::string& name, testsupport::RgbImage& shot) {
    const bool taken = m_screen.Screenshot(m_folder + "/" + name + ".xwd", shot);
    if (taken) testsupport::WritePng(m_folder + "/" + name + ".png", shot);
    return taken;
  }

  // The title's hand on the entry at `handY` in the running copy's window.
  bool HandAt(const testsupport::RgbImage& shot, int handY) const {
    return SameColour(Pixel(shot, m_game.x + kHandX, m_game.y + handY), Pixel(m_title, kHandX, kHandFirstY));
  }

  // Screenshots until `done` holds for one of them or the time is up.
  template <class Done>
  bool ShootUntil(const std::string& name, Clock::time_point end, Done done) {
    testsupport::RgbImage shot;
    do {
      if (Shoot(name, shot) && done(shot)) return true;
    } while (Clock::now() < end);
    return false;
  }
  // The same, each screenshot begun within `bound` of `held`'s time. Only
  // the last is kept, and only when none shows it: a look takes no longer
  // than it must.
  template <class Done>
  bool ShootUntil(const std::string& name, const testsupport::HeldBack& held, std::chrono::milliseconds bound,
                  Done done) {
    testsupport::RgbImage shot;
    while (held.Elapsed() < bound)
      if (m_screen.Screenshot(m_folder + "/" + name + ".xwd", shot) && done(shot)) return true;
    if (!shot.pixels.empty()) testsupport::WritePng(m_folder + "/" + name + ".png", shot);
    return false;
  }

  // From now, the time the copies took less what the machine kept their
  // threads waiting: "within a second" asks that of the program.
  testsupport::HeldBack CopiesTime() {
    std::vector<testsupport::HeldBack::Worker> copies;
    for (const smoke::Child* copy : {&m_running, &m_second})
      if (copy->Running()) copies.push_back(testsupport::HeldBack::ProgramThreads(copy->Pid()));
    return testsupport::HeldBack(copies);
  }

  // The running copy started and showing its title, its window in `m_game`.
  void StartRunningCopy() {
    ASSERT_TRUE(StartCopy(m_running, m_folder + "/running.txt"));
    const auto bound = Clock::now() + std::chrono::seconds(90);
    while (!TraceHas(m_folder + "/running.txt", "scene 0") && Clock::now() < bound)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::vector<smoke::XServer::TopWindow> windows = m_screen.TopLevelWindows();
    ASSERT_EQ(windows.size(), 1u) << "the running copy's window alone";
    m_game = windows[0];
    ASSERT_TRUE(ShootUntil("title", bound, [&](const testsupport::RgbImage& shot) {
      return HandAt(shot, kHandFirstY);
    })) << "no title with the hand on its first entry: " << m_folder << "/title.png";
  }

  // `copy` started beside the running one (its trace in `name`.txt) and its
  // question on the screen, the middle of its No in `noX`, `noY`.
  void StartAskingCopy(smoke::Child& copy, const std::string& name, int& noX, int& noY) {
    const std::string trace = m_folder + "/" + name + ".txt";
    ASSERT_TRUE(StartCopy(copy, trace));
    const auto bound = Clock::now() + std::chrono::seconds(90);
    while (!TraceHas(trace, "dialog") && copy.Running() && Clock::now() < bound)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(ShootUntil(name + "_question", bound, [&](const testsupport::RgbImage& shot) {
      return smoke::FindImage(shot, m_no, noX, noY);
    })) << "no question of the copy: " << m_folder << "/" << name << "_question.png";
    noX += m_no.width / 2;
    noY += m_no.height / 2;
  }

  void StartBothCopies(int& noX, int& noY) {
    ASSERT_NO_FATAL_FAILURE(StartRunningCopy());
    ASSERT_NO_FATAL_FAILURE(StartAskingCopy(m_second, "second", noX, noY));
  }

  // The running copy's window takes the keyboard within a second of the
  // start of `since` (a key pressed before it has it would go to the window
  // that had it).
  void ExpectTheKeyboardTaken(const testsupport::HeldBack& since) {
    bool focused = false;
    while (!focused && since.Elapsed() < smoke::kAtOnce) {
      focused = m_screen.InputFocus() == m_game.id;
      if (!focused) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(focused) << "the running copy's window did not take the keyboard within a second";
  }

  // A key pressed then moves its hand to the second entry within a second.
  void ExpectTheKeyTaken() {
    const testsupport::ProcessStall stall("second-copy-key", m_running.Pid());
    ASSERT_TRUE(m_screen.PressKeyAt(m_game.x + 20, m_game.y + 20, smoke::kKeyDown, 100));
    EXPECT_TRUE(ShootUntil("key_taken", CopiesTime(), smoke::kAtOnce, [&](const testsupport::RgbImage& shot) {
      return HandAt(shot, kHandSecondY) && !HandAt(shot, kHandFirstY);
    })) << "the running copy did not take a key within a second: " << m_folder << "/key_taken.png";
  }

  std::string m_folder;
  testsupport::RgbImage m_title;
  smoke::XServer m_screen;
  smoke::Child m_running, m_second;
  smoke::XServer::TopWindow m_game{};
  const testsupport::RgbImage m_no = smoke::DialogText("No", 0x000000, smoke::kDialogFaceColour, true);
};

}  // namespace

TEST_F(SecondCopySmoke, AfterTheSecondCopysNoTheRunningCopyDrawsAgainAndTakesAKeyWithinASecond) {
  int noX = 0, noY = 0;
  ASSERT_NO_FATAL_FAILURE(StartBothCopies(noX, noY));
  const testsupport::HeldBack answered = CopiesTime();
  const testsupport::ProcessStall stall("second-copy-no", m_running.Pid());
  ASSERT_TRUE(m_screen.ClickAt(noX, noY));
  // It takes the keyboard, which wakes it, and the question's image goes:
  // it draws its title over it. A key is pressed once it has the keyboard.
  ExpectTheKeyboardTaken(answered);
  EXPECT_TRUE(ShootUntil("drawn_again", answered, smoke::kAtOnce, [&](const testsupport::RgbImage& shot) {
    int x = 0, y = 0;
    return !smoke::FindImage(shot, m_no, x, y) && HandAt(shot, kHandFirstY);
  })) << "the running copy did not draw again within a second of the No: " << m_folder << "/drawn_again.png";
  if (!HasFatalFailure()) ExpectTheKeyTaken();

  ASSERT_TRUE(m_second.WaitExit(60000));
  EXPECT_EQ(m_second.ExitCode(), 0) << "the second copy answered No ends with 0";
  m_running.Signal(SIGTERM);
  ASSERT_TRUE(m_running.WaitExit(60000));
  EXPECT_EQ(m_running.ExitCode(), 0);
}

TEST_F(SecondCopySmoke, WhileTheSecondCopyAsksAClickIntoTheRunningCopyGivesItTheKeyboard) {
  int noX = 0, noY = 0;
  ASSERT_NO_FATAL_FAILURE(StartBothCopies(noX, noY));
  const testsupport::HeldBack clicked = CopiesTime();
  const testsupport::ProcessStall stall("second-copy-click", m_running.Pid());
  ASSERT_TRUE(m_screen.ClickAt(m_game.x + 20, m_game.y + 20));
  ASSERT_NO_FATAL_FAILURE(ExpectTheKeyboardTaken(clicked));
  ExpectTheKeyTaken();
  m_second.Signal(SIGKILL);  // its question is left unanswered
}

// Whatever reads the titles from WM_NAME rather than from the desktop's own
// property reads the Japanese of the running copy's window and of the
// question.
TEST_F(SecondCopySmoke, TheTitlesOfTheWindowAndOfTheQuestionReadRightFromWmName) {
  int noX = 0, noY = 0;
  ASSERT_NO_FATAL_FAILURE(StartBothCopies(noX, noY));
  unsigned long question = 0;
  for (const smoke::XServer::TopWindow& w : m_screen.TopLevelWindows())
    if (w.id != m_game.id && w.Holds(noX, noY)) question = w.id;
  ASSERT_NE(question, 0u) << "no window under the question's No";
  const struct {
    const char* what;
    unsigned long window;
    std::string title;
  } windows[] = {{"the running copy", m_game.id, "サンプルゲーム"}, {"the question", question, "二重起動"}};
  for (const auto& w : windows) {
    std::string type;
    EXPECT_EQ(m_screen.WindowName(w.window, &type), w.title) << w.what << ": WM_NAME of type " << type;
  }
  m_second.Signal(SIGKILL);  // its question is left unanswered
}

// The second copy ends, at its question, on each signal that ends the game,
// as its No would end it: within a second, with 0, the running copy left as
// it was.
TEST_F(SecondCopySmoke, ASecondCopyAskingEndsWithinASecondOnEachEndingSignalAsItsNoWould) {
  ASSERT_NO_FATAL_FAILURE(StartRunningCopy());
  const std::string lockFile = m_folder + "/run/ゲーム.lock";
  const std::string runningPid = std::to_string(m_running.Pid()) + "\n";
  ASSERT_EQ(smoke::FileText(lockFile), runningPid);
  const struct {
    int signo;
    const char* name;
  } signals[] = {{SIGTERM, "sigterm"}, {SIGINT, "sigint"}, {SIGHUP, "sighup"}};
  for (const auto& s : signals) {
    SCOPED_TRACE(s.name);
    smoke::Child copy;
    int noX = 0, noY = 0;
    ASSERT_NO_FATAL_FAILURE(StartAskingCopy(copy, s.name, noX, noY));
    const testsupport::HeldBack signalled({testsupport::HeldBack::ProgramThreads(copy.Pid())});
    const testsupport::ProcessStall stall("second-copy-signal", copy.Pid());
    copy.Signal(s.signo);
    bool ended = false;
    while (!ended && signalled.Elapsed() < smoke::kAtOnce) ended = copy.WaitExit(10);
    EXPECT_TRUE(ended) << "still asking a second after the signal";
    if (!ended) {
      copy.Signal(SIGKILL);
      copy.WaitExit(60000);
      continue;
    }
    EXPECT_EQ(copy.ExitCode(), 0);
    EXPECT_FALSE(m_running.WaitExit(0)) << "the running copy runs on";
    EXPECT_EQ(smoke::FileText(lockFile), runningPid) << "the running copy keeps its lock";
  }
  m_running.Signal(SIGTERM);
  ASSERT_TRUE(m_running.WaitExit(60000));
  EXPECT_EQ(m_running.ExitCode(), 0);
}
