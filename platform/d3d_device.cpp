// The 3D object and device: creation, states, clears, draws, the present
// to the presenter, and loss and reset.
#include "platform/d3d_device.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/d3d_internal.h"
#include "platform/machine_facts.h"
#include "platform/prefault.h"
#include "platform/presenter.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "platform/window_geometry.h"

namespace plat {
namespace {

// Buffers larger than this are refused rather than allocated.
constexpr uint32_t kMaxBufferBytes = 64u << 20;
// Each side of a back buffer or an offscreen plain surface may be at most this; textures are held
// to the caps' limits instead.
constexpr int kMaxPlainSide = 16384;

// Stops at the first non-zero word, so a drawn row costs little to ask.
bool AllZero(const uint8_t* p, size_t n) {
  size_t i = 0;
  // Eight bytes at a time through memcpy, which asks no alignment of `p`; the last n % 8 bytes go
  // one by one. For n = 20: words at 0 and 8, then bytes 16 to 19.
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w) return false;
  }
  for (; i < n; ++i)
    if (p[i]) return false;
  return true;
}

// The state of the device made last, held weakly so that the loss functions reach it without
// keeping it alive; the mutex guards the pointer, which CreateDevice sets and the destructor
// clears.
std::mutex g_liveMutex;
std::weak_ptr<detail::D3DState> g_live;

// A strong hold on the live state, or null once its device is gone; callers work on the copy after
// the lock is dropped.
std::shared_ptr<detail::D3DState> LiveState() {
  std::lock_guard<std::mutex> lock(g_liveMutex);
  return g_live.lock();
}

// A8R8G8B8 is missing here: it may be a texture or plain surface but not a back buffer.
bool IsBackBufferFormat(D3DFormat f) {
  return f == D3DFormat::X8R8G8B8 || f == D3DFormat::R5G6B5 || f == D3DFormat::A1R5G5B5;
}
bool IsFormat(D3DFormat f) { return IsBackBufferFormat(f) || f == D3DFormat::A8R8G8B8; }
// v & (v - 1) clears the lowest set bit, leaving zero only for a power of two: 64 & 63 = 0, 96 &
// 95 = 64.
bool IsPow2(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Each entry point asks this first; when it reports a failure for that call, the method returns
// `result` before any check or change of state.
bool Fails(D3DCall call, int32_t& result) { return detail::D3DCallFails(call, result); }

// Takes the video memory of a default-pool surface of that size and format.
bool Reserve(detail::D3DState& state, int width, int height, D3DFormat format) {
  // Both sides are widened before the product, so 16384 * 16384 * 4 bytes cannot overflow; the
  // test against the budget and the addition happen under one lock, so two reservations cannot
  // both pass on the last bytes.
  const uint64_t bytes = uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height) *
                         static_cast<uint64_t>(D3DBytesPerPixel(format));
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.used + bytes > state.budget) return false;
  state.used += bytes;
  return true;
}

// `r` (null: the whole surface) cut to the surface.
Rect CutToSurface(const detail::D3DPixels& p, const Rect* r) {
  if (!r) return p.Bounds();
  // Clamped to the surface; for example {-5, 10, 30, 20} on a surface 16 wide gives {0, 10, 16,
  // 20}. An empty result is always Rect{}, which callers compare against.
  Rect c{std::max(r->left, 0), std::max(r->top, 0), std::min(r->right, p.width), std::min(r->bottom, p.height)};
  if (c.left >= c.right || c.top >= c.bottom) return Rect{};
  return c;
}

Rect IntersectRects(const Rect& a, const Rect& b) {
  const Rect c{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  // Rectangles that do not meet give Rect{}, the same empty value as CutToSurface.
  if (c.left >= c.right || c.top >= c.bottom) return Rect{};
  return c;
}

}  // namespace

// --- the device ---

struct D3DDevice::Impl {
  // The loss flag, the memory budget and its use; every surface made here is given this pointer,
  // and the loss functions reach it through g_live.
  std::shared_ptr<detail::D3DState> state;
  D3DPresentParams params;
  WindowHandle window;
  // The render target starts as the back buffer; SetRenderTarget replaces it, and Reset falls back
  // to it when it refuses.
  std::shared_ptr<D3DSurface> backBuffer;
  std::shared_ptr<D3DSurface> renderTarget;
  std::shared_ptr<D3DTexture> texture;
  std::shared_ptr<D3DVertexBuffer> stream;
  // Stored as given; ReadyToDraw demands the one vertex layout and stride before any draw.
  uint32_t streamOffset = 0, stride = 0;
  std::shared_ptr<D3DIndexBuffer> indices;
  uint32_t fvf = 0;
  // Indexed by render-state number; SetRenderState refuses numbers of 256 and above.
  std::array<uint32_t, 256> renderStates{};
  // Stage 0 only, indexed by state type; SetTextureStageState refuses types of 33 and above.
  std::array<uint32_t, 33> stage0{};
  // Only pairs BeginScene with EndScene; draws do not look at it.
  bool inScene = false;
  bool released = false;
  // Present's 32-bit copy of an A1R5G5B5 back buffer, kept between frames so it is not allocated
  // anew each time.
  std::vector<uint32_t> frame;
  // DrawIndexedPrimitive's vertices, copied from the stream in index order so Draw reads one run.
  std::vector<detail::D3DVertex> gathered;
  D3DDrawCounts counts;
  // Stage 0 and the blend as draws read them, made again after a change.
  detail::D3DPixelState pixelState;
  // True at first, so the first draw builds the state.
  bool pixelStateStale = true;

  // Run by CreateDevice and Reset: depth test on, blending off, counter-clockwise culling, a white
  // texture factor, and stage 0 multiplying the texture by the current colour while alpha takes
  // the texture's.
  void DefaultStates() {
    renderStates.fill(0);
    renderStates[D3DRS_ZENABLE] = 1;
    renderStates[D3DRS_SRCBLEND] = 2;   // one
    renderStates[D3DRS_DESTBLEND] = 1;  // zero
    renderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
    renderStates[D3DRS_ALPHABLENDENABLE] = 0;
    renderStates[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    renderStates[D3DRS_COLORVERTEX] = 1;
    renderStates[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    stage0.fill(0);
    stage0[D3DTSS_COLOROP] = D3DTOP_MODULATE;
    stage0[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    stage0[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    stage0[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
    stage0[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    stage0[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    pixelStateStale = true;
  }

  void MakePixelState() {
    detail::D3DPixelState& s = pixelState;
    s.colorOp = stage0[D3DTSS_COLOROP];
    s.colorArg1 = stage0[D3DTSS_COLORARG1];
    s.colorArg2 = stage0[D3DTSS_COLORARG2];
    s.alphaOp = stage0[D3DTSS_ALPHAOP];
    s.alphaArg1 = stage0[D3DTSS_ALPHAARG1];
    s.alphaArg2 = stage0[D3DTSS_ALPHAARG2];
    s.textureFactor = renderStates[D3DRS_TEXTUREFACTOR];
    // Source alpha over inverse source alpha is the one blend there is.
    s.blend = renderStates[D3DRS_ALPHABLENDENABLE] != 0 && renderStates[D3DRS_SRCBLEND] == D3DBLEND_SRCALPHA &&
              renderStates[D3DRS_DESTBLEND] == D3DBLEND_INVSRCALPHA;
    s.cullMode = renderStates[D3DRS_CULLMODE];
    // The top level's pixels by address; the texture stays alive while `texture` holds it, and
    // SetTexture and Reset mark the state stale when it changes.
    s.texture = texture ? &texture->Level0()->Pixels() : nullptr;
    // Each rebuilt snapshot gets a number no earlier one had.
    s.serial = detail::NextD3DSerial();
    pixelStateStale = false;
  }

  // A window's back buffer takes the client size when none is given.
  bool FillSizes(D3DPresentParams& p) {
    // Works on the caller's copy; formats other than the three back-buffer formats are refused
    // before any size is looked at.
    if (!IsBackBufferFormat(p.backBufferFormat)) return false;
    if (p.windowed && (p.backBufferWidth == 0 || p.backBufferHeight == 0)) {
      int w = 640, h = 480;
      // 640 by 480 when the client size cannot be read.
      if (!GetClientSize(p.deviceWindow ? p.deviceWindow : window, w, h)) w = 640, h = 480;
      p.backBufferWidth = w;
      p.backBufferHeight = h;
    }
    // A full-screen request keeps its sizes as given, so zeros are refused here; so is a side over
    // 16384, such as 20000 by 100.
    return p.backBufferWidth > 0 && p.backBufferHeight > 0 && p.backBufferWidth <= kMaxPlainSide &&
           p.backBufferHeight <= kMaxPlainSide;
  }

  int32_t MakeBackBuffer() {
    const int w = params.backBufferWidth, h = params.backBufferHeight;
    // Nothing is made when the budget is short; in Reset the old back buffer is already gone then,
    // so Present answers D3DERR_INVALIDCALL until a later Reset succeeds.
    if (!Reserve(*state, w, h, params.backBufferFormat)) return D3DERR_OUTOFVIDEOMEMORY;
    backBuffer.reset(new D3DSurface(state, w, h, params.backBufferFormat, D3DPool::Default,
                                    D3DUSAGE_RENDERTARGET, true));
    // Draws go to the new back buffer until SetRenderTarget picks another.
    renderTarget = backBuffer;
    return D3D_OK;
  }

  // The presenter shows this device's frames; vertical sync only when the
  // display runs at the rate a full-screen device asks for (else the
  // present waits for a clock of that rate).
  void AttachToPresenter() {
    // OnD3DFocusLost reads this: only a full-screen device is lost with the focus.
    state->fullScreen = !params.windowed;
    const bool interval = params.presentationInterval == D3DPRESENT_INTERVAL_DEFAULT;
    // For example, a full-screen device asking for 75 Hz on a 60 Hz display is attached without
    // vertical sync; a rate of 0 counts as held.
    const bool rateHeld = params.windowed || params.fullScreenRefreshRate == 0 ||
                          DisplayRunsAt(params.fullScreenRefreshRate);
    AttachPresenter(params.deviceWindow ? params.deviceWindow : window, interval && rateHeld);
    SetPresenterFullScreen(!params.windowed);
  }

  // The count vertices of `run` (one after another) drawn as primitives.
  int32_t Draw(uint32_t type, uint32_t primitiveCount, const uint8_t* run, size_t count) {
    // Counted even when the device is lost and nothing is drawn.
    ++counts.drawCalls;
    if (state->Lost()) return D3D_OK;  // draws of a lost device vanish
    if (pixelStateStale) MakePixelState();
    detail::D3DPixels& target = renderTarget->Pixels();
    const bool fastPath = detail::D3DFastPath();
    // A sprite's quad, the draw made most, skips the general set-up.
    if (fastPath && type == D3DPT_TRIANGLESTRIP && primitiveCount == 2 &&
        detail::DrawUprightStrip(target, pixelState, run, counts))
      return D3D_OK;
    const Rect drawn = DrawnArea(target, run, count);
    // The area is marked before rasterizing, so a later GetRenderTargetData copies what this draw
    // touches.
    target.MarkChanged(&drawn);
    detail::RasterizePrimitives(target, pixelState, type, run, primitiveCount, fastPath, counts);
    return D3D_OK;
  }

  // What the count vertices of `run` may cover, a pixel wider on each side
  // (all of the target when a position is not a number).
  static Rect DrawnArea(const detail::D3DPixels& target, const uint8_t* run, size_t count) {
    if (count == 0) return Rect{};
    // Only the positions are read. Even and odd vertices apart, then
    // together: two short chains of minimums in place of one long one (a
    // sprite has four vertices).
    const auto at = [run](size_t i) {
      // Positions are the first two floats of each vertex, read by memcpy because `run` may be the
      // stream's bytes at any offset.
      std::array<float, 2> xy;
      std::memcpy(xy.data(), run + i * sizeof(detail::D3DVertex), sizeof(xy));
      return xy;
    };
    // Chain a starts at the first vertex and chain b at the last, so with an odd count the last
    // vertex, which the pair loop skips, is already counted: with five vertices the loop takes 0
    // to 3 and vertex 4 seeds b.
    const std::array<float, 2> first = at(0), last = at(count - 1);
    float ax0 = first[0], ay0 = first[1], ax1 = ax0, ay1 = ay0;
    float bx0 = last[0], by0 = last[1], bx1 = bx0, by1 = by0;
    bool finite = true;
    size_t i = 0;
    for (; i + 2 <= count; i += 2) {
      const std::array<float, 2> a = at(i), b = at(i + 1);
      // Bitwise & on the flags keeps the loop free of branches; a NaN would also spoil the
      // minimums, hence the whole surface below.
      finite = finite & std::isfinite(a[0]) & std::isfinite(a[1]) & std::isfinite(b[0]) & std::isfinite(b[1]);
      ax0 = std::min(ax0, a[0]), ax1 = std::max(ax1, a[0]), ay0 = std::min(ay0, a[1]), ay1 = std::max(ay1, a[1]);
      bx0 = std::min(bx0, b[0]), bx1 = std::max(bx1, b[0]), by0 = std::min(by0, b[1]), by1 = std::max(by1, b[1]);
    }
    // With one vertex the loop does not run and this checks it, since `last` is `first`.
    if (i < count) finite = finite & std::isfinite(last[0]) & std::isfinite(last[1]);
    if (!finite) return target.Bounds();
    const float x0 = std::min(ax0, bx0), x1 = std::max(ax1, bx1), y0 = std::min(ay0, by0), y1 = std::max(ay1, by1);
    // Truncated inside a margin of two pixels, which also covers the floor.
    auto cut = [](double v, int size) { return static_cast<int>(std::clamp(v, -4.0, size + 4.0)); };
    const Rect r{cut(x0, target.width) - 2, cut(y0, target.height) - 2, cut(x1, target.width) + 3,
                 cut(y1, target.height) + 3};
    // The margin can reach -6 or size + 7; this cuts it back to the target.
    return CutToSurface(target, &r);
  }

  bool ReadyToDraw(uint32_t type) const {
    // Only strips and lists of the one vertex layout are drawn; other primitive types are refused.
    return (type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLELIST) && fvf == kD3DVertexFvf &&
           stride == kD3DVertexStride && stream && renderTarget;
  }

  // Vertex `index` of the stream into place `slot` of the gathered list
  // (sized by the caller), copied straight from the stream; false past its end.
  bool Gather(size_t slot, int64_t index) {
    // In 64 bits: offset 0 and index 3 give three strides. A negative index is refused before the
    // cast value is used.
    const uint64_t at = uint64_t{streamOffset} + static_cast<uint64_t>(index) * kD3DVertexStride;
    if (index < 0 || at + kD3DVertexStride > stream->Size()) return false;
    std::memcpy(&gathered[slot], stream->Data() + at, sizeof(detail::D3DVertex));
    return true;
  }
};

D3DDevice::D3DDevice() : m_impl(std::make_unique<Impl>()) {}

// Only the state goes: at exit the presenter may be gone already. The
// drawing layer lets go of the window with Release before.
D3DDevice::~D3DDevice() {
  // Cleared only when it still points at this device's state, so a newer device stays live when an
  // older one goes.
  std::lock_guard<std::mutex> lock(g_liveMutex);
  if (g_live.lock() == m_impl->state) g_live.reset();
}

void D3DDevice::Release() {
  // Runs once; later calls do nothing.
  if (m_impl->released) return;
  m_impl->released = true;
  // An empty handle detaches the presenter from the window; a full-screen device also leaves full
  // screen and calls MinimizePresenterWindow with false.
  AttachPresenter(WindowHandle{}, false);
  if (!m_impl->params.windowed) {
    SetPresenterFullScreen(false);
    MinimizePresenterWindow(false);
  }
}

int32_t D3DDevice::TestCooperativeLevel() {
  // Running and any other state answer D3D_OK.
  switch (m_impl->state->Loss()) {
    case detail::D3DLoss::Lost: return D3DERR_DEVICELOST;
    case detail::D3DLoss::NotReset: return D3DERR_DEVICENOTRESET;
    default: return D3D_OK;
  }
}

int32_t D3DDevice::Reset(D3DPresentParams& params) {
  Impl& d = *m_impl;
  int32_t result;
  if (Fails(D3DCall::Reset, result)) return result;
  // A lost device cannot reset until AllowD3DDeviceReset, or regaining focus, moves it to
  // NotReset.
  if (d.state->Loss() == detail::D3DLoss::Lost) return D3DERR_DEVICELOST;
  // What the device holds itself goes; what others hold must be gone already.
  d.renderTarget.reset();
  d.texture.reset();
  d.pixelStateStale = true;
  d.stream.reset();
  d.indices.reset();
  // Any default-pool resource still alive, or a back buffer held by someone else (the device holds
  // one count itself, GetBackBuffer gives out more), refuses the reset; the render target goes
  // back to the back buffer so drawing goes on as before.
  if (d.state->defaultResources.load() > 0 || d.backBuffer.use_count() > 1) {
    d.renderTarget = d.backBuffer;
    return D3DERR_INVALIDCALL;
  }
  // A copy, so refused sizes leave the caller's params and the device's as they were; the filled
  // values are written back only on success.
  D3DPresentParams p = params;
  if (!d.FillSizes(p)) {
    d.renderTarget = d.backBuffer;
    return D3DERR_INVALIDCALL;
  }
  d.backBuffer.reset();
  d.params = p;
  if (int32_t r = d.MakeBackBuffer()) return r;
  params = p;
  d.DefaultStates();
  d.inScene = false;
  d.AttachToPresenter();
  // Running again only after a new back buffer, default states and the presenter are all in place.
  d.state->loss = static_cast<int>(detail::D3DLoss::Running);
  return D3D_OK;
}

int32_t D3DDevice::Present() {
  Impl& d = *m_impl;
  int32_t result;
  if (Fails(D3DCall::Present, result)) return result;
  if (d.state->Lost()) return D3DERR_DEVICELOST;
  if (!d.backBuffer) return D3DERR_INVALIDCALL;
  const detail::D3DPixels& px = d.backBuffer->Pixels();
  FrameView view;
  view.width = px.width;
  view.height = px.height;
  // 16- and 32-bit back buffers are shown from their own bytes; A1R5G5B5 is read pixel by pixel
  // into `frame` as 32-bit pixels with a pitch of four bytes a pixel.
  if (px.format == D3DFormat::R5G6B5 || px.format == D3DFormat::X8R8G8B8) {
    view.bits = px.bytes.data();
    view.pitch = px.pitch;
    view.bpp = px.format == D3DFormat::R5G6B5 ? 16 : 32;
  } else {
    d.frame.resize(static_cast<size_t>(px.width) * static_cast<size_t>(px.height));
    for (int y = 0; y < px.height; ++y)
      for (int x = 0; x < px.width; ++x)
        d.frame[static_cast<size_t>(y) * static_cast<size_t>(px.width) + static_cast<size_t>(x)] =
            detail::ReadPixel(px.format, px.Row(y), x);
    view.bits = reinterpret_cast<const uint8_t*>(d.frame.data());
    view.pitch = px.width * 4;
    view.bpp = 32;
  }
  PresentFrame(view);
  // Only the default interval waits for the frame to be shown.
  if (d.params.presentationInterval == D3DPRESENT_INTERVAL_DEFAULT) WaitForShownFrame();
  return D3D_OK;
}

int32_t D3DDevice::BeginScene() {
  int32_t result;
  if (Fails(D3DCall::BeginScene, result)) return result;
  // Nested BeginScene calls are refused; EndScene refuses without one.
  if (m_impl->inScene) return D3DERR_INVALIDCALL;
  m_impl->inScene = true;
  return D3D_OK;
}

int32_t D3DDevice::EndScene() {
  if (!m_impl->inScene) return D3DERR_INVALIDCALL;
  m_impl->inScene = false;
  return D3D_OK;
}

int32_t D3DDevice::Clear(const Rect* rect, uint32_t argb) {
  Impl& d = *m_impl;
  if (!d.renderTarget) return D3DERR_INVALIDCALL;
  // Clears of a lost device succeed without touching the pixels.
  if (d.state->Lost()) return D3D_OK;
  detail::D3DPixels& px = d.renderTarget->Pixels();
  Rect r{0, 0, px.width, px.height};
  if (rect) {
    r.left = std::max(rect->left, 0);
    r.top = std::max(rect->top, 0);
    r.right = std::min(rect->right, px.width);
    r.bottom = std::min(rect->bottom, px.height);
  }
  if (r.left >= r.right || r.top >= r.bottom) return D3D_OK;
  px.MarkChanged(&r);
  // The pixel once, then rows of it.
  uint8_t pixel[4] = {};
  // The colour is converted to the surface's format once; each format allowed here has 2 or 4
  // bytes a pixel, the two cases below.
  detail::WritePixel(px.format, pixel, 0, argb);
  const size_t bytes = static_cast<size_t>(px.bytesPerPixel);
  const size_t n = static_cast<size_t>(r.right - r.left);
  // Clearing to zeros leaves rows that hold zeros alone: a fresh surface's
  // pages then stay unwritten and cost no memory until drawn on.
  const bool toZero = (pixel[0] | pixel[1] | pixel[2] | pixel[3]) == 0;
  if (toZero && px.zero) return D3D_OK;  // a new surface is cleared already, unread
  // A new surface's first fill writes every page of it: map them in one call.
  if (px.zero && r.left == 0 && r.right == px.width && r.top == 0 && r.bottom == px.height)
    PrefaultForWrite(px.bytes.data(), px.bytes.size());
  for (int y = r.top; y < r.bottom; ++y) {
    uint8_t* row = px.Row(y) + static_cast<size_t>(r.left) * bytes;
    // Rows already all zero are skipped, so pages never written stay unwritten.
    if (toZero && AllZero(row, n * bytes)) continue;
    if (bytes == 4) {
      uint32_t p;
      std::memcpy(&p, pixel, 4);
      std::fill_n(reinterpret_cast<uint32_t*>(row), n, p);
    } else if (bytes == 2) {
      uint16_t p;
      std::memcpy(&p, pixel, 2);
      std::fill_n(reinterpret_cast<uint16_t*>(row), n, p);
    }
  }
  return D3D_OK;
}

int32_t D3DDevice::SetRenderTarget(int index, const std::shared_ptr<D3DSurface>& surface) {
  int32_t result;
  if (Fails(D3DCall::SetRenderTarget, result)) return result;
  // Only slot 0, and only surfaces made with the render-target usage.
  if (index != 0 || !surface || !(surface->m_usage & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
  // Drawing one sprite after another sets the same target again and again.
  if (m_impl->renderTarget != surface) m_impl->renderTarget = surface;
  return D3D_OK;
}

int32_t D3DDevice::GetBackBuffer(std::shared_ptr<D3DSurface>& out) {
  // Shares the back buffer: while the caller keeps this copy, Reset refuses.
  out = m_impl->backBuffer;
  return out ? D3D_OK : D3DERR_INVALIDCALL;
}

int32_t D3DDevice::SetRenderState(uint32_t state, uint32_t value) {
  if (state >= m_impl->renderStates.size()) return D3DERR_INVALIDCALL;
  // Setting the value held already leaves the pixel state as it is, so repeated sets cost no
  // rebuild.
  if (m_impl->renderStates[state] == value) return D3D_OK;
  m_impl->renderStates[state] = value;
  m_impl->pixelStateStale = true;
  return D3D_OK;
}

int32_t D3DDevice::SetTextureStageState(int stage, uint32_t type, uint32_t value) {
  // Stages 1 to 7 are accepted and forgotten.
  if (stage < 0 || stage >= 8 || type >= m_impl->stage0.size()) return D3DERR_INVALIDCALL;
  // Only stage 0 draws.
  if (stage == 0 && m_impl->stage0[type] != value) {
    m_impl->stage0[type] = value;
    m_impl->pixelStateStale = true;
  }
  return D3D_OK;
}

int32_t D3DDevice::SetSamplerState(int sampler, uint32_t, uint32_t) {
  // Addressing is always wrap and filtering always point.
  return sampler >= 0 && sampler < 16 ? D3D_OK : D3DERR_INVALIDCALL;
}

int32_t D3DDevice::SetTexture(int stage, const std::shared_ptr<D3DTexture>& texture) {
  if (stage < 0 || stage >= 8) return D3DERR_INVALIDCALL;
  // A texture set on a stage other than 0 is not kept.
  if (stage == 0 && m_impl->texture != texture) {
    m_impl->texture = texture;
    m_impl->pixelStateStale = true;
  }
  return D3D_OK;
}

// The stride is stored unchecked; draws refuse any other than kD3DVertexStride.
int32_t D3DDevice::SetStreamSource(int stream, const std::shared_ptr<D3DVertexBuffer>& buffer, uint32_t offset,
                                   uint32_t stride) {
  if (stream != 0) return D3DERR_INVALIDCALL;
  if (m_impl->stream != buffer) m_impl->stream = buffer;
  m_impl->streamOffset = offset;
  m_impl->stride = stride;
  return D3D_OK;
}

int32_t D3DDevice::SetFVF(uint32_t fvf) {
  m_impl->fvf = fvf;
  return D3D_OK;
}

int32_t D3DDevice::SetIndices(std::shared_ptr<D3DIndexBuffer> buffer) {
  // Null is accepted; DrawIndexedPrimitive then refuses.
  m_impl->indices = std::move(buffer);
  return D3D_OK;
}

int32_t D3DDevice::DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) {
  Impl& d = *m_impl;
  if (!d.ReadyToDraw(type)) return D3DERR_INVALIDCALL;
  if (primitiveCount == 0) return D3D_OK;
  // A strip of n triangles takes n + 2 vertices, a list 3n: two triangles are 4 vertices as a
  // strip, 6 as a list. In 64 bits, so no count can wrap.
  const uint64_t count = type == D3DPT_TRIANGLESTRIP ? uint64_t{primitiveCount} + 2 : uint64_t{primitiveCount} * 3;
  // The whole run must lie in the stream, or nothing is drawn.
  if (uint64_t{d.streamOffset} + (uint64_t{startVertex} + count) * kD3DVertexStride > d.stream->Size())
    return D3DERR_INVALIDCALL;
  // The whole run lies inside the stream: drawn from there.
  return d.Draw(type, primitiveCount, d.stream->Data() + d.streamOffset + uint64_t{startVertex} * kD3DVertexStride,
                count);
}

// The minimum index and the vertex count are ignored; each index is checked as its vertex is
// gathered.
int32_t D3DDevice::DrawIndexedPrimitive(uint32_t type, int baseVertex, uint32_t, uint32_t, uint32_t startIndex,
                                        uint32_t primitiveCount) {
  Impl& d = *m_impl;
  if (!d.ReadyToDraw(type) || !d.indices) return D3DERR_INVALIDCALL;
  if (primitiveCount == 0) return D3D_OK;
  const uint64_t count = type == D3DPT_TRIANGLESTRIP ? uint64_t{primitiveCount} + 2 : uint64_t{primitiveCount} * 3;
  // Indices are 16 bits, two bytes each.
  if ((uint64_t{startIndex} + count) * 2 > d.indices->Size()) return D3DERR_INVALIDCALL;
  d.gathered.resize(count);
  const uint8_t* indices = d.indices->Data() + static_cast<size_t>(startIndex) * 2;
  for (uint64_t i = 0; i < count; ++i) {
    uint16_t index;
    std::memcpy(&index, indices + i * 2, 2);
    // baseVertex is added in 64 bits; a negative or out-of-stream vertex refuses the whole draw
    // before anything is drawn or counted.
    if (!d.Gather(i, int64_t{baseVertex} + index)) return D3DERR_INVALIDCALL;
  }
  return d.Draw(type, primitiveCount, reinterpret_cast<const uint8_t*>(d.gathered.data()), count);
}

int32_t D3DDevice::CreateTexture(int width, int height, int levels, uint32_t usage, D3DFormat format, D3DPool pool,
                                 std::shared_ptr<D3DTexture>& out) {
  out.reset();
  int32_t result;
  if (Fails(D3DCall::CreateTexture, result)) return result;
  const D3DCaps caps = detail::CurrentD3DCaps();
  // More than one level is refused; sizes are held to the caps' limits.
  if (levels > 1 || width <= 0 || height <= 0 || width > caps.maxTextureWidth || height > caps.maxTextureHeight ||
      !IsFormat(format))
    return D3DERR_INVALIDCALL;
  if ((caps.pow2 && (!IsPow2(width) || !IsPow2(height))) || (caps.squareOnly && width != height))
    return D3DERR_INVALIDCALL;
  // Render-target textures must be in the default pool; dynamic ones must not be managed.
  if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPool::Default) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPool::Managed) return D3DERR_INVALIDCALL;
  // Only the default pool takes from the video-memory budget.
  if (pool == D3DPool::Default && !Reserve(*m_impl->state, width, height, format)) return D3DERR_OUTOFVIDEOMEMORY;
  std::shared_ptr<D3DSurface> level(new D3DSurface(m_impl->state, width, height, format, pool, usage, false));
  out.reset(new D3DTexture(std::move(level)));
  return D3D_OK;
}

int32_t D3DDevice::CreateOffscreenPlainSurface(int width, int height, D3DFormat format, D3DPool pool,
                                               std::shared_ptr<D3DSurface>& out) {
  out.reset();
  int32_t result;
  if (Fails(D3DCall::CreateOffscreenPlainSurface, result)) return result;
  if (width <= 0 || height <= 0 || width > kMaxPlainSide || height > kMaxPlainSide || !IsFormat(format) ||
      pool == D3DPool::Managed)
    return D3DERR_INVALIDCALL;
  if (pool == D3DPool::Default && !Reserve(*m_impl->state, width, height, format)) return D3DERR_OUTOFVIDEOMEMORY;
  // Usage 0: a plain surface cannot become a render target.
  out.reset(new D3DSurface(m_impl->state, width, height, format, pool, 0, false));
  return D3D_OK;
}

int32_t D3DDevice::CreateVertexBuffer(uint32_t length, uint32_t, uint32_t, D3DPool pool,
                                      std::shared_ptr<D3DVertexBuffer>& out) {
  out.reset();
  int32_t result;
  if (Fails(D3DCall::CreateVertexBuffer, result)) return result;
  // Buffers live in the processor's memory whatever their pool.
  if (length == 0 || pool == D3DPool::Default) return D3DERR_INVALIDCALL;
  if (length > kMaxBufferBytes) return D3DERR_OUTOFMEMORY;
  out.reset(new D3DVertexBuffer(length));
  return D3D_OK;
}

int32_t D3DDevice::CreateIndexBuffer(uint32_t length, uint32_t, D3DPool pool, std::shared_ptr<D3DIndexBuffer>& out) {
  out.reset();
  int32_t result;
  if (Fails(D3DCall::CreateIndexBuffer, result)) return result;
  if (length == 0 || pool == D3DPool::Default) return D3DERR_INVALIDCALL;
  if (length > kMaxBufferBytes) return D3DERR_OUTOFMEMORY;
  out.reset(new D3DIndexBuffer(length));
  return D3D_OK;
}

namespace {

// The pixels of `rect` (null: all) from one surface's pixels to another's
// of the same size and format.
void CopyPixels(const detail::D3DPixels& from, detail::D3DPixels& to, const Rect* rect) {
  if (!rect) {
    // Without a rectangle the bytes and the zero flag are taken whole.
    to.bytes = from.bytes;
    to.zero = from.zero;
    return;
  }
  const int left = std::max(rect->left, 0), right = std::min(rect->right, from.width);
  const int top = std::max(rect->top, 0), bottom = std::min(rect->bottom, from.height);
  if (left >= right || top >= bottom) return;
  // For {2, 0, 5, 3} at two bytes a pixel: skip 4 bytes and copy 6 in each of rows 0 to 2.
  const size_t skip = static_cast<size_t>(left) * static_cast<size_t>(from.bytesPerPixel);
  const size_t bytes = static_cast<size_t>(right - left) * static_cast<size_t>(from.bytesPerPixel);
  for (int y = top; y < bottom; ++y) std::memcpy(to.Row(y) + skip, from.Row(y) + skip, bytes);
}

}  // namespace

namespace detail {

uint64_t NextD3DSerial() {
  // Starts at 1, so a serial of 0 means no copy was ever made; atomic, so any thread may ask.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1);
}

}  // namespace detail

namespace {

// The system surface still holds the copy the render target last left in it.
bool HoldsCopyOf(const detail::D3DPixels& system, const detail::D3DPixels& target) {
  // The target records which system surface took its last copy and that copy's serial; a later
  // copy into the system surface changes its serial and breaks the match.
  return target.copyId == system.id && target.copySerial == system.syncSerial && system.syncSerial != 0;
}

}  // namespace

int32_t D3DDevice::GetRenderTargetData(D3DSurface& renderTarget, D3DSurface& systemSurface, const Rect* rect) {
  int32_t result;
  if (Fails(D3DCall::GetRenderTargetData, result)) return result;
  if (m_impl->state->Lost()) return D3DERR_DEVICELOST;
  detail::D3DPixels& from = renderTarget.Pixels();
  detail::D3DPixels& to = systemSurface.Pixels();
  if (!(renderTarget.m_usage & D3DUSAGE_RENDERTARGET) || systemSurface.m_pool != D3DPool::SystemMem ||
      from.format != to.format || from.width != to.width || from.height != to.height || systemSurface.m_locked)
    return D3DERR_INVALIDCALL;
  const Rect area = CutToSurface(from, rect);
  // Held also needs the system surface unwritten by its own locks since.
  const bool held = HoldsCopyOf(to, from) && to.changed == Rect{};
  // `known` is the area the last full copy covered. Example: after a full copy of 640 by 480, a
  // draw in {0, 0, 32, 32} makes only that block be copied.
  if (held && detail::RectInside(area, from.known)) {
    // Only what was drawn since the last copy differs.
    const Rect stale = IntersectRects(area, from.changed);
    if (stale != Rect{}) CopyPixels(from, to, &stale);
    // Changes partly outside the area stay pending, whole, for a later copy.
    if (detail::RectInside(from.changed, area)) from.changed = Rect{};
  } else {
    CopyPixels(from, to, &area);
    from.known = area;
    from.changed = Rect{};
  }
  // A new serial ties this pair together for the next HoldsCopyOf.
  to.syncSerial = detail::NextD3DSerial();
  to.changed = Rect{};
  from.copyId = to.id;
  from.copySerial = to.syncSerial;
  return D3D_OK;
}

int32_t D3DDevice::UpdateSurface(D3DSurface& systemSurface, D3DSurface& target, const Rect* rect) {
  int32_t result;
  if (Fails(D3DCall::UpdateSurface, result)) return result;
  if (m_impl->state->Lost()) return D3DERR_DEVICELOST;
  detail::D3DPixels& from = systemSurface.Pixels();
  detail::D3DPixels& to = target.Pixels();
  if (systemSurface.m_pool != D3DPool::SystemMem || target.m_pool != D3DPool::Default ||
      from.format != to.format || from.width != to.width || from.height != to.height || target.m_locked)
    return D3DERR_INVALIDCALL;
  CopyPixels(from, to, rect);
  const Rect area = CutToSurface(to, rect);
  // When the system surface still holds the target's last copy and all its lock-written changes
  // lie inside the updated area, the two match again and the target is not marked changed.
  if (HoldsCopyOf(from, to) && detail::RectInside(from.changed, area)) {
    // What the copy's locks wrote is back in the target: both match again.
    from.changed = Rect{};
  } else {
    to.MarkChanged(&area);
  }
  return D3D_OK;
}

int32_t D3DDevice::SetDialogBoxMode(bool on) {
  int32_t result;
  if (Fails(D3DCall::SetDialogBoxMode, result)) return result;
  // A full-screen device leaves the presenter's full screen while the mode is on and goes back
  // when it is off; a windowed one changes nothing.
  if (!m_impl->params.windowed) SetPresenterFullScreen(!on);
  return D3D_OK;
}

uint64_t D3DDevice::GetAvailableTextureMem() const {
  std::lock_guard<std::mutex> lock(m_impl->state->mutex);
  // Never below zero, even when more is in use than the budget.
  return m_impl->state->budget - std::min(m_impl->state->used, m_impl->state->budget);
}

const D3DPresentParams& D3DDevice::PresentParams() const { return m_impl->params; }
D3DDrawCounts D3DDevice::DrawCounts() const { return m_impl->counts; }

// --- the 3D object ---

std::unique_ptr<D3DObject> D3DObject::Create() {
  int32_t result;
  // A failure set up for Create gives null.
  if (Fails(D3DCall::Create, result)) return nullptr;
  return std::make_unique<D3DObject>();
}

int32_t D3DObject::GetAdapterDisplayMode(D3DDisplayMode& out) const {
  const Rect desktop = GetDesktopRect();
  out.width = desktop.Width();
  out.height = desktop.Height();
  out.refreshRate = GetDisplayRefreshRate();
  // The format is always X8R8G8B8, whatever the desktop.
  out.format = D3DFormat::X8R8G8B8;
  return D3D_OK;
}

int32_t D3DObject::GetDeviceCaps(D3DCaps& out) const {
  out = detail::CurrentD3DCaps();
  return D3D_OK;
}

int32_t D3DObject::CreateDevice(WindowHandle focus, uint32_t behaviour, D3DPresentParams& params,
                                std::unique_ptr<D3DDevice>& out) {
  out.reset();
  int32_t result;
  if (Fails(D3DCall::CreateDevice, result)) return result;
  // Only hardware vertex processing can be refused; software processing always passes here.
  if ((behaviour & D3DCREATE_HARDWARE_VERTEXPROCESSING) && detail::D3DHardwareRefused()) return D3DERR_NOTAVAILABLE;
  std::unique_ptr<D3DDevice> device(new D3DDevice());
  D3DDevice::Impl& d = *device->m_impl;
  d.window = focus;
  D3DPresentParams p = params;
  if (!d.FillSizes(p)) return D3DERR_INVALIDCALL;
  // Each device gets a fresh state and budget.
  d.state = std::make_shared<detail::D3DState>();
  d.state->budget = detail::D3DVideoMemory();
  d.params = p;
  if (int32_t r = d.MakeBackBuffer()) return r;
  d.DefaultStates();
  d.AttachToPresenter();
  params = p;
  {
    std::lock_guard<std::mutex> lock(g_liveMutex);
    // This device becomes the one the loss functions reach, replacing any before it; `out` is set
    // last, so each failure leaves it null.
    g_live = d.state;
  }
  out = std::move(device);
  return D3D_OK;
}

// --- the display's rate ---

int GetDisplayRefreshRate() {
  // An override comes first; the host machine is asked only on the main thread, and 60 is the
  // answer elsewhere or when it has none.
  if (int hz = detail::D3DRefreshOverride()) return hz;
  DisplayFacts facts;
  if (IsMainThread() && HostMachine().Display(facts) && facts.refreshRate > 0) return facts.refreshRate;
  return 60;
}

bool DisplayRunsAt(int hz) { return GetDisplayRefreshRate() == hz; }

// --- losses ---

void LoseD3DDevice() {
  // Marks the live device lost, windowed or not; without one nothing happens.
  if (auto state = LiveState()) state->loss = static_cast<int>(detail::D3DLoss::Lost);
}

void AllowD3DDeviceReset() {
  if (auto state = LiveState()) {
    int lost = static_cast<int>(detail::D3DLoss::Lost);
    // Moves only Lost to NotReset; Running and NotReset stay as they are.
    state->loss.compare_exchange_strong(lost, static_cast<int>(detail::D3DLoss::NotReset));
  }
}

int CountD3DDefaultResources() {
  auto state = LiveState();
  return state ? state->defaultResources.load() : 0;
}

namespace detail {

void OnD3DFocusLost() {
  auto state = LiveState();
  // A windowed device keeps running when the focus goes.
  if (state && state->fullScreen) state->loss = static_cast<int>(D3DLoss::Lost);
}

// The device stays NotReset until the game calls Reset.
void OnD3DFocusGained() { AllowD3DDeviceReset(); }

}  // namespace detail

}  // namespace plat
