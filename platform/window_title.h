#pragma once
// Inside platform/ only: the titles of our windows as the window system
// keeps them. SDL writes WM_NAME in the encoding of the C locale the
// program runs in, which makes the title's UTF-8 bytes Latin-1 (STRING) for
// whatever reads WM_NAME rather than _NET_WM_NAME; each title is written
// again in a type that says what it holds. Main thread.
#include <SDL.h>

namespace plat::detail {

// Sets the window's title (UTF-8), WM_NAME with it.
void SetSdlWindowTitle(SDL_Window* sdl, const char* utf8);

// WM_NAME again from the window's title, after SDL wrote it: STRING where
// the title is all Latin-1, COMPOUND_TEXT else, UTF8_STRING for letters that
// compound text has not. Nothing on another window system.
void RetypeWindowName(SDL_Window* sdl);

}  // namespace plat::detail
