// The lock guard of the software effects, the 8-bit blend table, and the
// palette stand-ins of modes without a palette.
#include "media/dd_pixels.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/report_log.h"
#include "media/dd_blit.h"
#include "media/dd_fx_pixels.h"
#include "media/dd_layer.h"
#include "media/dt_device.h"
#include "platform/host_path.h"
#include "platform/soft_display.h"

uint8_t BlendTable[65536];

namespace {

// "D3DではDDFade_UnPalは未対応"
const char kNoFadeOn3D[] = "D3D\x82\xC5\x82\xCD""DDFade_UnPal\x82\xCD\x96\xA2\x91\xCE\x89\x9E";

// The row offset uses the pitch in bytes. Any depth other than 8 or 16 is read as a 32-bit word.
uint32_t PixelAt(const cSurfaceLock& lock, int x, int y) {
  const uint8_t* row = lock.m_pBits + static_cast<size_t>(y) * static_cast<size_t>(lock.m_nPitch);
  switch (lock.m_nBpp) {
    case 8: return row[x];
    case 16: return reinterpret_cast<const uint16_t*>(row)[x];
    default: return reinterpret_cast<const uint32_t*>(row)[x];
  }
}

// Channel k is read with the shift and largest value from TextureChannels; for example, green at
// 5-6-5 gives (p >> 5) & 63.
int Channel(uint32_t p, int k) { return static_cast<int>((p >> TextureChannels[k]) & static_cast<uint32_t>(TextureChannels[4 + k])); }

}  // namespace

// Any lock already held is released first, so one guard holds one lock at a time. The area is kept
// for the 3D path only; the software path locks the whole surface and takes its depth from the
// surface, not from nBpp.
bool cSurfaceLock::Lock(DDSURFACEDATA* lpSD, const plat::Rect* area) {
  Unlock();
  if (!lpSD) return false;
  m_hasArea = area != nullptr;
  if (area) m_area = *area;
  if (lpDTCon) return LockTexture(lpSD, false);
  DDSURFACEDESC2 desc;
  uint8_t* bits = nullptr;
  if (!DDLock(lpSD, &desc, &bits, nBpp)) return false;
  m_lpSD = lpSD;
  m_pBits = bits;
  m_nPitch = desc.lPitch;
  m_nWidth = desc.dwWidth;
  m_nHeight = desc.dwHeight;
  m_nBpp = desc.dwRGBBitCount;
  m_nBytesPerPixel = m_nBpp / 8;
  return true;
}

// On the software display a read lock is an ordinary full lock. On the 3D device it takes the read
// path, with no area.
bool cSurfaceLock::LockToRead(DDSURFACEDATA* lpSD) {
  if (!lpDTCon) return Lock(lpSD);
  Unlock();
  m_hasArea = false;
  return lpSD && LockTexture(lpSD, true);
}

bool cSurfaceLock::LockTexture(DDSURFACEDATA* lpSD, bool bRead) {
  // The alias and the back-buffer redirect are resolved first, so m_lpSD names the surface
  // actually locked, which Unlock must pass back.
  DDResolveAlias(&lpSD);
  DDRedirectBackBuffer(&lpSD);
  uint8_t* bits = nullptr;
  int pitch = 0;
  if (bRead ? !DTLockToRead(lpSD, &bits, &pitch) : !DTLock(lpSD, m_hasArea ? &m_area : nullptr, &bits, &pitch))
    return false;
  m_bRead = bRead;
  m_lpSD = lpSD;
  m_pBits = bits;
  m_nPitch = pitch;
  // The size is the texture's, which can exceed nWidth and nHeight, so readers take the smaller of
  // the two.
  m_nWidth = lpSD->nTexWidth;
  m_nHeight = lpSD->nTexHeight;
  m_nBpp = nBpp;
  m_nBytesPerPixel = nBpp / 8;
  return true;
}

// The unlock call matches how the lock was taken. Clearing m_lpSD makes a second Unlock do
// nothing.
void cSurfaceLock::Unlock() {
  if (!m_lpSD) return;
  if (lpDTCon && m_bRead)
    DTUnlockRead(m_lpSD);
  else if (lpDTCon)
    DTUnlock(m_lpSD, m_hasArea ? &m_area : nullptr);
  else if (m_lpSD->lpDDS && m_lpSD->lpDDS->lpSurface)
    m_lpSD->lpDDS->lpSurface->Unlock();
  m_lpSD = nullptr;
  m_pBits = nullptr;
  m_bRead = false;
}

bool DDIsFullscreenBackBuffer(const DDSURFACEDATA* lpSD) { return lpSD == &BackBuffer && !bWindowMode; }

bool LoadBlendTable(uint8_t table[65536], const char* path) {
  // The 3D device returns true without reading. A missing file returns false and leaves the table
  // untouched.
  if (lpDTCon) return true;
  FILE* f = plat::OpenFile(path ? path : "", "rb");
  if (!f) return false;
  static uint8_t read[65536];
  const size_t got = std::fread(read, 1, sizeof read, f);
  std::fclose(f);
  // A short file fills what it holds; the rest of the table stays as it was.
  if (got != sizeof read) ReportPrintfDebug("LoadBlendTable : %s holds %zu of 65536 bytes", path, got);
  std::memcpy(table, read, got);
  return true;
}

int DDSetPalette_UnPal(PALETTEENTRY pal[256], DDSURFACEDATA* lpSD) {
  // At 8 bits the palette is left as passed; the function also returns 1 after a failed lock.
  if (nBpp == 8) return 1;
  cSurfaceLock lock;
  if (!lock.Lock(lpSD)) {
    if (lpDTCon) DebugLogPuts("DDSetPalette_UnPal Lock Err");
    return 1;
  }
  for (int n = 0; n < 256; ++n) {
    // Entry n is read from a 16-wide block starting at row 8; for example, n = 37 reads x = 5, y =
    // 10. Cells outside the lock are skipped.
    const int x = n % 16, y = 8 + n / 16;
    if (x >= lock.m_nWidth || y >= lock.m_nHeight) continue;
    const uint32_t p = PixelAt(lock, x, y);
    PALETTEENTRY& e = pal[n];
    if (lock.m_nBpp == 16) {
      if (lpDTCon) {
        // A 3D texel whose alpha bits are zero leaves its entry unchanged. The channels are scaled
        // to 0-255, so a 5-bit red of 16 gives 16 * 255 / 31 = 131; max(1, ...) keeps a zero
        // largest value from dividing by zero.
        if (((p >> TextureChannels[3]) & static_cast<uint32_t>(TextureChannels[7])) == 0) continue;
        e.peRed = static_cast<uint8_t>(Channel(p, 0) * 255 / std::max(1, TextureChannels[4]));
        e.peGreen = static_cast<uint8_t>(Channel(p, 1) * 255 / std::max(1, TextureChannels[5]));
        e.peBlue = static_cast<uint8_t>(Channel(p, 2) * 255 / std::max(1, TextureChannels[6]));
      } else {
        e.peRed = static_cast<uint8_t>(Channel(p, 0));
        e.peGreen = static_cast<uint8_t>(Channel(p, 1));
        e.peBlue = static_cast<uint8_t>(Channel(p, 2));
      }
    } else if (lock.m_nBpp == 32) {
      // The top byte, as alpha, goes into peFlags; on the 3D device an entry with zero alpha is
      // skipped.
      if (lpDTCon && (p >> 24) == 0) continue;
      e.peRed = static_cast<uint8_t>(p >> 16);
      e.peGreen = static_cast<uint8_t>(p >> 8);
      e.peBlue = static_cast<uint8_t>(p);
      e.peFlags = static_cast<uint8_t>(p >> 24);
    }
  }
  return 1;
}

int DDFade_UnPal(DDSURFACEDATA* dst, int level, uint8_t red, uint8_t green, uint8_t blue, DDSURFACEDATA* src) {
  if (lpDTCon) {
    DebugLogPuts(kNoFadeOn3D);
    return 1;
  }
  cSurfaceLock target;
  if (!target.Lock(dst)) return 0;
  cSurfaceLock source;  // unlocked first, on the way out
  if (!source.Lock(src)) return 0;
  // Each channel becomes (colour * (256 - level) + level * source) >> 8, so level 256 keeps the
  // source and 0 gives the colour. For example, red 255, source 0 and level 128 give 127.
  level = std::clamp(level, 0, 256);
  const int u = 256 - level;
  const int w = std::min(target.m_nWidth, source.m_nWidth);
  const int h = std::min(target.m_nHeight, source.m_nHeight);
  const int base[3] = {red * u, green * u, blue * u};
  // 16 bits: each channel's result depends on the source channel alone, so
  // it is worked out once per call for every channel value.
  const cPixelFormat f = cPixelFormat::Current();
  uint16_t faded[3][256] = {};
  if (target.m_nBpp == 16)
    for (int k = 0; k < 3; ++k) {
      const int mask = f.mask[k];
      if (mask == 0) continue;
      for (int c = 0; c <= mask; ++c) {
        // The channel is widened to 0-255, mixed and narrowed back; for example, with mask 31 at
        // level 256, c = 31 gives v = 255 and then 31.
        const int v = (base[k] + level * (c * 255 / mask)) >> 8;
        faded[k][c] = static_cast<uint16_t>((v * mask / 255 & mask) << f.shift[k]);
      }
    }
  for (int y = 0; y < h; ++y) {
    uint8_t* d = target.m_pBits + static_cast<size_t>(y) * static_cast<size_t>(target.m_nPitch);
    const uint8_t* s = source.m_pBits + static_cast<size_t>(y) * static_cast<size_t>(source.m_nPitch);
    // Pixels are written only when both surfaces are 16-bit or both are 32-bit; other pairs leave
    // the target unchanged.
    if (target.m_nBpp == 16 && source.m_nBpp == 16) {
      uint16_t* dp = reinterpret_cast<uint16_t*>(d);
      const uint16_t* sp = reinterpret_cast<const uint16_t*>(s);
      for (int x = 0; x < w; ++x)
        dp[x] = static_cast<uint16_t>(faded[0][f.Get(sp[x], 0)] | faded[1][f.Get(sp[x], 1)] | faded[2][f.Get(sp[x], 2)]);
    } else if (target.m_nBpp == 32 && source.m_nBpp == 32) {
      for (int x = 0; x < w; ++x) {
        uint8_t* dq = d + 4 * x;
        const uint8_t* sq = s + 4 * x;
        // Bytes 2, 1 and 0 hold red, green and blue; byte 3 is not written.
        dq[2] = static_cast<uint8_t>((base[0] + level * sq[2]) >> 8);
        dq[1] = static_cast<uint8_t>((base[1] + level * sq[1]) >> 8);
        dq[0] = static_cast<uint8_t>((base[2] + level * sq[0]) >> 8);
      }
    }
  }
  return 1;
}
