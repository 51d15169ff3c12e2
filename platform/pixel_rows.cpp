#include "platform/pixel_rows.h"

namespace plat::detail {
namespace {

// C bytes in one move: 32 as one vector where the processor has one that
// wide (the compiler's own copy of a fixed size keeps to 16-byte moves).
template <size_t C>
inline void MoveBytes(uint8_t* d, const uint8_t* s) {
  if constexpr (C == 32) {
    typedef uint8_t Block __attribute__((vector_size(32), aligned(1), may_alias));
    *reinterpret_cast<Block*>(d) = *reinterpret_cast<const Block*>(s);
  } else {
    std::memcpy(d, s, C);
  }
}

// Each row whole in fixed moves of C bytes, the last one ending at the row's
// end (over part of the one before when the row is no multiple of C): no
// byte-by-byte tail, and no choice of sizes made again on each row.
template <size_t C>
inline void CopyRowsInChunks(uint8_t* d, const uint8_t* s, ptrdiff_t dPitch, ptrdiff_t sPitch, size_t bytes,
                             int h) {
  const size_t last = bytes - C;
  for (int j = 0; j < h; ++j, d += dPitch, s += sPitch) {
    for (size_t i = 0; i < last; i += C) MoveBytes<C>(d + i, s + i);
    MoveBytes<C>(d + last, s + last);
  }
}

// Rows of a width known here: one straight run of vector moves a row.
template <size_t N>
inline void CopyRowsOf(uint8_t* d, const uint8_t* s, ptrdiff_t dPitch, ptrdiff_t sPitch, int h) {
  for (int j = 0; j < h; ++j, d += dPitch, s += sPitch) {
    if constexpr (N < 32) {
      MoveBytes<N>(d, s);
    } else {
      for (size_t i = 0; i < N; i += 32) MoveBytes<32>(d + i, s + i);
    }
  }
}

}  // namespace

PLAT_WIDEST_VECTORS
void CopyPlainRows(uint8_t* d, const uint8_t* s, ptrdiff_t dPitch, ptrdiff_t sPitch, size_t bytes, int h) {
  switch (bytes) {  // rows of sprites 16, 32 or 64 pixels wide at each depth
    case 16: return CopyRowsOf<16>(d, s, dPitch, sPitch, h);
    case 32: return CopyRowsOf<32>(d, s, dPitch, sPitch, h);
    case 64: return CopyRowsOf<64>(d, s, dPitch, sPitch, h);
    case 128: return CopyRowsOf<128>(d, s, dPitch, sPitch, h);
    case 256: return CopyRowsOf<256>(d, s, dPitch, sPitch, h);
    default: break;
  }
  if (bytes > 256) {
    for (int j = 0; j < h; ++j, d += dPitch, s += sPitch) std::memcpy(d, s, bytes);
  } else if (bytes >= 32) {
    CopyRowsInChunks<32>(d, s, dPitch, sPitch, bytes, h);
  } else if (bytes >= 16) {
    CopyRowsInChunks<16>(d, s, dPitch, sPitch, bytes, h);
  } else if (bytes >= 8) {
    CopyRowsInChunks<8>(d, s, dPitch, sPitch, bytes, h);
  } else if (bytes >= 4) {
    CopyRowsInChunks<4>(d, s, dPitch, sPitch, bytes, h);
  } else {
    for (int j = 0; j < h; ++j, d += dPitch, s += sPitch) std::memcpy(d, s, bytes);
  }
}

}  // namespace plat::detail
