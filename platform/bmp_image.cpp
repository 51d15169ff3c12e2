/*
 * Decodes BMP files into a BmpImage holding either palette indices or 0xRRGGBB pixels, in top-down
 * row order. It accepts 1, 4, 8, 16, 24 or 32 bits per pixel, uncompressed, run-length encoded or
 * with bit-field masks. ReadLayout checks the headers and fills a Layout. DecodeBmp then reads the
 * colour table for indexed depths, checks that the pixel data starts in the file, sizes the
 * buffers and calls ReadRows or ReadRle. Sizes are bounded before anything is allocated, and the
 * caller receives the image only when decoding succeeds.
 */
#include "platform/bmp_image.h"

#include <bit>
#include <cstring>

#include "platform/host_path.h"
#include "platform/prefault.h"

namespace plat {
namespace {

constexpr int64_t kMaxSide = 16384;
// 2^26 = 67,108,864 pixels, for example 8192 × 8192.
constexpr uint64_t kMaxPixels = uint64_t{1} << 26;
// Far above any image the limits above allow; keeps a stray huge file out of memory.
constexpr long kMaxFileBytes = 512L << 20;

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;

// Little-endian reads at a position the caller has checked.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A bit-field channel: its mask, the position of its lowest set bit and its width in bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
};

Channel MakeChannel(uint32_t mask) {
  Channel c;
  c.mask = mask;
  if (mask) {
    // Example: 0x03E0 gives shift 5 and bits 5.
    c.shift = std::countr_zero(mask);
    c.bits = std::popcount(mask);
  }
  return c;
}

// A channel of any width as 8 bits: narrower ones repeat their bits
// (5 bits v -> v << 3 | v >> 2), wider ones keep their top 8.
uint8_t Widen(uint32_t pixel, const Channel& c) {
  if (c.bits == 0) return 0;
  uint32_t v = (pixel & c.mask) >> c.shift;
  if (c.bits >= 8) return static_cast<uint8_t>(v >> (c.bits - 8));
  uint32_t r = 0;
  int have = 0;
  // Example: for 5-bit v = 22, r becomes 22, then 22 << 5 | 22 = 726 with 10 bits; dropping 2 bits
  // gives 181. A 1-bit channel gives 0 or 255.
  while (have < 8) {
    r = (r << c.bits) | v;
    have += c.bits;
  }
  return static_cast<uint8_t>(r >> (have - 8));
}

// True when the set bits form one contiguous run, or there are none. Shifted down to bit 0, a run
// is 2^k - 1, so adding 1 clears every set bit: 0x0FF0 passes and 0x0F0F does not.
bool MaskIsRun(uint32_t mask) {
  if (mask == 0) return true;
  uint32_t shifted = mask >> std::countr_zero(mask);
  return (shifted & (shifted + 1)) == 0;
}

// What ReadLayout takes from the headers; height is stored positive and topDown carries its sign.
struct Layout {
  uint32_t offBits = 0;
  uint32_t headerSize = 0;
  bool core = false;
  int64_t width = 0, height = 0;
  bool topDown = false;
  int bitCount = 0;
  uint32_t compression = kRgb;
  uint32_t clrUsed = 0;
  uint32_t masks[3] = {0, 0, 0};
  size_t afterHeader = 0;  // first byte after the header and its bit fields
};

BmpStatus ReadLayout(const uint8_t* d, size_t size, Layout& l) {
  // 26 bytes hold the 14-byte file header and the smallest (12-byte) info header.
  if (size < 14 + 12 || d[0] != 'B' || d[1] != 'M') return BmpStatus::BadHeader;
  l.offBits = U32(d + 10);
  l.headerSize = U32(d + 14);
  const uint32_t hs = l.headerSize;
  if (hs != 12 && hs != 40 && hs != 52 && hs != 56 && hs != 108 && hs != 124) return BmpStatus::BadHeader;
  if (14 + size_t{hs} > size) return BmpStatus::BadHeader;
  const uint8_t* h = d + 14;
  int planes;
  if (hs == 12) {
    l.core = true;
    // The 12-byte core header has unsigned 16-bit sizes and no compression or colour count.
    l.width = U16(h + 4);
    l.height = U16(h + 6);
    planes = U16(h + 8);
    l.bitCount = U16(h + 10);
  } else {
    l.width = static_cast<int32_t>(U32(h + 4));
    int64_t height = static_cast<int32_t>(U32(h + 8));
    l.topDown = height < 0;
    // A height of INT32_MIN negates to 2^31 in 64 bits and is then refused by the size check.
    l.height = height < 0 ? -height : height;
    planes = U16(h + 12);
    l.bitCount = U16(h + 14);
    l.compression = U32(h + 16);
    l.clrUsed = U32(h + 32);
  }
  l.afterHeader = 14 + size_t{hs};
  if (planes != 1) return BmpStatus::BadHeader;
  switch (l.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return BmpStatus::BadDepth;
  }
  if (l.width <= 0 || l.height <= 0 || l.width > kMaxSide || l.height > kMaxSide) return BmpStatus::BadSize;
  // Both sides are at most 16384 here, so the product cannot overflow.
  if (static_cast<uint64_t>(l.width) * static_cast<uint64_t>(l.height) > kMaxPixels) return BmpStatus::TooLarge;

  switch (l.compression) {
    case kRgb: break;
    // Run-length data is accepted only bottom-up.
    case kRle8: if (l.bitCount != 8 || l.topDown) return BmpStatus::BadCompression; break;
    case kRle4: if (l.bitCount != 4 || l.topDown) return BmpStatus::BadCompression; break;
    case kBitFields: if (l.bitCount != 16 && l.bitCount != 32) return BmpStatus::BadCompression; break;
    default: return BmpStatus::BadCompression;
  }

  if (l.compression == kBitFields) {
    const uint8_t* m;
    // After a 40-byte header the three masks follow it and move the colour table and pixels 12
    // bytes on; longer headers hold the masks at offset 40.
    if (hs == 40) {
      if (l.afterHeader + 12 > size) return BmpStatus::BadHeader;
      m = d + l.afterHeader;
      l.afterHeader += 12;
    } else {
      m = h + 40;
    }
    uint32_t seen = 0;
    for (int i = 0; i < 3; ++i) {
      uint32_t mask = U32(m + 4 * i);
      // A mask that overlaps an earlier one is refused, and 16-bit masks must stay within the low
      // 16 bits.
      if (!MaskIsRun(mask) || (mask & seen) != 0) return BmpStatus::BadMasks;
      if (l.bitCount == 16 && (mask >> 16) != 0) return BmpStatus::BadMasks;
      seen |= mask;
      l.masks[i] = mask;
    }
  } else if (l.bitCount == 16) {
    // Without bit fields, 16-bit pixels are 5-5-5 and 32-bit pixels are 8-8-8.
    l.masks[0] = 0x7C00, l.masks[1] = 0x03E0, l.masks[2] = 0x001F;
  } else if (l.bitCount == 32) {
    l.masks[0] = 0xFF0000, l.masks[1] = 0xFF00, l.masks[2] = 0xFF;
  }
  // Pixel data may not start inside the headers or masks.
  if (l.offBits < l.afterHeader) return BmpStatus::BadHeader;
  return BmpStatus::Ok;
}

BmpStatus ReadTable(const uint8_t* d, size_t size, const Layout& l, BmpImage& img) {
  const uint32_t most = 1u << l.bitCount;
  // Example: an 8-bit image with clrUsed 0 has 256 entries of 4 bytes, 1024 bytes. Core files
  // always store the full 2^bitCount table at 3 bytes an entry.
  uint32_t count = l.core || l.clrUsed == 0 ? most : l.clrUsed;
  if (count > most) return BmpStatus::BadColourTable;
  const size_t entry = l.core ? 3 : 4;
  const size_t end = l.afterHeader + count * entry;
  // The table must lie inside the file and end before the pixel data.
  if (end > size || end > l.offBits) return BmpStatus::BadColourTable;
  img.palette.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p = d + l.afterHeader + i * entry;
    // Entries are stored blue, green, red.
    img.palette[i] = PalEntry{p[2], p[1], p[0], 0};
  }
  return BmpStatus::Ok;
}

// Rows are padded to a multiple of 4 bytes: 10 pixels at 24 bits use 30 bytes and are stored in
// 32.
uint64_t Stride(const Layout& l) { return (static_cast<uint64_t>(l.width) * l.bitCount + 31) / 32 * 4; }

// Uncompressed rows must all be there (the last one may lack its padding),
// which is known before anything is allocated for them.
BmpStatus CheckRows(size_t size, const Layout& l) {
  const uint64_t lastRow = (static_cast<uint64_t>(l.width) * l.bitCount + 7) / 8;
  // Example: width 10, 24 bits, height 2 needs 32 + 30 = 62 bytes after offBits.
  const uint64_t need = Stride(l) * static_cast<uint64_t>(l.height - 1) + lastRow;
  if (l.offBits > size || need > size - l.offBits) return BmpStatus::Truncated;
  return BmpStatus::Ok;
}

BmpStatus ReadRows(const uint8_t* d, const Layout& l, BmpImage& img) {
  const uint64_t w = static_cast<uint64_t>(l.width), h = static_cast<uint64_t>(l.height);
  const uint64_t stride = Stride(l);
  const Channel ch[3] = {MakeChannel(l.masks[0]), MakeChannel(l.masks[1]), MakeChannel(l.masks[2])};
  for (uint64_t r = 0; r < h; ++r) {
    const uint8_t* row = d + l.offBits + r * stride;
    // File rows run bottom-up unless topDown, so they are flipped into top-down order.
    const uint64_t y = l.topDown ? r : h - 1 - r;
    // A row of more than 8 bits a pixel holds at least `width` bytes.
    if (l.bitCount > 8) std::memcpy(img.rowBytes.data() + y * w, row, w);
    for (uint64_t x = 0; x < w; ++x) {
      const uint64_t at = y * w + x;
      switch (l.bitCount) {
        // Packed pixels start at the most significant bits: pixel 0 of a 1-bit row is bit 7 of
        // byte 0, and of a 4-bit row it is the high nibble.
        case 1: img.indices[at] = (row[x >> 3] >> (7 - (x & 7))) & 1; break;
        case 4: img.indices[at] = (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4; break;
        case 8: img.indices[at] = row[x]; break;
        // The bytes are blue, green, red.
        case 24: img.pixels[at] = uint32_t{row[3 * x + 2]} << 16 | uint32_t{row[3 * x + 1]} << 8 | row[3 * x]; break;
        default: {
          uint32_t p = l.bitCount == 16 ? U16(row + 2 * x) : U32(row + 4 * x);
          // 16- and 32-bit pixels go through the masks, with each channel widened to 8 bits.
          img.pixels[at] = uint32_t{Widen(p, ch[0])} << 16 | uint32_t{Widen(p, ch[1])} << 8 | Widen(p, ch[2]);
        }
      }
    }
  }
  return BmpStatus::Ok;
}

// Run-length rows, bottom-up. Runs that leave the image are cut at its edge;
// a stream that ends early leaves the rest at index 0.
BmpStatus ReadRle(const uint8_t* d, size_t size, const Layout& l, BmpImage& img) {
  if (l.offBits > size) return BmpStatus::Truncated;
  const bool four = l.compression == kRle4;
  const int64_t w = l.width, h = l.height;
  const uint8_t* p = d + l.offBits;
  const uint8_t* end = d + size;
  int64_t x = 0, row = 0;
  auto put = [&](uint8_t v) {
    // Writes only inside the image but always advances x, so once a run passes the edge the rest
    // of that row is dropped too.
    if (x < w && row < h) img.indices[(h - 1 - row) * w + x] = v;
    ++x;
  };
  while (end - p >= 2 && row < h) {
    const unsigned n = p[0], v = p[1];
    p += 2;
    if (n > 0) {
      // An encoded run repeats one byte. In RLE4 it alternates the high and low nibble, so 5
      // pixels of 0x12 give 1 2 1 2 1.
      const uint8_t a = four ? static_cast<uint8_t>(v >> 4) : static_cast<uint8_t>(v);
      const uint8_t b = four ? static_cast<uint8_t>(v & 0x0F) : static_cast<uint8_t>(v);
      for (unsigned i = 0; i < n; ++i) {
        if (x >= w) {  // the rest of the run falls off the row
          x += n - i;
          break;
        }
        put(i & 1 ? b : a);
      }
      continue;
    }
    // An escape: 0 ends the row and 1 ends the image. 2 moves right and up the image by the next
    // two bytes. 3 or more starts a literal run of v pixels.
    if (v == 0) {
      x = 0;
      ++row;
    } else if (v == 1) {
      break;
    } else if (v == 2) {
      if (end - p < 2) break;
      x += p[0];
      row += p[1];
      p += 2;
    } else {
      // A literal run is padded to an even byte count: 5 RLE8 pixels take 6 bytes and 3 RLE4
      // pixels take 2.
      const size_t bytes = four ? (v + 1) / 2 : v;
      const size_t padded = (bytes + 1) & ~size_t{1};
      const size_t have = static_cast<size_t>(end - p);
      for (unsigned i = 0; i < v; ++i) {
        const size_t at = four ? i / 2 : i;
        if (at >= have) break;
        put(four ? (i & 1 ? p[at] & 0x0F : p[at] >> 4) : p[at]);
      }
      // A literal run cut short still writes the pixels it has, then decoding stops.
      if (padded > have) break;
      p += padded;
    }
  }
  return BmpStatus::Ok;
}

}  // namespace

// Returns 0xRRGGBB; an index beyond the palette reads as 0.
uint32_t BmpImage::Colour(int x, int y) const {
  const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
  if (!indexed) return pixels[at];
  const uint8_t i = indices[at];
  if (i >= palette.size()) return 0;
  const PalEntry& e = palette[i];
  return uint32_t{e.red} << 16 | uint32_t{e.green} << 8 | e.blue;
}

BmpStatus DecodeBmp(const uint8_t* data, size_t size, BmpImage& out) {
  // Cleared first and filled only by the final move, so any failure leaves an empty image.
  out = BmpImage{};
  Layout l;
  BmpStatus status = ReadLayout(data, size, l);
  if (status != BmpStatus::Ok) return status;
  BmpImage img;
  img.width = static_cast<int>(l.width);
  img.height = static_cast<int>(l.height);
  img.bitCount = l.bitCount;
  img.indexed = l.bitCount <= 8;
  if (img.indexed) {
    status = ReadTable(data, size, l, img);
    if (status != BmpStatus::Ok) return status;
  }
  const bool rle = l.compression == kRle8 || l.compression == kRle4;
  // Uncompressed data must be complete, while run-length data only needs to start within the file,
  // since ReadRle accepts a short stream.
  if (rle ? l.offBits > size : CheckRows(size, l) != BmpStatus::Ok) return BmpStatus::Truncated;
  const size_t count = static_cast<size_t>(l.width) * static_cast<size_t>(l.height);
  if (img.indexed) {
    ResizeForWrite(img.indices, count);
  } else {
    ResizeForWrite(img.pixels, count);
    // rowBytes keeps the first width bytes of each row for depths above 8.
    ResizeForWrite(img.rowBytes, count);
  }
  status = rle ? ReadRle(data, size, l, img) : ReadRows(data, l, img);
  if (status != BmpStatus::Ok) return status;
  out = std::move(img);
  return BmpStatus::Ok;
}

BmpStatus LoadBmp(const std::string& sjisPath, BmpImage& out) {
  out = BmpImage{};
  FILE* f = OpenFile(sjisPath, "rb");
  if (!f) return BmpStatus::Unreadable;
  std::vector<uint8_t> bytes;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long length = ok ? std::ftell(f) : -1;
  // A negative length, one above the limit or a failed seek stops before anything is allocated.
  ok = ok && length >= 0 && length <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    ResizeForWrite(bytes, static_cast<size_t>(length));
    ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  }
  std::fclose(f);
  // Reports an oversized file differently from one that failed to read.
  if (!ok) return length > kMaxFileBytes ? BmpStatus::TooLarge : BmpStatus::Unreadable;
  return DecodeBmp(bytes.data(), bytes.size(), out);
}

// Gives a short English text for each status, and "?" for a value outside the enum.
const char* BmpStatusText(BmpStatus status) {
  switch (status) {
    case BmpStatus::Ok: return "ok";
    case BmpStatus::Unreadable: return "cannot be read";
    case BmpStatus::BadHeader: return "bad header";
    case BmpStatus::BadDepth: return "unsupported depth";
    case BmpStatus::BadCompression: return "unsupported compression";
    case BmpStatus::BadMasks: return "bad bit fields";
    case BmpStatus::BadColourTable: return "bad colour table";
    case BmpStatus::Truncated: return "data past the end";
    case BmpStatus::BadSize: return "bad size";
    case BmpStatus::TooLarge: return "too large";
  }
  return "?";
}

}  // namespace plat
