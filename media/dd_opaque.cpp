// Whether a surface covers what lies below it wherever it is drawn.
#include <algorithm>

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

}  // namespace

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
