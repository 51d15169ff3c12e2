#include "platform/screen_focus.h"

#include <X11/Xatom.h>

#include "platform/xlib_calls.h"

namespace plat::detail {
namespace {

Display* g_watched = nullptr;  // the display whose root we hear

// A window manager names its check window on the root window.
bool WindowManagerRuns(const XlibCalls& x, Display* display) {
  const Atom check = x.internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int got = x.getProperty(display, x.defaultRoot(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                &count, &after, &data);
  if (data) x.free(data);
  return got == Success && type == XA_WINDOW && count == 1;
}

// The focus of the screen is with no window of any program.
bool FocusWithNobody(const XlibCalls& x, Display* display) {
  Window focus = None;
  int revert = 0;
  x.getInputFocus(display, &focus, &revert);
  return focus == None || focus == PointerRoot;
}

// The root window hears of the focus falling to none, beside what SDL asks
// of it. SDL asks anew for each window it makes, which forgets this.
void HearRootFocus(const XlibCalls& x, Display* display) {
  const Window root = x.defaultRoot(display);
  XWindowAttributes attributes;
  const long mask = x.getAttributes(display, root, &attributes) ? attributes.your_event_mask : 0;
  if (!(mask & FocusChangeMask)) x.selectInput(display, root, mask | FocusChangeMask);
}

}  // namespace

void WatchScreenFocus(SDL_Window* sdl) {
  Display* display = nullptr;
  Window window = None;
  const XlibCalls* x = Xlib();
  if (g_watched || !x || !X11WindowOf(sdl, display, window)) return;
  g_watched = display;
  HearRootFocus(*x, display);
  // SDL hands on the events of windows not its own as window-system messages.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void StopWatchingScreenFocus() { g_watched = nullptr; }

bool FocusFellToNobody(const SDL_Event& event) {
  const XlibCalls* x = Xlib();
  if (!g_watched || !x || event.type != SDL_SYSWMEVENT || !event.syswm.msg ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return false;
  const XEvent& e = event.syswm.msg->msg.x11.event;
  const XFocusChangeEvent& focus = e.xfocus;
  const Window root = x->defaultRoot(g_watched);
  // The focus leaves a window: from now on the root must hear where it goes.
  if (e.type == FocusOut && focus.window != root) HearRootFocus(*x, g_watched);
  if (e.type != FocusIn || focus.window != root) return false;
  if (focus.detail != NotifyDetailNone && focus.detail != NotifyPointerRoot) return false;
  return FocusWithNobody(*x, g_watched) && !WindowManagerRuns(*x, g_watched);
}

bool ClickWantsFocus(const SDL_Event& event, SDL_Window* sdl) {
  const XlibCalls* x = Xlib();
  if (!g_watched || !x || event.type != SDL_MOUSEBUTTONDOWN || !sdl || SDL_GetKeyboardFocus() == sdl) return false;
  return !WindowManagerRuns(*x, g_watched);
}

}  // namespace plat::detail
