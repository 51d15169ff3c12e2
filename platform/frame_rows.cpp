#include "platform/frame_rows.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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
// as one word: a look-up a pixel, where the processor has no vectors that
// hold the whole palette (gathers are slower than these loads).
void LookedUpRowsInWords(const uint8_t* s, ptrdiff_t sPitch, uint8_t* d, ptrdiff_t dPitch, int w, int h,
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

#if defined(__x86_64__) && defined(__GNUC__)
#define PLAT_FRAME_ROW_AVX512 1
// With AVX-512 the palette fits in sixteen registers: each pair of them
// looks sixteen indices up by their low five bits, and the upper three
// bits pick among the eight results.
__attribute__((target("avx512f"))) void LookedUpRowsInVectors(const uint8_t* s, ptrdiff_t sPitch, uint8_t* d,
                                                               ptrdiff_t dPitch, int w, int h, const uint32_t* lut) {
  __m512i part[16];
  for (int k = 0; k < 16; ++k) part[k] = _mm512_loadu_si512(lut + 16 * k);
  const __m512i bit5 = _mm512_set1_epi32(32), bit6 = _mm512_set1_epi32(64), bit7 = _mm512_set1_epi32(128);
  for (int j = 0; j < h; ++j, s += sPitch, d += dPitch) {
    uint32_t* dst = reinterpret_cast<uint32_t*>(d);
    int i = 0;
    for (; i + 16 <= w; i += 16) {
      const __m512i index =
          _mm512_maskz_cvtepu8_epi32(0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
      __m512i found[8];
      for (int k = 0; k < 8; ++k) found[k] = _mm512_permutex2var_epi32(part[2 * k], index, part[2 * k + 1]);
      const __mmask16 on5 = _mm512_test_epi32_mask(index, bit5), on6 = _mm512_test_epi32_mask(index, bit6),
                      on7 = _mm512_test_epi32_mask(index, bit7);
      for (int k = 0; k < 4; ++k) found[k] = _mm512_mask_blend_epi32(on5, found[2 * k], found[2 * k + 1]);
      for (int k = 0; k < 2; ++k) found[k] = _mm512_mask_blend_epi32(on6, found[2 * k], found[2 * k + 1]);
      _mm512_storeu_si512(dst + i, _mm512_mask_blend_epi32(on7, found[0], found[1]));
    }
    for (; i < w; ++i) dst[i] = lut[s[i]];
  }
}
#endif

void LookedUpRows(const uint8_t* s, ptrdiff_t sPitch, uint8_t* d, ptrdiff_t dPitch, int w, int h,
                  const uint32_t* lut) {
#ifdef PLAT_FRAME_ROW_AVX512
  static const bool vectors = __builtin_cpu_supports("avx512f");
  if (vectors) return LookedUpRowsInVectors(s, sPitch, d, dPitch, w, h, lut);
#endif
  LookedUpRowsInWords(s, sPitch, d, dPitch, w, h, lut);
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
