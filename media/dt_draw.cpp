// The 3D back end's draws: the textured quad, blits on the video card and
// on the processor, fills, the batch runs, the fade quad, scenes and render
// targets.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/report_log.h"
#include "media/dd_blit.h"
#include "media/dd_fx_pixels.h"
#include "media/dd_pixels.h"
#include "media/dt_device.h"
#include "media/dt_internal.h"

namespace {

// 16-bit indices reach 65536 vertices: 16384 quads per draw.
constexpr int kQuadsPerDraw = 16384;
// The bytes of one quad's four vertices. Vertex locks and buffer sizes are multiples of it.
constexpr uint32_t kQuadBytes = 4 * sizeof(DTVERTEX);

// Operations outside the listed set are logged, on every call, and drawn as modulate, so the
// device only ever receives a listed operation.
int DeviceOp(int op) {
  switch (op) {
    case D3DTOP_DISABLE:
    case D3DTOP_SELECTARG1:
    case D3DTOP_SELECTARG2:
    case D3DTOP_MODULATE:
    case D3DTOP_ADD:
    case D3DTOP_SUBTRACT:
    case D3DTOP_BLENDFACTORALPHA: return op;
    default:
      DebugLogPrintf("SetTextureStageState : operation %d is drawn as D3DTOP_MODULATE", op);
      return D3DTOP_MODULATE;
  }
}

// Sums are taken in 64 bits and then clamped. Example: x = INT32_MAX - 10 with w = 100 gives right
// = INT32_MAX instead of wrapping to a negative value.
plat::Rect RectOf(int64_t x, int64_t y, int64_t w, int64_t h) {
  auto narrow = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return plat::Rect{narrow(x), narrow(y), narrow(x + w), narrow(y + h)};
}

bool HasTexture(const DDSURFACEDATA* sd) { return sd && sd->lpDT && sd->lpDT->lpTexture; }
bool HasSurface(const DDSURFACEDATA* sd) { return sd && sd->lpDT && sd->lpDT->lpSurface; }

// Opens the scene, makes dst the render target and sets stage 0 and the
// texture; false when the scene or the target failed.
bool PrepareDraw(DDSURFACEDATA* dst, DDSURFACEDATA* src, const DTSTAGESTATE& stage) {
  // The scene must be open and the target set before the stage and texture apply to the draw.
  if (!DDBeginScene() || !DDSetRenderTarget(0, dst)) return false;
  DTApplyStage(stage);
  lpDevice->SetTexture(0, src ? src->lpDT->lpTexture : nullptr);
  return true;
}

// One quad from the surface's own vertex buffer; the device goes back to
// its resting target afterwards, whose result is returned.
int DrawOwnQuad(DDSURFACEDATA* vbOwner) {
  // Four vertices as a triangle strip make two triangles. The caller gets the result of restoring
  // the resting target, not of the draw itself.
  lpDevice->SetStreamSource(0, vbOwner->lpDT->lpVB, 0, plat::kD3DVertexStride);
  lpDevice->SetFVF(plat::kD3DVertexFvf);
  lpDevice->DrawPrimitive(plat::D3DPT_TRIANGLESTRIP, 0, 2);
  return DDSetRenderTarget(0, lpDTCon->lpRestingTarget);
}

// Buffers for up to `quads` quads, drawn one by one with their own four
// indices. They are kept between runs and grown when a run needs more, so a
// frame's batches make no buffers; DTReleaseRunBuffers lets them go with
// the device.
struct RunBuffers {
  std::shared_ptr<plat::D3DVertexBuffer> vb;
  std::shared_ptr<plat::D3DIndexBuffer> ib;
  int capacity = 0;  // quads both buffers hold
  DTVERTEX* vertices = nullptr;

  // Locks the vertices of `quads` quads for writing; false when the
  // buffers cannot be had.
  bool Make(int quads) {
    // Capacity grows to the larger of the request and double the current size, capped at
    // kQuadsPerDraw. Example: capacity 100 and a need of 150 gives 200. Callers split runs into
    // chunks of at most kQuadsPerDraw, so the cap always covers a request. Only the bytes of the
    // requested quads are locked, and the caller unlocks vb after writing.
    if (quads > capacity && !Grow(std::min(std::max(quads, 2 * capacity), kQuadsPerDraw))) return false;
    void* v = nullptr;
    if (vb->Lock(0, static_cast<uint32_t>(quads) * kQuadBytes, &v) != plat::D3D_OK) return false;
    vertices = static_cast<DTVERTEX*>(v);
    return true;
  }

  bool Grow(int quads) {
    // Releasing first means a failed grow leaves capacity 0, so the next Make tries again.
    Release();
    const uint32_t n = static_cast<uint32_t>(quads);
    if (lpDevice->CreateVertexBuffer(n * kQuadBytes, plat::D3DUSAGE_WRITEONLY, plat::kD3DVertexFvf,
                                     plat::D3DPool::Managed, vb) != plat::D3D_OK) {
      ReportPrintfDebug("CreateVertexBuffer Err");
      Release();
      return false;
    }
    // Each quad uses four 16-bit indices, so the buffer needs 8 bytes per quad.
    if (lpDevice->CreateIndexBuffer(n * 4 * 2, plat::D3DUSAGE_WRITEONLY, plat::D3DPool::Managed, ib) !=
        plat::D3D_OK) {
      ReportPrintfDebug("CreateIndexBuffer Err");
      Release();
      return false;
    }
    void* indices = nullptr;
    if (ib->Lock(0, 0, &indices) != plat::D3D_OK) {
      Release();
      return false;
    }
    // The indices run 0 to 4n-1, each equal to its own position. At 16384 quads the largest is
    // 65535, which still fits 16 bits.
    for (uint32_t i = 0; i < 4 * n; ++i) {
      const uint16_t index = static_cast<uint16_t>(i);
      std::memcpy(static_cast<uint8_t*>(indices) + 2 * i, &index, 2);
    }
    ib->Unlock();
    capacity = quads;
    return true;
  }

  void Release() {
    vb.reset();
    ib.reset();
    capacity = 0;
    vertices = nullptr;
  }

  void Draw(int quads) {
    lpDevice->SetStreamSource(0, vb, 0, plat::kD3DVertexStride);
    lpDevice->SetFVF(plat::kD3DVertexFvf);
    lpDevice->SetIndices(ib);
    // Each quad is a separate strip from base index 4k, so neighbouring quads are never joined by
    // the strip.
    for (int k = 0; k < quads; ++k)
      lpDevice->DrawIndexedPrimitive(plat::D3DPT_TRIANGLESTRIP, 0, static_cast<uint32_t>(4 * k), 4,
                                     static_cast<uint32_t>(4 * k), 2);
    // The index buffer and stream are unbound afterwards, so later draws do not read these
    // buffers.
    lpDevice->SetIndices(nullptr);
    lpDevice->SetStreamSource(0, nullptr, 0, 0);
  }
};

// One set of buffers shared by fill runs and blit runs, reused across frames.
RunBuffers Runs;

// The processor's copy: nearest pixel, both surfaces locked.
int CopyOnProcessor(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw,
                    int sh, int flags) {
  // Only 16 and 32 bits are handled here, and an empty target size is a failure (0).
  if ((nBpp != 16 && nBpp != 32) || w <= 0 || h <= 0) return 0;
  cSurfaceLock target;
  if (!target.Lock(dst)) return 0;
  cSurfaceLock source;
  // If this lock fails, the target lock is still released by its destructor on return.
  if (!source.Lock(src)) return 0;
  // These are the records actually locked, which may differ from dst and src after redirection.
  // Clipping and bounds use their sizes.
  const DDSURFACEDATA* to = target.m_lpSD;
  const DDSURFACEDATA* from = source.m_lpSD;
  // A 16-bit full-screen back buffer gets each source pixel converted with format.ToBack. Other
  // 16-bit targets take pixels as they are.
  const bool to565 = nBpp == 16 && DDIsFullscreenBackBuffer(to);
  const cPixelFormat format = cPixelFormat::Current();
  // Clipping in 64 bits. Example: y = -3, h = 10 and nHeight = 5 give j0 = 3 and j1 = 8, which are
  // target rows 0 to 4.
  const int64_t j0 = std::max<int64_t>(0, -int64_t{y}), j1 = std::min<int64_t>(h, int64_t{to->nHeight} - y);
  const int64_t k0 = std::max<int64_t>(0, -int64_t{x}), k1 = std::min<int64_t>(w, int64_t{to->nWidth} - x);
  // Source pixel k of a span of n taken from s, sn pixels on: a negative
  // sn counts leftwards (upwards) from s - 1.
  auto sourceAt = [](int64_t k, int64_t n, int64_t s, int64_t sn) {
    // Example: n = 4, s = 10 and sn = 8 give columns 10, 12, 14, 16. With sn = -8 they are 9, 7,
    // 5, 3, so the span is mirrored.
    return sn >= 0 ? s + k * sn / n : s - 1 - k * -sn / n;
  };
  // A fully clipped copy draws nothing and still counts as success.
  if (j0 >= j1 || k0 >= k1) return 1;
  // The source column of each target column once (-1: outside the source).
  thread_local std::vector<int32_t> columns;
  columns.resize(static_cast<size_t>(k1 - k0));
  for (int64_t k = k0; k < k1; ++k) {
    const int64_t col = sourceAt(k, w, sx, sw);
    columns[static_cast<size_t>(k - k0)] = col < 0 || col >= from->nWidth ? -1 : static_cast<int32_t>(col);
  }
  const int32_t* cols = columns.data();
  const int n = static_cast<int>(k1 - k0);
  const bool keyed = flags & 1;
  for (int64_t j = j0; j < j1; ++j) {
    const int64_t row = sourceAt(j, h, sy, sh);
    // Rows and columns that map outside the source leave the target pixels unchanged.
    if (row < 0 || row >= from->nHeight) continue;
    // d starts at target column x + k0, and cols is indexed from k0, so i addresses both together.
    uint8_t* d = target.m_pBits + static_cast<size_t>(y + j) * static_cast<size_t>(target.m_nPitch) +
                 static_cast<size_t>(x + k0) * (nBpp == 32 ? 4 : 2);
    const uint8_t* s = source.m_pBits + static_cast<size_t>(row) * static_cast<size_t>(source.m_nPitch);
    if (nBpp == 32) {
      uint32_t* dp = reinterpret_cast<uint32_t*>(d);
      const uint32_t* sp = reinterpret_cast<const uint32_t*>(s);
      for (int i = 0; i < n; ++i) {
        if (cols[i] < 0) continue;
        const uint32_t p = sp[cols[i]];
        // Flag bit 1 leaves out source pixels that test transparent.
        if (keyed && TransparentDT32(p)) continue;
        dp[i] = p;
      }
      continue;
    }
    uint16_t* dp = reinterpret_cast<uint16_t*>(d);
    const uint16_t* sp = reinterpret_cast<const uint16_t*>(s);
    for (int i = 0; i < n; ++i) {
      if (cols[i] < 0) continue;
      uint16_t p = sp[cols[i]];
      if (keyed && TransparentDT16(p)) continue;
      if (to565) p = static_cast<uint16_t>(format.ToBack(p));
      dp[i] = p;
    }
  }
  return 1;
}

// A fill of a system texture on the processor.
int FillOnProcessor(DDSURFACEDATA* lpSD, int x, int y, int w, int h, uint32_t colour) {
  cSurfaceLock lock;
  // This function returns Direct3D codes, not the 1/0 of the blit functions.
  if (!lock.Lock(lpSD)) return plat::D3DERR_INVALIDCALL;
  const DDSURFACEDATA* sd = lock.m_lpSD;
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + w, sd->nWidth);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + h, sd->nHeight);
  uint32_t pixel = colour;
  // At 16 bits the colour is read as ARGB. Each channel is scaled by TextureChannels[4 + k] / 255
  // and shifted by TextureChannels[k]. Example: with a maximum of 31, red 128 gives 128 * 31 / 255
  // = 15. The full-screen back buffer doubles the scaled green and uses BackBufferChannels shifts
  // with no alpha.
  if (nBpp == 16) {
    const uint32_t c[4] = {colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF, colour >> 24};
    auto scaled = [&](int k) { return c[k] * static_cast<uint32_t>(TextureChannels[4 + k]) / 255; };
    if (DDIsFullscreenBackBuffer(sd))
      pixel = scaled(0) << BackBufferChannels[0] | (scaled(1) * 2) << BackBufferChannels[1] |
              scaled(2) << BackBufferChannels[2];
    else
      pixel = scaled(0) << TextureChannels[0] | scaled(1) << TextureChannels[1] | scaled(2) << TextureChannels[2] |
              scaled(3) << TextureChannels[3];
  }
  // The lock's own bit depth chooses 16- or 32-bit stores. Other depths and empty clips succeed
  // without writing.
  if (left >= right || top >= bottom || (lock.m_nBpp != 16 && lock.m_nBpp != 32)) return plat::D3D_OK;
  const size_t n = static_cast<size_t>(right - left);
  for (int64_t py = top; py < bottom; ++py) {
    uint8_t* row = lock.m_pBits + static_cast<size_t>(py) * static_cast<size_t>(lock.m_nPitch);
    if (lock.m_nBpp == 16)
      std::fill_n(reinterpret_cast<uint16_t*>(row) + left, n, static_cast<uint16_t>(pixel));
    else
      std::fill_n(reinterpret_cast<uint32_t*>(row) + left, n, pixel);
  }
  return plat::D3D_OK;
}

}  // namespace

// --- the textured quad ---

void DTSetVertex(DTVERTEX* v, double x, double y, double sx, double sy, const DDSURFACEDATA* src, uint32_t diffuse) {
  // Texture coordinates are divided by the texture size, which may be rounded up beyond the image.
  // A null or zero-size source divides by 1. The half-pixel shift lines pixel centres up with
  // texel centres.
  const double tw = src && src->nTexWidth > 0 ? src->nTexWidth : 1;
  const double th = src && src->nTexHeight > 0 ? src->nTexHeight : 1;
  *v = DTVERTEX{static_cast<float>(x - 0.5), static_cast<float>(y - 0.5), 0.0f, 1.0f, diffuse,
                static_cast<float>(sx / tw), static_cast<float>(sy / th)};
}

void DTRectVertices(DTVERTEX v[4], int x, int y, int w, int h, const DDSURFACEDATA* src, int sx, int sy, int sw,
                    int sh, uint32_t diffuse) {
  // The vertex order top-left, bottom-left, top-right, bottom-right forms the strip. Example: x =
  // 10 and w = 20 give edges 9.5 and 29.5. sx = 0 and sw = 64 on a 128-wide texture give u from 0
  // to 0.5.
  const float tw = src && src->nTexWidth > 0 ? static_cast<float>(src->nTexWidth) : 1.0f;
  const float th = src && src->nTexHeight > 0 ? static_cast<float>(src->nTexHeight) : 1.0f;
  const float left = static_cast<float>(x) - 0.5f, top = static_cast<float>(y) - 0.5f;
  const float right = static_cast<float>(int64_t{x} + w) - 0.5f, bottom = static_cast<float>(int64_t{y} + h) - 0.5f;
  const float u0 = static_cast<float>(sx) / tw, u1 = static_cast<float>(int64_t{sx} + sw) / tw;
  const float v0 = static_cast<float>(sy) / th, v1 = static_cast<float>(int64_t{sy} + sh) / th;
  v[0] = DTVERTEX{left, top, 0.0f, 1.0f, diffuse, u0, v0};
  v[1] = DTVERTEX{left, bottom, 0.0f, 1.0f, diffuse, u0, v1};
  v[2] = DTVERTEX{right, top, 0.0f, 1.0f, diffuse, u1, v0};
  v[3] = DTVERTEX{right, bottom, 0.0f, 1.0f, diffuse, u1, v1};
}

void DTApplyStage(const DTSTAGESTATE& stage) {
  plat::D3DDevice& d = *lpDevice;
  d.SetTextureStageState(0, plat::D3DTSS_COLOROP, static_cast<uint32_t>(DeviceOp(stage.nColorOp)));
  d.SetTextureStageState(0, plat::D3DTSS_COLORARG1, static_cast<uint32_t>(stage.nColorArg1));
  d.SetTextureStageState(0, plat::D3DTSS_COLORARG2, static_cast<uint32_t>(stage.nColorArg2));
  d.SetTextureStageState(0, plat::D3DTSS_ALPHAOP, static_cast<uint32_t>(DeviceOp(stage.nAlphaOp)));
  d.SetTextureStageState(0, plat::D3DTSS_ALPHAARG1, static_cast<uint32_t>(stage.nAlphaArg1));
  d.SetTextureStageState(0, plat::D3DTSS_ALPHAARG2, static_cast<uint32_t>(stage.nAlphaArg2));
  // The texture factor is set only when an argument reads it. Otherwise the device keeps whatever
  // factor was set before.
  if (stage.nColorArg1 == D3DTA_TFACTOR || stage.nColorArg2 == D3DTA_TFACTOR || stage.nAlphaArg1 == D3DTA_TFACTOR ||
      stage.nAlphaArg2 == D3DTA_TFACTOR)
    d.SetRenderState(plat::D3DRS_TEXTUREFACTOR, stage.dwTextureFactor);
}

namespace {

// The surface's own vertex buffer locked for one quad; null when it has
// none or the lock fails.
DTVERTEX* LockOwnQuad(DDSURFACEDATA* lpSD) {
  if (!lpSD || !lpSD->lpDT || !lpSD->lpDT->lpVB) return nullptr;
  void* p = nullptr;
  // The lock covers one quad. The caller must Unlock the vertex buffer after writing.
  if (lpSD->lpDT->lpVB->Lock(0, kQuadBytes, &p) != plat::D3D_OK) return nullptr;
  return static_cast<DTVERTEX*>(p);
}

// DTRectVertices straight into src's own vertex buffer, as DTWriteVertices
// would put them there: a quad built on the stack and copied is read back
// in wide loads from narrow stores, and each such load waits for them.
bool WriteOwnRect(DDSURFACEDATA* src, int x, int y, int w, int h, int sx, int sy, int sw, int sh, uint32_t diffuse) {
  DTVERTEX* v = LockOwnQuad(src);
  if (!v) return false;
  DTRectVertices(v, x, y, w, h, src, sx, sy, sw, sh, diffuse);
  src->lpDT->lpVB->Unlock();
  return true;
}

}  // namespace

bool DTWriteVertices(DDSURFACEDATA* lpSD, const DTVERTEX v[4]) {
  DTVERTEX* p = LockOwnQuad(lpSD);
  if (!p) return false;
  // Exactly one quad is copied into lpSD's own vertex buffer.
  std::memcpy(p, v, kQuadBytes);
  lpSD->lpDT->lpVB->Unlock();
  return true;
}

int DTDrawQuad(DDSURFACEDATA* dst, DDSURFACEDATA* src, const DTVERTEX v[4], const DTSTAGESTATE& stage) {
  // The quad travels in src's own vertex buffer, so src needs one. The result is 1 whatever
  // restoring the resting target returns.
  if (!lpDevice || !HasTexture(src) || !HasSurface(dst)) return 0;
  if (!DTWriteVertices(src, v) || !PrepareDraw(dst, src, stage)) return 0;
  DrawOwnQuad(src);
  return 1;
}

uint32_t DTKeyClearColor(const DDSURFACEDATA* dst) {
  // The back buffer shows the key colour, at 16 bits as at 32.
  if (dst == &BackBuffer) return lpDTCon->dwTransmitColor;
  // Other targets get the texel key in the current depth's form.
  return nBpp == 32 ? lpDTCon->dwTransmitTexel : lpDTCon->wTransmit_16;
}

// --- blits and fills ---

int DTBltStretch(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
                 int flags) {
  if (!lpDevice || !dst || !src || !dst->lpDT || !src->lpDT) return 0;
  // The video card draws only into a render target from a source outside system memory. Every
  // other pair is copied on the processor, which handles only 16 and 32 bits.
  const bool video = dst->lpDT->bRenderTarget && src->lpDT->nMemType != DTMEMORYTYPE_SYSTEM;
  if (!video) return CopyOnProcessor(dst, x, y, w, h, src, sx, sy, sw, sh, flags);
  // A source without texture (an alias of a missing image, or one the
  // device lost) has nothing to show.
  if (!HasTexture(src) || !HasSurface(dst)) return 0;
  if (!WriteOwnRect(src, x, y, w, h, sx, sy, sw, sh, lpDTCon->dwDrawColor)) return 0;
  if (!DDBeginScene() || !DDSetRenderTarget(0, dst)) return 0;
  // A keyed source copied with flags 0 first clears its target rectangle to dst's key colour. With
  // nonzero flags the target keeps its pixels there.
  if (flags == 0 && src->lpDT->bColorKey) {
    const plat::Rect r = RectOf(x, y, w, h);
    lpDevice->Clear(&r, DTKeyClearColor(dst));
  }
  // Only the two operations come from lpDTCon. The arguments keep DTSTAGESTATE's defaults.
  DTSTAGESTATE stage;
  stage.nColorOp = lpDTCon->nColorOp;
  stage.nAlphaOp = lpDTCon->nAlphaOp;
  DTApplyStage(stage);
  lpDevice->SetTexture(0, src->lpDT->lpTexture);
  return DrawOwnQuad(src);
}

int DTFillRectColor(DDSURFACEDATA* lpSD, int x, int y, int w, int h, uint32_t colour) {
  if (!lpDevice || !lpSD || !lpSD->lpDT) return plat::D3DERR_INVALIDCALL;
  DTDATA& dt = *lpSD->lpDT;
  // A system-memory texture is filled on the processor. Any other texture that is not a render
  // target is refused.
  if (!dt.bRenderTarget) {
    if (dt.nMemType == DTMEMORYTYPE_SYSTEM) return FillOnProcessor(lpSD, x, y, w, h, colour);
    return plat::D3DERR_INVALIDCALL;
  }
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + w, lpSD->nWidth);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + h, lpSD->nHeight);
  // A fill clipped to nothing succeeds without drawing.
  if (right <= left || bottom <= top) return plat::D3D_OK;
  const plat::Rect r = RectOf(left, top, right - left, bottom - top);
  // A blended quad cannot write transparent texels: the key colour of a
  // keyed target is a clear.
  const uint32_t key = lpSD == &BackBuffer ? lpDTCon->dwTransmitColor : lpDTCon->dwTransmitTexel;
  // At depths other than 16 and 32 bits the key colour goes the blended way like any other colour.
  if (dt.bColorKey && (nBpp == 16 || nBpp == 32) && colour == key) {
    if (!DDBeginScene() || !DDSetRenderTarget(0, lpSD)) return plat::D3DERR_INVALIDCALL;
    lpDevice->Clear(&r, colour);
    DDSetRenderTarget(0, lpDTCon->lpRestingTarget);
    return plat::D3D_OK;
  }
  if (FillBatch.bOpen) {
    // While a fill batch is open, the clipped rectangle is recorded and drawn later in a run by
    // DTDrawFillRun.
    FillBatch.records.push_back(DDFILLRECORD{lpSD, r.left, r.top, r.Width(), r.Height(), colour});
    return plat::D3D_OK;
  }
  DTVERTEX v[4];
  // The colour goes in as the texture factor selected for both colour and alpha, so no texture is
  // read.
  DTRectVertices(v, r.left, r.top, r.Width(), r.Height(), nullptr, 0, 0, 0, 0, colour);
  if (!DTWriteVertices(lpSD, v)) return plat::D3DERR_INVALIDCALL;
  DTSTAGESTATE stage;
  stage.nColorOp = stage.nAlphaOp = D3DTOP_SELECTARG2;
  stage.nColorArg2 = stage.nAlphaArg2 = D3DTA_TFACTOR;
  stage.dwTextureFactor = colour;
  if (!DDBeginScene() || !DDSetRenderTarget(0, lpSD)) return plat::D3DERR_INVALIDCALL;
  DTApplyStage(stage);
  DrawOwnQuad(lpSD);
  return plat::D3D_OK;
}

// --- the batches ---

void DTDrawFillRun(const DDFILLRECORD* records, int count) {
  // All records are drawn into records[0]'s target, and only that target is checked. A chunk whose
  // buffers or target fail is skipped while later chunks are still drawn.
  if (!lpDevice || count <= 0 || !HasSurface(records[0].lpTarget)) return;
  for (int first = 0; first < count; first += kQuadsPerDraw) {
    const int n = std::min(kQuadsPerDraw, count - first);
    RunBuffers& buffers = Runs;
    if (!buffers.Make(n)) continue;
    for (int k = 0; k < n; ++k) {
      const DDFILLRECORD& f = records[first + k];
      DTRectVertices(buffers.vertices + 4 * k, f.x, f.y, f.w, f.h, nullptr, 0, 0, f.w, f.h, f.dwColor);
    }
    buffers.vb->Unlock();
    if (!DDBeginScene() || !DDSetRenderTarget(0, records[0].lpTarget)) continue;
    // The colour comes from each vertex's diffuse, so every record keeps its own colour with alpha
    // off. WorkSD's texture is bound though this stage does not read it.
    lpDevice->SetTextureStageState(0, plat::D3DTSS_COLOROP, plat::D3DTOP_SELECTARG2);
    lpDevice->SetTextureStageState(0, plat::D3DTSS_COLORARG2, plat::D3DTA_DIFFUSE);
    lpDevice->SetTextureStageState(0, plat::D3DTSS_ALPHAOP, plat::D3DTOP_DISABLE);
    lpDevice->SetTexture(0, WorkSD.lpDT ? WorkSD.lpDT->lpTexture : nullptr);
    buffers.Draw(n);
    DDSetRenderTarget(0, lpDTCon->lpRestingTarget);
  }
}

int DTDrawBatchRun(const DDBATCHBLIT* records, int count) {
  if (!lpDevice || count <= 0) return 0;
  DDSURFACEDATA* src = records[0].lpSrc;
  DDSURFACEDATA* dst = records[0].lpDst;
  // A run whose source has no texture, or whose target has no surface, draws nothing and counts as
  // done (1).
  if (!HasTexture(src) || !HasSurface(dst)) return 1;  // nothing to show
  // Every record is drawn with records[0]'s source, target, flags and operations.
  const bool clearFirst = records[0].nFlags == 0 && src->lpDT->bColorKey;
  int result = 1;
  for (int first = 0; first < count; first += kQuadsPerDraw) {
    const int n = std::min(kQuadsPerDraw, count - first);
    RunBuffers& buffers = Runs;
    if (!buffers.Make(n)) {
      // A failed chunk makes the run's result 0, but the remaining chunks are still tried.
      result = 0;
      continue;
    }
    for (int k = 0; k < n; ++k) {
      const DDBATCHBLIT& b = records[first + k];
      DTRectVertices(buffers.vertices + 4 * k, b.x, b.y, b.w, b.h, src, b.sx, b.sy, b.sw, b.sh, b.dwColor);
    }
    buffers.vb->Unlock();
    if (!DDBeginScene() || !DDSetRenderTarget(0, dst)) {
      result = 0;
      continue;
    }
    // Each record's rectangle is cleared to the key colour before the chunk's quads are drawn.
    if (clearFirst) {
      const uint32_t key = DTKeyClearColor(dst);
      for (int k = 0; k < n; ++k) {
        const DDBATCHBLIT& b = records[first + k];
        const plat::Rect r = RectOf(b.x, b.y, b.w, b.h);
        lpDevice->Clear(&r, key);
      }
    }
    DTSTAGESTATE stage;
    stage.nColorOp = records[0].nColorOp;
    stage.nAlphaOp = records[0].nAlphaOp;
    DTApplyStage(stage);
    lpDevice->SetTexture(0, src->lpDT->lpTexture);
    buffers.Draw(n);
    DDSetRenderTarget(0, lpDTCon->lpRestingTarget);
  }
  return result;
}

// Capacity returns to 0, so the next Make creates buffers anew.
void DTReleaseRunBuffers() { Runs.Release(); }

// --- the fade ---

bool DTFadeQuad(int alpha) {
  DDSURFACEDATA* bb = &BackBuffer;
  // The redirection may replace bb with the surface that actually stands for the back buffer.
  DDRedirectBackBuffer(&bb);
  if (!lpDevice || !HasSurface(bb)) return false;
  // Alpha is clamped to 0-255 and placed in the top byte with the colour channels at 0. Example:
  // alpha 128 gives 0x80000000.
  const uint32_t diffuse = static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24;
  DTVERTEX v[4];
  DTRectVertices(v, 0, 0, bb->nWidth, bb->nHeight, bb, 0, 0, bb->nWidth, bb->nHeight, diffuse);
  if (!DTWriteVertices(bb, v)) return false;
  if (!DDBeginScene() || !DDSetRenderTarget(0, bb)) return false;
  DTSTAGESTATE stage;
  stage.nColorOp = stage.nAlphaOp = D3DTOP_SELECTARG2;
  DTApplyStage(stage);
  DrawOwnQuad(bb);
  return true;
}

// --- scenes and render targets ---

int DTBeginScene() {
  if (!lpDevice) return 0;
  // Any nonzero result is a failure. bInScene is set only when BeginScene succeeds.
  if (const int32_t hr = lpDevice->BeginScene()) {
    ReportPrintfDebug("BeginScene Err %x", static_cast<unsigned>(hr));
    return 0;
  }
  lpDTCon->bInScene = 1;
  return 1;
}

void DTEndScene() {
  if (lpDevice) lpDevice->EndScene();
  // The flag is cleared even when there is no device.
  lpDTCon->bInScene = 0;
}

int DTSetRenderTarget(DDSURFACEDATA* lpSD) {
  // A surface the device lost has nothing to draw into until it is made
  // again; that is no failure worth a line per draw.
  if (!lpDevice || !HasSurface(lpSD)) return 0;
  if (const int32_t hr = lpDevice->SetRenderTarget(0, lpSD->lpDT->lpSurface)) {
    // The log line names the surface's file, so a failing target can be told apart.
    ReportPrintfDebug("SetRenderTarget Err %x (%s)", static_cast<unsigned>(hr), lpSD->szFileName.c_str());
    return 0;
  }
  return 1;
}
