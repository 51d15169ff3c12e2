#pragma once
// The 8-bit images the stage benchmarks write into their project's bmp
// folder: a fixed palette, each dot from a function of its place.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/host_path.h"

namespace benchimages {

inline void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
}

inline void WriteBmp8(const char* name, int w, int h, const std::function<uint8_t(int, int)>& pixel) {
  const int stride = (w + 3) & ~3;
  std::string s = "BM";
  const uint32_t off = 14 + 40 + 1024, size = static_cast<uint32_t>(stride * h);
  Put32(s, off + size);
  Put32(s, 0);
  Put32(s, off);
  for (uint32_t v : {40u, static_cast<uint32_t>(w), static_cast<uint32_t>(h)}) Put32(s, v);
  s += std::string("\x01\x00\x08\x00", 4);
  for (uint32_t v : {0u, size, 2835u, 2835u, 256u, 0u}) Put32(s, v);
  for (int i = 0; i < 256; ++i)
    Put32(s, i == 0 ? 0 : static_cast<uint32_t>((i * 37 % 256) << 16 | (i * 91 % 256) << 8 | i));
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) s += static_cast<char>(pixel(x, y));
    s.append(static_cast<size_t>(stride - w), '\0');
  }
  plat::WriteFileAtomic(name, s.data(), s.size());
}

// Cells of `cell` dots with a disc in each, transparent around it.
inline uint8_t Disc(int x, int y, int cell) {
  const int dx = 2 * (x % cell) - (cell - 1), dy = 2 * (y % cell) - (cell - 1);
  return dx * dx + dy * dy <= (cell - 4) * (cell - 4) ? static_cast<uint8_t>(1 + (x / cell * 7 + y / cell * 3) % 250)
                                                       : 0;
}

}  // namespace benchimages
