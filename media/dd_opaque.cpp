// Whether a surface covers what lies below it wherever it is drawn, or
// wherever another one shows.
#include <algorithm>
#include <vector>

#include "media/dd_layer.h"
#include "media/dd_pixels.h"
#include "platform/soft_display.h"

namespace {

// The bits of a pixel that tell it shows: the texture's alpha on the 3D
// device, the whole pixel against the key on the software display.
template <class Pixel>
bool EveryPixelShows(const cSurfaceLock& lock, int w, int h, Pixel mask, Pixel hidden) {
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const Pixel*>(lock.m_pBits + static_cast<size_t>(y) * lock.m_nPitch);
    for (int x = 0; x < w; ++x)
      if ((row[x] & mask) == hidden) return false;
  }
  return true;
}

// How each pixel lies over what is below it in a keyed copy.
enum { COVER_NONE, COVER_MIXED, COVER_WHOLE };

// Calls each(x, y, cover) for the pixels of the locked surface (w x h), row
// by row, until it returns false; whether it went through.
template <class Each>
bool EachCover(const cSurfaceLock& lock, int w, int h, Each each) {
  const DDSURFACEDATA* lpSD = lock.m_lpSD;
  auto rowOf = [&lock](int y) { return lock.m_pBits + static_cast<size_t>(y) * lock.m_nPitch; };
  if (lpDTCon) {
    const int32_t format = lpSD->lpDT ? lpSD->lpDT->descLevel0.nFormat : 0;
    const bool alpha32 = format == D3DFMT_A8R8G8B8 && lock.m_nBpp == 32;
    const bool alpha16 = format == D3DFMT_A1R5G5B5 && lock.m_nBpp == 16;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int cover = COVER_WHOLE;
        if (alpha32) {
          // Partial alpha (a glyph's edge) mixes with what is below.
          const uint32_t a = reinterpret_cast<const uint32_t*>(rowOf(y))[x] >> 24;
          cover = a == 0xFF ? COVER_WHOLE : a == 0 ? COVER_NONE : COVER_MIXED;
        } else if (alpha16) {
          cover = reinterpret_cast<const uint16_t*>(rowOf(y))[x] & 0x8000 ? COVER_WHOLE : COVER_NONE;
        }
        if (!each(x, y, cover)) return false;
      }
    return true;
  }
  const uint32_t key = lpSD->lpDDS->lpSurface->ColorKey();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool keyed;
      switch (lock.m_nBpp) {
        case 8: keyed = rowOf(y)[x] == (key & 0xFF); break;
        case 16: keyed = reinterpret_cast<const uint16_t*>(rowOf(y))[x] == (key & 0xFFFF); break;
        default: keyed = (reinterpret_cast<const uint32_t*>(rowOf(y))[x] & 0xFFFFFF) == (key & 0xFFFFFF); break;
      }
      if (!each(x, y, keyed ? COVER_NONE : COVER_WHOLE)) return false;
    }
  return true;
}

// Locks the surface for EachCover; false when it cannot be read.
bool LockCover(DDSURFACEDATA* lpSD, cSurfaceLock& lock, int& w, int& h) {
  if (!lpSD || !lock.Lock(lpSD)) return false;
  if (!lpDTCon && (!lpSD->lpDDS || !lpSD->lpDDS->lpSurface)) return false;
  w = std::min(lock.m_lpSD->nWidth, lock.m_nWidth);
  h = std::min(lock.m_lpSD->nHeight, lock.m_nHeight);
  return true;
}

}  // namespace

bool DDSurfaceHides(DDSURFACEDATA* over, DDSURFACEDATA* under) {
  if (!over || !under || over == under || over->nWidth != under->nWidth || over->nHeight != under->nHeight)
    return false;
  // What of `under` shows, read first: one surface locked at a time.
  std::vector<uint8_t> shows;
  int w = 0, h = 0;
  {
    cSurfaceLock lock;
    if (!LockCover(under, lock, w, h)) return false;
    shows.resize(static_cast<size_t>(w) * h);
    EachCover(lock, w, h, [&](int x, int y, int cover) {
      shows[static_cast<size_t>(y) * w + x] = cover != COVER_NONE;
      return true;
    });
  }
  cSurfaceLock lock;
  int ow = 0, oh = 0;
  if (!LockCover(over, lock, ow, oh) || ow != w || oh != h) return false;
  return EachCover(lock, w, h, [&](int x, int y, int cover) {
    return cover == COVER_WHOLE || !shows[static_cast<size_t>(y) * w + x];
  });
}

bool DDSurfaceOpaque(DDSURFACEDATA* lpSD) {
  cSurfaceLock lock;
  if (!lpSD || !lock.Lock(lpSD)) return false;
  const int w = std::min(lock.m_lpSD->nWidth, lock.m_nWidth);
  const int h = std::min(lock.m_lpSD->nHeight, lock.m_nHeight);
  if (lpDTCon) {
    const int32_t format = lock.m_lpSD->lpDT ? lock.m_lpSD->lpDT->descLevel0.nFormat : 0;
    // A texture without alpha shows every texel; with it, a texel below full
    // alpha lets what is below show through.
    if (format == D3DFMT_A8R8G8B8 && lock.m_nBpp == 32) {
      for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(lock.m_pBits + static_cast<size_t>(y) * lock.m_nPitch);
        for (int x = 0; x < w; ++x)
          if ((row[x] >> 24) != 0xFF) return false;
      }
      return true;
    }
    if (format == D3DFMT_A1R5G5B5 && lock.m_nBpp == 16) return EveryPixelShows<uint16_t>(lock, w, h, 0x8000, 0);
    return true;
  }
  if (!lpSD->lpDDS || !lpSD->lpDDS->lpSurface) return false;
  const uint32_t key = lpSD->lpDDS->lpSurface->ColorKey();
  switch (lock.m_nBpp) {
    case 8: return EveryPixelShows<uint8_t>(lock, w, h, 0xFF, static_cast<uint8_t>(key));
    case 16: return EveryPixelShows<uint16_t>(lock, w, h, 0xFFFF, static_cast<uint16_t>(key));
    default: return EveryPixelShows<uint32_t>(lock, w, h, 0xFFFFFF, key & 0xFFFFFF);
  }
}
