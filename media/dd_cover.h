#pragma once
// What a surface's pixels do to what lies below them where a keyed copy
// draws them: on the software display a pixel shows unless it is the
// surface's key, and then replaces what is below; on the 3D device a texel
// of alpha 255 replaces it, one of 0 leaves it, and one between mixes with
// it (a glyph's edge). Learned once from the pixels as they were drawn, so
// that whether one surface hides another drawn at the same place is a few
// word compares, with no lock. Drawing thread.
#include <cstdint>
#include <vector>

#include "media/dd_surface.h"

class cSurfaceCover {
 public:
  // Reads the surface's pixels (its nWidth x nHeight) as they are now,
  // without a read back on the 3D device. When they cannot be read (no
  // surface, the device lost) nothing is known, which hides nothing.
  void Learn(DDSURFACEDATA* lpSD);
  // Nothing is known, and the masks' memory is given back.
  void Forget();

  // Every pixel replaces what lies below it.
  bool Opaque() const { return m_bKnown && m_bOpaque; }
  // No pixel mixes with what lies below it: two copies drawn one over the
  // other at one place look as one.
  bool StacksAsOne() const { return m_bKnown && !m_bMixes; }
  // Drawn over `under` of the same size at the same place, this replaces
  // every pixel where `under` shows: taking `under` away changes nothing.
  bool Hides(const cSurfaceCover& under) const;

 private:
  bool m_bKnown = false;
  bool m_bOpaque = false;
  bool m_bMixes = false;
  int m_nWidth = 0, m_nHeight = 0;
  // A bit a pixel, each row in whole words: the pixel shows; it replaces
  // what is below. Empty when opaque; m_vWhole empty too unless it mixes,
  // when the two are the same.
  std::vector<uint64_t> m_vShows;
  std::vector<uint64_t> m_vWhole;
};
