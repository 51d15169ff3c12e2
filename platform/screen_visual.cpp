/*
 * Keeps SDL windows on the X screen's default visual and reads the screen's depth. InScreenVisual
 * makes a window again with SDL's visual hint set to the default visual; XScreenDepth borrows
 * SDL's display through a hidden probe window.
 */
#include "platform/screen_visual.h"

#include <string>

#include "platform/xlib_calls.h"

namespace plat::detail {

SDL_Window* InScreenVisual(SDL_Window* made, const char* title, int x, int y, int w, int h, Uint32 flags) {
  const XlibCalls* xl = Xlib();
  Display* display = nullptr;
  Window xw = None;
  XWindowAttributes attributes;
  if (!made || !xl || !X11WindowOf(made, display, xw) || !xl->getAttributes(display, xw, &attributes)) return made;
  Visual* own = xl->defaultVisual(display, xl->defaultScreen(display));
  if (attributes.visual == own) return made;
  // The hint is saved before it is set and put back right after, so only this one window is
  // steered to the default visual.
  const char* before = SDL_GetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID);
  const std::string kept = before ? before : "";
  SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(xl->visualId(own)).c_str());
  SDL_Window* again = SDL_CreateWindow(title, x, y, w, h, flags);
  SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, kept.c_str());
  // If the second window fails, the first one is kept, so a caller that passed a window always
  // gets one back.
  if (!again) return made;
  SDL_DestroyWindow(made);
  return again;
}

int XScreenDepth() {
  const XlibCalls* xl = Xlib();
  if (!xl) return 0;
  // SDL lends its connection only through a window of its own.
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  Display* display = nullptr;
  Window xw = None;
  XWindowAttributes root;
  int depth = 0;
  // The depth stays 0 when the probe has no X11 window or the root's attributes cannot be read.
  if (X11WindowOf(probe, display, xw) && xl->getAttributes(display, xl->defaultRoot(display), &root))
    depth = root.depth;
  if (probe) SDL_DestroyWindow(probe);
  return depth;
}

}  // namespace plat::detail
