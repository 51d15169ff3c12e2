#include "platform/presenter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/colour_map_frames.h"
#include "platform/frame_rows.h"
#include "platform/message_box.h"
#include "platform/prefault.h"
#include "platform/script_run.h"
#include "platform/sdl_window.h"
#include "platform/window_title.h"

namespace plat {
namespace {

// Shared between the drawing thread and the main thread.
std::mutex g_presentMutex;
std::condition_variable g_shownCv;
// A frame handed over, its rows as they were drawn (and for 8 bits its
// palette): the main thread converts the one it shows, so a frame that is
// replaced unshown, or that no window shows, costs the drawing thread at
// most a copy, not a conversion. The rows are a packed copy, or pixels lent
// by their owner, which is let go of under g_presentMutex only (so that
// PresenterHolds answers from that lock: the main thread has read them for
// the last time when it said so).
struct HandedFrame {
  std::vector<uint8_t> copy;          // the rows, where they were copied
  std::shared_ptr<const void> owner;  // the holder of lent rows
  const uint8_t* bits = nullptr;
  int pitch = 0, width = 0, height = 0, bpp = 32;
  bool hasPalette = false;
  PalEntry palette[256];
};
HandedFrame g_pending;
bool g_hasPending = false;
uint64_t g_handedSerial = 0;  // serial of the last frame handed over
uint64_t g_shownSerial = 0;   // serial of the last frame shown (or replaced)
PresenterStats g_stats;
WindowHandle g_window;
bool g_vsync = false;
bool g_fullScreen = false;
bool g_minimized = false;
FrameCapture g_capture;
std::atomic<int> g_cursorCount{0};
std::atomic<bool> g_presenting{false};  // a window shows the frames with vertical sync

// Main thread only.
// How the frames reach the window: tried once for each window and vertical
// sync asked for, so that a window that cannot show them is not made anew
// at every pump (SDL makes the window again for each renderer it tries).
enum class Output { None, Renderer, Cells, Failed };
Output g_output = Output::None;
SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_texture = nullptr;
int g_textureW = 0, g_textureH = 0;
WindowHandle g_rendererWindow;  // the window and sync the output was made for
bool g_rendererVsync = false;
bool g_appliedFullScreen = false;
bool g_appliedMinimized = false;
bool g_redrawDue = false;  // the window changed its mode: the last frame goes on it again
SDL_Rect g_windowedPlace{0, 0, 0, 0};  // where the window was before full screen
int g_appliedCursor = 0;
// The frame taken last, kept as it was handed over: it is converted
// straight into the window's texture, and again when it is shown anew.
HandedFrame g_taken;
// The frame converted for a capture, only while one is installed.
std::vector<uint32_t> g_captured;

void DropRenderer() {
  if (g_texture) SDL_DestroyTexture(g_texture);
  if (g_renderer) SDL_DestroyRenderer(g_renderer);
  g_texture = nullptr;
  g_renderer = nullptr;
  g_textureW = g_textureH = 0;
  g_rendererWindow = WindowHandle{};
  g_output = Output::None;
  g_presenting = false;
}

// The window's output made: on a screen of 8 bits its colour map's cells
// (SDL has no renderer there), else a renderer; the first that fails is
// kept as failed.
void MakeOutput(SDL_Window* sdl, WindowHandle window, bool vsync) {
  g_rendererWindow = window;
  g_rendererVsync = vsync;
  g_output = Output::Failed;
  if (detail::ShowsThroughCells(sdl)) {
    if (detail::PrepareCells(sdl, nullptr)) g_output = Output::Cells;
  } else {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    g_renderer = SDL_CreateRenderer(sdl, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!g_renderer) g_renderer = SDL_CreateRenderer(sdl, -1, SDL_RENDERER_SOFTWARE);
    // A renderer of OpenGL makes the window anew, SDL writing its title again.
    detail::RetypeWindowName(sdl);
    if (g_renderer) g_output = Output::Renderer;
  }
  // The cells are written at once, with no vertical sync to wait for: the
  // drawing thread keeps to a 60 Hz clock then.
  g_presenting = g_output == Output::Renderer && vsync && detail::WindowSystemHasDisplay();
}

// Main thread: the renderer follows the attached window and the modes asked for.
SDL_Window* ApplySettings() {
  WindowHandle window;
  bool vsync, fullScreen, minimized;
  {
    std::lock_guard<std::mutex> lock(g_presentMutex);
    window = g_window;
    vsync = g_vsync && !ScriptRunning();  // a scripted run is not paced
    fullScreen = g_fullScreen;
    minimized = g_minimized;
  }
  const int cursor = g_cursorCount.load();
  if ((cursor >= 0) != (g_appliedCursor >= 0) && SDL_WasInit(SDL_INIT_VIDEO))
    SDL_ShowCursor(cursor >= 0 ? SDL_ENABLE : SDL_DISABLE);
  g_appliedCursor = cursor;

  SDL_Window* sdl = detail::FindSdlWindow(window);
  if (g_output != Output::None && (g_rendererWindow != window || g_rendererVsync != vsync || !sdl)) DropRenderer();
  if (!sdl) return nullptr;
  // Leaving or taking full screen, or a minimise and its return, maps the
  // window anew above every other of the program.
  bool restacked = false;
  if (fullScreen != g_appliedFullScreen) {
    restacked = true;
    // The window itself takes the desktop's place and size, so that full
    // screen holds also where no window manager would resize it. Before the
    // switch they reach the window system; after it SDL only keeps them, for
    // a window it makes anew (as for a renderer). Each alone fails one way:
    // a return to full screen after a dialog, or the first.
    if (fullScreen) {
      SDL_GetWindowPosition(sdl, &g_windowedPlace.x, &g_windowedPlace.y);
      SDL_GetWindowSize(sdl, &g_windowedPlace.w, &g_windowedPlace.h);
      SDL_Rect desktop;
      const bool bounds = SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(sdl), &desktop) == 0;
      auto fill = [&] {
        if (!bounds) return;
        SDL_SetWindowPosition(sdl, desktop.x, desktop.y);
        SDL_SetWindowSize(sdl, desktop.w, desktop.h);
      };
      fill();
      SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
      fill();
      SDL_RaiseWindow(sdl);
    } else {
      SDL_SetWindowFullscreen(sdl, 0);
      SDL_SetWindowBordered(sdl, SDL_TRUE);
      if (g_windowedPlace.w > 0) {
        SDL_SetWindowSize(sdl, g_windowedPlace.w, g_windowedPlace.h);
        SDL_SetWindowPosition(sdl, g_windowedPlace.x, g_windowedPlace.y);
      }
    }
    g_appliedFullScreen = fullScreen;
  }
  if (minimized != g_appliedMinimized) {
    restacked = true;
    if (minimized)
      SDL_MinimizeWindow(sdl);
    else
      SDL_RestoreWindow(sdl);
    g_appliedMinimized = minimized;
  }
  if (g_output == Output::None) MakeOutput(sdl, window, vsync);
  if (g_output == Output::Failed) return nullptr;
  if (restacked) {
    // A dialog of the program stays above the window that owns it, and the
    // window shows its picture at its new size behind it.
    detail::RaiseDialogs();
    g_redrawDue = true;
  }
  return sdl;
}

// `frame` converted into the texture (a capture's conversion, when there is
// one, copied there instead), scaled into the window and shown.
void Show(const FrameView& frame, const uint32_t* converted) {
  const int w = frame.width, h = frame.height;
  if (!g_renderer) return;
  if (!g_texture || g_textureW != w || g_textureH != h) {
    if (g_texture) SDL_DestroyTexture(g_texture);
    g_texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
    g_textureW = g_texture ? w : 0;
    g_textureH = g_texture ? h : 0;
    if (!g_texture) return;
  }
  if (converted) {
    SDL_UpdateTexture(g_texture, nullptr, converted, w * 4);
  } else {
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(g_texture, nullptr, &texels, &pitch) != 0) return;
    detail::FrameToXrgb(frame, static_cast<uint8_t*>(texels), pitch);
    SDL_UnlockTexture(g_texture);
  }
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(g_renderer, &outW, &outH);
  const PresentRect r = LetterboxRect(outW, outH, w, h);
  const SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
  SDL_RenderClear(g_renderer);
  SDL_RenderCopy(g_renderer, g_texture, nullptr, &dst);
  SDL_RenderPresent(g_renderer);
}

// The frame taken last, as it was handed over.
FrameView TakenView() {
  FrameView taken;
  if (g_taken.height <= 0 || !g_taken.bits) return taken;
  taken.bits = g_taken.bits;
  taken.pitch = g_taken.pitch;
  taken.width = g_taken.width;
  taken.height = g_taken.height;
  taken.bpp = g_taken.bpp;
  taken.palette = g_taken.hasPalette ? g_taken.palette : nullptr;
  return taken;
}

// The frame taken last shown in the window, the first time or again, and
// handed to the capture, if any, as 0x00RRGGBB rows.
void ShowTaken(const FrameCapture& capture) {
  const FrameView taken = TakenView();
  if (!taken.bits) return;
  const uint32_t* converted = nullptr;
  if (capture) {
    g_captured.resize(static_cast<size_t>(taken.width) * static_cast<size_t>(taken.height));
    detail::FrameToXrgb(taken, reinterpret_cast<uint8_t*>(g_captured.data()), ptrdiff_t{taken.width} * 4);
    converted = g_captured.data();
  }
  if (g_output == Output::Cells) {
    if (SDL_Window* sdl = detail::FindSdlWindow(g_rendererWindow)) detail::ShowThroughCells(sdl, taken);
  } else if (g_output == Output::Renderer) {
    Show(taken, converted);
  }
  if (capture) capture(converted, taken.width, taken.height);
}

// Until the frame handed over last has been shown. A scripted run waits so
// after every frame: it is not paced, but each frame is shown (and its shot
// taken) before the next is drawn, so a shot is the frame its step asked for.
void WaitUntilShown() {
  std::unique_lock<std::mutex> lock(g_presentMutex);
  const uint64_t target = g_handedSerial;
  // Bounded: a main thread that stops pumping must not stop the game.
  g_shownCv.wait_for(lock, std::chrono::milliseconds(100), [&] { return g_shownSerial >= target; });
}

}  // namespace

namespace {

// `work` becomes the pending frame (the drawing thread's next `work` is
// the one it replaces, whose copy is reused).
void HandOverWork(HandedFrame& work, const FrameView& frame) {
  work.width = frame.width;
  work.height = frame.height;
  work.bpp = frame.bpp;
  work.hasPalette = frame.bpp == 8 && frame.palette;
  if (work.hasPalette) std::memcpy(work.palette, frame.palette, sizeof work.palette);
  {
    std::lock_guard<std::mutex> lock(g_presentMutex);
    if (g_hasPending) ++g_stats.replaced;
    ++g_stats.handed;
    std::swap(g_pending, work);
    g_hasPending = true;
    ++g_handedSerial;
    work.owner.reset();
  }
  detail::WakeWindowSystem();
  if (ScriptRunning() && !IsMainThread()) WaitUntilShown();
}

thread_local HandedFrame t_handedWork;

}  // namespace

void PresentFrame(const FrameView& frame) {
  if (!frame.bits || frame.width <= 0 || frame.height <= 0) return;
  HandedFrame& work = t_handedWork;
  const size_t pixelBytes = frame.bpp == 8 ? 1 : frame.bpp == 16 ? 2 : 4;
  const size_t rowBytes = static_cast<size_t>(frame.width) * pixelBytes;
  ResizeForWrite(work.copy, rowBytes * static_cast<size_t>(frame.height));
  for (int y = 0; y < frame.height; ++y)
    std::memcpy(work.copy.data() + rowBytes * static_cast<size_t>(y),
                frame.bits + static_cast<size_t>(y) * static_cast<size_t>(frame.pitch), rowBytes);
  work.bits = work.copy.data();
  work.pitch = static_cast<int>(rowBytes);
  HandOverWork(work, frame);
}

void PresentLentFrame(const FrameView& frame, std::shared_ptr<const void> owner) {
  if (!frame.bits || frame.width <= 0 || frame.height <= 0) return;
  HandedFrame& work = t_handedWork;
  work.owner = std::move(owner);
  work.bits = frame.bits;
  work.pitch = frame.pitch;
  HandOverWork(work, frame);
}

bool PresenterHolds(const void* owner) {
  std::lock_guard<std::mutex> lock(g_presentMutex);
  return owner && (g_pending.owner.get() == owner || g_taken.owner.get() == owner);
}

void AttachPresenter(WindowHandle window, bool vsync) {
  {
    std::lock_guard<std::mutex> lock(g_presentMutex);
    g_window = window;
    g_vsync = vsync;
  }
  detail::WakeWindowSystem();
}

void SetPresenterFullScreen(bool on) {
  {
    std::lock_guard<std::mutex> lock(g_presentMutex);
    g_fullScreen = on;
  }
  detail::WakeWindowSystem();
}

void MinimizePresenterWindow(bool minimize) {
  {
    std::lock_guard<std::mutex> lock(g_presentMutex);
    g_minimized = minimize;
  }
  detail::WakeWindowSystem();
}

bool PresenterWindowMinimized() {
  std::lock_guard<std::mutex> lock(g_presentMutex);
  return g_minimized;
}

bool PresenterCanShow(WindowHandle window, std::string* why) {
  if (!IsMainThread()) return true;
  SDL_Window* sdl = detail::FindSdlWindow(window);
  if (!sdl) return true;
  if (detail::ShowsThroughCells(sdl)) return detail::PrepareCells(sdl, why);
  if (SDL_GetWindowPixelFormat(sdl) != SDL_PIXELFORMAT_UNKNOWN) return true;
  if (why) *why = "SDL knows no pixel format for the screen";
  return false;
}

bool PresenterPump() {
  if (!IsMainThread()) return false;
  ApplySettings();
  uint64_t serial = 0;
  FrameCapture capture;
  bool none = false;
  {
    std::lock_guard<std::mutex> lock(g_presentMutex);
    none = !g_hasPending;
    if (!none) {
      std::swap(g_taken, g_pending);
      g_pending.owner.reset();  // the frame shown before is let go of
      g_hasPending = false;
      serial = g_handedSerial;
    }
    capture = g_capture;
  }
  if (!capture) std::vector<uint32_t>().swap(g_captured);
  if (none) {
    // No new frame comes while the drawing thread waits for a dialog.
    if (g_redrawDue) ShowTaken(nullptr);
    g_redrawDue = false;
    return false;
  }
  g_redrawDue = false;
  ShowTaken(capture);
  {
    std::lock_guard<std::mutex> lock(g_presentMutex);
    ++g_stats.shown;
    g_shownSerial = std::max(g_shownSerial, serial);
  }
  g_shownCv.notify_all();
  return true;
}

bool RepaintPresenter() {
  if (!IsMainThread() || !TakenView().bits) return false;
  ApplySettings();
  FrameCapture capture;
  {
    std::lock_guard<std::mutex> lock(g_presentMutex);
    capture = g_capture;
  }
  ShowTaken(capture);
  return true;
}

void WaitForShownFrame() {
  if (ScriptRunning()) return;  // the hand-over waited already
  if (!g_presenting.load() || IsMainThread()) {
    WaitForBlankTick();
    return;
  }
  WaitUntilShown();
}

void WaitForBlankTick() {
  const uint32_t now = TimeGetTime();
  const uint64_t tick = uint64_t{now} * 60 / 1000 + 1;
  const uint64_t due = (tick * 1000 + 59) / 60;
  Sleep(static_cast<uint32_t>(due - now));
}

int ShowCursor(bool show) {
  const int count = g_cursorCount.fetch_add(show ? 1 : -1) + (show ? 1 : -1);
  detail::WakeWindowSystem();
  return count;
}

PresentRect LetterboxRect(int windowW, int windowH, int frameW, int frameH) {
  if (windowW <= 0 || windowH <= 0 || frameW <= 0 || frameH <= 0) return PresentRect{};
  int64_t w, h;
  if (int64_t{windowW} * frameH <= int64_t{windowH} * frameW) {  // the width is the limit
    w = windowW;
    h = int64_t{frameH} * windowW / frameW;
  } else {
    h = windowH;
    w = int64_t{frameW} * windowH / frameH;
  }
  return PresentRect{static_cast<int>((windowW - w) / 2), static_cast<int>((windowH - h) / 2), static_cast<int>(w),
                     static_cast<int>(h)};
}

void SetFrameCapture(FrameCapture capture) {
  std::lock_guard<std::mutex> lock(g_presentMutex);
  g_capture = std::move(capture);
}

PresenterStats GetPresenterStats() {
  std::lock_guard<std::mutex> lock(g_presentMutex);
  return g_stats;
}

void ResetPresenter() {
  std::lock_guard<std::mutex> lock(g_presentMutex);
  g_hasPending = false;
  g_pending.copy.clear();
  g_pending.owner.reset();
  g_pending.bits = nullptr;
  g_stats = PresenterStats{};
  g_shownSerial = g_handedSerial;
  g_minimized = false;
}

namespace detail {
void ApplyPresenterSettings() {
  if (IsMainThread()) ApplySettings();
}

std::vector<uint32_t> ReadRendererPixels(int& width, int& height) {
  width = height = 0;
  std::vector<uint32_t> pixels;
  if (!g_renderer || SDL_GetRendererOutputSize(g_renderer, &width, &height) != 0 || width <= 0 || height <= 0)
    return pixels;
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  if (SDL_RenderReadPixels(g_renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4) != 0) {
    width = height = 0;
    return {};
  }
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

void PresenterWindowClosing(WindowHandle window) {
  if (g_rendererWindow == window) {
    if (g_output == Output::Cells) ReleaseCells();
    DropRenderer();
  }
  g_appliedFullScreen = false;
  g_appliedMinimized = false;
}
}  // namespace detail

}  // namespace plat
