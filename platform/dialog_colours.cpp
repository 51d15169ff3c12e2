// The dialogs' colours on a display of 256 colours. There a window's pixels
// are numbers of cells of a colour map, and SDL's own palette for the window
// knows nothing of what those cells show: every colour came out as the one
// cell it maps all of them to. So the dialogs take cells for their colours
// in the map that shows the window, and draw with the nearest of those.
#include <vector>

#include "platform/dialog_internal.h"
#include "platform/screen_visual.h"
#include "platform/window_title.h"
#include "platform/xlib_calls.h"

namespace plat::detail {
namespace {

struct ShownColour {
  uint32_t rgb;  // as the cell shows it
  Uint8 pixel;   // the cell
};

// Main thread: the cells taken, in the map `g_map` of the display `g_for`.
std::vector<ShownColour> g_shown;
Display* g_for = nullptr;
Colormap g_map = None;

uint32_t Rgb(const XColor& c) {
  return uint32_t{static_cast<uint8_t>(c.red >> 8)} << 16 | uint32_t{static_cast<uint8_t>(c.green >> 8)} << 8 |
         static_cast<uint8_t>(c.blue >> 8);
}

// Each dialog colour in a cell of its own, shared with any program that
// wants the same; where the map is full, the nearest colour of a cell that
// is there already.
void TakeCells(const XlibCalls& x, Display* display, Colormap map) {
  g_shown.clear();
  std::vector<XColor> cells;
  for (uint32_t rgb : kDialogColours) {
    XColor c{};
    c.red = static_cast<unsigned short>((rgb >> 16 & 0xFF) * 257);
    c.green = static_cast<unsigned short>((rgb >> 8 & 0xFF) * 257);
    c.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
    c.flags = DoRed | DoGreen | DoBlue;
    if (x.allocColor(display, map, &c)) {
      g_shown.push_back({Rgb(c), static_cast<Uint8>(c.pixel)});
      continue;
    }
    if (cells.empty()) {
      cells.resize(256);
      for (size_t i = 0; i < cells.size(); ++i) cells[i].pixel = i;
      x.queryColors(display, map, cells.data(), static_cast<int>(cells.size()));
    }
    const XColor* best = &cells[0];
    for (const XColor& cell : cells)
      if (ColourDistance(Rgb(cell), rgb) < ColourDistance(Rgb(*best), rgb)) best = &cell;
    g_shown.push_back({Rgb(*best), static_cast<Uint8>(best->pixel)});
  }
  g_for = display;
  g_map = map;
}

}  // namespace

int ColourDistance(uint32_t a, uint32_t b) {
  int sum = 0;
  for (int shift : {16, 8, 0}) {
    const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
    sum += d * d;
  }
  return sum;
}

SDL_Window* CreateDialogWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  // A dialog draws into the window system's own picture of the window. Drawn
  // through a texture, its window would become one of the 3D visual, whose
  // colours at 8 bits show only through a map of its own.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // SDL takes a visual of true colours where the screen has one, also at 8
  // bits: its colours show only through a map of its own, which nothing
  // installs without a window manager.
  SDL_Window* made = InScreenVisual(SDL_CreateWindow(title, x, y, w, h, flags), title, x, y, w, h, flags);
  RetypeWindowName(made);
  return made;
}

bool TakeDialogColours(SDL_Window* window) {
  const XlibCalls* x = Xlib();
  Display* display = nullptr;
  Window xw = None;
  XWindowAttributes attributes;
  if (!x || !X11WindowOf(window, display, xw) || !x->getAttributes(display, xw, &attributes)) return false;
  // Where no window manager installs a window's own map, the screen's map
  // shows every window: one of the screen's visual takes that map.
  Colormap map = attributes.colormap;
  const int screen = x->defaultScreen(display);
  if (attributes.visual == x->defaultVisual(display, screen)) {
    map = x->defaultColormap(display, screen);
    if (attributes.colormap != map) x->setColormap(display, xw, map);
  }
  if (display != g_for || map != g_map) TakeCells(*x, display, map);
  return true;
}

void PrepareDialogColours(SDL_Window* window, SDL_Surface* surface) {
  SDL_Palette* palette = surface && surface->format->BitsPerPixel == 8 ? surface->format->palette : nullptr;
  if (!palette || !TakeDialogColours(window)) return;
  for (const ShownColour& shown : g_shown) {
    const SDL_Color c{static_cast<Uint8>(shown.rgb >> 16), static_cast<Uint8>(shown.rgb >> 8),
                      static_cast<Uint8>(shown.rgb), SDL_ALPHA_OPAQUE};
    SDL_SetPaletteColors(palette, &c, shown.pixel, 1);
  }
}

Uint32 DialogPixel(SDL_Surface* surface, uint32_t rgb) {
  if (surface->format->BitsPerPixel == 8 && surface->format->palette && !g_shown.empty()) {
    const ShownColour* best = &g_shown[0];
    for (const ShownColour& shown : g_shown)
      if (ColourDistance(shown.rgb, rgb) < ColourDistance(best->rgb, rgb)) best = &shown;
    return best->pixel;
  }
  return SDL_MapRGB(surface->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

}  // namespace plat::detail
