#pragma once
// The presenter shows the game's frames in its window. The drawing thread
// hands each finished frame over (a copy of its pixels, or the pixels
// themselves lent until the frame is done with; an 8-bit frame with the
// palette in force at that moment); a frame that arrives before the last
// one was shown replaces it. The main thread converts the newest frame to
// 32-bit colours and shows it at each pump of its messages, scaled nearest-neighbour
// into the window with its aspect kept (bars around it). Full screen is a
// window the size of the desktop. On a screen of 8 bits the frame goes
// through the cells of the screen's colour map instead.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bmp_image.h"
#include "platform/messages.h"

namespace plat {

struct FrameView {
  const uint8_t* bits = nullptr;  // pixel (0, 0)
  int pitch = 0;                  // bytes per row
  int width = 0, height = 0;
  int bpp = 32;                   // 8 (palette indices), 16 (RGB565) or 32 (XRGB8888)
  const PalEntry* palette = nullptr;  // 256 entries, for 8 bits
};

// Any thread: hands a frame over. While a script runs, a thread other than
// the main one waits (at most about 100 ms) until the frame has been shown.
void PresentFrame(const FrameView& frame);
// Any thread: hands a frame over as PresentFrame does, but lends its pixels
// instead of copying them: the presenter keeps `owner` (which holds
// frame.bits) until a newer frame has replaced the frame or been taken for
// showing after it. The caller writes those pixels again only once
// PresenterHolds says the presenter let go of them.
void PresentLentFrame(const FrameView& frame, std::shared_ptr<const void> owner);
// Any thread: whether the presenter still reads the pixels lent with
// `owner`. A false answer is final for that hand-over.
bool PresenterHolds(const void* owner);

// Any thread: the window the frames go to (none detaches), with vertical
// sync of the shown frames. Applied by the main thread's next pump.
void AttachPresenter(WindowHandle window, bool vsync);
// Any thread: full screen (a desktop-sized window) or back to the window.
void SetPresenterFullScreen(bool on);

// Any thread: minimises the window the frames go to without making it
// active (a lost full-screen 3D device does so), or shows it normally
// again. Applied by the main thread's next pump.
void MinimizePresenterWindow(bool minimize);
bool PresenterWindowMinimized();

// Main thread: whether this screen can show frames in `window` (true where
// the window system has no such window); why not, when it cannot. On a
// screen of 8 bits it takes the cells of the screen's colour map that the
// frames will use.
bool PresenterCanShow(WindowHandle window, std::string* why);

// Main thread, from every pump of its messages: shows the frame handed over
// since the last call, if any; true when one was shown.
bool PresenterPump();

// Main thread: shows the frame shown last once more (its window was
// uncovered); false when none has been shown.
bool RepaintPresenter();

// Drawing thread: with vertical sync on a live window, waits (at most about
// 100 ms) until the frame handed over last has been shown; otherwise until
// the next tick of a 60 Hz clock. While a script runs it does not wait:
// PresentFrame has waited until its frame was shown.
void WaitForShownFrame();
// The next tick of a 60 Hz clock (plat::TimeGetTime, so a fake clock runs it).
void WaitForBlankTick();

// The cursor's display count, as the window system keeps it: +1 or -1 per
// call, shown while 0 or more. Returns the new count. Any thread; the main
// thread applies it.
int ShowCursor(bool show);

// Where a frame of frameW x frameH lands in a window of windowW x windowH:
// as large as fits with the aspect kept, centred.
struct PresentRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const PresentRect&, const PresentRect&) = default;
};
PresentRect LetterboxRect(int windowW, int windowH, int frameW, int frameH);

// Called on the main thread with every frame it shows, unscaled, as
// 0x00RRGGBB colours, top row first. Tests and tools install it.
using FrameCapture = std::function<void(const uint32_t* pixels, int width, int height)>;
void SetFrameCapture(FrameCapture capture);

struct PresenterStats {
  uint64_t handed = 0;    // frames handed over
  uint64_t shown = 0;     // frames shown
  uint64_t replaced = 0;  // frames replaced before they were shown
};
PresenterStats GetPresenterStats();
// Drops the waiting frame and the counts (tests).
void ResetPresenter();

namespace detail {
// Main thread: the window goes away; the presenter lets go of it first.
void PresenterWindowClosing(WindowHandle window);

// Main thread (tests): what the window's renderer holds since it last
// showed a frame, as 0x00RRGGBB rows, top row first, and its size; empty
// where no renderer shows the frames.
std::vector<uint32_t> ReadRendererPixels(int& width, int& height);

// An RGB565 pixel as 0xRRGGBB, each channel's top bits repeated below it,
// so that white stays white. U is uint32_t, or a vector of them (one pixel
// a lane; passed by reference, as vectors wider than the default target's
// have no agreed way to be passed by value).
template <class U>
inline void Widen565Lanes(const U& p, U& out) {
  U r = p >> 11, g = (p >> 5) & 63, b = p & 31;
  r = r << 3 | r >> 2;
  g = g << 2 | g >> 4;
  b = b << 3 | b >> 2;
  out = r << 16 | g << 8 | b;
}
inline uint32_t Widen565(uint16_t p) {
  uint32_t out;
  Widen565Lanes(uint32_t{p}, out);
  return out;
}
}  // namespace detail

}  // namespace plat
