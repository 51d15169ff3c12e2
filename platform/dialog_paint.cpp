// Drawing of a dialog window: frame, caption with title and close box, and
// the controls, into the window's surface.
#include <SDL.h>

#include <algorithm>

#include "platform/dialog_internal.h"

namespace plat::detail {
namespace {

// Returns an all-zero rectangle when the two do not overlap, so callers test the result's width
// and height.
SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r;
  if (!SDL_IntersectRect(&a, &b, &r)) return SDL_Rect{0, 0, 0, 0};
  return r;
}

}  // namespace

// x and y are relative to the canvas origin; the rectangle is clipped in surface coordinates, and
// a zero or negative size draws nothing.
void Canvas::Fill(int x, int y, int w, int h, uint32_t rgb) const {
  if (w <= 0 || h <= 0) return;
  SDL_Rect r = Intersect({originX + x, originY + y, w, h}, clip);
  if (r.w > 0 && r.h > 0) SDL_FillRect(surface, &r, DialogPixel(surface, rgb));
}

void Canvas::Frame(int x, int y, int w, int h, uint32_t rgb) const {
  Fill(x, y, w, 1, rgb);
  Fill(x, y + h - 1, w, 1, rgb);
  Fill(x, y, 1, h, rgb);
  Fill(x + w - 1, y, 1, h, rgb);
}

// A two-pixel bevel: raised puts light on top and left and dark on bottom and right, sunken swaps
// them. The bottom and right lines are drawn last, so they own the shared corners.
void Canvas::Edge(int x, int y, int w, int h, bool sunken) const {
  uint32_t outerLight = sunken ? kColorShadow : kColorLight, outerDark = sunken ? kColorLight : kColorDark;
  uint32_t innerLight = sunken ? kColorDark : kColorFace, innerDark = sunken ? kColorFace : kColorShadow;
  Fill(x, y, w, 1, outerLight);
  Fill(x, y, 1, h, outerLight);
  Fill(x, y + h - 1, w, 1, outerDark);
  Fill(x + w - 1, y, 1, h, outerDark);
  Fill(x + 1, y + 1, w - 2, 1, innerLight);
  Fill(x + 1, y + 1, 1, h - 2, innerLight);
  Fill(x + 1, y + h - 2, w - 2, 1, innerDark);
  Fill(x + w - 2, y + 1, 1, h - 2, innerDark);
}

// Dots fall on every second pixel from the corner, e.g. w = 5 gives dots at 0, 2 and 4.
void Canvas::DottedFrame(int x, int y, int w, int h) const {
  for (int i = 0; i < w; i += 2) {
    Fill(x + i, y, 1, 1, kColorText);
    Fill(x + i, y + h - 1, 1, 1, kColorText);
  }
  for (int i = 0; i < h; i += 2) {
    Fill(x, y + i, 1, 1, kColorText);
    Fill(x + w - 1, y + i, 1, 1, kColorText);
  }
}

int Canvas::Text(int x, int y, const std::string& sjis, uint32_t rgb, bool underline) const {
  return DrawDialogText(surface, clip, originX + x, originY + y, sjis, rgb, underline);
}

// The child's clip is the parent's clip cut to the new rectangle, so nested canvases never draw
// outside their parent. A negative size becomes 0, giving an empty clip.
Canvas Canvas::Inside(int x, int y, int w, int h) const {
  Canvas c = *this;
  c.originX += x;
  c.originY += y;
  c.clip = Intersect(clip, {originX + x, originY + y, std::max(0, w), std::max(0, h)});
  return c;
}

void PaintDialog(DialogWindow& d) {
  d.dirty = false;
  SDL_Surface* s = d.sdl ? SDL_GetWindowSurface(d.sdl) : nullptr;
  // The dialog stays marked clean even when no window surface could be had, so that paint request
  // is used up without drawing anything.
  if (!s) return;
  PrepareDialogColours(d.sdl, s);
  Canvas whole{s, 0, 0, {0, 0, s->w, s->h}};
  whole.Fill(0, 0, s->w, s->h, kColorFace);
  // Only a dialog with a frame gets the raised two-pixel bevel around the whole window; a
  // frameless one stays plain face colour.
  if (d.frame.left > 0 || d.frame.top > 0) whole.Edge(0, 0, s->w, s->h, false);
  Rect caption = d.CaptionRect();
  if (caption.Height() > 0) {
    // The caption band stops one row short of its full height, leaving its bottom row in the face
    // colour.
    whole.Fill(caption.left, caption.top, caption.Width(), caption.Height() - 1, kColorCaption);
    // The title's clip starts 4 pixels in and ends 20 pixels before the caption's right end, so a
    // long title is cut there instead of running across the close box's side.
    Canvas title = whole.Inside(caption.left + 4, caption.top, caption.Width() - 24, caption.Height());
    // Centres one text line vertically, e.g. a caption 18 high with a 12-pixel line puts the text
    // at y 3.
    title.Text(0, (caption.Height() - DialogLineHeight()) / 2, d.title, kColorWindow);
    Rect close = d.CloseBox();
    if (close.Width() > 0) {
      whole.Fill(close.left, close.top, close.Width(), close.Height(), kColorFace);
      whole.Edge(close.left, close.top, close.Width(), close.Height(), d.closeBoxDown);
      // The cross: two diagonals.
      int n = close.Width() - 8;
      for (int i = 0; i < n; ++i) {
        whole.Fill(close.left + 4 + i, close.top + 4 + i, 2, 1, kColorText);
        whole.Fill(close.left + 4 + n - 1 - i, close.top + 4 + i, 2, 1, kColorText);
      }
    }
  }
  // Widget rectangles are relative to the client area, which starts after the frame's left and top
  // widths.
  Canvas client = whole.Inside(d.frame.left, d.frame.top, d.clientWidth, d.clientHeight);
  for (auto& w : d.widgets) {
    if (!w->Visible()) continue;
    Canvas c = client.Inside(w->m_rect.left, w->m_rect.top, w->m_rect.Width(), w->m_rect.Height());
    // Widgets paint in list order, so a later one covers an earlier one where they overlap; each
    // is clipped to its own rectangle within the client area.
    w->Paint(c, d.focus == w.get());
  }
  // The surface goes to the screen once, after all drawing.
  SDL_UpdateWindowSurface(d.sdl);
}

}  // namespace plat::detail

namespace plat {

// Converts to RGB888 so every pixel reads as one 32-bit word whatever the window's format, and
// masks off the top byte. Rows are read by pitch, which may exceed width*4, into a row-major
// width*height vector. Returns false when the dialog is unknown or has no surface, or the
// conversion fails.
bool CopyDialogPixels(WindowHandle dialog, std::vector<uint32_t>& out, int& width, int& height) {
  detail::DialogWindow* d = detail::FindDialog(dialog);
  SDL_Surface* s = d && d->sdl ? SDL_GetWindowSurface(d->sdl) : nullptr;
  if (!s) return false;
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
  if (!copy) return false;
  width = copy->w;
  height = copy->h;
  out.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(copy->pixels) + y * copy->pitch);
    for (int x = 0; x < width; ++x) out[static_cast<size_t>(y) * width + x] = row[x] & 0xFFFFFF;
  }
  SDL_FreeSurface(copy);
  return true;
}

}  // namespace plat
