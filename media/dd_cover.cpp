#include "media/dd_cover.h"

#include <algorithm>
#include <cstring>

#include "media/dd_layer.h"
#include "media/dd_pixels.h"
#include "platform/soft_display.h"

namespace {

constexpr int kWordBits = 64;

int WordsOf(int w) { return (w + kWordBits - 1) / kWordBits; }

// Eight flags of 0 or 1, one a byte, as eight bits, the first the lowest.
uint64_t PackedFlags(const uint8_t* flags) {
  uint64_t v;
  std::memcpy(&v, flags, sizeof v);
  return (v * 0x0102040810204080ull) >> 56;
}

// The w x h pixels of the lock into the masks, a row in `words` words:
// shows(p) and whole(p) of each pixel, or where no pixel can mix (whole
// null) shows(p) alone into both. Whether every pixel is whole, and whether
// one shows without being whole. The flags go a byte a pixel first, which
// the compiler does many at a time, and are packed after.
template <class Pixel, class Shows, class Whole>
void ReadMasks(const cSurfaceLock& lock, int w, int h, int words, Shows shows, const Whole* whole,
               std::vector<uint64_t>& showsMask, std::vector<uint64_t>& wholeMask, bool& allWhole, bool& mixes) {
  allWhole = true;
  mixes = false;
  uint8_t showsFlags[kWordBits], wholeFlags[kWordBits];
  const auto pack = [](const uint8_t* flags) {
    uint64_t bits = 0;
    for (int j = 0; j < kWordBits / 8; ++j) bits |= PackedFlags(flags + 8 * j) << (8 * j);
    return bits;
  };
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const Pixel*>(lock.m_pBits + static_cast<size_t>(y) * lock.m_nPitch);
    uint64_t* showsRow = showsMask.data() + static_cast<size_t>(y) * words;
    uint64_t* wholeRow = wholeMask.data() + static_cast<size_t>(y) * words;
    for (int x0 = 0, k = 0; x0 < w; x0 += kWordBits, ++k) {
      const int n = std::min(kWordBits, w - x0);
      const Pixel* at = row + x0;
      if (n == kWordBits) {
        for (int i = 0; i < kWordBits; ++i) showsFlags[i] = shows(at[i]) ? 1 : 0;
        if (whole)
          for (int i = 0; i < kWordBits; ++i) wholeFlags[i] = (*whole)(at[i]) ? 1 : 0;
      } else {
        for (int i = 0; i < kWordBits; ++i) showsFlags[i] = i < n && shows(at[i]) ? 1 : 0;
        if (whole)
          for (int i = 0; i < kWordBits; ++i) wholeFlags[i] = i < n && (*whole)(at[i]) ? 1 : 0;
      }
      const uint64_t s = pack(showsFlags);
      const uint64_t b = whole ? pack(wholeFlags) : s;
      showsRow[k] = s;
      wholeRow[k] = b;
      allWhole &= b == (n == kWordBits ? ~uint64_t{0} : (uint64_t{1} << n) - 1);
      mixes |= s != b;
    }
  }
}

}  // namespace

void cSurfaceCover::Forget() {
  m_bKnown = m_bOpaque = m_bMixes = false;
  m_nWidth = m_nHeight = 0;
  std::vector<uint64_t>().swap(m_vShows);
  std::vector<uint64_t>().swap(m_vWhole);
}

void cSurfaceCover::Learn(DDSURFACEDATA* lpSD) {
  Forget();
  cSurfaceLock lock;
  if (!lpSD || !lock.LockToRead(lpSD)) return;
  const int w = std::min(lock.m_lpSD->nWidth, lock.m_nWidth);
  const int h = std::min(lock.m_lpSD->nHeight, lock.m_nHeight);
  if (w <= 0 || h <= 0) return;
  const int words = WordsOf(w);
  m_vShows.resize(static_cast<size_t>(words) * h);
  m_vWhole.resize(m_vShows.size());
  bool allWhole = true, mixes = false;
  // Where a pixel either shows whole or not at all, shows() says both.
  const auto read = [&](auto pixel, auto shows) {
    ReadMasks<decltype(pixel), decltype(shows), decltype(shows)>(lock, w, h, words, shows, nullptr, m_vShows,
                                                                 m_vWhole, allWhole, mixes);
  };
  if (lpDTCon) {
    const int32_t format = lock.m_lpSD->lpDT ? lock.m_lpSD->lpDT->descLevel0.nFormat : 0;
    if (format == D3DFMT_A8R8G8B8 && lock.m_nBpp == 32) {
      const auto whole = [](uint32_t p) { return p >> 24 == 0xFF; };
      ReadMasks<uint32_t>(lock, w, h, words, [](uint32_t p) { return p >> 24 != 0; }, &whole, m_vShows, m_vWhole,
                          allWhole, mixes);
    } else if (format == D3DFMT_A1R5G5B5 && lock.m_nBpp == 16) {
      read(uint16_t{}, [](uint16_t p) { return (p & 0x8000) != 0; });
    }
    // A texture without alpha shows every texel whole.
  } else {
    if (!lpSD->lpDDS || !lpSD->lpDDS->lpSurface) return;
    const uint32_t key = lpSD->lpDDS->lpSurface->ColorKey();
    switch (lock.m_nBpp) {
      case 8: read(uint8_t{}, [key = uint8_t(key)](uint8_t p) { return p != key; }); break;
      case 16: read(uint16_t{}, [key = uint16_t(key)](uint16_t p) { return p != key; }); break;
      default: read(uint32_t{}, [key](uint32_t p) { return ((p ^ key) & 0xFFFFFF) != 0; }); break;
    }
  }
  m_bKnown = true;
  m_bOpaque = allWhole;
  m_bMixes = mixes;
  m_nWidth = w;
  m_nHeight = h;
  if (m_bOpaque) std::vector<uint64_t>().swap(m_vShows);
  if (!m_bMixes) std::vector<uint64_t>().swap(m_vWhole);
}

bool cSurfaceCover::Hides(const cSurfaceCover& under) const {
  if (!m_bKnown || !under.m_bKnown || m_nWidth != under.m_nWidth || m_nHeight != under.m_nHeight) return false;
  if (m_bOpaque) return true;
  // Opaque, `under` shows everywhere, and this does not replace everywhere.
  if (under.m_bOpaque) return false;
  const std::vector<uint64_t>& whole = m_bMixes ? m_vWhole : m_vShows;
  for (size_t i = 0; i < whole.size(); ++i)
    if (under.m_vShows[i] & ~whole[i]) return false;
  return true;
}
