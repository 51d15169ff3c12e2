#pragma once
// Inside platform/ only: the window system's side of a window handle, for
// the presenter.
#include <SDL.h>

#include "platform/messages.h"

namespace plat::detail {

// Main thread: the SDL window behind a handle; null when there is none or
// the window system is not started.
SDL_Window* FindSdlWindow(WindowHandle window);
// Any thread: makes the main thread's wait for events return (nothing while
// the window system is not started).
void WakeWindowSystem();
// Main thread: the window system runs on a real display (not the headless driver).
bool WindowSystemHasDisplay();
// Main thread: what was asked of the presenter's window (full screen or
// not, minimised or not) is done now, as the next pump would do it.
void ApplyPresenterSettings();
// Main thread: the running dialogs raised above the program's windows again,
// oldest first, and the keyboard given back to the active one. A window
// that leaves or takes full screen, or comes back from a minimise, is mapped
// anew on top of every window, and no window manager puts a dialog back
// above its owner.
void RaiseDialogs();
// Main thread: asks a resizable app window for its size limits
// (WM_GETMINMAXINFO) and gives them to the window system.
void ApplySizeLimits(WindowHandle window);

}  // namespace plat::detail
