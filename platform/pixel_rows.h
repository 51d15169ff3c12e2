#pragma once
// Inside platform/ only: rows of pixels copied from one picture onto
// another, shared by the software display's copies and the 3D device's
// upright quads, which do the same work. A caller runs them inside one
// function built for the widest vectors (marked PLAT_WIDEST_VECTORS, or
// built twice and picked at run time as the 3D device does) that picks its
// kind of row once for all the rows, so that every loop here is built in
// those vectors.
#include <cstddef>
#include <cstdint>
#include <cstring>

// The processor's widest vectors where it has them: a function so marked
// is built twice, for AVX2 and for any x86-64, and picked once at start
// (the same bytes either way). Sanitizer builds take the plain one: the
// picking runs before their run-time is ready.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)
#define PLAT_WIDEST_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define PLAT_WIDEST_VECTORS
#endif

namespace plat::detail {

// The rows of a plain copy, `bytes` of each; a pitch may be negative (the
// rows then run upward). Sprites are short rows, where a library call or a
// size test per row costs as much as the copy.
void CopyPlainRows(uint8_t* d, const uint8_t* s, ptrdiff_t dPitch, ptrdiff_t sPitch, size_t bytes, int h);

// One row of a keyed copy: where `shows` holds of a source pixel, `as`
// of it replaces the target pixel. A select rather than a branch, so that
// the loop runs on vector lanes.
template <class T, class Shows, class As>
[[gnu::always_inline]] inline void KeyedPixelRow(T* dst, const T* src, int n, Shows shows, As as) {
  for (int i = 0; i < n; ++i) dst[i] = shows(src[i]) ? as(src[i]) : dst[i];
}

// The same between rows of two pictures, which cannot overlap: no test of
// that on each row.
template <class T, class Shows, class As>
[[gnu::always_inline]] inline void KeyedPixelRowApart(T* __restrict dst, const T* __restrict src, int n, Shows shows,
                                                      As as) {
  for (int i = 0; i < n; ++i) dst[i] = shows(src[i]) ? as(src[i]) : dst[i];
}

// One row of a copy that changes each pixel on its way (a layout or an
// alpha bit).
template <class T, class As>
[[gnu::always_inline]] inline void MappedPixelRow(T* dst, const T* src, int n, As as) {
  for (int i = 0; i < n; ++i) dst[i] = as(src[i]);
}

// A pixel as it is.
struct SamePixel {
  template <class T>
  T operator()(T p) const {
    return p;
  }
};

// The rows of a keyed copy of pixels of type T, h rows `dPitch` and
// `sPitch` bytes apart (either may be negative).
template <class T, class Shows, class As>
[[gnu::always_inline]] inline void KeyedPixelRows(uint8_t* d, const uint8_t* s, ptrdiff_t dPitch, ptrdiff_t sPitch,
                                                  int w, int h, Shows shows, As as) {
  for (int j = 0; j < h; ++j, d += dPitch, s += sPitch)
    KeyedPixelRow(reinterpret_cast<T*>(d), reinterpret_cast<const T*>(s), w, shows, as);
}

}  // namespace plat::detail
