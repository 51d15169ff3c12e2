/*
 * Drives the program in process for the front-end tests. StartProgram lays out a copied sample
 * project, writes System.ini and optionally Option.dat, resets the platform fakes, opens the
 * report log, creates the main window and runs InitGame. It then wraps the main window's procedure
 * so each sound, music, name, stage and replay request is recorded before the previous procedure
 * handles it. Frame, Tap and RunUntilPhase step Game.Frame, and TakeRequests and TakeSounds drain
 * the record. TearDown undoes start-up only once m_started is set, and returns the game globals to
 * default values so the next test starts fresh.
 */
#include "front_end_rig.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/init_game.h"
#include "app/main_window.h"
#include "base/report_log.h"
#include "base/window_messages.h"
#include "game/game.h"
#include "media/dd_pixels.h"
#include "media/key_config.h"
#include "media/vox.h"
#include "platform/audio_device.h"
#include "platform/close_request.h"
#include "platform/d3d_device.h"
#include "platform/soft_display.h"
#include "platform/window.h"
#include "records/started_by_editor.h"
#include "records/system_ini.h"
#include "records/user_settings.h"
#include "support/kept_sample.h"
#include "support/start_project.h"

namespace fs = std::filesystem;

namespace frontendtest {

// The low byte comes first: Le32(0x01020304) gives the bytes 04 03 02 01.
std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// When the surface cannot be locked, the result is the text "no lock" instead of pixel bytes.
std::string Pixels(DDSURFACEDATA* surface, int x, int y, int w, int h) {
  cSurfaceLock lock;
  if (!lock.Lock(surface)) return "no lock";
  std::string bytes;
  // The rectangle is clipped to the locked surface on every side, so for x = -4 and w = 8 only
  // columns 0 to 3 are read. Each row starts m_nPitch bytes after the one before it.
  for (int row = std::max(y, 0); row < std::min(y + h, lock.m_nHeight); ++row)
    for (int col = std::max(x, 0); col < std::min(x + w, lock.m_nWidth); ++col) {
      const uint8_t* p = lock.m_pBits + static_cast<size_t>(row) * lock.m_nPitch + col * lock.m_nBytesPerPixel;
      bytes.append(reinterpret_cast<const char*>(p), static_cast<size_t>(lock.m_nBytesPerPixel));
    }
  return bytes;
}

// Answers the name-entry dialog by storing the scripted name as the ranking name, and always
// reports success.
bool ScriptedDialogs::RunNameDialog() {
  OptionData.m_strRankingName = name;
  return true;
}

bool ScriptedDialogs::OpenFile(plat::WindowHandle, char path[REQUEST_PATH_SIZE], const char* folder, const char*,
                               const char*, const char*, const char*) {
  // The folder is recorded for every dialog, including one that is then cancelled.
  opened.push_back(folder);
  // Paths are used in order. Both an empty script and an empty entry cancel, and an empty entry is
  // still used up.
  if (files.empty()) return false;
  const std::string file = files.front();
  files.erase(files.begin());
  if (file.empty()) return false;
  // snprintf cuts a path longer than REQUEST_PATH_SIZE - 1 and always ends it with a NUL.
  std::snprintf(path, REQUEST_PATH_SIZE, "%s", file.c_str());
  return true;
}

void FrontEnd::StartProgram(const Start& start) {
  std::string error;
  ASSERT_TRUE(testsupport::CopySampleProject(GameFolder(), error)) << error;
  fs::current_path(GameFolder());
  // data is copied from default after changing into the game folder, so these relative paths
  // resolve inside the copy.
  fs::copy("default", "data", fs::copy_options::recursive);
  testsupport::StartIni ini;
  ini.direct3D = 0;
  // Depth 8 runs full screen (window mode 0) and every other depth runs windowed.
  ini.windowMode = start.bpp == 8 ? 0 : 1;
  ini.bpp = start.bpp;
  ini.freeStage = start.freeStage;
  Write("System.ini", testsupport::StartIniText(ini));
  if (start.optionsFile) Write("user_data/Option.dat", start.options);

  plat::ResetCloseRequests();
  plat::ClearDisplayFailures();
  plat::ResetD3DHooks();
  // The desktop gets the requested depth, except at 8 bits, where it gets 32.
  plat::SetDesktopBpp(start.bpp == 8 ? 32 : start.bpp);
  plat::SetAudioTestMode(plat::AudioTestMode::kPulledByHand);
  // Without the plug-in, a path that does not exist is given so that loading it fails.
  SetVoxLibraryPath(start.oggPlugIn ? VOX_LIBRARY_FILE : "/nonexistent/libvox.so");
  // The log is opened before InitGame so that start-up messages land in Report_Game.txt, which
  // Report reads.
  ASSERT_EQ(ReportOpen("Report_Game.txt"), 1);
  ASSERT_TRUE(plat::StartWindowSystem());
  ASSERT_TRUE(MainWindow.Create());
  SetRequestServices(&m_dialogs);
  // Set before InitGame so that TearDown still unwinds the window and the services if InitGame
  // fails the test.
  m_started = true;
  ASSERT_TRUE(InitGame("", 1)) << Report();
  // Every request to the main window is noted, then served as always.
  m_mainProc = plat::SetWindowProc(hWndMain.load(), [this](plat::WindowHandle w, uint32_t msg, uintptr_t wParam,
                                                           intptr_t lParam) -> intptr_t {
    switch (msg) {
      case WM_GAME_PLAYSE: m_requests.push_back("sound " + std::to_string(wParam)); break;
      case WM_GAME_PLAYBGM:
        m_requests.push_back("music " + std::to_string(wParam) + " " + std::to_string(lParam));
        break;
      case WM_GAME_NAMEENTRY: m_requests.push_back("name"); break;
      case WM_GAME_OPENSTAGE: m_requests.push_back("stage"); break;
      case WM_GAME_OPENREPLAY: m_requests.push_back("replay"); break;
      default: break;
    }
    // Every message, recorded or not, is passed on to the procedure that was in place before.
    return m_mainProc(w, msg, wParam, lParam);
  });
}

void FrontEnd::TearDown() {
  if (!m_started) return;
  UnInitGame();
  SetRequestServices(nullptr);
  if (hWndMain.load()) plat::DestroyAppWindow(hWndMain.load());
  // Pending messages are drained after the window is destroyed and before the window system stops.
  plat::Message msg;
  while (plat::Peek(msg)) {
  }
  plat::StopWindowSystem();
  plat::SetAudioTestMode(plat::AudioTestMode::kOff);
  SetVoxLibraryPath(VOX_LIBRARY_FILE);
  plat::ClearDisplayFailures();
  plat::ResetD3DHooks();
  plat::ResetCloseRequests();
  // Globals are reset by assignment, and SystemIni is zeroed byte by byte, so nothing one test
  // leaves carries into the next.
  bTestPlay = 0;
  cSceneWorldMap::ResetStatics();
  Game = cGame();
  OptionData = cOptionData();
  KeyConfig = KEYCONFIG{};
  std::memset(&SystemIni, 0, sizeof SystemIni);
}

// Any result other than 1 fails the test fatally, which RunUntilPhase checks for.
void FrontEnd::Frame() { ASSERT_EQ(Game.Frame(), 1); }

// A key is down for one frame and up for the next, so a later Tap of the same key counts as a new
// press.
void FrontEnd::Tap(int vk) {
  m_keys.Press(vk);
  Frame();
  m_keys.Release(vk);
  Frame();
}

// The scenes are checked in a fixed order and the first running one gives its phase.
int FrontEnd::Phase() const {
  if (auto* option = Running<cSceneOption>()) return option->m_nPhase;
  if (auto* title = Running<cSceneTitle>()) return title->m_nPhase;
  if (auto* map = Running<cSceneWorldMap>()) return map->m_nPhase;
  if (auto* menu = Running<cSceneMapMenu>()) return menu->m_nPhase;
  if (auto* select = Running<cSceneStageSelect>()) return select->m_nPhase;
  return -2;
}

// The phase is checked before each frame, so a phase already reached costs no frame. The loop
// stops after a fatal failure. With the default limit, at most 60 frames run before the final
// check.
bool FrontEnd::RunUntilPhase(int phase, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (Phase() == phase) return true;
    if (::testing::Test::HasFatalFailure()) return false;
    Frame();
  }
  return Phase() == phase;
}

std::vector<std::string> FrontEnd::TakeRequests() {
  std::vector<std::string> taken;
  // The swap leaves m_requests empty, so each request is returned only once.
  taken.swap(m_requests);
  return taken;
}

std::vector<int> FrontEnd::TakeSounds() {
  std::vector<int> sounds;
  for (const std::string& r : TakeRequests())
    if (r.rfind("sound ", 0) == 0) sounds.push_back(std::stoi(r.substr(6)));
  return sounds;
}

std::string FrontEnd::Report() const { return Read("Report_Game.txt"); }

// Paths are relative to the game folder inside the scoped work directory.
std::string FrontEnd::Read(const std::string& relative) const { return m_dir.ReadFile("game/" + relative); }

bool FrontEnd::Exists(const std::string& relative) const { return m_dir.Exists("game/" + relative); }

void FrontEnd::Write(const std::string& relative, const std::string& bytes) const {
  m_dir.WriteFile("game/" + relative, bytes);
}

}  // namespace frontendtest
