#pragma once
// Inside platform/ only: what the X screen is, where SDL cannot tell. On a
// screen of 8 bits SDL takes a visual of true colours for its windows, for
// which it has no pixel format, and reports no depth.
#include <SDL.h>

namespace plat::detail {

// Main thread: `made` (a window of SDL_CreateWindow's other arguments), or
// where X's screen has another visual as its own, a window like it of that
// visual in its place (`made` is destroyed). A window of the screen's own
// visual shows through the screen's colour map, which is in force also
// where no window manager installs a window's own.
SDL_Window* InScreenVisual(SDL_Window* made, const char* title, int x, int y, int w, int h, Uint32 flags);

// Main thread, with the window system started: the depth of X's screen in
// bits per pixel; 0 where SDL runs on no X display.
int XScreenDepth();

}  // namespace plat::detail
