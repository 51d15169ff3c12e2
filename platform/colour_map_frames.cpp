#include "platform/colour_map_frames.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/dialog_internal.h"
#include "platform/xlib_calls.h"

namespace plat::detail {
namespace {

constexpr size_t kFewestCells = 16;
constexpr int kKeys = 1 << 15;  // colours by the upper five bits of each channel

// A colour a frame shows, and on how many of its pixels.
struct Used {
  uint32_t rgb;
  uint32_t pixels;
};

struct Cells {
  Display* display = nullptr;
  Colormap map = None;
  std::vector<unsigned long> pixels;  // the cells taken, ours to write
  uint8_t black = 0;                  // the screen's black, for the bars
  std::vector<uint32_t> held;         // the colour of each cell; kNone when none
  std::unordered_map<uint32_t, size_t> cellOf;  // and back
  uint8_t ofIndex[256] = {};          // an 8-bit frame's index -> cell
  std::vector<uint8_t> ofKey = std::vector<uint8_t>(kKeys);  // another frame's colour, by key -> cell
  // A frame of more bits by key: among its colours when seen is the frame's
  // count, with how many pixels and the first of the key's colours.
  std::vector<uint32_t> seen = std::vector<uint32_t>(kKeys);
  std::vector<uint32_t> uses = std::vector<uint32_t>(kKeys);
  std::vector<uint32_t> colourOfKey = std::vector<uint32_t>(kKeys);
  uint32_t frame = 0;
};
constexpr uint32_t kNone = 0xFFFFFFFF;
// Main thread.
Cells g_cells;
std::vector<int> g_columns;  // the frame's column for each column it covers
int g_columnsFrom = 0;       // the frame width they were made for

XColor CellColour(unsigned long pixel, uint32_t rgb) {
  XColor c{};
  c.pixel = pixel;
  c.red = static_cast<unsigned short>((rgb >> 16 & 0xFF) * 257);
  c.green = static_cast<unsigned short>((rgb >> 8 & 0xFF) * 257);
  c.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
  c.flags = DoRed | DoGreen | DoBlue;
  return c;
}

// A pixel of 16 or 32 bits as 0xRRGGBB.
uint32_t PixelRgb(const uint8_t* row, int x, int bpp) {
  if (bpp == 16) return Widen565(reinterpret_cast<const uint16_t*>(row)[x]);
  return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

size_t KeyOf(uint32_t rgb) { return (rgb >> 19 & 31) << 10 | (rgb >> 11 & 31) << 5 | (rgb >> 3 & 31); }

// As many cells as the map has free, at most 256: the count found by
// halves, each trial given back.
void TakeFreeCells(const XlibCalls& x) {
  unsigned long got[256];
  unsigned can = 0, cannot = 257;
  while (cannot - can > 1) {
    const unsigned n = (can + cannot) / 2;
    if (x.allocColorCells(g_cells.display, g_cells.map, False, nullptr, 0, got, n)) {
      x.freeColors(g_cells.display, g_cells.map, got, static_cast<int>(n), 0);
      can = n;
    } else {
      cannot = n;
    }
  }
  if (can > 0 && x.allocColorCells(g_cells.display, g_cells.map, False, nullptr, 0, got, can))
    g_cells.pixels.assign(got, got + can);
  g_cells.held.assign(g_cells.pixels.size(), kNone);
}

// The cells take the colours a frame shows: all of them where there are
// cells enough, else the most used; the cell of each (of the nearest colour
// held, for the others) in `cells`. A colour held already keeps its cell,
// so that what stays on the screen keeps its colour, as with a display's
// palette whose entries are set anew.
void HoldColours(const XlibCalls& x, std::vector<Used>& used, std::vector<uint8_t>& cells) {
  Cells& c = g_cells;
  const size_t count = std::min(used.size(), c.pixels.size());
  if (used.size() > count)
    std::partial_sort(used.begin(), used.begin() + static_cast<std::ptrdiff_t>(count), used.end(),
                      [](const Used& a, const Used& b) { return a.pixels > b.pixels; });
  std::vector<bool> kept(c.pixels.size(), false);
  for (size_t k = 0; k < count; ++k) {
    auto it = c.cellOf.find(used[k].rgb);
    if (it != c.cellOf.end()) kept[it->second] = true;
  }
  std::vector<XColor> changed;
  size_t next = 0;
  cells.resize(used.size());
  for (size_t k = 0; k < count; ++k) {
    auto it = c.cellOf.find(used[k].rgb);
    size_t cell = 0;
    if (it != c.cellOf.end()) {
      cell = it->second;
    } else {
      while (kept[next]) ++next;
      cell = next;
      kept[cell] = true;
      if (c.held[cell] != kNone) c.cellOf.erase(c.held[cell]);
      c.held[cell] = used[k].rgb;
      c.cellOf[used[k].rgb] = cell;
      changed.push_back(CellColour(c.pixels[cell], used[k].rgb));
    }
    cells[k] = static_cast<uint8_t>(c.pixels[cell]);
  }
  for (size_t k = count; k < used.size(); ++k) {
    size_t best = 0;
    for (size_t h = 1; h < count; ++h)
      if (ColourDistance(used[h].rgb, used[k].rgb) < ColourDistance(used[best].rgb, used[k].rgb)) best = h;
    cells[k] = cells[best];
  }
  if (!changed.empty()) x.storeColors(c.display, c.map, changed.data(), static_cast<int>(changed.size()));
}

// An 8-bit frame: the colours of the indices it shows.
void HoldPalette(const XlibCalls& x, const FrameView& frame) {
  PalEntry gray[256];
  const PalEntry* palette = frame.palette;
  if (!palette) {
    for (int i = 0; i < 256; ++i) gray[i] = PalEntry{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    palette = gray;
  }
  uint32_t uses[256] = {};
  for (int y = 0; y < frame.height; ++y) {
    const uint8_t* row = frame.bits + static_cast<size_t>(y) * static_cast<size_t>(frame.pitch);
    for (int i = 0; i < frame.width; ++i) ++uses[row[i]];
  }
  std::vector<Used> used;
  std::unordered_map<uint32_t, size_t> at;  // a colour's place in `used`
  uint32_t rgb[256];
  for (int i = 0; i < 256; ++i) {
    rgb[i] = uint32_t{palette[i].red} << 16 | uint32_t{palette[i].green} << 8 | palette[i].blue;
    if (!uses[i]) continue;
    auto [it, added] = at.emplace(rgb[i], used.size());
    if (added)
      used.push_back({rgb[i], uses[i]});
    else
      used[it->second].pixels += uses[i];
  }
  std::vector<uint8_t> cells;
  HoldColours(x, used, cells);
  for (size_t k = 0; k < used.size(); ++k) at[used[k].rgb] = k;
  for (int i = 0; i < 256; ++i)
    if (uses[i]) g_cells.ofIndex[i] = cells[at[rgb[i]]];
}

// A frame of 16 or 32 bits: its colours by key, each the first of the key's
// colours it shows.
void HoldFrameColours(const XlibCalls& x, const FrameView& frame) {
  Cells& c = g_cells;
  if (++c.frame == 0) {
    std::fill(c.seen.begin(), c.seen.end(), 0);
    c.frame = 1;
  }
  std::vector<size_t> keys;
  for (int y = 0; y < frame.height; ++y) {
    const uint8_t* row = frame.bits + static_cast<size_t>(y) * static_cast<size_t>(frame.pitch);
    for (int i = 0; i < frame.width; ++i) {
      const uint32_t rgb = PixelRgb(row, i, frame.bpp);
      const size_t key = KeyOf(rgb);
      if (c.seen[key] != c.frame) {
        c.seen[key] = c.frame;
        c.uses[key] = 0;
        c.colourOfKey[key] = rgb;
        keys.push_back(key);
      }
      ++c.uses[key];
    }
  }
  std::vector<Used> used;
  for (size_t key : keys) used.push_back({c.colourOfKey[key], c.uses[key]});
  std::vector<uint8_t> cells;
  HoldColours(x, used, cells);
  for (size_t k = 0; k < used.size(); ++k) c.ofKey[KeyOf(used[k].rgb)] = cells[k];
}

// One row of the frame, its columns picked, as cells.
void RowAsCells(const FrameView& frame, int y, uint8_t* out, int width) {
  const Cells& c = g_cells;
  const uint8_t* row = frame.bits + static_cast<size_t>(y) * static_cast<size_t>(frame.pitch);
  const int* col = g_columns.data();
  if (frame.bpp == 8) {
    for (int i = 0; i < width; ++i) out[i] = c.ofIndex[row[col[i]]];
    return;
  }
  for (int i = 0; i < width; ++i) out[i] = c.ofKey[KeyOf(PixelRgb(row, col[i], frame.bpp))];
}

}  // namespace

bool ShowsThroughCells(SDL_Window* window) {
  const XlibCalls* x = Xlib();
  Display* display = nullptr;
  Window xw = None;
  XWindowAttributes attributes;
  return x && X11WindowOf(window, display, xw) && x->getAttributes(display, xw, &attributes) &&
         attributes.depth == 8;
}

bool PrepareCells(SDL_Window* window, std::string* why) {
  auto fail = [why](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  const XlibCalls* x = Xlib();
  Display* display = nullptr;
  Window xw = None;
  XWindowAttributes attributes;
  if (!x || !X11WindowOf(window, display, xw) || !x->getAttributes(display, xw, &attributes))
    return fail("the window is not one of an X screen");
  // The dialogs' colours first: a box over the game shows in its own.
  TakeDialogColours(window);
  const int screen = x->defaultScreen(display);
  const Colormap map = attributes.visual == x->defaultVisual(display, screen) ? x->defaultColormap(display, screen)
                                                                             : attributes.colormap;
  if (display != g_cells.display || map != g_cells.map) {
    ReleaseCells();
    g_cells.display = display;
    g_cells.map = map;
    g_cells.black = static_cast<uint8_t>(x->blackPixel(display, screen));
    TakeFreeCells(*x);
  }
  if (g_cells.pixels.size() < kFewestCells)
    return fail("the screen's colour map has " + std::to_string(g_cells.pixels.size()) + " cells free, " +
                std::to_string(kFewestCells) + " are needed");
  // The window system's own picture of the window: through a texture it
  // would take a renderer, of which SDL has none here.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  SDL_Surface* picture = SDL_GetWindowSurface(window);
  if (!picture) return fail(std::string("the window's picture cannot be made: ") + SDL_GetError());
  if (picture->format->BytesPerPixel != 1) return fail("the window's picture is not one of cells");
  return true;
}

bool ShowThroughCells(SDL_Window* window, const FrameView& frame) {
  const XlibCalls* x = Xlib();
  SDL_Surface* picture = SDL_GetWindowSurface(window);
  if (!x || !picture || picture->format->BytesPerPixel != 1 || g_cells.pixels.size() < kFewestCells ||
      !frame.bits || frame.width <= 0 || frame.height <= 0)
    return false;
  if (frame.bpp == 8)
    HoldPalette(*x, frame);
  else
    HoldFrameColours(*x, frame);
  const PresentRect r = LetterboxRect(picture->w, picture->h, frame.width, frame.height);
  if (static_cast<int>(g_columns.size()) != r.w || g_columnsFrom != frame.width) {
    // Each column shows the frame's pixel under its centre.
    g_columns.resize(static_cast<size_t>(r.w));
    for (int i = 0; i < r.w; ++i)
      g_columns[static_cast<size_t>(i)] = static_cast<int>((2 * int64_t{i} + 1) * frame.width / (2 * int64_t{r.w}));
    g_columnsFrom = frame.width;
  }
  uint8_t* base = static_cast<uint8_t*>(picture->pixels);
  const uint8_t black = g_cells.black;
  int shownRow = -1;
  const uint8_t* shownAt = nullptr;
  for (int y = 0; y < picture->h; ++y) {
    uint8_t* out = base + static_cast<size_t>(y) * static_cast<size_t>(picture->pitch);
    if (y < r.y || y >= r.y + r.h) {
      std::memset(out, black, static_cast<size_t>(picture->w));
      continue;
    }
    std::memset(out, black, static_cast<size_t>(r.x));
    std::memset(out + r.x + r.w, black, static_cast<size_t>(picture->w - r.x - r.w));
    const int row = static_cast<int>((2 * int64_t{y - r.y} + 1) * frame.height / (2 * int64_t{r.h}));
    if (row == shownRow) {
      std::memcpy(out + r.x, shownAt + r.x, static_cast<size_t>(r.w));
    } else {
      RowAsCells(frame, row, out + r.x, r.w);
      shownRow = row;
    }
    shownAt = out;
  }
  return SDL_UpdateWindowSurface(window) == 0;
}

void ReleaseCells() {
  const XlibCalls* x = Xlib();
  if (x && g_cells.display && !g_cells.pixels.empty())
    x->freeColors(g_cells.display, g_cells.map, g_cells.pixels.data(), static_cast<int>(g_cells.pixels.size()), 0);
  g_cells = Cells{};
}

}  // namespace plat::detail
