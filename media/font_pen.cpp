/*
 * Turns characters into pixels on a surface. GlyphPixel converts a 0x00BBGGRR colour into a pixel
 * of the display's depth. cGlyphPen::Put draws one glyph in one of two ways: on the 3D device
 * through the font atlas and the sprite, or otherwise by writing a monochrome glyph's set bits
 * straight into the surface, locked for that glyph alone. PutLine decodes the text code by code
 * and moves x by what each Put returns. Put returns the advance even when it draws nothing, so
 * clipped or skipped glyphs still keep the line's spacing.
 */
#include "media/font_pen.h"

#include <algorithm>
#include <bit>
#include <climits>

#include "media/dd_blit.h"
#include "media/dd_layer.h"
#include "media/dd_pixels.h"
#include "media/font_atlas.h"
#include "platform/text.h"

namespace {

// The pixel of a colour-keyed copy's key, in the bits a copy compares.
bool IsKey(uint32_t pixel) {
  // Only the bits the depth uses are compared, so bits of either value above the depth never
  // affect the match.
  switch (nBpp) {
    case 8: return (pixel & 0xFF) == (TransmitPixel & 0xFF);
    case 16: return (pixel & 0xFFFF) == (TransmitPixel & 0xFFFF);
    default: return (pixel & 0xFFFFFF) == (TransmitPixel & 0xFFFFFF);
  }
}

// Drops the low bits of an 8-bit channel down to the width of the mask TextureChannels[4 + k],
// then shifts it into place by TextureChannels[k]. For example, a 5-bit mask at shift 11 turns
// 0xFF into 31 << 11. A zero mask gives 0, and a width above 8 is clamped so the right shift never
// goes negative.
uint32_t CutChannel(uint32_t value8, int k) {
  const auto max = static_cast<uint32_t>(TextureChannels[4 + k]);
  const int bits = std::popcount(max);
  return bits <= 0 ? 0 : (value8 >> (8 - std::min(bits, 8))) << TextureChannels[k];
}

}  // namespace

uint32_t GlyphPixel(uint32_t gdiColour) {
  const uint32_t red = gdiColour & 0xFF, green = gdiColour >> 8 & 0xFF, blue = gdiColour >> 16 & 0xFF;
  switch (nBpp) {
    case 8: {
      int best = 0;
      int64_t bestDistance = INT64_MAX;
      // The project's palette, not the working one: a fade or a colour tone
      // darkens that for a while, but a glyph drawn meanwhile (and a cache
      // cell, drawn once) must take the index the text shows once it ends.
      for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = BasePalette[i];
        // Squared RGB distance. The strict < keeps the lowest index among equally near entries,
        // and an exact match (d == 0) ends the search at once.
        const int64_t dr = int64_t{e.peRed} - red, dg = int64_t{e.peGreen} - green, db = int64_t{e.peBlue} - blue;
        const int64_t d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
          best = i;
          bestDistance = d;
          if (d == 0) break;
        }
      }
      return static_cast<uint32_t>(best);
    }
    case 16: return CutChannel(red, 0) | CutChannel(green, 1) | CutChannel(blue, 2);
    // The top byte, above blue, green and red, is left zero.
    default: return red << 16 | green << 8 | blue;
  }
}

cGlyphPen::cGlyphPen(plat::text::Face* face, DDSURFACEDATA* surface, const plat::Rect& clip, uint32_t pixel)
    : m_face(face), m_surface(surface), m_clip(clip), m_colour(pixel) {}

cGlyphPen::cGlyphPen(plat::text::Face* face, cTextAtlas* atlas, cTextSprite* sprite, DDSURFACEDATA* surface,
                     const plat::Rect& clip, uint32_t argb)
    : m_face(face), m_atlas(atlas), m_sprite(sprite), m_surface(surface), m_clip(clip), m_colour(argb) {}

int cGlyphPen::Advance(unsigned code) const { return m_face ? m_face->Advance(code) : 0; }
int cGlyphPen::Height() const { return m_face ? m_face->Metrics().height : 0; }

int cGlyphPen::Put(unsigned code, int64_t x, int64_t y) {
  if (!m_face) return 0;
  const int advance = m_face->Advance(code);
  // An empty clip draws nothing, but the advance is still returned so PutLine keeps moving along
  // the line.
  if (m_clip.right <= m_clip.left || m_clip.bottom <= m_clip.top) return advance;
  // Glyphs reach at most about a cell beyond their pen position.
  const int64_t reach = int64_t{m_face->Metrics().height} + advance + 2;
  if (x - reach >= m_clip.right || x + reach <= m_clip.left || y - reach >= m_clip.bottom || y + reach <= m_clip.top)
    return advance;
  if (m_atlas) {
    // An already open sprite belongs to a caller drawing many glyphs in one batch. Otherwise this
    // glyph opens and closes the sprite around itself, and it is skipped when DDBeginScene fails.
    if (m_sprite && m_sprite->IsOpen()) {
      m_atlas->Draw(m_surface, code, x, y, m_clip);
    } else if (m_sprite && DDBeginScene()) {
      m_sprite->Begin(m_colour);
      m_atlas->Draw(m_surface, code, x, y, m_clip);
      m_sprite->End();
    }
    return advance;
  }
  if (IsKey(m_colour)) return advance;
  std::shared_ptr<const plat::text::Glyph> g = m_face->GetGlyph(code, plat::text::GlyphMode::Mono);
  // A glyph with no bitmap, such as a space, only advances.
  if (g->width <= 0 || g->height <= 0) return advance;
  cSurfaceLock lock;
  if (!lock.Lock(m_surface)) return advance;
  // Intersects the clip with the locked surface's size, so every write below stays inside the
  // surface.
  const int64_t left = std::max<int64_t>(m_clip.left, 0), top = std::max<int64_t>(m_clip.top, 0);
  const int64_t right = std::min<int64_t>(m_clip.right, lock.m_nWidth);
  const int64_t bottom = std::min<int64_t>(m_clip.bottom, lock.m_nHeight);
  const int64_t gx = x + g->left, gy = y + g->top;
  // Visible columns and rows in glyph coordinates. For example, a clip left of 0 with gx = -3
  // gives c0 = 3, which skips the glyph's first three columns.
  const int64_t c0 = std::max<int64_t>(0, left - gx), c1 = std::min<int64_t>(g->width, right - gx);
  const int64_t r0 = std::max<int64_t>(0, top - gy), r1 = std::min<int64_t>(g->height, bottom - gy);
  for (int64_t r = r0; r < r1; ++r) {
    // The glyph rows are g->width bytes apart, and any nonzero byte is a set pixel.
    const uint8_t* src = &g->pixels[static_cast<size_t>(r * g->width)];
    uint8_t* row = lock.m_pBits + static_cast<ptrdiff_t>(gy + r) * lock.m_nPitch;
    for (int64_t c = c0; c < c1; ++c) {
      if (!src[c]) continue;
      const int64_t px = gx + c;
      // The locked surface's depth decides the pixel width, and m_colour is truncated to it.
      switch (lock.m_nBpp) {
        case 8: row[px] = static_cast<uint8_t>(m_colour); break;
        case 16: reinterpret_cast<uint16_t*>(row)[px] = static_cast<uint16_t>(m_colour); break;
        default: reinterpret_cast<uint32_t*>(row)[px] = m_colour;
      }
    }
  }
  return advance;
}

// `bytes` bounds the text, so no terminator is needed. NextCode reports in n how many bytes the
// code used.
void cGlyphPen::PutLine(const char* text, int bytes, int64_t x, int64_t y) {
  const char* end = text + bytes;
  for (const char* p = text; p < end;) {
    int n = 1;
    const unsigned code = plat::text::NextCode(p, end, &n);
    x += Put(code, x, y);
    p += n;
  }
}
