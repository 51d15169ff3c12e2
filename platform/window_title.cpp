#include "platform/window_title.h"

#include "platform/xlib_calls.h"

namespace plat::detail {

void SetSdlWindowTitle(SDL_Window* sdl, const char* utf8) {
  SDL_SetWindowTitle(sdl, utf8);
  RetypeWindowName(sdl);
}

void RetypeWindowName(SDL_Window* sdl) {
  const XlibCalls* xl = Xlib();
  Display* display = nullptr;
  Window xw = None;
  if (!sdl || !xl || !X11WindowOf(sdl, display, xw)) return;
  // Xlib's own choice for window-manager texts, as its Xutf8SetWMProperties
  // makes it; it converts from UTF-8 in any locale.
  char* title = const_cast<char*>(SDL_GetWindowTitle(sdl));
  XTextProperty name;
  int unconverted = xl->utf8TextListToTextProperty(display, &title, 1, XStdICCTextStyle, &name);
  if (unconverted > 0) {
    xl->free(name.value);
    unconverted = xl->utf8TextListToTextProperty(display, &title, 1, XUTF8StringStyle, &name);
  }
  if (unconverted != Success) return;  // out of memory: SDL's WM_NAME stays
  xl->setWMName(display, xw, &name);
  xl->free(name.value);
  xl->flush(display);
}

}  // namespace plat::detail
