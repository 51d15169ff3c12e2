#pragma once
// Inside platform/ only: the pixels of the 3D device's surfaces, the state
// shared by a device and what it made, and the rasteriser.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <mutex>
#include <vector>

#include "platform/d3d_device.h"

namespace plat::detail {

// The storage of surface pixels: zeros from the heap. A new surface reads
// as zeros; where the heap takes fresh pages for it they count in the
// process's memory only once drawn on, so a texture or work surface made
// bigger than what is drawn into it costs no more than what is drawn; and
// one of the size of a surface let go takes that one's pages again, warm,
// where pages the system maps afresh are each faulted in and cleared, which
// on a virtual machine costs more than drawing into them (a message window
// made each frame as an older one goes).
template <class T>
struct ZeroPageAllocator {
  using value_type = T;

  ZeroPageAllocator() = default;
  template <class U>
  ZeroPageAllocator(const ZeroPageAllocator<U>&) {}

  T* allocate(size_t n) {
    void* p = std::calloc(n ? n : 1, sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { std::free(p); }
  // Elements made without a value keep the zeros they were given, untouched.
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  friend bool operator==(const ZeroPageAllocator&, const ZeroPageAllocator&) { return true; }
};

// A number never handed out twice in a run (never 0).
uint64_t NextD3DSerial();

// The bounding rectangle of two (an empty one adds nothing), and whether
// `inner` lies inside `outer` (an empty one always does). Inline: every
// draw marks what it changed.
inline Rect UniteRects(const Rect& a, const Rect& b) {
  if (b.left >= b.right || b.top >= b.bottom) return a;
  if (a.left >= a.right || a.top >= a.bottom) return b;
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}
inline bool RectInside(const Rect& inner, const Rect& outer) {
  if (inner.left >= inner.right || inner.top >= inner.bottom) return true;
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

struct D3DPixels {
  D3DFormat format = D3DFormat::Unknown;
  int width = 0, height = 0;
  int bytesPerPixel = 0;
  int pitch = 0;
  std::vector<uint8_t, ZeroPageAllocator<uint8_t>> bytes;
  // Nothing was written since it was made: every byte still reads 0. Any
  // way to write (Row, a lock, a copy) clears it.
  bool zero = true;

  // Which copies of a render target a system surface still holds, so that
  // reading it back again copies only what was drawn since. A render
  // target's copy lives in the system surface `copyId` taken at its
  // `syncSerial` == copySerial; it matches the target inside `known` except
  // where `changed` says the target was written since. For a system
  // surface, `changed` is what its own locks may have written since it took
  // a copy.
  uint64_t id = NextD3DSerial();
  uint64_t syncSerial = 0;
  uint64_t copyId = 0, copySerial = 0;
  Rect known;
  Rect changed;

  Rect Bounds() const { return Rect{0, 0, width, height}; }
  // The pixels of `r` (null: all) may have been written. Most draws land
  // inside what is marked already.
  void MarkChanged(const Rect* r) {
    if (r && RectInside(*r, changed)) return;
    changed = UniteRects(changed, r ? *r : Bounds());
  }

  uint8_t* Row(int y) {
    zero = false;
    return bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch);
  }
  const uint8_t* Row(int y) const { return bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch); }
};

// Loss of the device: running, lost, or lost and ready to be reset.
enum class D3DLoss : int { Running = 0, Lost = 1, NotReset = 2 };

// Shared by a device and every resource it made; resources keep it alive
// after the device is gone.
struct D3DState {
  std::mutex mutex;  // the budget
  uint64_t budget = 0;
  uint64_t used = 0;
  std::atomic<int> defaultResources{0};  // default-pool surfaces alive (not the back buffer)
  std::atomic<int> loss{static_cast<int>(D3DLoss::Running)};
  bool fullScreen = false;

  D3DLoss Loss() const { return static_cast<D3DLoss>(loss.load()); }
  bool Lost() const { return Loss() != D3DLoss::Running; }
};

// --- the test hooks, as the device reads them ---

// True (with the result to return) when a hook makes this call fail.
bool D3DCallFails(D3DCall call, int32_t& result);
D3DCaps CurrentD3DCaps();
uint64_t D3DVideoMemory();
bool D3DHardwareRefused();
bool D3DFastPath();
bool D3DWideVectors();
int D3DRefreshOverride();  // 0: none

// --- pixels in each format, as ARGB 8888 ---

inline uint32_t Widen5(uint32_t v) { return v << 3 | v >> 2; }
inline uint32_t Widen6(uint32_t v) { return v << 2 | v >> 4; }

inline uint32_t ReadPixel(D3DFormat f, const uint8_t* row, int x) {
  switch (f) {
    case D3DFormat::A8R8G8B8: {
      uint32_t p;
      std::memcpy(&p, row + 4 * x, 4);
      return p;
    }
    case D3DFormat::X8R8G8B8: {
      uint32_t p;
      std::memcpy(&p, row + 4 * x, 4);
      return p | 0xFF000000u;
    }
    case D3DFormat::R5G6B5: {
      uint16_t p;
      std::memcpy(&p, row + 2 * x, 2);
      return 0xFF000000u | Widen5(p >> 11) << 16 | Widen6((p >> 5) & 63) << 8 | Widen5(p & 31);
    }
    case D3DFormat::A1R5G5B5: {
      uint16_t p;
      std::memcpy(&p, row + 2 * x, 2);
      return (p & 0x8000 ? 0xFF000000u : 0) | Widen5((p >> 10) & 31) << 16 | Widen5((p >> 5) & 31) << 8 |
             Widen5(p & 31);
    }
    default: return 0;
  }
}

inline void WritePixel(D3DFormat f, uint8_t* row, int x, uint32_t argb) {
  switch (f) {
    case D3DFormat::A8R8G8B8: std::memcpy(row + 4 * x, &argb, 4); break;
    case D3DFormat::X8R8G8B8: {
      const uint32_t p = argb | 0xFF000000u;
      std::memcpy(row + 4 * x, &p, 4);
      break;
    }
    case D3DFormat::R5G6B5: {
      const uint16_t p = static_cast<uint16_t>((argb >> 19 & 31) << 11 | (argb >> 10 & 63) << 5 | (argb >> 3 & 31));
      std::memcpy(row + 2 * x, &p, 2);
      break;
    }
    case D3DFormat::A1R5G5B5: {
      const uint16_t p = static_cast<uint16_t>((argb >> 31) << 15 | (argb >> 19 & 31) << 10 | (argb >> 11 & 31) << 5 |
                                               (argb >> 3 & 31));
      std::memcpy(row + 2 * x, &p, 2);
      break;
    }
    default: break;
  }
}

// --- the rasteriser ---

// What stage 0 and the blend do with every pixel of a draw.
struct D3DPixelState {
  uint32_t colorOp = D3DTOP_MODULATE, colorArg1 = D3DTA_TEXTURE, colorArg2 = D3DTA_CURRENT;
  uint32_t alphaOp = D3DTOP_SELECTARG1, alphaArg1 = D3DTA_TEXTURE, alphaArg2 = D3DTA_CURRENT;
  uint32_t textureFactor = 0xFFFFFFFF;
  bool blend = false;
  uint32_t cullMode = D3DCULL_NONE;
  const D3DPixels* texture = nullptr;  // level 0 of the bound texture, or none
  // Never the same for two states of a device, nor of two devices; 0: a
  // state nothing may be kept for.
  uint64_t serial = 0;
};

// One vertex as the vertex buffer holds it.
struct D3DVertex {
  float x, y, z, rhw;
  uint32_t diffuse;
  float u, v;
};
static_assert(sizeof(D3DVertex) == 28);

// Vertex i of vertices laid one after another in memory (a vertex buffer's
// bytes, or a gathered list), read by copy.
inline D3DVertex VertexAt(const uint8_t* run, size_t i) {
  D3DVertex v;
  std::memcpy(&v, run + i * sizeof(D3DVertex), sizeof(D3DVertex));
  return v;
}

// Draws triangles of a list or strip (vertices one after another in order,
// as VertexAt reads them) into the target.
void RasterizePrimitives(D3DPixels& target, const D3DPixelState& state, uint32_t type, const uint8_t* vertices,
                         uint32_t primitiveCount, bool fastPath, D3DDrawCounts& counts);

// A strip of four vertices that is an upright quad drawn the way
// RasterizePrimitives's fast path draws it, with the same pixels, when it
// is one of the common kinds (a colour, or texels that show as they are,
// one to a pixel); the pixels drawn are marked changed. False, with
// nothing done, for the caller to rasterise it.
bool DrawUprightStrip(D3DPixels& target, const D3DPixelState& state, const uint8_t* vertices, D3DDrawCounts& counts);

// The rows y0..y1 of an upright quad onto target t from x0 on, w wide, its
// texels from texture row texRows[y - y0] (none: r0 + y - y0) at columns
// columns[i] (none: c0 + i), tinted by the diffuse colour and blended.
using TintedRowsFn = void (*)(D3DPixels& t, const D3DPixels& tex, const int* texRows, int r0, const int* columns,
                              int c0, int64_t x0, int w, int64_t y0, int64_t y1, uint32_t diffuse);
// The rasteriser's rows for a draw onto t in state s when stage 0 tints the
// texture's texels (times the diffuse colour, alpha as well) and they are
// blended onto a 16-bit target: text. Null for any other draw. wide: built
// for the wider vectors (the processor has them).
TintedRowsFn TintedRowsFor(const D3DPixels& t, const D3DPixels* tex, const D3DPixelState& s, bool wide);

}  // namespace plat::detail
