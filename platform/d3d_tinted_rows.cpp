// The 3D device's rows of text onto 16-bit targets: glyph texels tinted by
// the text colour and blended, several at a time, to the very pixels the
// rasteriser's shade table and blend give them one by one.
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define D3D_WIDE_VECTORS 1
#endif

#include "platform/d3d_internal.h"

namespace plat::detail {
namespace {

#if defined(__SSE2__)
// Stage 0 tints the texel: each channel of it, alpha as well, times the
// same channel of the diffuse colour (the layer's text).
bool TintsTexel(const D3DPixelState& s) {
  auto texAndDiffuse = [](uint32_t op, uint32_t a1, uint32_t a2) {
    auto diffuse = [](uint32_t arg) { return (arg & 0xF) == D3DTA_DIFFUSE || (arg & 0xF) == D3DTA_CURRENT; };
    return op == D3DTOP_MODULATE && (((a1 & 0xF) == D3DTA_TEXTURE && diffuse(a2)) ||
                                     ((a2 & 0xF) == D3DTA_TEXTURE && diffuse(a1)));
  };
  return texAndDiffuse(s.colorOp, s.colorArg1, s.colorArg2) && texAndDiffuse(s.alphaOp, s.alphaArg1, s.alphaArg2);
}

// Eight or sixteen pixels in 16-bit lanes, one channel to a vector.
typedef uint16_t Lanes8 __attribute__((vector_size(16)));
typedef uint16_t Lanes16 __attribute__((vector_size(32)));

// x / 255 in each lane, for x up to 255 * 255 + 127, as in BlendLanes (in
// place: wider vectors are not passed by value where they are not built).
template <class V>
[[gnu::always_inline]] inline void Div255(V& x) {
  x = (x + 1 + (x >> 8)) >> 8;
}

// Texels (channels t: blue, green, red, alpha) tinted by the channels c of
// the diffuse colour and blended onto pixels q of a 16-bit target: Shade's
// (t c + 127) / 255 and Blend's (s a + d (255 - a) + 127) / 255 on each
// channel, the target's widened as ReadPixel does and put back as
// WritePixel does; no lane passes 255 * 255 + 127. At an alpha of 0 that
// gives q back, at 255 the texel's colour, so no texel needs a branch.
template <D3DFormat kTarget, class V>
[[gnu::always_inline]] inline void TintLanes(const V (&t)[4], const V (&c)[4], V& q) {
  V s[4];
  for (int k = 0; k < 4; ++k) {
    s[k] = t[k] * c[k] + 127;
    Div255(s[k]);
  }
  const V a = s[3], na = 255 - a;
  for (int k = 0; k < 3; ++k) {
    V d;
    if constexpr (kTarget == D3DFormat::R5G6B5) {
      const V v = k == 1 ? q >> 5 & 63 : k == 0 ? q & 31 : q >> 11;
      d = k == 1 ? (v << 2 | v >> 4) : (v << 3 | v >> 2);
    } else {
      const V v = q >> (5 * k) & 31;
      d = v << 3 | v >> 2;
    }
    s[k] = s[k] * a + d * na + 127;
    Div255(s[k]);
  }
  if constexpr (kTarget == D3DFormat::R5G6B5) {
    q = (s[2] >> 3) << 11 | (s[1] >> 2) << 5 | s[0] >> 3;
  } else {
    V oa = a * a + (q >> 15) * 255 * na + 127;
    Div255(oa);
    q = (oa >> 7) << 15 | (s[2] >> 3) << 10 | (s[1] >> 3) << 5 | s[0] >> 3;
  }
}

// TintLanes of eight A8R8G8B8 texels onto eight pixels q.
template <D3DFormat kTarget>
[[gnu::always_inline]] inline __m128i TintedEight(const uint32_t* texels, __m128i q, const Lanes8 (&tint)[4]) {
  const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels));
  const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + 4));
  const __m128i byte = _mm_set1_epi32(0xFF);
  Lanes8 t[4];
  for (int k = 0; k < 4; ++k)
    t[k] = reinterpret_cast<Lanes8>(_mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(p0, 8 * k), byte),
                                                    _mm_and_si128(_mm_srli_epi32(p1, 8 * k), byte)));
  Lanes8 out = reinterpret_cast<Lanes8>(q);
  TintLanes<kTarget>(t, tint, out);
  return reinterpret_cast<__m128i>(out);
}

// A row of A8R8G8B8 texels tinted and blended onto a 16-bit target, eight
// at a time. The last few of a row of eight or more go as the row's last
// eight, their pixels read before any is written: each pixel's result
// depends on its own texel and pixel alone, so those put down twice come
// out the same both times. A shorter row goes through a copy.
template <D3DFormat kTarget>
[[gnu::always_inline]] inline void TintedRow(uint8_t* dst, const uint32_t* src, int w, uint32_t tint) {
  Lanes8 c[4];
  for (int k = 0; k < 4; ++k)
    c[k] = reinterpret_cast<Lanes8>(_mm_set1_epi16(static_cast<int16_t>(tint >> (8 * k) & 0xFF)));
  const auto load = [](const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  const auto store = [](uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); };
  uint16_t* d = reinterpret_cast<uint16_t*>(dst);
  if (w < 8) {
    uint32_t from[8] = {};
    uint16_t to[8] = {};
    for (int i = 0; i < w; ++i) from[i] = src[i], to[i] = d[i];
    store(to, TintedEight<kTarget>(from, load(to), c));
    for (int i = 0; i < w; ++i) d[i] = to[i];
    return;
  }
  const __m128i last = load(d + w - 8);
  int i = 0;
  for (; i + 8 <= w; i += 8) store(d + i, TintedEight<kTarget>(src + i, load(d + i), c));
  if (i < w) store(d + w - 8, TintedEight<kTarget>(src + w - 8, last, c));
}

#if defined(D3D_WIDE_VECTORS)
// Sixteen bytes from each of two rows, `upper`'s in the low half.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i LoadPair(const void* upper, const void* lower) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(static_cast<const __m128i*>(upper))),
                                 _mm_loadu_si128(static_cast<const __m128i*>(lower)), 1);
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline void StorePair(void* upper, void* lower, __m256i v) {
  _mm_storeu_si128(static_cast<__m128i*>(upper), _mm256_castsi256_si128(v));
  _mm_storeu_si128(static_cast<__m128i*>(lower), _mm256_extracti128_si256(v, 1));
}

// TintLanes of eight texels of each of two rows onto their pixels q (as
// LoadPair puts them).
template <D3DFormat kTarget>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i TintedEightPair(const uint32_t* upper,
                                                                                     const uint32_t* lower, __m256i q,
                                                                                     const Lanes16 (&tint)[4]) {
  const __m256i p0 = LoadPair(upper, lower), p1 = LoadPair(upper + 4, lower + 4);
  const __m256i byte = _mm256_set1_epi32(0xFF);
  Lanes16 t[4];
  // Packed within each half: the upper row's eight, then the lower row's.
  for (int k = 0; k < 4; ++k)
    t[k] = reinterpret_cast<Lanes16>(_mm256_packs_epi32(_mm256_and_si256(_mm256_srli_epi32(p0, 8 * k), byte),
                                                        _mm256_and_si256(_mm256_srli_epi32(p1, 8 * k), byte)));
  Lanes16 out = reinterpret_cast<Lanes16>(q);
  TintLanes<kTarget>(t, tint, out);
  return reinterpret_cast<__m256i>(out);
}

// Two rows of eight texels or more, each as TintedRow puts it, in the
// halves of the wider vectors.
template <D3DFormat kTarget>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void TintedRowPair(uint8_t* upperDst, uint8_t* lowerDst,
                                                                                const uint32_t* upper,
                                                                                const uint32_t* lower, int w,
                                                                                uint32_t tint) {
  Lanes16 c[4];
  for (int k = 0; k < 4; ++k)
    c[k] = reinterpret_cast<Lanes16>(_mm256_set1_epi16(static_cast<int16_t>(tint >> (8 * k) & 0xFF)));
  uint16_t* d0 = reinterpret_cast<uint16_t*>(upperDst);
  uint16_t* d1 = reinterpret_cast<uint16_t*>(lowerDst);
  const __m256i last = LoadPair(d0 + w - 8, d1 + w - 8);
  int i = 0;
  for (; i + 8 <= w; i += 8)
    StorePair(d0 + i, d1 + i, TintedEightPair<kTarget>(upper + i, lower + i, LoadPair(d0 + i, d1 + i), c));
  if (i < w) StorePair(d0 + w - 8, d1 + w - 8, TintedEightPair<kTarget>(upper + w - 8, lower + w - 8, last, c));
}
#endif

// Where the rows of a tinted quad w wide take their texels: texture row
// texRows[r] (none: r0 + r) at columns columns[i] (none: c0 + i), gathered
// into `lines` unless they run one to a pixel.
struct TintedSource {
  TintedSource(const D3DPixels& texture, const int* rows, int firstRow, const int* cols, int firstColumn, int width)
      : tex(texture), texRows(rows), r0(firstRow), columns(cols), c0(firstColumn), w(width) {
    if (columns) {
      bool along = columns[0] + w <= tex.width;
      for (int i = 1; i < w; ++i) along &= columns[i] == columns[0] + i;
      c0 = columns[0];
      if (along) columns = nullptr;
    }
    thread_local std::vector<uint32_t> gathered;
    if (columns) gathered.resize(2 * static_cast<size_t>(w));
    lines = gathered.data();
  }
  // Row r's texels, in line k (0 or 1) when they are gathered.
  const uint32_t* Texels(int r, int k) const {
    const uint32_t* texRow = reinterpret_cast<const uint32_t*>(tex.Row(texRows ? texRows[r] : r0 + r));
    if (!columns) return texRow + c0;
    uint32_t* line = lines + static_cast<size_t>(k) * static_cast<size_t>(w);
    for (int i = 0; i < w; ++i) line[i] = texRow[columns[i]];
    return line;
  }

  const D3DPixels& tex;
  const int* texRows;
  int r0;
  const int* columns;
  int c0, w;
  uint32_t* lines;
};

// The rows y0..y1 of a tinted, blended quad onto a 16-bit target (text)
// from x0 on, w wide, their texels as TintedSource finds them.
template <D3DFormat kTarget>
void TintedRows(D3DPixels& t, const D3DPixels& tex, const int* texRows, int r0, const int* columns, int c0,
                int64_t x0, int w, int64_t y0, int64_t y1, uint32_t tint) {
  const TintedSource source(tex, texRows, r0, columns, c0, w);
  const size_t at = static_cast<size_t>(x0) * 2;
  for (int r = 0; r < static_cast<int>(y1 - y0); ++r)
    TintedRow<kTarget>(t.Row(static_cast<int>(y0) + r) + at, source.Texels(r, 0), w, tint);
}

#if defined(D3D_WIDE_VECTORS)
// The same, two rows at a time in the wider vectors.
template <D3DFormat kTarget>
__attribute__((target("avx2"))) void TintedRowsWide(D3DPixels& t, const D3DPixels& tex, const int* texRows, int r0,
                                                    const int* columns, int c0, int64_t x0, int w, int64_t y0,
                                                    int64_t y1, uint32_t tint) {
  const TintedSource source(tex, texRows, r0, columns, c0, w);
  const size_t at = static_cast<size_t>(x0) * 2;
  const int h = static_cast<int>(y1 - y0);
  int r = 0;
  if (w >= 8)
    for (; r + 2 <= h; r += 2)
      TintedRowPair<kTarget>(t.Row(static_cast<int>(y0) + r) + at, t.Row(static_cast<int>(y0) + r + 1) + at,
                             source.Texels(r, 0), source.Texels(r + 1, 1), w, tint);
  for (; r < h; ++r) TintedRow<kTarget>(t.Row(static_cast<int>(y0) + r) + at, source.Texels(r, 0), w, tint);
}
#endif
#endif

#if defined(__SSE2__)
template <D3DFormat kTarget>
TintedRowsFn PickTintedRows(bool wide) {
#if defined(D3D_WIDE_VECTORS)
  return wide ? TintedRowsWide<kTarget> : TintedRows<kTarget>;
#else
  (void)wide;
  return TintedRows<kTarget>;
#endif
}
#endif

}  // namespace

TintedRowsFn TintedRowsFor(const D3DPixels& t, const D3DPixels* tex, const D3DPixelState& s, bool wide) {
#if defined(__SSE2__)
  if (!tex || tex->format != D3DFormat::A8R8G8B8 || !s.blend || !TintsTexel(s)) return nullptr;
  switch (t.format) {
    case D3DFormat::R5G6B5: return PickTintedRows<D3DFormat::R5G6B5>(wide);
    case D3DFormat::A1R5G5B5: return PickTintedRows<D3DFormat::A1R5G5B5>(wide);
    default: return nullptr;
  }
#else
  (void)t, (void)tex, (void)s, (void)wide;
  return nullptr;
#endif
}

}  // namespace plat::detail
