// The keyboard focus handed back when a dialog closes, as a desktop hands it
// to the window that owned the dialog. A window manager does that by itself;
// without one the X server lets the focus fall to none, the owner never
// hears of it again and the program counts itself inactive until the player
// clicks it.
#include <SDL.h>

#include "platform/dialog_internal.h"
#include "platform/keyboard_hook.h"
#include "platform/screen_focus.h"
#include "platform/sdl_window.h"

namespace plat::detail {

void ReturnFocus(WindowHandle to) {
  // The headless driver has no focus to hand on.
  if (!WindowSystemHasDisplay()) return;
  SDL_Window* sdl = FindAppSdlWindow(to);
  if (!sdl) {
    DialogWindow* d = FindDialog(to);
    sdl = d ? d->sdl : nullptr;
  }
  if (!sdl) return;
  // X refuses the focus to a window that is not viewable, and its error
  // would end the program.
  const Uint32 flags = SDL_GetWindowFlags(sdl);
  if (!(flags & SDL_WINDOW_SHOWN) || (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))) return;
  SDL_RaiseWindow(sdl);  // through the window manager, where there is one
  SDL_SetWindowInputFocus(sdl);
}

void TakeScreenFocus(WindowHandle fallback) {
  const WindowHandle active = GetActiveWindow();
  ReturnFocus(IsWindow(active) ? active : fallback);
}

}  // namespace plat::detail
