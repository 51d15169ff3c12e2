// The 3D device's drawing against a plain per-pixel rasteriser kept here:
// seeded random quads (upright sprites texel for texel, some with texel
// edges at or near the pixel centres, stretched, rotated,
// shaded per vertex, reaching past every edge) under random stage
// operations, blending, culling and texture and target formats, drawn by
// the device with its fast paths and by the reference, compared byte for
// byte after every quad.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/d3d_device.h"
#include "platform/presenter.h"
#include "platform/tl_vertex.h"

namespace {

using plat::D3DFormat;
using plat::D3DPool;
using plat::D3DSurface;
using plat::D3DTexture;

// --- the reference: one pixel at a time, straight from the rules ---

struct Image {
  D3DFormat format = D3DFormat::Unknown;
  int width = 0, height = 0, bpp = 0;
  std::vector<uint8_t> bytes;  // rows without padding

  Image() = default;
  Image(D3DFormat f, int w, int h)
      : format(f), width(w), height(h), bpp(plat::D3DBytesPerPixel(f)),
        bytes(static_cast<size_t>(w * h * plat::D3DBytesPerPixel(f))) {}
  // Callers keep x in [0, width) and y in [0, height); the offset is (y * width + x) * bpp with no
  // row padding, so a 61-pixel row of X8R8G8B8 spans 244 bytes.
  uint8_t* At(int x, int y) { return bytes.data() + (static_cast<size_t>(y) * width + x) * bpp; }
  const uint8_t* At(int x, int y) const { return bytes.data() + (static_cast<size_t>(y) * width + x) * bpp; }
};

// Widens a 5-bit channel to 8 bits by repeating its top bits in the low ones, so 31 becomes 248 |
// 7 = 255 and 0 stays 0; Wide6 does the same for 6 bits, giving 63 -> 252 | 3 = 255.
uint32_t Wide5(uint32_t v) { return v << 3 | v >> 2; }
uint32_t Wide6(uint32_t v) { return v << 2 | v >> 4; }

// Returns the pixel as A8R8G8B8 whatever the stored format. Formats without alpha read as opaque,
// A1R5G5B5 alpha is 0 or 255, and any other format reads as 0.
uint32_t Read(const Image& im, int x, int y) {
  const uint8_t* p = im.At(x, y);
  uint32_t raw = 0;
  std::memcpy(&raw, p, static_cast<size_t>(im.bpp));
  switch (im.format) {
    case D3DFormat::A8R8G8B8: return raw;
    case D3DFormat::X8R8G8B8: return raw | 0xFF000000u;
    case D3DFormat::R5G6B5:
      return 0xFF000000u | Wide5(raw >> 11 & 31) << 16 | Wide6(raw >> 5 & 63) << 8 | Wide5(raw & 31);
    case D3DFormat::A1R5G5B5:
      return (raw & 0x8000 ? 0xFF000000u : 0u) | Wide5(raw >> 10 & 31) << 16 | Wide5(raw >> 5 & 31) << 8 |
             Wide5(raw & 31);
    default: return 0;
  }
}

// Drops the low bits each format cannot hold, so a read after a write is not the value written:
// red 200 in R5G6B5 stores 25 and reads back as Wide5(25) = 200 | 6 = 206. A1R5G5B5 keeps alpha
// only as a bit set from 128 up.
void Write(Image& im, int x, int y, uint32_t c) {
  const uint32_t a = c >> 24, r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
  uint32_t raw = 0;
  switch (im.format) {
    case D3DFormat::A8R8G8B8: raw = c; break;
    case D3DFormat::X8R8G8B8: raw = c | 0xFF000000u; break;
    case D3DFormat::R5G6B5: raw = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3; break;
    case D3DFormat::A1R5G5B5: raw = (a >= 128 ? 0x8000u : 0u) | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3; break;
    default: break;
  }
  std::memcpy(im.At(x, y), &raw, static_cast<size_t>(im.bpp));
}

// The stage-zero and render state of one draw, given to the device by Apply and to the reference
// by Triangle. Its field order is the order the tests' brace initialisers rely on.
struct State {
  uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
  uint32_t factor;
  bool blend;
  uint32_t cull;
};

// k picks the byte: 0 blue, 1 green, 2 red, 3 alpha.
uint32_t Channel(uint32_t c, int k) { return c >> (8 * k) & 255; }

// Works on one 0..255 channel. ADD saturates at 255, SUBTRACT stops at 0, BLENDFACTORALPHA mixes
// by the factor's alpha, and every other op, MODULATE included, is the rounded product: 200 * 128
// gives (25600 + 127) / 255 = 100.
uint32_t Operate(uint32_t op, uint32_t a1, uint32_t a2, uint32_t fa) {
  if (op == plat::D3DTOP_SELECTARG1) return a1;
  if (op == plat::D3DTOP_SELECTARG2) return a2;
  if (op == plat::D3DTOP_ADD) return std::min(a1 + a2, 255u);
  if (op == plat::D3DTOP_SUBTRACT) return a1 > a2 ? a1 - a2 : 0;
  if (op == plat::D3DTOP_BLENDFACTORALPHA) return (a1 * fa + a2 * (255 - fa) + 127) / 255;
  return (a1 * a2 + 127) / 255;
}

// Only the low four bits choose the source; anything that is neither TEXTURE nor TFACTOR, CURRENT
// included, yields the diffuse colour.
uint32_t Argument(uint32_t arg, uint32_t texel, uint32_t diffuse, uint32_t factor) {
  if ((arg & 0xF) == plat::D3DTA_TEXTURE) return texel;
  if ((arg & 0xF) == plat::D3DTA_TFACTOR) return factor;
  return diffuse;
}

// Builds the output from three colour channels and alpha, each computed on its own from the two
// arguments. A disabled colour or alpha operation passes the diffuse value of that part through
// unchanged.
uint32_t StageZero(const State& s, uint32_t texel, uint32_t diffuse) {
  const uint32_t fa = s.factor >> 24;
  uint32_t out = 0;
  for (int k = 0; k < 3; ++k) {
    const uint32_t v = s.colorOp == plat::D3DTOP_DISABLE
                           ? Channel(diffuse, k)
                           : Operate(s.colorOp, Channel(Argument(s.colorArg1, texel, diffuse, s.factor), k),
                                     Channel(Argument(s.colorArg2, texel, diffuse, s.factor), k), fa);
    out |= v << (8 * k);
  }
  const uint32_t a = s.alphaOp == plat::D3DTOP_DISABLE
                         ? diffuse >> 24
                         : Operate(s.alphaOp, Argument(s.alphaArg1, texel, diffuse, s.factor) >> 24,
                                   Argument(s.alphaArg2, texel, diffuse, s.factor) >> 24, fa);
  return out | a << 24;
}

// True only when an enabled operation names the texture as one of its arguments. Otherwise
// Triangle does not sample, and the texel stays opaque black.
bool UsesTexture(const State& s) {
  auto tex = [](uint32_t a) { return (a & 0xF) == plat::D3DTA_TEXTURE; };
  return (s.colorOp != plat::D3DTOP_DISABLE && (tex(s.colorArg1) || tex(s.colorArg2))) ||
         (s.alphaOp != plat::D3DTOP_DISABLE && (tex(s.alphaArg1) || tex(s.alphaArg2)));
}

// x and y are positions in 1/256 pixel; fx and fy are the same snapped positions as doubles, so
// the attribute planes use the snapped corners. ok is false when the vertex cannot be drawn.
struct Snapped {
  int64_t x, y;
  double fx, fy, u, v;
  uint32_t c;
  bool ok;
};

// Any non-finite position or texture coordinate leaves ok false and drops every triangle using the
// vertex. Clamping to 2^21 pixels keeps the snapped values within 2^29, so the edge and area
// products in Triangle fit in int64. For example, x = 10.3 becomes llround(2636.8) = 2637, so fx =
// 10.30078125.
Snapped Snap(const Vertex& in) {
  Snapped s{};
  if (!std::isfinite(in.x) || !std::isfinite(in.y) || !std::isfinite(in.u) || !std::isfinite(in.v)) return s;
  s.x = std::llround(std::clamp(static_cast<double>(in.x), -2097152.0, 2097152.0) * 256.0);
  s.y = std::llround(std::clamp(static_cast<double>(in.y), -2097152.0, 2097152.0) * 256.0);
  s.fx = static_cast<double>(s.x) / 256.0;
  s.fy = static_cast<double>(s.y) / 256.0;
  s.u = in.u;
  s.v = in.v;
  s.c = in.diffuse;
  s.ok = true;
  return s;
}

// Point sampling with repeat addressing: floor(t * size) taken modulo size and moved into [0,
// size). t = -0.1 with size 10 floors to -1 and wraps to 9. NaN or magnitudes past 9e15 fail the
// range test and give texel 0.
int Wrap(double t, int size) {
  const double f = std::floor(t * size);
  if (!(f > -9.0e15 && f < 9.0e15)) return 0;
  int64_t i = static_cast<int64_t>(f) % size;
  return static_cast<int>(i < 0 ? i + size : i);
}

// One triangle; its attributes are the planes through o, p, q.
void Triangle(Image& target, const Image* texture, const State& s, const Snapped& a0, const Snapped& b0,
              const Snapped& c0, const Snapped& o, const Snapped& p, const Snapped& q, bool odd) {
  const Snapped* a = &a0;
  const Snapped* b = &b0;
  const Snapped* c = &c0;
  // Twice the signed area in 1/65536 square pixels. Degenerate triangles draw nothing.
  const int64_t area = (b->x - a->x) * (c->y - a->y) - (b->y - a->y) * (c->x - a->x);
  if (area == 0) return;
  // The odd triangles of a strip have their vertex order reversed, so their winding is negated
  // before culling. CW culling drops positive winding and CCW culling drops negative winding.
  const int64_t winding = odd ? -area : area;
  if ((s.cull == plat::D3DCULL_CW && winding > 0) || (s.cull == plat::D3DCULL_CCW && winding < 0)) return;
  // After the swap the corners run so that every interior pixel gives a positive edge value on all
  // three edges.
  if (area < 0) std::swap(b, c);
  const Snapped* ring[4] = {a, b, c, a};

  // e1 and e2 run from o to p and q. Because o, p and q are the triangle's own snapped corners,
  // det is nonzero whenever the area is.
  const double e1x = p.fx - o.fx, e1y = p.fy - o.fy, e2x = q.fx - o.fx, e2y = q.fy - o.fy;
  const double det = e1x * e2y - e2x * e1y;
  // Solves for the attribute's x and y gradients by Cramer's rule from its differences along e1
  // and e2, then evaluates the plane at the pixel.
  auto at = [&](double ao, double ap, double aq, double px, double py) {
    const double e1a = ap - ao, e2a = aq - ao;
    const double dx = (e1a * e2y - e2a * e1y) / det, dy = (e2a * e1x - e1a * e2x) / det;
    return ao + dx * (px - o.fx) + dy * (py - o.fy);
  };
  // Equal colours at all corners skip interpolation and rounding, so the diffuse colour stays
  // exact.
  const bool flat = o.c == p.c && o.c == q.c;

  // Pixel centres sit at whole coordinates here, which is why the sprite corners are placed half a
  // pixel before them.
  for (int py = 0; py < target.height; ++py)
    for (int px = 0; px < target.width; ++px) {
      bool inside = true;
      for (int k = 0; k < 3; ++k) {
        const Snapped& e0 = *ring[k];
        const Snapped& e1 = *ring[k + 1];
        const int64_t dx = e1.x - e0.x, dy = e1.y - e0.y;
        // Cross product of the edge with the vector from its start to the pixel centre, in 1/65536
        // square pixels. A centre exactly on an edge counts only for top or left edges, so a pixel
        // shared by the two triangles of a quad is drawn once.
        const int64_t e = dx * (int64_t{py} * 256 - e0.y) - dy * (int64_t{px} * 256 - e0.x);
        const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        inside = inside && (e > 0 || (e == 0 && topLeft));
      }
      if (!inside) continue;
      const double fx = px, fy = py;
      uint32_t diffuse = o.c;
      if (!flat) {
        diffuse = 0;
        // All four channels are interpolated, alpha included. Each rounds half up and is clamped
        // to 0..255, and a NaN falls to 0 through the !(v > 0.0) test.
        for (int k = 0; k < 4; ++k) {
          const double v =
              std::floor(at(Channel(o.c, k), Channel(p.c, k), Channel(q.c, k), fx, fy) + 0.5);
          diffuse |= (!(v > 0.0) ? 0u : v >= 255.0 ? 255u : static_cast<uint32_t>(v)) << (8 * k);
        }
      }
      uint32_t texel = 0xFF000000u;
      if (texture && UsesTexture(s))
        texel = Read(*texture, Wrap(at(o.u, p.u, q.u, fx, fy), texture->width),
                     Wrap(at(o.v, p.v, q.v, fx, fy), texture->height));
      uint32_t out = StageZero(s, texel, diffuse);
      // Source alpha over inverse source alpha, rounded, on all four channels, matching the blend
      // factors Apply sets. Channel 200 over 100 with alpha 128 gives (25600 + 12700 + 127) / 255
      // = 150. Alpha 0 leaves the target pixel as it was.
      if (s.blend) {
        const uint32_t al = out >> 24;
        if (al == 0) continue;
        const uint32_t d = Read(target, px, py);
        uint32_t mixed = 0;
        for (int k = 0; k < 4; ++k)
          mixed |= ((Channel(out, k) * al + Channel(d, k) * (255 - al) + 127) / 255) << (8 * k);
        out = mixed;
      }
      // The result is reduced to the target format here, as the device's output is.
      Write(target, px, py, out);
    }
}

// Triangle i uses vertices i, i + 1 and i + 2, and a triangle with any unusable vertex is skipped.
// The odd flag lets Triangle cull the second triangle by the strip's alternating order.
void ReferenceStrip(Image& target, const Image* texture, const State& s, const Vertex* v, int primitives) {
  std::vector<Snapped> sv;
  for (int i = 0; i < primitives + 2; ++i) sv.push_back(Snap(v[i]));
  for (int i = 0; i < primitives; ++i) {
    const Snapped &a = sv[i], &b = sv[i + 1], &c = sv[i + 2];
    if (!a.ok || !b.ok || !c.ok) continue;
    // Planes at vertex i | 1 with the other two in the triangle's order.
    if (i % 2 == 0)
      Triangle(target, texture, s, a, b, c, b, a, c, false);
    else
      Triangle(target, texture, s, a, b, c, a, b, c, true);
  }
}

// --- the device ---

class DeviceAgainstReference : public ::testing::Test {
 protected:
  // Each test gets a fresh device with a small windowed back buffer, which the tests replace with
  // their own render targets. The vertex buffer holds exactly the four vertices Strip copies in.
  void SetUp() override {
    plat::ResetD3DHooks();
    plat::ResetPresenter();
    m_object = plat::D3DObject::Create();
    ASSERT_TRUE(m_object);
    plat::D3DPresentParams p;
    p.backBufferWidth = 16;
    p.backBufferHeight = 16;
    p.backBufferFormat = D3DFormat::X8R8G8B8;
    p.windowed = true;
    p.presentationInterval = plat::D3DPRESENT_INTERVAL_IMMEDIATE;
    ASSERT_EQ(m_object->CreateDevice(plat::WindowHandle{}, plat::D3DCREATE_HARDWARE_VERTEXPROCESSING, p, m_device),
              plat::D3D_OK);
    ASSERT_EQ(m_device->CreateVertexBuffer(4 * sizeof(Vertex), 0, plat::kD3DVertexFvf, D3DPool::Managed, m_vb),
              plat::D3D_OK);
  }
  // Releases the buffer, device and object in the reverse of their creation, then resets the hooks
  // once more.
  void TearDown() override {
    m_vb.reset();
    m_device.reset();
    m_object.reset();
    plat::ResetD3DHooks();
  }

  // Copies row by row because the surface's pitch may exceed the Image's unpadded row length.
  static void Upload(D3DSurface& s, const Image& im) {
    plat::D3DLockedRect r;
    ASSERT_EQ(s.LockRect(r), plat::D3D_OK);
    for (int y = 0; y < im.height; ++y)
      std::memcpy(r.bits + y * r.pitch, im.At(0, y), static_cast<size_t>(im.width * im.bpp));
    s.UnlockRect();
  }
  // If the lock yields no bits, the zero-filled image is returned and the failed expectation
  // already marks the test.
  static Image Download(D3DSurface& s) {
    const plat::D3DSurfaceDesc d = s.GetDesc();
    Image im(d.format, s.Width(), s.Height());
    plat::D3DLockedRect r;
    EXPECT_EQ(s.LockRect(r), plat::D3D_OK);
    if (!r.bits) return im;
    for (int y = 0; y < im.height; ++y)
      std::memcpy(im.At(0, y), r.bits + y * r.pitch, static_cast<size_t>(im.width * im.bpp));
    s.UnlockRect();
    return im;
  }

  // Every state is set again for each quad, so nothing from an earlier quad carries over.
  void Apply(const State& s) {
    m_device->SetTextureStageState(0, plat::D3DTSS_COLOROP, s.colorOp);
    m_device->SetTextureStageState(0, plat::D3DTSS_COLORARG1, s.colorArg1);
    m_device->SetTextureStageState(0, plat::D3DTSS_COLORARG2, s.colorArg2);
    m_device->SetTextureStageState(0, plat::D3DTSS_ALPHAOP, s.alphaOp);
    m_device->SetTextureStageState(0, plat::D3DTSS_ALPHAARG1, s.alphaArg1);
    m_device->SetTextureStageState(0, plat::D3DTSS_ALPHAARG2, s.alphaArg2);
    m_device->SetRenderState(plat::D3DRS_TEXTUREFACTOR, s.factor);
    m_device->SetRenderState(plat::D3DRS_ALPHABLENDENABLE, s.blend ? 1 : 0);
    m_device->SetRenderState(plat::D3DRS_SRCBLEND, plat::D3DBLEND_SRCALPHA);
    m_device->SetRenderState(plat::D3DRS_DESTBLEND, plat::D3DBLEND_INVSRCALPHA);
    m_device->SetRenderState(plat::D3DRS_CULLMODE, s.cull);
  }

  // Lock(0, 0) maps the whole buffer. Two strip primitives draw triangles (0, 1, 2) and (1, 2, 3),
  // the same split ReferenceStrip makes.
  void Strip(const Vertex* v) {
    void* p = nullptr;
    ASSERT_EQ(m_vb->Lock(0, 0, &p), plat::D3D_OK);
    std::memcpy(p, v, 4 * sizeof(Vertex));
    m_vb->Unlock();
    m_device->SetStreamSource(0, m_vb, 0, sizeof(Vertex));
    m_device->SetFVF(plat::kD3DVertexFvf);
    ASSERT_EQ(m_device->DrawPrimitive(plat::D3DPT_TRIANGLESTRIP, 0, 2), plat::D3D_OK);
  }

  std::unique_ptr<plat::D3DObject> m_object;
  std::unique_ptr<plat::D3DDevice> m_device;
  // Shared because SetStreamSource is handed the same pointer.
  std::shared_ptr<plat::D3DVertexBuffer> m_vb;
};

// Formats print as their numeric values, and the factor and vertex colours print in hex, enough to
// rebuild the failing quad.
std::string Describe(const State& s, const Vertex* v, D3DFormat tex, D3DFormat target) {
  std::ostringstream o;
  o << "texture " << static_cast<int>(tex) << " target " << static_cast<int>(target) << " ops " << s.colorOp << "("
    << s.colorArg1 << "," << s.colorArg2 << ") " << s.alphaOp << "(" << s.alphaArg1 << "," << s.alphaArg2
    << ") factor " << std::hex << s.factor << std::dec << " blend " << s.blend << " cull " << s.cull << "\n";
  for (int i = 0; i < 4; ++i)
    o << "  (" << v[i].x << ", " << v[i].y << ") " << std::hex << v[i].diffuse << std::dec << " uv " << v[i].u << ", "
      << v[i].v << "\n";
  return o.str();
}

}  // namespace

TEST_F(DeviceAgainstReference, RandomQuadsMatchThePlainRasteriserByteForByte) {
  // Odd sizes, so rows end on widths that are not multiples of a vector width.
  constexpr int kW = 61, kH = 47;
  const D3DFormat formats[] = {D3DFormat::A8R8G8B8, D3DFormat::X8R8G8B8, D3DFormat::R5G6B5, D3DFormat::A1R5G5B5};
  const uint32_t ops[] = {plat::D3DTOP_SELECTARG1, plat::D3DTOP_SELECTARG2, plat::D3DTOP_MODULATE, plat::D3DTOP_ADD,
                          plat::D3DTOP_SUBTRACT, plat::D3DTOP_BLENDFACTORALPHA, plat::D3DTOP_DISABLE};
  const uint32_t args[] = {plat::D3DTA_TEXTURE, plat::D3DTA_DIFFUSE, plat::D3DTA_CURRENT, plat::D3DTA_TFACTOR};
  // NONE appears twice, so half of the random states draw without culling.
  const uint32_t culls[] = {plat::D3DCULL_NONE, plat::D3DCULL_NONE, plat::D3DCULL_CW, plat::D3DCULL_CCW};
  std::mt19937 rnd(20261211);
  // Drawn apart, so that the quads of `rnd` stay what they were.
  std::mt19937 nudgeRnd(46);
  const double nudges[] = {-0.5, 0.5, -0.4999, 0.4999, -0.3, 1e-7};
  // texel() gives alpha 0 a quarter of the time, 255 a quarter of the time, and a random alpha
  // otherwise, so blending meets both extremes.
  auto pick = [&](int n) { return static_cast<int>(rnd() % static_cast<uint32_t>(n)); };
  auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rnd); };
  auto texel = [&]() -> uint32_t {
    const uint32_t c = rnd() & 0xFFFFFF;
    const int k = pick(4);
    return c | (k == 0 ? 0u : k == 1 ? 0xFF000000u : (rnd() & 0xFFu) << 24);
  };

  int quads = 0, failures = 0;
  // The target format changes every round and the texture format every four, so all 16 pairs come
  // up three times. The loop stops after the first mismatch.
  for (int round = 0; round < 48 && failures == 0; ++round) {
    const D3DFormat targetFormat = formats[round % 4];
    const D3DFormat texFormat = formats[(round / 4) % 4];
    // A third of the rounds as on a processor without the wider vectors.
    plat::SetD3DWideVectors(round / 16 != 1);
    std::shared_ptr<D3DTexture> targetTex;
    ASSERT_EQ(m_device->CreateTexture(kW, kH, 1, plat::D3DUSAGE_RENDERTARGET, targetFormat, D3DPool::Default,
                                      targetTex),
              plat::D3D_OK);
    std::shared_ptr<D3DSurface> target;
    targetTex->GetSurfaceLevel(0, target);
    ASSERT_EQ(m_device->SetRenderTarget(0, target), plat::D3D_OK);
    // The target starts with random pixels, stored through Write and so already reduced to the
    // format. The same bytes go to the device, so both sides start alike.
    Image ref(targetFormat, kW, kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) Write(ref, x, y, texel());
    Upload(*target, ref);

    // Textures are 1 to 40 texels on each side, so wrapping also meets sizes that are not powers
    // of two.
    const int tw = 1 + pick(40), th = 1 + pick(40);
    Image texImage(texFormat, tw, th);
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) Write(texImage, x, y, texel());
    std::shared_ptr<D3DTexture> tex;
    ASSERT_EQ(m_device->CreateTexture(tw, th, 1, 0, texFormat, D3DPool::Managed, tex), plat::D3D_OK);
    std::shared_ptr<D3DSurface> texSurface;
    tex->GetSurfaceLevel(0, texSurface);
    Upload(*texSurface, texImage);
    // One round in eight draws untextured. The reference is then given no texture either and uses
    // opaque black.
    const bool bound = pick(8) != 0;
    m_device->SetTexture(0, bound ? tex : nullptr);

    for (int i = 0; i < 100 && failures == 0; ++i, ++quads) {
      State s{};
      // Mostly the layer's own draws: the texture tinted by the diffuse
      // colour with the texture's alpha, blended or not; the copy drawn
      // back with the alpha operation off; a colour laid over the target.
      const int mix = pick(9);
      // Three in nine states modulate the texture by diffuse, one in nine copies with alpha off,
      // one in nine draws diffuse only, and four in nine are fully random, with factor and cull
      // random as well.
      if (mix < 3) {
        s = {plat::D3DTOP_MODULATE, plat::D3DTA_TEXTURE, plat::D3DTA_DIFFUSE, plat::D3DTOP_SELECTARG1,
             plat::D3DTA_TEXTURE, plat::D3DTA_DIFFUSE, 0xFFFFFFFF, pick(4) != 0, plat::D3DCULL_NONE};
      } else if (mix == 3) {
        const bool select = pick(2) == 0;
        s = {select ? plat::D3DTOP_SELECTARG1 : plat::D3DTOP_MODULATE, plat::D3DTA_TEXTURE, plat::D3DTA_DIFFUSE,
             plat::D3DTOP_DISABLE, plat::D3DTA_TEXTURE, plat::D3DTA_DIFFUSE, 0xFFFFFFFF, pick(2) == 0,
             plat::D3DCULL_NONE};
      } else if (mix == 4) {
        s = {plat::D3DTOP_SELECTARG2, plat::D3DTA_TEXTURE, plat::D3DTA_DIFFUSE, plat::D3DTOP_DISABLE,
             plat::D3DTA_TEXTURE, plat::D3DTA_DIFFUSE, 0xFFFFFFFF, pick(4) != 0, plat::D3DCULL_NONE};
      } else {
        s = {ops[pick(7)], args[pick(4)], args[pick(4)], ops[pick(7)], args[pick(4)], args[pick(4)], texel(),
             pick(2) == 0, culls[pick(4)]};
      }
      const uint32_t white = pick(2) == 0 ? 0xFFFFFFFFu : texel();
      Vertex v[4];
      // Kinds 2 and 3 are both rotated, so half the quads go through the triangle path; kind 3
      // also gets four random corner colours.
      const int kind = pick(4);
      if (kind == 0) {
        // A sprite texel for texel: whole pixels, a source rectangle of the
        // texture, anywhere across the edges.
        const int sx = pick(tw), sy = pick(th), w = 1 + pick(tw - sx), h = 1 + pick(th - sy);
        const float l = static_cast<float>(pick(kW + 40) - 20), t = static_cast<float>(pick(kH + 40) - 20);
        // Shifted by part of a texel, the pixel centres fall on texel
        // edges or next to them, where rounding picks the texel.
        const bool nudged = nudgeRnd() % 3 == 0;
        const double du = nudged ? nudges[nudgeRnd() % 6] : 0, dv = nudged ? nudges[nudgeRnd() % 6] : 0;
        // An unnudged coordinate is texel / size in float. A nudged one is computed in double and
        // cast once: sx = 3, size 8 and nudge 0.5 give 3.5 / 8 = 0.4375.
        auto at = [](int texel, double nudge, int size) {
          return nudge == 0 ? static_cast<float>(texel) / size : static_cast<float>((texel + nudge) / size);
        };
        const float u0 = at(sx, du, tw), v0 = at(sy, dv, th);
        const float u1 = at(sx + w, du, tw), v1 = at(sy + h, dv, th);
        // Corners run top-left, bottom-left, top-right, bottom-right, so the strip's two triangles
        // split the rectangle along its diagonal.
        v[0] = {l - 0.5f, t - 0.5f, 0, 1, white, u0, v0};
        v[1] = {l - 0.5f, t + h - 0.5f, 0, 1, white, u0, v1};
        v[2] = {l + w - 0.5f, t - 0.5f, 0, 1, white, u1, v0};
        v[3] = {l + w - 0.5f, t + h - 0.5f, 0, 1, white, u1, v1};
      } else if (kind == 1) {
        // Upright, stretched or shrunk, mirrored, at fractions of a pixel.
        const float l = static_cast<float>(std::round(real(-25, kW + 5) * 16) / 16);
        const float t = static_cast<float>(std::round(real(-25, kH + 5) * 16) / 16);
        const float w = static_cast<float>(real(0.2, 50)), h = static_cast<float>(real(0.2, 50));
        const float u0 = static_cast<float>(real(-1.5, 2.5)), u1 = static_cast<float>(real(-1.5, 2.5));
        const float v0 = static_cast<float>(real(-1.5, 2.5)), v1 = static_cast<float>(real(-1.5, 2.5));
        v[0] = {l, t, 0, 1, white, u0, v0};
        v[1] = {l, t + h, 0, 1, white, u0, v1};
        v[2] = {l + w, t, 0, 1, white, u1, v0};
        v[3] = {l + w, t + h, 0, 1, white, u1, v1};
      } else {
        // Rotated and scaled about a centre, perhaps shaded per vertex.
        const double cx = real(-10, kW + 10), cy = real(-10, kH + 10);
        const double hw = real(0.5, 40), hh = real(0.5, 40), angle = real(0, 6.2832);
        const double ca = std::cos(angle), sa = std::sin(angle);
        // Corners in the same strip order as the upright kinds, then rotated about (cx, cy) and
        // shifted.
        const double corner[4][2] = {{-hw, -hh}, {-hw, hh}, {hw, -hh}, {hw, hh}};
        const double uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
        const double su = real(0.2, 3), sv = real(0.2, 3), ou = real(-1, 1), ov = real(-1, 1);
        const bool shaded = kind == 3;
        for (int k = 0; k < 4; ++k) {
          v[k].x = static_cast<float>(cx + corner[k][0] * ca - corner[k][1] * sa);
          v[k].y = static_cast<float>(cy + corner[k][0] * sa + corner[k][1] * ca);
          v[k].z = 0;
          v[k].rhw = 1;
          v[k].diffuse = shaded ? texel() : white;
          v[k].u = static_cast<float>(ou + uv[k][0] * su);
          v[k].v = static_cast<float>(ov + uv[k][1] * sv);
        }
      }
      Apply(s);
      Strip(v);
      ReferenceStrip(ref, bound ? &texImage : nullptr, s, v, 2);
      const Image got = Download(*target);
      // The two images have the same format and size, so the scan stops at the first differing
      // byte, and that byte's pixel is reported.
      if (got.bytes != ref.bytes) {
        ++failures;
        int first = 0;
        while (got.bytes[static_cast<size_t>(first)] == ref.bytes[static_cast<size_t>(first)]) ++first;
        const int px = first / ref.bpp;
        ADD_FAILURE() << "quad " << quads << " differs first at (" << px % kW << ", " << px / kW << ")\n"
                      << Describe(s, v, texFormat, targetFormat) << "texture " << tw << "x" << th
                      << (bound ? "" : " unbound");
        // The next quad starts from the reference's pixels.
        Upload(*target, ref);
      }
    }
  }
  // With no failure there are 48 rounds of 100 quads, 4800 in all.
  EXPECT_GE(quads, 4000);
  // Both the upright-quad path and the triangle path were exercised.
  const plat::D3DDrawCounts counts = m_device->DrawCounts();
  EXPECT_GT(counts.fastQuads, 1000u);
  EXPECT_GT(counts.copiedQuads, 50u);
  EXPECT_GT(counts.triangles, 2000u);
}

// Text: glyph coverage (white and coloured texels, alpha 0, 255 and every
// value between, in runs and alone) tinted by the text colour, alpha as
// well, and blended onto 16-bit targets, in rows of every length around
// the eight texels the device puts down at once, two rows at a time and
// one, with the wider vectors and without; texel for texel and stretched.
TEST_F(DeviceAgainstReference, TintedTextOnSixteenBitTargetsMatchesThePlainRasteriser) {
  // The target's odd width gives rows of every length near its edges.
  constexpr int kW = 61, kH = 40, kTexW = 64, kTexH = 32;
  const struct {
    D3DFormat target;
    uint32_t tint;
    uint32_t colorArg1, colorArg2, alphaArg1, alphaArg2;
    float stretch;  // pixels a texel
  } cases[] = {
      {D3DFormat::A1R5G5B5, 0xFFFFFFFF, plat::D3DTA_TEXTURE, plat::D3DTA_DIFFUSE, plat::D3DTA_TEXTURE,
       plat::D3DTA_DIFFUSE, 1},
      {D3DFormat::R5G6B5, 0xFFFFFFFF, plat::D3DTA_TEXTURE, plat::D3DTA_DIFFUSE, plat::D3DTA_TEXTURE,
       plat::D3DTA_DIFFUSE, 1},
      {D3DFormat::A1R5G5B5, 0xFF30C0E8, plat::D3DTA_DIFFUSE, plat::D3DTA_TEXTURE, plat::D3DTA_TEXTURE,
       plat::D3DTA_CURRENT, 1},
      {D3DFormat::R5G6B5, 0xFF30C0E8, plat::D3DTA_TEXTURE, plat::D3DTA_CURRENT, plat::D3DTA_DIFFUSE,
       plat::D3DTA_TEXTURE, 1},
      {D3DFormat::A1R5G5B5, 0x80FF4010, plat::D3DTA_TEXTURE, plat::D3DTA_DIFFUSE, plat::D3DTA_TEXTURE,
       plat::D3DTA_DIFFUSE, 1},
      {D3DFormat::R5G6B5, 0x7F10FF40, plat::D3DTA_TEXTURE, plat::D3DTA_DIFFUSE, plat::D3DTA_TEXTURE,
       plat::D3DTA_DIFFUSE, 1},
      {D3DFormat::A1R5G5B5, 0x00FFFFFF, plat::D3DTA_TEXTURE, plat::D3DTA_DIFFUSE, plat::D3DTA_TEXTURE,
       plat::D3DTA_DIFFUSE, 1},
      {D3DFormat::A1R5G5B5, 0xC0A0A0A0, plat::D3DTA_TEXTURE, plat::D3DTA_DIFFUSE, plat::D3DTA_TEXTURE,
       plat::D3DTA_DIFFUSE, 1.75f},
      {D3DFormat::R5G6B5, 0xFFE0E0E0, plat::D3DTA_TEXTURE, plat::D3DTA_DIFFUSE, plat::D3DTA_TEXTURE,
       plat::D3DTA_DIFFUSE, 0.6f},
  };
  std::mt19937 rnd(20261214);
  Image texImage(D3DFormat::A8R8G8B8, kTexW, kTexH);
  for (int y = 0; y < kTexH; ++y)
    for (int x = 0; x < kTexW; ++x) {
      // Blank runs, solid runs and edges, as glyphs have them.
      const int run = (x / 5 + y) % 4;
      const uint32_t alpha = run == 0 ? 0 : run == 1 ? 255 : (x * 37 + y * 11) & 0xFF;
      const uint32_t colour = (x + y) % 3 == 0 ? rnd() & 0xFFFFFF : 0xFFFFFF;
      Write(texImage, x, y, alpha << 24 | colour);
    }
  std::shared_ptr<D3DTexture> tex;
  ASSERT_EQ(m_device->CreateTexture(kTexW, kTexH, 1, 0, D3DFormat::A8R8G8B8, D3DPool::Managed, tex), plat::D3D_OK);
  std::shared_ptr<D3DSurface> texSurface;
  tex->GetSurfaceLevel(0, texSurface);
  Upload(*texSurface, texImage);

  constexpr size_t kCases = std::size(cases);
  // Each case runs twice, first with the wider vectors and then without, each time on a new target
  // filled with random pixels.
  for (size_t run = 0; run < 2 * kCases; ++run) {
    const auto& c = cases[run % kCases];
    const bool wide = run < kCases;
    plat::SetD3DWideVectors(wide);
    std::shared_ptr<D3DTexture> targetTex;
    ASSERT_EQ(m_device->CreateTexture(kW, kH, 1, plat::D3DUSAGE_RENDERTARGET, c.target, D3DPool::Default, targetTex),
              plat::D3D_OK);
    std::shared_ptr<D3DSurface> target;
    targetTex->GetSurfaceLevel(0, target);
    ASSERT_EQ(m_device->SetRenderTarget(0, target), plat::D3D_OK);
    Image ref(c.target, kW, kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) Write(ref, x, y, rnd());
    Upload(*target, ref);
    m_device->SetTexture(0, tex);
    // Both operations modulate with blending on. The cases that swap the arguments, or use
    // CURRENT, must match the plain product.
    const State s{plat::D3DTOP_MODULATE, c.colorArg1, c.colorArg2, plat::D3DTOP_MODULATE, c.alphaArg1, c.alphaArg2,
                  0xFFFFFFFF,           true,        plat::D3DCULL_NONE};
    Apply(s);
    for (int w = 1; w <= 24; ++w) {
      // sx + w stays at most 63, and sy + h at most 13, so every glyph rectangle lies inside the
      // texture.
      const int sx = static_cast<int>(rnd() % static_cast<uint32_t>(kTexW - w)), sy = w % 7, h = 3 + w % 5;
      const float l = static_cast<float>(static_cast<int>(rnd() % (kW - 20)) - 4);
      const float t = static_cast<float>(static_cast<int>(rnd() % (kH - 12)) - 2);
      const float u0 = static_cast<float>(sx) / kTexW, u1 = static_cast<float>(sx + w) / kTexW;
      const float v0 = static_cast<float>(sy) / kTexH, v1 = static_cast<float>(sy + h) / kTexH;
      // stretch scales the on-screen size only, so 0.6 shrinks and 1.75 magnifies the same texels.
      const float r = l + w * c.stretch, b = t + h * c.stretch;
      const Vertex v[4] = {{l - 0.5f, t - 0.5f, 0, 1, c.tint, u0, v0},
                           {l - 0.5f, b - 0.5f, 0, 1, c.tint, u0, v1},
                           {r - 0.5f, t - 0.5f, 0, 1, c.tint, u1, v0},
                           {r - 0.5f, b - 0.5f, 0, 1, c.tint, u1, v1}};
      Strip(v);
      ReferenceStrip(ref, &texImage, s, v, 2);
      const Image got = Download(*target);
      // ASSERT ends the test at the first mismatch. The width and the vector setting identify the
      // draw.
      ASSERT_EQ(got.bytes, ref.bytes) << "width " << w << (wide ? " wide" : "") << "\n"
                                      << Describe(s, v, D3DFormat::A8R8G8B8, c.target);
    }
  }
}
