/*
 * Looks up, at run time, the Xlib entry points named in XlibCalls from the libX11 already in the
 * process, and finds the X display and window behind an SDL window. Xlib fills one static table
 * and keeps it once every name has been found. Until then each call tries again and returns null.
 * X11WindowOf asks SDL for the window-manager info and succeeds only on the X11 subsystem with a
 * non-null display.
 */
#include "platform/xlib_calls.h"

#include <dlfcn.h>

namespace plat::detail {
namespace {

// Casts the dlsym result to the exact pointer type of the field, so each field keeps the declared
// signature of its Xlib function; false when the name is absent.
template <class F>
bool Find(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(library, name));
  return out != nullptr;
}

}  // namespace

const XlibCalls* Xlib() {
  static XlibCalls calls;
  static bool ready = false;
  // After one complete lookup every later call returns the same table without touching the dynamic
  // loader.
  if (ready) return &calls;
  // RTLD_NOLOAD never loads anything: the handle exists only when some other loaded code has
  // already brought this libX11 in.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return nullptr;
  // The && chain stops at the first missing name, so ready stays false, entries found so far stay
  // in the table, and the next call repeats the whole lookup.
  ready = Find(x11, "XDefaultRootWindow", calls.defaultRoot) && Find(x11, "XDefaultScreen", calls.defaultScreen) &&
          Find(x11, "XDefaultVisual", calls.defaultVisual) && Find(x11, "XVisualIDFromVisual", calls.visualId) &&
          Find(x11, "XDefaultColormap", calls.defaultColormap) &&
          Find(x11, "XGetWindowAttributes", calls.getAttributes) &&
          Find(x11, "XSetWindowColormap", calls.setColormap) && Find(x11, "XAllocColor", calls.allocColor) &&
          Find(x11, "XQueryColors", calls.queryColors) && Find(x11, "XAllocColorCells", calls.allocColorCells) &&
          Find(x11, "XStoreColors", calls.storeColors) && Find(x11, "XFreeColors", calls.freeColors) &&
          Find(x11, "XBlackPixel", calls.blackPixel) && Find(x11, "XSelectInput", calls.selectInput) &&
          Find(x11, "XGetInputFocus", calls.getInputFocus) && Find(x11, "XInternAtom", calls.internAtom) &&
          Find(x11, "XGetWindowProperty", calls.getProperty) && Find(x11, "XFree", calls.free) &&
          Find(x11, "XSetErrorHandler", calls.setErrorHandler) &&
          Find(x11, "Xutf8TextListToTextProperty", calls.utf8TextListToTextProperty) &&
          Find(x11, "XSetWMName", calls.setWMName) && Find(x11, "XFlush", calls.flush);
  dlclose(x11);  // SDL keeps it loaded
  return ready ? &calls : nullptr;
}

bool X11WindowOf(SDL_Window* sdl, Display*& display, Window& window) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo fails unless the caller's SDL version is written into info.version first.
  SDL_VERSION(&info.version);
  if (!sdl || !SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  window = info.info.x11.window;
  return display != nullptr;
}

}  // namespace plat::detail
