#include "platform/screen_focus.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <dlfcn.h>

namespace plat::detail {
namespace {

// The window system's own copy of Xlib, already loaded by SDL; its entries
// are looked up once the first window exists.
struct Xlib {
  decltype(&XDefaultRootWindow) defaultRoot = nullptr;
  decltype(&XGetWindowAttributes) getAttributes = nullptr;
  decltype(&XSelectInput) selectInput = nullptr;
  decltype(&XGetInputFocus) getInputFocus = nullptr;
  decltype(&XInternAtom) internAtom = nullptr;
  decltype(&XGetWindowProperty) getProperty = nullptr;
  decltype(&XFree) free = nullptr;
  bool ready = false;
};
Xlib g_x;
Display* g_watched = nullptr;  // the display whose root we hear

template <class F>
void Find(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(library, name));
}

bool LoadXlib() {
  if (g_x.ready) return true;
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return false;
  Find(x11, "XDefaultRootWindow", g_x.defaultRoot);
  Find(x11, "XGetWindowAttributes", g_x.getAttributes);
  Find(x11, "XSelectInput", g_x.selectInput);
  Find(x11, "XGetInputFocus", g_x.getInputFocus);
  Find(x11, "XInternAtom", g_x.internAtom);
  Find(x11, "XGetWindowProperty", g_x.getProperty);
  Find(x11, "XFree", g_x.free);
  dlclose(x11);  // SDL keeps it loaded
  g_x.ready = g_x.defaultRoot && g_x.getAttributes && g_x.selectInput && g_x.getInputFocus && g_x.internAtom &&
              g_x.getProperty && g_x.free;
  return g_x.ready;
}

Display* DisplayOf(SDL_Window* sdl) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!sdl || !SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

// A window manager names its check window on the root window.
bool WindowManagerRuns(Display* display) {
  const Atom check = g_x.internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int got = g_x.getProperty(display, g_x.defaultRoot(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                  &count, &after, &data);
  if (data) g_x.free(data);
  return got == Success && type == XA_WINDOW && count == 1;
}

// The focus of the screen is with no window of any program.
bool FocusWithNobody(Display* display) {
  Window focus = None;
  int revert = 0;
  g_x.getInputFocus(display, &focus, &revert);
  return focus == None || focus == PointerRoot;
}

// The root window hears of the focus falling to none, beside what SDL asks
// of it. SDL asks anew for each window it makes, which forgets this.
void HearRootFocus(Display* display) {
  const Window root = g_x.defaultRoot(display);
  XWindowAttributes attributes;
  const long mask = g_x.getAttributes(display, root, &attributes) ? attributes.your_event_mask : 0;
  if (!(mask & FocusChangeMask)) g_x.selectInput(display, root, mask | FocusChangeMask);
}

}  // namespace

void WatchScreenFocus(SDL_Window* sdl) {
  if (g_watched) return;
  Display* display = DisplayOf(sdl);
  if (!display || !LoadXlib()) return;
  g_watched = display;
  HearRootFocus(display);
  // SDL hands on the events of windows not its own as window-system messages.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void StopWatchingScreenFocus() { g_watched = nullptr; }

bool FocusFellToNobody(const SDL_Event& event) {
  if (!g_watched || event.type != SDL_SYSWMEVENT || !event.syswm.msg ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return false;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  Display* display = g_watched;
  const XFocusChangeEvent& focus = x.xfocus;
  const Window root = g_x.defaultRoot(display);
  // The focus leaves a window: from now on the root must hear where it goes.
  if (x.type == FocusOut && focus.window != root) HearRootFocus(display);
  if (x.type != FocusIn || focus.window != root) return false;
  if (focus.detail != NotifyDetailNone && focus.detail != NotifyPointerRoot) return false;
  return FocusWithNobody(display) && !WindowManagerRuns(display);
}

bool ClickWantsFocus(const SDL_Event& event, SDL_Window* sdl) {
  if (!g_watched || event.type != SDL_MOUSEBUTTONDOWN || !sdl || SDL_GetKeyboardFocus() == sdl) return false;
  return !WindowManagerRuns(g_watched);
}

}  // namespace plat::detail
