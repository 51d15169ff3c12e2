#pragma once
// Inside platform/ only: the game's frames on a screen of 8 bits, whose
// pixels are numbers of cells of its colour map and where SDL has no
// renderer. A frame is written as cell numbers into the window system's own
// picture of the window, whose cells take the colours it shows: an 8-bit
// frame's palette colours, a deeper frame's colours (by their upper five
// bits a channel). Where a frame shows more colours than there are cells,
// the most used take them and the others show as the nearest of those.
#include <SDL.h>

#include <string>

#include "platform/presenter.h"

namespace plat::detail {

// Main thread: `window` shows its pixels through cells of a colour map (an
// X window of 8 bits).
bool ShowsThroughCells(SDL_Window* window);

// Main thread: the cells that the map showing `window` has free, taken once
// for that map after the dialogs' colours, and the window's picture made;
// false, with why, where frames cannot be shown so.
bool PrepareCells(SDL_Window* window, std::string* why);

// Main thread: `frame` scaled into the window as LetterboxRect places it,
// black around it; false when it could not be shown.
bool ShowThroughCells(SDL_Window* window, const FrameView& frame);

// Main thread: the cells go back to their map.
void ReleaseCells();

}  // namespace plat::detail
