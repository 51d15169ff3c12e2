/*
 * Keeps the SDL windows behind the program's WindowHandles and turns SDL's events into messages
 * posted to those windows. StartWindowSystem, on the main thread, starts SDL's video, installs
 * PumpEvents as the event source and makes the main thread the one that pumps. PumpEvents then
 * drains SDL's queue through Translate, which passes focus, input and window events on, and then
 * runs the presenter's pump. CreateAppWindow and DestroyAppWindow keep four maps in step: handle
 * to SDL window, SDL id to handle, show state and client size. Only the client-size map is locked,
 * because GetClientSize may run on any thread.
 */
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/d3d_device.h"
#include "platform/display_loss.h"
#include "platform/x_errors.h"
#include "platform/input_devices.h"
#include "platform/input_state.h"
#include "platform/message_box.h"
#include "platform/presenter.h"
#include "platform/screen_focus.h"
#include "platform/screen_visual.h"
#include "platform/message_numbers.h"
#include "platform/sdl_keys.h"
#include "platform/sdl_window.h"
#include "platform/soft_display.h"
#include "platform/window_geometry.h"
#include "platform/window_title.h"
#include "platform/text_encoding.h"
#include "platform/thread_context.h"
#include "platform/window_input.h"
#include "platform/window_ops.h"

namespace plat {
namespace {

// Touched on the main thread only.
bool g_started = false;
// Both maps gain and lose an entry together in CreateAppWindow and DestroyAppWindow, so a handle
// found in one is found in the other.
std::unordered_map<uint32_t, SDL_Window*> g_windows;       // by our handle
std::unordered_map<Uint32, WindowHandle> g_bySdlId;         // by SDL's window id

std::mutex g_sizeMutex;
// Written only when a window is made and erased when it goes. It therefore holds the size the
// window was made with, not the size after later resizes.
std::unordered_map<uint32_t, std::pair<int, int>> g_clientSizes;  // read by any thread

// Minimised and maximised as the window system last told (main thread).
struct ShowState {
  bool minimized = false;
  bool maximized = false;
};
// TranslateWindowEvent's operator[] also creates an entry, all false, for a window that has none.
std::unordered_map<uint32_t, ShowState> g_showStates;

void PostSize(WindowHandle window, uintptr_t kind, int width, int height) {
  Post(window, WM_SIZE, kind, MakeLParam(width, height));
}

// The client size for a WM_SIZE: the event's own numbers when it has them.
void ClientSizeOf(SDL_Window* sdl, int& width, int& height) {
  // Both stay 0 when no SDL window is known for the handle.
  width = height = 0;
  if (sdl) SDL_GetWindowSize(sdl, &width, &height);
}

void TranslateWindowEvent(WindowHandle window, const SDL_WindowEvent& e) {
  // Translate calls this only for handles found in g_bySdlId, so this normally reads the entry
  // that CreateAppWindow made.
  ShowState& state = g_showStates[window.id];
  auto it = g_windows.find(window.id);
  SDL_Window* sdl = it == g_windows.end() ? nullptr : it->second;
  int w = 0, h = 0;
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: Post(window, WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      detail::OnD3DFocusGained();
      Post(window, WM_ACTIVATEAPP, 1, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      detail::OnFocusLost();
      detail::OnD3DFocusLost();
      Post(window, WM_ACTIVATEAPP, 0, 0);
      break;
    case SDL_WINDOWEVENT_MOVED: Post(window, WM_MOVE, 0, MakeLParam(e.data1, e.data2)); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // The kind follows the last maximise or restore. After SDL_WINDOWEVENT_MAXIMIZED, a size
      // change carrying 800x600 is posted as SIZE_MAXIMIZED with 800, 600.
      PostSize(window, state.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, e.data1, e.data2);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      state.minimized = true;
      PostSize(window, SIZE_MINIMIZED, 0, 0);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      state.minimized = false;
      state.maximized = true;
      // The maximise and restore events carry no size, so the window is asked for its current one.
      ClientSizeOf(sdl, w, h);
      PostSize(window, SIZE_MAXIMIZED, w, h);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      state.minimized = false;
      state.maximized = false;
      ClientSizeOf(sdl, w, h);
      PostSize(window, SIZE_RESTORED, w, h);
      break;
    case SDL_WINDOWEVENT_EXPOSED: Post(window, WM_PAINT, 0, 0); break;
    default: break;
  }
}

// A key pressed in an app window, as the window system tells it.
void TranslateKeyDown(const SDL_KeyboardEvent& e) {
  auto it = g_bySdlId.find(e.windowID);
  if (it == g_bySdlId.end()) return;
  // A key that maps to virtual-key 0 posts nothing.
  const int vk = detail::SidelessKey(detail::VirtualKeyOf(e.keysym));
  if (vk == 0) return;
  // Either Alt key sets the flag; KeystrokeFlags folds it into lParam together with the repeat
  // bit.
  const bool alt = (e.keysym.mod & KMOD_ALT) != 0;
  Post(it->second, WM_KEYDOWN, static_cast<uintptr_t>(vk),
       static_cast<intptr_t>(detail::KeystrokeFlags(true, e.repeat != 0, alt)));
}

// An app window (the program has one), which takes the focus when none of
// ours had it.
WindowHandle AnyAppWindow() { return g_windows.empty() ? WindowHandle{} : WindowHandle{g_windows.begin()->first}; }

// The order matters. A focus that fell to nobody ends the event here. A click may take the focus
// and is still translated. Every other event reaches the input tables before RouteWindowInput may
// claim it.
void Translate(const SDL_Event& event) {
  // Where no window manager hands the focus on, the program takes it back
  // when the window that had it goes, and takes it when clicked.
  if (detail::FocusFellToNobody(event)) {
    detail::TakeScreenFocus(AnyAppWindow());
    return;
  }
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    SDL_Window* clicked = SDL_GetWindowFromID(event.button.windowID);
    auto it = g_bySdlId.find(event.button.windowID);
    if (detail::ClickWantsFocus(event, clicked))
      detail::TakeScreenFocus(it != g_bySdlId.end() ? it->second : AnyAppWindow());
  }
  // Runs before routing, so the input tables see every event, including those handled by
  // RouteWindowInput.
  detail::TranslateInputEvent(event);
  if (detail::RouteWindowInput(event)) return;
  if (event.type == SDL_KEYDOWN) {
    TranslateKeyDown(event.key);
    return;
  }
  if (event.type != SDL_WINDOWEVENT) return;
  auto it = g_bySdlId.find(event.window.windowID);
  if (it == g_bySdlId.end()) return;
  TranslateWindowEvent(it->second, event.window);
}

// Drains every pending SDL event before the presenter's pump runs once.
void PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) Translate(event);
  PresenterPump();
}

// The thread that pumps the window system's events; 0 while it is not started.
std::atomic<uint32_t> g_pumpThread{0};

void Wake() {
  // 0 means the window system is not started, so nothing is woken.
  if (const uint32_t thread = g_pumpThread.load()) detail::WakePump(thread);
}

constexpr const char* kWindowClass = "Tavrik";

// The dummy and offscreen drivers have no window manager to give focus or activation.
bool HasWindowManager() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

SDL_Window* Find(WindowHandle window) {
  auto it = g_windows.find(window.id);
  return it == g_windows.end() ? nullptr : it->second;
}

}  // namespace

// An overwrite argument of 0 leaves any value already in the environment as it is.
void SetWindowSystemEnvironment() {
  // The window class the desktop groups our windows by; a user's own choice
  // stays, and a second call changes nothing.
  setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
}

bool StartWindowSystem() {
  // A second call on the main thread returns true without starting anything again.
  if (!IsMainThread()) return false;
  if (g_started) return true;
  // Termination signals are ours to turn into close requests (platform/signals.h).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SetWindowSystemEnvironment();
  // Runs before SDL's video starts, so SDL finds our X error handler already in place
  // (x_errors.cpp).
  detail::HandXErrorsFirst();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  // The display-loss and X-error watchers are started only under the x11 driver.
  if (driver && std::strcmp(driver, "x11") == 0) {
    detail::WatchDisplayLoss();
    detail::WatchXErrors();
  }
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    // SDL knows no pixel format for some screens (one of 8 bits): X tells.
    int bpp = static_cast<int>(SDL_BITSPERPIXEL(desktop.format));
    // When SDL's format gives 0 bits per pixel, the depth is asked of X instead.
    if (bpp == 0) bpp = detail::XScreenDepth();
    detail::SetSystemDesktopBpp(bpp);
  }
  detail::ResetInputState();
  detail::StartInputDevices();
  auto source = std::make_shared<detail::EventSource>();
  source->pump = PumpEvents;
  detail::SetEventSource(source);
  const uint32_t mainId = CurrentThreadId();
  // Set before the main-thread call is installed, so a wake from another thread can find the pump
  // thread.
  g_pumpThread = mainId;
  SetMainThreadCall([mainId](const std::function<void()>& call) { CallOnThread(mainId, call); });
  g_started = true;
  return true;
}

void StopWindowSystem() {
  if (!IsMainThread() || !g_started) return;
  // Calls from other threads and wakes are cut off before any window goes.
  SetMainThreadCall(nullptr);
  g_pumpThread = 0;
  detail::SetEventSource(nullptr);
  while (!g_windows.empty()) DestroyAppWindow(WindowHandle{g_windows.begin()->first});
  detail::StopInputDevices();
  detail::StopWatchingScreenFocus();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
  g_started = false;
}

void SetEventPollInterval(uint32_t ms) {
  if (IsMainThread() && g_started) detail::SetEventPollMs(ms);
}

WindowHandle CreateAppWindow(const WindowLayout& layout, WindowProc proc) {
  if (!IsMainThread() || !g_started) return WindowHandle{};
  // Made hidden; ShowAppWindow applies the size limits before it shows.
  Uint32 flags = SDL_WINDOW_HIDDEN | (layout.resizable ? SDL_WINDOW_RESIZABLE : 0);
  SDL_Window* sdl = SDL_CreateWindow("", layout.x, layout.y, layout.clientWidth, layout.clientHeight, flags);
  // Where SDL has no pixel format for the visual it took, the screen's own
  // visual shows the frames through its colour map (platform/colour_map_frames.h).
  if (sdl && SDL_GetWindowPixelFormat(sdl) == SDL_PIXELFORMAT_UNKNOWN)
    sdl = detail::InScreenVisual(sdl, "", layout.x, layout.y, layout.clientWidth, layout.clientHeight, flags);
  // Covers both a failed SDL_CreateWindow and a failed InScreenVisual.
  if (!sdl) return WindowHandle{};
  WindowHandle window = CreateMessageWindow(std::move(proc));
  g_windows[window.id] = sdl;
  g_bySdlId[SDL_GetWindowID(sdl)] = window;
  g_showStates[window.id] = ShowState{};
  detail::WatchScreenFocus(sdl);
  detail::RegisterAppWindow(window, sdl, layout.style);
  {
    std::lock_guard<std::mutex> lock(g_sizeMutex);
    g_clientSizes[window.id] = {layout.clientWidth, layout.clientHeight};
  }
  // A result of -1 removes the window from the main-thread maps, destroys both windows and returns
  // no handle.
  if (Send(window, WM_CREATE, 0, 0) == -1) {
    detail::UnregisterAppWindow(window);
    g_bySdlId.erase(SDL_GetWindowID(sdl));
    g_windows.erase(window.id);
    g_showStates.erase(window.id);
    DestroyMessageWindow(window);
    SDL_DestroyWindow(sdl);
    return WindowHandle{};
  }
  return window;
}

void ShowAppWindow(WindowHandle window) {
  SDL_Window* sdl = Find(window);
  if (!sdl) return;
  detail::ApplySizeLimits(window);
  SDL_ShowWindow(sdl);
  // Without a window manager no focus event ever comes, so activation is posted here.
  if (!HasWindowManager()) Post(window, WM_ACTIVATEAPP, 1, 0);
}

void MaximizeAppWindow(WindowHandle window) {
  if (SDL_Window* sdl = Find(window)) SDL_MaximizeWindow(sdl);
}

void SetAppWindowTitle(WindowHandle window, const std::string& title) {
  if (SDL_Window* sdl = Find(window)) detail::SetSdlWindowTitle(sdl, Cp932ToUtf8(title).c_str());
}

void DestroyAppWindow(WindowHandle window) {
  SDL_Window* sdl = Find(window);
  if (!sdl) return;
  // WM_DESTROY is sent while the window is still registered, so the procedure can still reach it.
  Send(window, WM_DESTROY, 0, 0);
  detail::UnregisterAppWindow(window);
  detail::PresenterWindowClosing(window);
  {
    std::lock_guard<std::mutex> lock(g_sizeMutex);
    g_clientSizes.erase(window.id);
  }
  g_bySdlId.erase(SDL_GetWindowID(sdl));
  g_windows.erase(window.id);
  g_showStates.erase(window.id);
  DestroyMessageWindow(window);
  SDL_DestroyWindow(sdl);
}

bool IsWindowMinimized(WindowHandle window) {
  auto it = g_showStates.find(window.id);
  return it != g_showStates.end() && it->second.minimized;
}

bool IsWindowMaximized(WindowHandle window) {
  auto it = g_showStates.find(window.id);
  return it != g_showStates.end() && it->second.maximized;
}

bool GetClientSize(WindowHandle window, int& width, int& height) {
  std::lock_guard<std::mutex> lock(g_sizeMutex);
  auto it = g_clientSizes.find(window.id);
  if (it == g_clientSizes.end()) return false;
  width = it->second.first;
  height = it->second.second;
  return true;
}

namespace detail {

// Turns the outer track sizes that the procedure returns into client limits by taking off the
// frame of the window's style.
void ApplySizeLimits(WindowHandle window) {
  SDL_Window* sdl = Find(window);
  // Only the player resizes a window, and only a resizable one.
  if (!sdl || !(GetWindowStyle(window) & WS_THICKFRAME)) return;
  MinMaxInfo info;  // left as it is: no limits
  Send(window, WM_GETMINMAXINFO, 0, reinterpret_cast<intptr_t>(&info));
  const FrameInsets f = FrameForStyle(GetWindowStyle(window));
  const int frameW = f.left + f.right, frameH = f.top + f.bottom;
  constexpr int kNoLimit = 16384;
  // Example: minTrackSize.x 656 with a frame of 8 on each side gives a minimum client width of
  // 640. A track size of 0 means no limit, which is 1 for the minimum and 16384 for the maximum.
  const int minW = info.minTrackSize.x > 0 ? info.minTrackSize.x - frameW : 1;
  const int minH = info.minTrackSize.y > 0 ? info.minTrackSize.y - frameH : 1;
  const int maxW = info.maxTrackSize.x > 0 ? info.maxTrackSize.x - frameW : kNoLimit;
  const int maxH = info.maxTrackSize.y > 0 ? info.maxTrackSize.y - frameH : kNoLimit;
  SDL_SetWindowMinimumSize(sdl, std::max(1, minW), std::max(1, minH));
  // The maximum is raised to the minimum where it is smaller, so SDL is never given a maximum
  // below the minimum.
  SDL_SetWindowMaximumSize(sdl, std::max(std::max(1, minW), maxW), std::max(std::max(1, minH), maxH));
}

// Null before the window system starts and after it stops, whatever handle is asked for.
SDL_Window* FindSdlWindow(WindowHandle window) { return g_started ? Find(window) : nullptr; }

void WakeWindowSystem() { Wake(); }

// True only once started and on a driver that has a window manager.
bool WindowSystemHasDisplay() { return g_started && HasWindowManager(); }

}  // namespace detail

}  // namespace plat
