#include "platform/frame_rows.h"

#include <cstring>

namespace plat::detail {
namespace {

// The processor's widest vectors where it has them: each depth's rows are
// built for AVX2 and for any x86-64 and picked once at start, the depth
// chosen once for all the rows of a frame. Sanitizer builds take the plain
// one: the picking runs before their run-time is ready.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)
#define PLAT_FRAME_ROW_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define PLAT_FRAME_ROW_VECTORS
#endif

// Eight pixels a move, as one 32-byte vector where the processor has one
// (two 16-byte halves elsewhere); the rest of a row one by one.
typedef uint32_t FrameLanes32 __attribute__((vector_size(32)));
typedef uint16_t FrameLanes16 __attribute__((vector_size(16)));
constexpr int kFrameLanes = 8;

// Same-format rows: a copy that clears the byte the window ignores.
PLAT_FRAME_ROW_VECTORS
void MaskedRows(const uint8_t* s, ptrdiff_t sPitch, uint8_t* d, ptrdiff_t dPitch, int w, int h) {
  for (int j = 0; j < h; ++j, s += sPitch, d += dPitch) {
    int i = 0;
    for (; i + kFrameLanes <= w; i += kFrameLanes) {
      FrameLanes32 p;
      std::memcpy(&p, s + 4 * i, sizeof p);
      p &= 0xFFFFFF;
      std::memcpy(d + 4 * i, &p, sizeof p);
    }
    for (; i < w; ++i) {
      uint32_t p;
      std::memcpy(&p, s + 4 * i, 4);
      p &= 0xFFFFFF;
      std::memcpy(d + 4 * i, &p, 4);
    }
  }
}

// RGB565 widened in the vector lanes: shifts and masks, no table.
PLAT_FRAME_ROW_VECTORS
void WidenedRows(const uint8_t* s, ptrdiff_t sPitch, uint8_t* d, ptrdiff_t dPitch, int w, int h) {
  for (int j = 0; j < h; ++j, s += sPitch, d += dPitch) {
    int i = 0;
    for (; i + kFrameLanes <= w; i += kFrameLanes) {
      FrameLanes16 narrow;
      std::memcpy(&narrow, s + 2 * i, sizeof narrow);
      FrameLanes32 wide;
      Widen565Lanes(__builtin_convertvector(narrow, FrameLanes32), wide);
      std::memcpy(d + 4 * i, &wide, sizeof wide);
    }
    for (; i < w; ++i) {
      uint16_t p;
      std::memcpy(&p, s + 2 * i, 2);
      const uint32_t wide = Widen565(p);
      std::memcpy(d + 4 * i, &wide, 4);
    }
  }
}

// Palette indices through the colours of the palette, eight indices read
// as one word: a look-up a pixel leaves no room for vectors (gathers are
// slower than these loads).
void LookedUpRows(const uint8_t* s, ptrdiff_t sPitch, uint8_t* d, ptrdiff_t dPitch, int w, int h,
                  const uint32_t* lut) {
  for (int j = 0; j < h; ++j, s += sPitch, d += dPitch) {
    uint32_t* dst = reinterpret_cast<uint32_t*>(d);
    int i = 0;
    for (; i + 8 <= w; i += 8) {
      uint64_t eight;
      std::memcpy(&eight, s + i, 8);
      for (int k = 0; k < 8; ++k) dst[i + k] = lut[eight >> (8 * k) & 0xFF];
    }
    for (; i < w; ++i) dst[i] = lut[s[i]];
  }
}

}  // namespace

void FrameToXrgb(const FrameView& frame, uint8_t* out, ptrdiff_t outPitch) {
  const int w = frame.width, h = frame.height;
  switch (frame.bpp) {
    case 8: {
      uint32_t lut[256];
      for (int i = 0; i < 256; ++i) {
        const PalEntry e = frame.palette ? frame.palette[i] : PalEntry{uint8_t(i), uint8_t(i), uint8_t(i), 0};
        lut[i] = uint32_t{e.red} << 16 | uint32_t{e.green} << 8 | e.blue;
      }
      return LookedUpRows(frame.bits, frame.pitch, out, outPitch, w, h, lut);
    }
    case 16: return WidenedRows(frame.bits, frame.pitch, out, outPitch, w, h);
    default: return MaskedRows(frame.bits, frame.pitch, out, outPitch, w, h);
  }
}

}  // namespace plat::detail
