// A start by the editor that fails at one step of start-up: what the player
// is shown (a box, or a report-log line where the step shows nothing), the
// exit code (1 when a file of the project is missing or damaged), the
// shutdown that follows, and the editor told {0, 4, 0}.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/single_instance.h"
#include "app/win_main.h"
#include "base/boxes.h"
#include "media/bgm.h"
#include "media/dd_layer.h"
#include "media/vox.h"
#include "platform/close_request.h"
#include "platform/dialog_box.h"
#include "platform/event_push.h"
#include "platform/soft_display.h"
#include "platform/virtual_keys.h"
#include "support/editor_listener.h"
#include "support/program_globals.h"
#include "support/start_project.h"
#include "support/test_support.h"

using testsupport::Notice;
using testsupport::Sjis;
using testsupport::StartIni;

namespace {

// Only the three settings the cases vary are set here, and the rest keep StartIni's defaults. For
// example, Ini(0, 1, 16) asks for a 16-bit window, which differs from the 32-bit desktop that each
// case sets up.
StartIni Ini(int direct3D, int windowMode, int bpp) {
  StartIni ini;
  ini.direct3D = direct3D;
  ini.windowMode = windowMode;
  ini.bpp = bpp;
  return ini;
}

// A file that is already absent fails the case, so each prepare step that removes a file relies on
// the start project having written it first.
void Remove(const char* path) { EXPECT_EQ(std::remove(path), 0) << path; }

}  // namespace

// Each case starts the game in a fresh working directory and checks four things: the boxes' texts
// in order, one report-log line, the exit code, and the editor's two notices. It then checks that
// whatever start-up had opened is released again.
TEST(StartUpFailures, EndTheRunWithTheirBoxOrLineAndTellTheEditor) {
  struct Case {
    const char* what;
    std::function<void()> prepare;  // in the working directory, before the start
    std::vector<int> answers;       // of the boxes, in order
    std::vector<std::string> boxes;
    // An empty line means the report log is not checked for that case.
    std::string line;  // a line of the report log begins with it
    int exitCode;
  };
  // In the FIFO case, the failing file's own line is added after a newline to this box.
  const std::string dataFolderBox =
      Sjis("「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。");
  const std::string question = Sjis("データが存在しません！デフォルトデータを作成しますか？\n");
  const std::string dataFolderLine = Sjis("「data」フォルダの作成に失敗…");
  const Case cases[] = {
      {"no default\\ to make data\\ from", [] {}, {}, {dataFolderBox}, dataFolderLine, 1},
      {"data\\ not made: answered No", [] { ASSERT_TRUE(testsupport::WriteStartProject()); }, {IDNO},
       {question, dataFolderBox}, dataFolderLine, 1},
      {"a FIFO in default\\ while data\\ is made from it",
       [] {
         ASSERT_TRUE(testsupport::WriteStartProject());
         Remove("default/System.dat");
         ASSERT_EQ(::mkfifo("default/System.dat", 0600), 0);
       },
       {IDYES},
       {question, dataFolderBox + "\ndefault\\System.dat : it is a FIFO, not a file"},
       "default\\System.dat : it is a FIFO, not a file", 1},
      {"a database file missing",
       [] {
         // A missing database file gives two boxes in turn, its own load failure first and then
         // the database failure. A missing System.dat gives only one.
         ASSERT_TRUE(testsupport::WriteStartProjectWithData());
         Remove("data/database/Sound.dat");
       },
       {},
       {Sjis("data\\database\\Sound.dat のロードに失敗！"), Sjis("データベースの読み込みに失敗…")},
       Sjis("data\\database\\Sound.dat のロードに失敗！"), 1},
      {"System.dat missing",
       [] {
         ASSERT_TRUE(testsupport::WriteStartProjectWithData());
         Remove("data/System.dat");
       },
       {},
       {Sjis("data\\System.dat の読み込みに失敗…")},
       Sjis("data\\System.dat の読み込みに失敗…"), 1},
      {"the start-up dialog cancelled",
       [] {
         ASSERT_TRUE(testsupport::WriteStartProjectWithData(Ini(2, 1, 0)));
         // The hook presses Alt+F4 on the start-up dialog as soon as it is shown. The start then
         // ends with code 0, no box, and a report line telling of the cancel.
         plat::SetDialogShowHook(
             [](const plat::DialogShown& d) { plat::PushKeyStroke(d.windowId, VK_F4, plat::kModAlt); });
       },
       {},
       {},
       "Start-up : the start-up dialog was cancelled", 0},
      {"a window of another depth than the desktop's",
       [] { ASSERT_TRUE(testsupport::WriteStartProjectWithData(Ini(0, 1, 16))); },
       {},
       {Sjis("画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！")},
       "", 0},
      {"the drawing layer does not start",
       [] {
         ASSERT_TRUE(testsupport::WriteStartProjectWithData());
         // Failing the display's Create step shows no box; only the report line tells of it, and
         // the exit code stays 0.
         plat::FailDisplayStep(plat::DisplayStep::Create);
       },
       {},
       {},
       Sjis("DDInit失敗"), 0},
      {"no palette image",
       [] {
         ASSERT_TRUE(testsupport::WriteStartProjectWithData());
         // Here the box and the report line differ: the box names the missing image, and the log
         // names the palette-loading step.
         Remove("bmp/plt/Palette.bmp");
       },
       {},
       {Sjis("bmp\\plt\\Palette.bmp のロードに失敗！")},
       Sjis("DDLoadPaletteFromFile失敗"), 1},
      {"8 bits without the palette scheme's blend table",
       [] { ASSERT_TRUE(testsupport::WriteStartProjectWithData(Ini(0, 0, 8))); },
       {},
       {Sjis("bmp\\hbt\\hbt00.dat の読み込みに失敗！")},
       "", 1},
      {"the world map missing",
       [] {
         ASSERT_TRUE(testsupport::WriteStartProjectWithData());
         Remove("data/WorldMap.dat");
       },
       {},
       {Sjis("data\\WorldMap.dat のロードに失敗！")},
       Sjis("data\\WorldMap.dat のロードに失敗！"), 1},
      {"the common palette missing",
       [] {
         ASSERT_TRUE(testsupport::WriteStartProjectWithData());
         Remove("data/CommonPalette.cplt4");
       },
       {},
       {Sjis("data\\CommonPalette.cplt4 のロードに失敗！")},
       Sjis("data\\CommonPalette.cplt4 のロードに失敗！"), 1},
  };
  // Each iteration sets and afterwards undoes every global it touches, so a case does not depend
  // on the ones before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ScopedWorkDir dir;
    testsupport::EditorListener editor(dir.Path() + "/editor.sock");
    ASSERT_TRUE(editor.Ok());
    SetVoxLibraryPath(VOX_LIBRARY_FILE);
    // A 32-bit desktop is what lets the 16-bit window case differ from it. It is put back to 0
    // after the case.
    plat::SetDesktopBpp(32);
    // Clearing close requests keeps one left over from an earlier case from ending this start
    // early.
    plat::ResetCloseRequests();
    c.prepare();
    // The boxes are scripted after prepare, so the answers in the case are consumed in the order
    // the boxes appear.
    testsupport::ScriptedBoxes boxes(c.answers);

    EXPECT_EQ(WinMain("", 5), c.exitCode);

    std::vector<std::string> shown;
    for (const plat::BoxRequest& r : boxes.shown) shown.push_back(r.text);
    EXPECT_EQ(shown, c.boxes);
    const std::string report = dir.ReadFile("Report_Game.txt");
    if (!c.line.empty()) {
      // Prefixing "\r\n" means the text must begin a report line, not merely appear inside one.
      EXPECT_NE(report.find("\r\n" + c.line), std::string::npos) << report;
    }
    // Whatever step fails, the editor receives the same two notices, in this order.
    EXPECT_EQ(editor.TakeAll(), (std::vector<std::string>{Notice(1, 1), Notice(0, 0)}));
    // Shut down: the layer, the music, the window and the lock are gone.
    EXPECT_FALSE(bDDReady);
    EXPECT_FALSE(lpDD);
    EXPECT_FALSE(lpDTCon);
    EXPECT_EQ(Bgm.m_bInit, 0);
    EXPECT_FALSE(hWndMain.load());
    EXPECT_FALSE(InstanceMutex.Held());
    // These resets come after the checks, so a hook or a display failure from this case cannot
    // reach the next one.
    plat::SetDialogShowHook(nullptr);
    plat::ClearDisplayFailures();
    plat::SetDesktopBpp(0);
    testsupport::PutBackProgramGlobals();
  }
}
