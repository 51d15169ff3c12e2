#pragma once
// Inside platform/ only: the keyboard focus of the whole screen, where no
// window manager hands it on. On X11 a window that takes the focus lets it
// fall to no window when it goes; a desktop would give it back to the window
// below, and a click would give it to the window clicked. Nothing here acts
// on other window systems or where a window manager runs. Main thread only.
#include <SDL.h>

#include "platform/messages.h"

namespace plat::detail {

// Starts hearing where the focus of the screen goes, through the display of
// `sdl` (the first app window); a second call changes nothing.
void WatchScreenFocus(SDL_Window* sdl);
// The window system ends: its display goes.
void StopWatchingScreenFocus();

// The event tells that the focus of the screen fell to no window, and it is
// still with none: no window manager runs to hand it on.
bool FocusFellToNobody(const SDL_Event& event);

// A click into `sdl`, which has not the focus, and no window manager gives it.
bool ClickWantsFocus(const SDL_Event& event, SDL_Window* sdl);

// Gives the focus to the program's active window (a running dialog, else the
// window that had it last), or to `fallback` when there is none
// (dialog_focus.cpp).
void TakeScreenFocus(WindowHandle fallback);

}  // namespace plat::detail
