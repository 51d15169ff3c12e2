/*
 * Writes and reads the PNG files of the golden-image tests and compares a rendered image with its
 * golden one. WritePng packs each row of 0xRRGGBB pixels as unfiltered RGB bytes, deflates them
 * with zlib into one IDAT chunk and frames the IHDR, IDAT and IEND chunks with their lengths and
 * CRCs. ReadPng walks the chunks, joins every IDAT, inflates the result and undoes the row
 * filters, keeping three bytes of each pixel. MatchesGolden either rewrites the golden or reads
 * it, and on a difference leaves the actual image and a diff image in the output folder.
 */
#include "support/png_image.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {
namespace {

// The eight bytes a PNG file starts with; ReadPng refuses a file whose first eight bytes differ.
const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Appends v high byte first, as PNG stores its numbers: 13 gives 00 00 00 0D.
void Put32(std::string& out, uint32_t v) {
  out += static_cast<char>(v >> 24);
  out += static_cast<char>(v >> 16);
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}

// Reads four bytes high byte first, the inverse of Put32.
uint32_t Get32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The CRC covers the type and the data but not the length, so they are joined into one string and
// checked by a single crc32 call.
void Chunk(std::string& out, const char type[4], const std::string& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  Put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// The predictor of filter 4: of left a, above b and upper-left c, the one nearest a + b - c, ties
// going to a, then b. With a = 10, b = 20, c = 15: p = 15, pa = 5, pb = 5, pc = 0, so c is
// returned.
int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

// Returns false when compression fails or the stream is bad after writing; pixels must hold width
// times height values.
bool WritePng(const std::string& path, const RgbImage& image) {
  std::string raw;
  // Each row is one filter byte and three bytes a pixel.
  raw.reserve(static_cast<size_t>(image.height) * (1 + 3 * static_cast<size_t>(image.width)));
  for (int y = 0; y < image.height; ++y) {
    // Filter type 0: the row's bytes follow unchanged.
    raw += '\0';
    for (int x = 0; x < image.width; ++x) {
      // Only the low 24 bits are written; a top byte is dropped.
      const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
      raw += static_cast<char>(p >> 16);
      raw += static_cast<char>(p >> 8);
      raw += static_cast<char>(p);
    }
  }
  // compressBound is the largest size deflate can produce, so compress2 cannot run out of room; it
  // then sets packedSize to the real length.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), 9) != Z_OK)
    return false;
  packed.resize(packedSize);
  std::string header;
  Put32(header, static_cast<uint32_t>(image.width));
  Put32(header, static_cast<uint32_t>(image.height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter method, no interlace
  std::string file(reinterpret_cast<const char*>(kSignature), 8);
  Chunk(file, "IHDR", header);
  Chunk(file, "IDAT", packed);
  // No data: length 0 and the CRC of the type alone.
  Chunk(file, "IEND", "");
  std::ofstream out(path, std::ios::binary);
  out << file;
  // A failed open or write leaves the stream failed, giving false.
  return static_cast<bool>(out);
}

// Accepts 8-bit RGB or RGBA without interlace; false on a bad signature, a chunk running past the
// end, an unsupported header, a size outside 1..8192, a failed or short inflate, or an unknown
// filter.
bool ReadPng(const std::string& path, RgbImage& image) {
  // Read whole: a character at a time is most of a road's own time in a
  // build of the tests without optimisation.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream whole;
  whole << in.rdbuf();
  const std::string file = whole.str();
  const auto* d = reinterpret_cast<const uint8_t*>(file.data());
  if (file.size() < 8 || std::memcmp(d, kSignature, 8) != 0) return false;
  size_t pos = 8;
  int channels = 0;
  std::string packed;
  // Cleared so nothing of an earlier image is kept; a failure may still leave the width and height
  // read.
  image = RgbImage{};
  // Each chunk has 12 bytes around its data: length, type and CRC; the CRC is not checked, and
  // trailing bytes under 12 are ignored.
  while (pos + 12 <= file.size()) {
    const uint32_t len = Get32(d + pos);
    // Compared against the remaining size rather than adding len to pos, so a huge len cannot
    // wrap; the loop condition keeps the subtraction from going below zero.
    if (len > file.size() - pos - 12) return false;
    const std::string type(file, pos + 4, 4);
    const uint8_t* body = d + pos + 8;
    if (type == "IHDR" && len >= 13) {
      image.width = static_cast<int>(Get32(body));
      image.height = static_cast<int>(Get32(body + 4));
      // Bit depth 8, colour type 2 (RGB) or 6 (RGBA), interlace 0.
      if (body[8] != 8 || (body[9] != 2 && body[9] != 6) || body[12] != 0) return false;
      channels = body[9] == 2 ? 3 : 4;
    } else if (type == "IDAT") {
      // The deflate stream may be split over several IDAT chunks; joining them in order gives it
      // back whole.
      packed.append(reinterpret_cast<const char*>(body), len);
    }
    pos += 12 + len;
  }
  // channels is still 0 when no usable IHDR came. The 8192 limit bounds the buffer: RGBA at 8192
  // square needs 32769 × 8192 bytes, about 268 MB.
  if (!channels || image.width <= 0 || image.height <= 0 || image.width > 8192 || image.height > 8192) return false;
  const size_t stride = static_cast<size_t>(image.width) * channels;
  // A filter byte and stride bytes a row: 100 RGB pixels give stride 300 and 301 bytes.
  uLongf rawSize = static_cast<uLongf>((stride + 1) * image.height);
  std::vector<uint8_t> raw(rawSize);
  // The inflated size must match exactly; a shorter stream is refused.
  if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size())) !=
          Z_OK ||
      rawSize != raw.size())
    return false;
  // prev starts as zeros, the row above the first; row holds unfiltered bytes, which the filters
  // refer to, and the swap at the end makes it the next row's prev.
  std::vector<uint8_t> prev(stride, 0), row(stride);
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* line = raw.data() + y * (stride + 1);
    const int filter = line[0];
    for (size_t i = 0; i < stride; ++i) {
      // a and c are the same channel one pixel back, `channels` bytes earlier; zero for the first
      // pixel of a row.
      const int a = i >= static_cast<size_t>(channels) ? row[i - channels] : 0;
      const int b = prev[i];
      const int c = i >= static_cast<size_t>(channels) ? prev[i - channels] : 0;
      int v = line[1 + i];
      switch (filter) {
        case 0: break;
        case 1: v += a; break;
        case 2: v += b; break;
        // Both values are non-negative, so integer division gives the floor of the average.
        case 3: v += (a + b) / 2; break;
        case 4: v += Paeth(a, b, c); break;
        default: return false;
      }
      // The cast keeps the sum modulo 256: 200 + 100 gives 44.
      row[i] = static_cast<uint8_t>(v);
    }
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = row.data() + static_cast<size_t>(x) * channels;
      // The first three bytes make 0xRRGGBB; an alpha byte is dropped.
      image.pixels[static_cast<size_t>(y) * image.width + x] = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
    prev.swap(row);
  }
  return true;
}

::testing::AssertionResult MatchesGolden(const std::string& name, const RgbImage& actual) {
  namespace fs = std::filesystem;
  const std::string golden = std::string(GOLDEN_DIR) + "/" + name + ".png";
  const char* update = std::getenv("UPDATE_GOLDEN");
  // Only the exact value "1" rewrites the golden, and the test then passes without comparing.
  if (update && std::strcmp(update, "1") == 0) {
    if (!WritePng(golden, actual)) return ::testing::AssertionFailure() << "cannot write " << golden;
    return ::testing::AssertionSuccess() << "wrote " << golden;
  }
  RgbImage expected;
  if (!ReadPng(golden, expected))
    return ::testing::AssertionFailure() << "no golden image " << golden << " (make it with UPDATE_GOLDEN=1)";
  const fs::path outDir = fs::path(GOLDEN_OUT_DIR);
  // The pixels cannot be paired, so only the actual image is written, with no diff.
  if (expected.width != actual.width || expected.height != actual.height) {
    fs::create_directories(outDir);
    WritePng((outDir / (name + "_actual.png")).string(), actual);
    return ::testing::AssertionFailure() << name << ": size " << actual.width << "x" << actual.height << ", golden "
                                         << expected.width << "x" << expected.height;
  }
  // Differing pixels turn pure red; matching ones are darkened to a quarter, the mask clearing
  // bits shifted across channel borders: 0xFFFFFF gives 0x3F3F3F.
  RgbImage diff = actual;
  size_t differ = 0;
  int firstX = -1, firstY = -1;
  for (size_t i = 0; i < actual.pixels.size(); ++i) {
    if (actual.pixels[i] != expected.pixels[i]) {
      // Counts every difference but places only the first: index 1283 in a 640-wide image is (3,
      // 2).
      if (!differ++) firstX = static_cast<int>(i % actual.width), firstY = static_cast<int>(i / actual.width);
      diff.pixels[i] = 0xFF0000;
    } else {
      diff.pixels[i] = (actual.pixels[i] >> 2) & 0x3F3F3F;
    }
  }
  if (!differ) return ::testing::AssertionSuccess();
  fs::create_directories(outDir);
  const std::string actualPath = (outDir / (name + "_actual.png")).string();
  const std::string diffPath = (outDir / (name + "_diff.png")).string();
  WritePng(actualPath, actual);
  WritePng(diffPath, diff);
  return ::testing::AssertionFailure() << name << ": " << differ << " pixels differ, first at (" << firstX << ", "
                                       << firstY << "); see " << actualPath << " and " << diffPath;
}

}  // namespace testsupport
