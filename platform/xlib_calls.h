#pragma once
// Inside platform/ only, and only in files built apart from the unity
// batches (the X headers' macros None, Bool, Status ... would reach their
// neighbours): the entries of the window system's own copy of Xlib, which
// SDL has loaded, for the few things SDL does not do itself. Main thread.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace plat::detail {

struct XlibCalls {
  decltype(&XDefaultRootWindow) defaultRoot = nullptr;
  decltype(&XDefaultScreen) defaultScreen = nullptr;
  decltype(&XDefaultVisual) defaultVisual = nullptr;
  decltype(&XVisualIDFromVisual) visualId = nullptr;
  decltype(&XDefaultColormap) defaultColormap = nullptr;
  decltype(&XGetWindowAttributes) getAttributes = nullptr;
  decltype(&XSetWindowColormap) setColormap = nullptr;
  decltype(&XAllocColor) allocColor = nullptr;
  decltype(&XQueryColors) queryColors = nullptr;
  decltype(&XAllocColorCells) allocColorCells = nullptr;
  decltype(&XStoreColors) storeColors = nullptr;
  decltype(&XFreeColors) freeColors = nullptr;
  decltype(&XBlackPixel) blackPixel = nullptr;
  decltype(&XSelectInput) selectInput = nullptr;
  decltype(&XGetInputFocus) getInputFocus = nullptr;
  decltype(&XInternAtom) internAtom = nullptr;
  decltype(&XGetWindowProperty) getProperty = nullptr;
  decltype(&XFree) free = nullptr;
  decltype(&XSetErrorHandler) setErrorHandler = nullptr;
  decltype(&Xutf8TextListToTextProperty) utf8TextListToTextProperty = nullptr;
  decltype(&XSetWMName) setWMName = nullptr;
  decltype(&XFlush) flush = nullptr;
};

// The entries, or null where SDL runs on no X display.
const XlibCalls* Xlib();

// The X display and window behind an SDL window; false on another system.
bool X11WindowOf(SDL_Window* sdl, Display*& display, Window& window);

}  // namespace plat::detail
