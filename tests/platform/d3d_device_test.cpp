// The emulated 3D device: each stage operation, the blend, the formats'
// reads and writes, clears, sampling, the top-left rule, the fast path,
// loss and reset, caps, and textures from images.
#include <gtest/gtest.h>

#include <functional>

#include <cstring>
#include <random>
#include <vector>

#include "platform/clock.h"
#include "platform/d3d_device.h"
#include "platform/presenter.h"
#include "platform/tl_vertex.h"
#include "support/test_support.h"

namespace {

using plat::D3DFormat;
using plat::D3DPool;
using plat::D3DSurface;
using plat::D3DTexture;

struct Stage {
  uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
};

class Device3D : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both resets run before any device exists, so each test starts from the state these two
    // functions set.
    plat::ResetD3DHooks();
    plat::ResetPresenter();
  }
  void TearDown() override {
    // Released in the reverse order Make creates them: the vertex buffer first, then the device,
    // then the object. The hooks are reset again once all three are gone.
    m_vb.reset();
    m_device.reset();
    m_object.reset();
    plat::ResetD3DHooks();
  }

  // Each call replaces any earlier object, device and vertex buffer. Tests that make a second
  // device drop m_vb and m_device themselves first. Culling is turned off because the default
  // state leaves out an upright quad drawn in strip order, as the lost-device test shows.
  void Make(D3DFormat backBuffer = D3DFormat::X8R8G8B8, int w = 16, int h = 16, bool windowed = true) {
    m_object = plat::D3DObject::Create();
    // An ASSERT inside a void helper returns only from Make. The failure is recorded, but the
    // calling test goes on.
    ASSERT_TRUE(m_object);
    plat::D3DPresentParams p;
    p.backBufferWidth = w;
    p.backBufferHeight = h;
    p.backBufferFormat = backBuffer;
    p.windowed = windowed;
    p.presentationInterval = plat::D3DPRESENT_INTERVAL_IMMEDIATE;
    ASSERT_EQ(m_object->CreateDevice(plat::WindowHandle{}, plat::D3DCREATE_HARDWARE_VERTEXPROCESSING, p, m_device),
              plat::D3D_OK);
    // Room for 64 vertices. DrawVertices copies into the front of this buffer, and the bounds test
    // below draws against exactly this size.
    ASSERT_EQ(m_device->CreateVertexBuffer(64 * sizeof(Vertex), 0, plat::kD3DVertexFvf, D3DPool::Managed, m_vb),
              plat::D3D_OK);
    m_device->SetRenderState(plat::D3DRS_CULLMODE, plat::D3DCULL_NONE);
  }

  // Fills level 0 in row order: entry i goes to column i % w and row i / w, so raw holds w*h
  // entries. On 16-bit formats only the low 16 bits of each entry are stored (see Put).
  std::shared_ptr<D3DTexture> Texture(int w, int h, D3DFormat format, const std::vector<uint32_t>& raw,
                                      D3DPool pool = D3DPool::Managed) {
    std::shared_ptr<D3DTexture> t;
    EXPECT_EQ(m_device->CreateTexture(w, h, 1, 0, format, pool, t), plat::D3D_OK);
    // A failed creation has already been reported by the EXPECT. The empty pointer goes back so
    // that the caller fails on its own.
    if (!t) return t;
    std::shared_ptr<D3DSurface> s;
    t->GetSurfaceLevel(0, s);
    for (size_t i = 0; i < raw.size(); ++i) Put(*s, static_cast<int>(i) % w, static_cast<int>(i) / w, raw[i]);
    return t;
  }

  // Makes a default-pool render-target texture, binds its level 0 as render target 0 and returns
  // that surface. The texture stays in m_targets until a test clears that list, which the
  // memory-reuse, lost-device and two-pass tests do when they need it gone.
  std::shared_ptr<D3DSurface> Target(int w, int h, D3DFormat format) {
    std::shared_ptr<D3DTexture> t;
    EXPECT_EQ(m_device->CreateTexture(w, h, 1, plat::D3DUSAGE_RENDERTARGET, format, D3DPool::Default, t),
              plat::D3D_OK);
    std::shared_ptr<D3DSurface> s;
    if (t) t->GetSurfaceLevel(0, s);
    m_targets.push_back(t);
    if (s) {
      EXPECT_EQ(m_device->SetRenderTarget(0, s), plat::D3D_OK);
    }
    return s;
  }

  // Source-alpha and inverse-source-alpha blending are set on every call, so turning blend on
  // mixes by the stage's output alpha. The factor also feeds every D3DTA_TFACTOR argument.
  void SetStage(const Stage& s, uint32_t factor = 0xFFFFFFFF, bool blend = false) {
    m_device->SetTextureStageState(0, plat::D3DTSS_COLOROP, s.colorOp);
    m_device->SetTextureStageState(0, plat::D3DTSS_COLORARG1, s.colorArg1);
    m_device->SetTextureStageState(0, plat::D3DTSS_COLORARG2, s.colorArg2);
    m_device->SetTextureStageState(0, plat::D3DTSS_ALPHAOP, s.alphaOp);
    m_device->SetTextureStageState(0, plat::D3DTSS_ALPHAARG1, s.alphaArg1);
    m_device->SetTextureStageState(0, plat::D3DTSS_ALPHAARG2, s.alphaArg2);
    m_device->SetRenderState(plat::D3DRS_TEXTUREFACTOR, factor);
    m_device->SetRenderState(plat::D3DRS_ALPHABLENDENABLE, blend ? 1 : 0);
    m_device->SetRenderState(plat::D3DRS_SRCBLEND, plat::D3DBLEND_SRCALPHA);
    m_device->SetRenderState(plat::D3DRS_DESTBLEND, plat::D3DBLEND_INVSRCALPHA);
  }

  // A quad in strip order from pixel-corner positions (the 0.5 shift is
  // made here) and texture coordinates.
  int32_t Quad(float l, float t, float r, float b, float u0, float v0, float u1, float v1, uint32_t diffuse = 0xFFFFFFFF) {
    // Vertices run top-left, bottom-left, top-right, bottom-right, so the strip's triangles
    // (0,1,2) and (1,2,3) cover the rectangle. For example, Quad(0, 0, 1, 1) puts the corners at
    // -0.5 and 0.5, covering exactly the one pixel centred at (0, 0).
    const Vertex q[4] = {{l - 0.5f, t - 0.5f, 0, 1, diffuse, u0, v0},
                         {l - 0.5f, b - 0.5f, 0, 1, diffuse, u0, v1},
                         {r - 0.5f, t - 0.5f, 0, 1, diffuse, u1, v0},
                         {r - 0.5f, b - 0.5f, 0, 1, diffuse, u1, v1}};
    return DrawVertices(q, 4, plat::D3DPT_TRIANGLESTRIP, 2);
  }

  // Locks the whole buffer (offset 0, size 0), copies count vertices to its start and draws from
  // vertex 0. count must stay within the 64 vertices the buffer holds. The draw's result is
  // returned so that tests can assert it.
  int32_t DrawVertices(const Vertex* v, int count, uint32_t type, uint32_t primitives) {
    void* p = nullptr;
    EXPECT_EQ(m_vb->Lock(0, 0, &p), plat::D3D_OK);
    std::memcpy(p, v, sizeof(Vertex) * count);
    m_vb->Unlock();
    m_device->SetStreamSource(0, m_vb, 0, sizeof(Vertex));
    m_device->SetFVF(plat::kD3DVertexFvf);
    return m_device->DrawPrimitive(type, 0, primitives);
  }

  // Locks the whole surface to write one pixel. On a 2-byte format only the low 16 bits of v are
  // written: for example, 0x80C04020 stores 0x4020. The ASSERT leaves this helper only when the
  // lock fails.
  static void Put(D3DSurface& s, int x, int y, uint32_t v) {
    plat::D3DLockedRect r;
    ASSERT_EQ(s.LockRect(r), plat::D3D_OK);
    uint8_t* row = r.bits + y * r.pitch;
    if (plat::D3DBytesPerPixel(s.GetDesc().format) == 2) {
      const uint16_t p = static_cast<uint16_t>(v);
      std::memcpy(row + 2 * x, &p, 2);
    } else {
      std::memcpy(row + 4 * x, &v, 4);
    }
    s.UnlockRect();
  }

  // Copies one pixel's bytes into the low end of a zeroed word, so 16-bit formats come back with a
  // zero high half. 0xDEADBEEF marks a lock that gave no memory; no expectation in this file uses
  // that value.
  static uint32_t Raw(D3DSurface& s, int x, int y) {
    plat::D3DLockedRect r;
    EXPECT_EQ(s.LockRect(r), plat::D3D_OK);
    if (!r.bits) return 0xDEADBEEF;
    const uint8_t* row = r.bits + y * r.pitch;
    uint32_t v = 0;
    std::memcpy(&v, row + plat::D3DBytesPerPixel(s.GetDesc().format) * x,
                static_cast<size_t>(plat::D3DBytesPerPixel(s.GetDesc().format)));
    s.UnlockRect();
    return v;
  }

  // Returns pixels in row order, so a pixel's index is y * Width() + x. Each pixel is read through
  // its own lock and unlock.
  static std::vector<uint32_t> All(D3DSurface& s) {
    std::vector<uint32_t> out;
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x) out.push_back(Raw(s, x, y));
    return out;
  }

  std::unique_ptr<plat::D3DObject> m_object;
  std::unique_ptr<plat::D3DDevice> m_device;
  std::shared_ptr<plat::D3DVertexBuffer> m_vb;
  // m_targets keeps render-target textures alive. m_textures and m_surfaces hold the two textures
  // and two targets of the state-change test, whose lambdas read them when they are called.
  std::vector<std::shared_ptr<D3DTexture>> m_targets;
  std::vector<std::shared_ptr<D3DTexture>> m_textures;
  std::vector<std::shared_ptr<D3DSurface>> m_surfaces;
};

// Short names for the stage arguments and operations used in the case tables.
constexpr uint32_t TEX = plat::D3DTA_TEXTURE, DIF = plat::D3DTA_DIFFUSE, TF = plat::D3DTA_TFACTOR;
constexpr uint32_t SEL1 = plat::D3DTOP_SELECTARG1, SEL2 = plat::D3DTOP_SELECTARG2, MOD = plat::D3DTOP_MODULATE,
                   ADD = plat::D3DTOP_ADD, SUB = plat::D3DTOP_SUBTRACT, BFA = plat::D3DTOP_BLENDFACTORALPHA,
                   OFF = plat::D3DTOP_DISABLE;

}  // namespace

TEST_F(Device3D, EachStageOperationAt32Bits) {
  // Texel 0x80C04020, diffuse 0x40FF8010, factor 0xC0204060; no blending.
  Make();
  auto tex = Texture(1, 1, D3DFormat::A8R8G8B8, {0x80C04020});
  auto target = Target(1, 1, D3DFormat::A8R8G8B8);
  m_device->SetTexture(0, tex);
  struct Case {
    const char* name;
    Stage stage;
    uint32_t out;
  };
  // Modulate multiplies each channel and divides by 255: alpha 0x80*0x40/255 = 32 = 0x20 and blue
  // 0x20*0x10/255 = 2, giving 0x20C02002. Add saturates green at 0xC0+0xFF -> 0xFF.
  // Blend-factor-alpha weights by the factor's alpha 0xC0 = 192, so alpha is 0x80*192/255 +
  // 0x40*63/255 = 112 = 0x70. The unknown operation 5 gives the colour of modulate with the
  // texel's alpha, 0x80.
  const Case cases[] = {
      {"select texture", {SEL1, TEX, DIF, SEL1, TEX, DIF}, 0x80C04020},
      {"select diffuse", {SEL2, TEX, DIF, SEL2, TEX, DIF}, 0x40FF8010},
      {"select factor", {SEL2, TEX, TF, SEL2, TEX, TF}, 0xC0204060},
      {"modulate", {MOD, TEX, DIF, MOD, TEX, DIF}, 0x20C02002},
      {"modulate by factor", {MOD, TEX, TF, SEL1, TEX, DIF}, 0x8018100C},
      {"add saturates", {ADD, TEX, DIF, ADD, TEX, DIF}, 0xC0FFC030},
      {"subtract stops at 0", {SUB, TEX, DIF, SUB, TEX, DIF}, 0x40000010},
      {"subtract the other way", {SUB, DIF, TEX, SUB, DIF, TEX}, 0x003F4000},
      {"blend by the factor's alpha", {BFA, TEX, DIF, BFA, TEX, DIF}, 0x70D0501C},
      {"both disabled: the diffuse", {OFF, TEX, TEX, OFF, TEX, TEX}, 0x40FF8010},
      {"colour disabled: diffuse colour", {OFF, TEX, TEX, SEL1, TEX, DIF}, 0x80FF8010},
      {"alpha disabled: diffuse alpha", {SEL1, TEX, DIF, OFF, TEX, TEX}, 0x40C04020},
      {"an unknown operation modulates", {5, TEX, DIF, SEL1, TEX, DIF}, 0x80C02002},
  };
  // The target is not cleared between rows. Blending is off, so each draw fully replaces the one
  // pixel.
  for (const Case& c : cases) {
    SetStage(c.stage, 0xC0204060);
    ASSERT_EQ(Quad(0, 0, 1, 1, 0, 0, 1, 1, 0x40FF8010), plat::D3D_OK);
    EXPECT_EQ(Raw(*target, 0, 0), c.out) << c.name;
  }
}

TEST_F(Device3D, StageOperationsAt16BitsWidenAndNarrowTheChannels) {
  // Texel 0xE104 (alpha 1; 24, 8, 4 widen to 198, 66, 33), diffuse 0x40FF8010.
  Make(D3DFormat::R5G6B5);
  auto tex = Texture(1, 1, D3DFormat::A1R5G5B5, {0xE104});
  m_device->SetTexture(0, tex);
  struct Case {
    const char* name;
    D3DFormat target;
    Stage stage;
    uint32_t out;
  };
  // Writing narrows each channel to its top bits. Selecting the texel (198, 66, 33) into 565 gives
  // 198>>3 = 24, 66>>2 = 16 and 33>>3 = 4, which pack as 0xC204. Add saturates red at 198+255,
  // giving 31, and gives 194 and 49, which narrow to 24 and 6 in 0xFF06.
  const Case cases[] = {
      {"texel kept", D3DFormat::A1R5G5B5, {SEL1, TEX, DIF, SEL1, TEX, DIF}, 0xE104},
      {"modulate; alpha 64 stores as 0", D3DFormat::A1R5G5B5, {MOD, TEX, DIF, MOD, TEX, DIF}, 0x6080},
      {"add saturates", D3DFormat::A1R5G5B5, {ADD, TEX, DIF, ADD, TEX, DIF}, 0xFF06},
      {"green keeps six bits", D3DFormat::R5G6B5, {SEL1, TEX, DIF, SEL1, TEX, DIF}, 0xC204},
      {"diffuse into 565", D3DFormat::R5G6B5, {SEL2, TEX, DIF, SEL2, TEX, DIF}, 0xFC02},
  };
  // Each row makes and binds its own 1x1 target, because the rows use different formats. The back
  // buffer here is R5G6B5.
  for (const Case& c : cases) {
    auto target = Target(1, 1, c.target);
    SetStage(c.stage);
    ASSERT_EQ(Quad(0, 0, 1, 1, 0, 0, 1, 1, 0x40FF8010), plat::D3D_OK);
    EXPECT_EQ(Raw(*target, 0, 0), c.out) << c.name;
  }
}

TEST_F(Device3D, BlendMixesAllFourChannelsBySourceAlpha) {
  // The target holds 0xFF204080; the source is (200, 100, 50) at alpha a.
  Make();
  struct Case {
    uint32_t alpha;
    D3DFormat target;
    uint32_t before, after;
  };
  // At alpha 128, red becomes 200*128/255 + 0x20*127/255 = 116 = 0x74. The target's own alpha is
  // mixed as well: 128*128/255 + 255*127/255 = 191 = 0xBF. X8R8G8B8 keeps 0xFF in that byte. Alpha
  // 1 moves only red and alpha, by one step each.
  const Case cases[] = {
      {0, D3DFormat::A8R8G8B8, 0xFF204080, 0xFF204080},   {255, D3DFormat::A8R8G8B8, 0xFF204080, 0xFFC86432},
      {128, D3DFormat::A8R8G8B8, 0xFF204080, 0xBF745259}, {1, D3DFormat::A8R8G8B8, 0xFF204080, 0xFE214080},
      {128, D3DFormat::X8R8G8B8, 0xFF204080, 0xFF745259}, {128, D3DFormat::R5G6B5, 0x0000, 0x6183},
  };
  for (const Case& c : cases) {
    auto target = Target(1, 1, c.target);
    Put(*target, 0, 0, c.before);
    SetStage({SEL2, TEX, DIF, SEL2, TEX, DIF}, 0xFFFFFFFF, true);
    // The diffuse carries the alpha under test in its top byte. SEL2 of DIF passes the diffuse
    // straight through both channels.
    Quad(0, 0, 1, 1, 0, 0, 1, 1, c.alpha << 24 | 0xC86432);
    EXPECT_EQ(Raw(*target, 0, 0), c.after) << c.alpha;
  }
}

TEST_F(Device3D, FormatsWriteAndReadTheirChannels) {
  Make();
  struct Write {
    D3DFormat format;
    uint32_t colour, raw;
  };
  // R5G6B5 keeps the top 5, 6 and 5 bits: 0xC0>>3 = 24, 0x40>>2 = 16 and 0x20>>3 = 4 pack as
  // 0xC204. In A1R5G5B5 an alpha of 0x80 sets the bit and 0x7F does not, hence 0x7FFF. X8R8G8B8
  // stores 0xFF in the unused byte.
  const Write writes[] = {
      {D3DFormat::A8R8G8B8, 0x80C04020, 0x80C04020}, {D3DFormat::X8R8G8B8, 0x00C04020, 0xFFC04020},
      {D3DFormat::R5G6B5, 0x80C04020, 0xC204},       {D3DFormat::A1R5G5B5, 0x80C04020, 0xE104},
      {D3DFormat::A1R5G5B5, 0x7FFFFFFF, 0x7FFF},
  };
  for (const Write& w : writes) {
    auto target = Target(2, 1, w.format);
    // Column 1 of the two-wide target is read, so the clear must reach past the first pixel.
    ASSERT_EQ(m_device->Clear(nullptr, w.colour), plat::D3D_OK);
    EXPECT_EQ(Raw(*target, 1, 0), w.raw) << static_cast<int>(w.format);
  }
  struct Read {
    D3DFormat format;
    uint32_t raw, argb;
  };
  // Reading widens each channel by repeating its top bits: red 24 becomes 24<<3 | 24>>2 = 198
  // (0xC6) and 6-bit green 16 becomes 16<<2 | 16>>4 = 65 (0x41). Formats without alpha read as
  // alpha 0xFF. A1R5G5B5 with a clear top bit reads as alpha 0.
  const Read reads[] = {
      {D3DFormat::R5G6B5, 0xC204, 0xFFC64121},
      {D3DFormat::A1R5G5B5, 0x6104, 0x00C64221},
      {D3DFormat::X8R8G8B8, 0x00123456, 0xFF123456},
  };
  auto target = Target(1, 1, D3DFormat::A8R8G8B8);
  SetStage({SEL1, TEX, DIF, SEL1, TEX, DIF});
  for (const Read& r : reads) {
    m_device->SetTexture(0, Texture(1, 1, r.format, {r.raw}));
    Quad(0, 0, 1, 1, 0, 0, 1, 1);
    EXPECT_EQ(Raw(*target, 0, 0), r.argb) << static_cast<int>(r.format);
  }
}

TEST_F(Device3D, ClearsAreCutToTheRenderTarget) {
  Make();
  auto target = Target(4, 2, D3DFormat::A8R8G8B8);
  // Worked example: the rectangle {-5, 1, 2, 9} is cut to columns 0..1 of row 1 on this 4x2
  // target, which are indices 4 and 5 of All.
  m_device->Clear(nullptr, 0x11111111);
  const plat::Rect r{-5, 1, 2, 9};
  m_device->Clear(&r, 0x22222222);
  EXPECT_EQ(All(*target), (std::vector<uint32_t>{0x11111111, 0x11111111, 0x11111111, 0x11111111, 0x22222222,
                                                 0x22222222, 0x11111111, 0x11111111}));
}

// A clear to zeros passes over rows that hold zeros already: a pixel drawn
// anywhere in a row, first, last or past the row's whole words, is cleared.
TEST_F(Device3D, AClearToZerosReachesEveryDrawnPixel) {
  Make();
  struct Case {
    D3DFormat format;
    int x, y;
  };
  // One pixel at a time, at the start, the middle and the end of the rows of a 5x3 target in each
  // format. Put stores only the low half of 0x8001 on 16-bit formats.
  const Case cases[] = {
      {D3DFormat::A8R8G8B8, 0, 0}, {D3DFormat::A8R8G8B8, 4, 1}, {D3DFormat::A8R8G8B8, 2, 2},
      {D3DFormat::R5G6B5, 4, 0},   {D3DFormat::R5G6B5, 3, 2},   {D3DFormat::A1R5G5B5, 0, 1},
  };
  for (const Case& c : cases) {
    auto target = Target(5, 3, c.format);
    Put(*target, c.x, c.y, 0x8001);
    ASSERT_EQ(m_device->Clear(nullptr, 0), plat::D3D_OK);
    // 15 is the 5x3 pixel count.
    EXPECT_EQ(All(*target), std::vector<uint32_t>(15, 0)) << static_cast<int>(c.format) << " " << c.x << "," << c.y;
  }
  // A new surface is known to hold zeros until written; every way of
  // writing it ends that, so the clear still reaches what was written.
  struct Writer {
    const char* what;
    std::function<void(D3DSurface&)> write;
  };
  const Writer writers[] = {
      {"a lock", [&](D3DSurface& t) { Put(t, 2, 1, 0x8001); }},
      {"a drawn quad",
       [&](D3DSurface&) {
         // With no texture and SEL1 of DIF, the quad draws 0xFF123456 over columns 1..2 of row 1:
         // its corners fall at 0.5..2.5 across and 0.5..1.5 down.
         m_device->SetTexture(0, nullptr);
         SetStage({SEL1, DIF, DIF, SEL1, DIF, DIF});
         ASSERT_EQ(Quad(1, 1, 3, 2, 0, 0, 1, 1, 0xFF123456), plat::D3D_OK);
       }},
      {"a whole upload",
       [&](D3DSurface& t) {
         std::shared_ptr<D3DSurface> sys;
         m_device->CreateOffscreenPlainSurface(5, 3, D3DFormat::A8R8G8B8, D3DPool::SystemMem, sys);
         Put(*sys, 4, 2, 0x8001);
         // The whole upload carries the bottom-right pixel (4, 2) into the target.
         ASSERT_EQ(m_device->UpdateSurface(*sys, t), plat::D3D_OK);
       }},
      {"an upload of a rectangle",
       [&](D3DSurface& t) {
         std::shared_ptr<D3DSurface> sys;
         m_device->CreateOffscreenPlainSurface(5, 3, D3DFormat::A8R8G8B8, D3DPool::SystemMem, sys);
         Put(*sys, 1, 0, 0x8001);
         // The rectangle covers pixels (0,0) and (1,0), so only the written pixel (1,0) carries a
         // nonzero value across.
         const plat::Rect r{0, 0, 2, 1};
         ASSERT_EQ(m_device->UpdateSurface(*sys, t, &r), plat::D3D_OK);
       }},
  };
  for (const Writer& w : writers) {
    auto target = Target(5, 3, D3DFormat::A8R8G8B8);
    w.write(*target);
    // Confirms that the writer reached the target, so the clear below is tested against a real
    // write.
    ASSERT_NE(All(*target), std::vector<uint32_t>(15, 0)) << w.what;
    target = Target(5, 3, D3DFormat::A8R8G8B8);  // the check above locked it: start again
    w.write(*target);
    ASSERT_EQ(m_device->Clear(nullptr, 0), plat::D3D_OK);
    EXPECT_EQ(All(*target), std::vector<uint32_t>(15, 0)) << w.what;
  }
  // Cut to a rectangle, the zeros reach only inside it.
  auto target = Target(5, 3, D3DFormat::A8R8G8B8);
  m_device->Clear(nullptr, 0x11111111);
  const plat::Rect r{1, 1, 4, 2};
  m_device->Clear(&r, 0);
  std::vector<uint32_t> expected(15, 0x11111111);
  // Row 1 starts at index 5, so columns 1..3 are indices 6..8.
  for (int x = 1; x < 4; ++x) expected[5 + x] = 0;
  EXPECT_EQ(All(*target), expected);
}

// A surface made where one of its size was drawn and let go (the heap gives
// the same memory back) reads as zeros, and a clear to zeros, which passes
// over a new surface, leaves it so.
TEST_F(Device3D, ASurfaceMadeInTheMemoryOfOneLetGoReadsZeros) {
  Make();
  // At 4 bytes a pixel, each target takes 512 KiB.
  constexpr int kW = 512, kH = 256;
  const auto holdsOnlyZeros = [](D3DSurface& s) {
    plat::D3DLockedRect r;
    EXPECT_EQ(s.LockRect(r, nullptr, plat::D3DLOCK_READONLY), plat::D3D_OK);
    bool zeros = true;
    for (int y = 0; y < s.Height() && zeros; ++y)
      for (int x = 0; x < s.Width() * 4; ++x) zeros &= r.bits[static_cast<size_t>(y) * r.pitch + x] == 0;
    s.UnlockRect();
    return zeros;
  };
  for (int round = 0; round < 3; ++round) {
    auto target = Target(kW, kH, D3DFormat::A8R8G8B8);
    ASSERT_TRUE(holdsOnlyZeros(*target)) << "round " << round;
    ASSERT_EQ(m_device->Clear(nullptr, 0), plat::D3D_OK);
    EXPECT_TRUE(holdsOnlyZeros(*target)) << "round " << round;
    // A nonzero fill means that if the heap gives this memory to the next round, that round's
    // surface lands on nonzero bytes.
    ASSERT_EQ(m_device->Clear(nullptr, 0xFF8040C0), plat::D3D_OK);
    std::shared_ptr<D3DSurface> back;
    m_device->GetBackBuffer(back);
    // The back buffer becomes the target and m_targets is cleared. The local surface goes out of
    // scope at the loop's end, letting the texture go before the next round makes one of the same
    // size.
    m_device->SetRenderTarget(0, back);
    m_targets.clear();
  }
}

TEST_F(Device3D, SamplingIsPointSampledAndWrapsBothWays) {
  Make();
  // The low byte of each texel names its place: 0x0X for row 0 and 0x1X for row 1, with X the
  // column.
  auto tex = Texture(4, 2, D3DFormat::A8R8G8B8, {0xFF000000, 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000010,
                                                 0xFF000011, 0xFF000012, 0xFF000013});
  m_device->SetTexture(0, tex);
  SetStage({SEL1, TEX, DIF, SEL1, TEX, DIF});
  struct Case {
    const char* name;
    float u0, v0, u1, v1;
    std::vector<uint32_t> row;  // the low byte of each of eight pixels
  };
  // In "twice across" the 8 pixels map onto u 0..2, so pixel 4's centre samples u = 4.5/8*2 =
  // 1.125, which wraps to 0.125 and texel 0. In "mirrored" u runs from 1 down to 0, so pixel 0
  // samples 0.875, texel 3. The v ranges put the one row's centre at v 0.25 (row 0), 0.75 (row 1)
  // or 1.25 (wraps to row 0).
  const Case cases[] = {
      {"twice across", 0, 0, 2, 0.5f, {0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x02, 0x03}},
      {"mirrored", 1, 0, 0, 0.5f, {0x03, 0x03, 0x02, 0x02, 0x01, 0x01, 0x00, 0x00}},
      {"from -1", -1, 0, 1, 0.5f, {0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x02, 0x03}},
      {"second row", 0, 0.5f, 1, 1, {0x10, 0x10, 0x11, 0x11, 0x12, 0x12, 0x13, 0x13}},
      {"rows wrap", 0, 1, 1, 1.5f, {0x00, 0x00, 0x01, 0x01, 0x02, 0x02, 0x03, 0x03}},
  };
  // The target is not cleared between cases, since each quad covers all eight pixels.
  auto target = Target(8, 1, D3DFormat::A8R8G8B8);
  for (const Case& c : cases) {
    Quad(0, 0, 8, 1, c.u0, c.v0, c.u1, c.v1);
    std::vector<uint32_t> got;
    for (uint32_t p : All(*target)) got.push_back(p & 0xFF);
    EXPECT_EQ(got, c.row) << c.name;
  }
}

TEST_F(Device3D, TrianglesAndNeighbouringQuadsCoverEachPixelOnce) {
  // Half-transparent white over black: a pixel drawn once is 0x80, twice 0xC0.
  plat::SetD3DFastPath(false);
  Make(D3DFormat::X8R8G8B8, 32, 32);
  auto target = Target(32, 32, D3DFormat::X8R8G8B8);
  m_device->Clear(nullptr, 0);
  // Half-alpha white over black shows each extra cover: once gives 255*128/255 = 128, and a second
  // pass gives 128 + 128*127/255 = 192.
  SetStage({SEL2, TEX, DIF, SEL2, TEX, DIF}, 0xFFFFFFFF, true);
  const uint32_t half = 0x80FFFFFF;
  // A grid of upright quads whose shared edges lie between and on pixel
  // centres: it covers the centres 1..12 across and 1..6 down.
  const float xs[] = {0.5f, 3.25f, 7.0f, 11.5f, 12.75f};
  const float ys[] = {0.5f, 2.5f, 6.3f};
  // Adding 0.5 cancels Quad's shift, so the edges sit exactly at xs and ys, where pixel centres
  // are whole numbers. The edge at 7.0 falls on centre 7, which must go to one quad only.
  for (int i = 0; i + 1 < 5; ++i)
    for (int j = 0; j + 1 < 3; ++j)
      Quad(xs[i] + 0.5f, ys[j] + 0.5f, xs[i + 1] + 0.5f, ys[j + 1] + 0.5f, 0, 0, 1, 1, half);
  // Two diamonds (|dx| + |dy| <= 4) sharing an edge, one a strip and one a
  // list, each cut in two along a row of pixel centres: 25 centres inside
  // each, and the 7 on its upper-left and lower-left edges.
  const Vertex top{16, 8, 0, 1, half, 0, 0}, left{12, 12, 0, 1, half, 0, 0}, right{20, 12, 0, 1, half, 0, 0},
      bottom{16, 16, 0, 1, half, 0, 0};
  // These vertices bypass Quad and sit directly on pixel centres, so whole diamond edges run
  // through centres.
  const Vertex strip[] = {top, left, right, bottom};
  DrawVertices(strip, 4, plat::D3DPT_TRIANGLESTRIP, 2);
  const Vertex right2{24, 16, 0, 1, half, 0, 0}, bottom2{20, 20, 0, 1, half, 0, 0};
  const Vertex list[] = {right, bottom, right2, bottom, bottom2, right2};
  DrawVertices(list, 6, plat::D3DPT_TRIANGLELIST, 2);

  int once = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint32_t p = Raw(*target, x, y) & 0xFF;
      EXPECT_TRUE(p == 0 || p == 0x80) << x << "," << y << " drawn more than once";
      once += p == 0x80;
      // The region x <= 13, y <= 7 holds only the grid, so there it must match the covered
      // rectangle exactly.
      if (x <= 13 && y <= 7) {
        EXPECT_EQ(p, x >= 1 && x <= 12 && y >= 1 && y <= 6 ? 0x80u : 0u) << x << "," << y;
      }
    }
  // 72 grid pixels plus 32 for each diamond: 25 inside it and 7 on its owned edges.
  EXPECT_EQ(once, 12 * 6 + 32 + 32);
  // On the shared edge from (20, 12) to (16, 16): the corner where two
  // right edges meet belongs to neither; the rest to the second diamond.
  EXPECT_EQ(Raw(*target, 20, 12) & 0xFF, 0u);
  EXPECT_EQ(Raw(*target, 18, 14) & 0xFF, 0x80u);
}

TEST_F(Device3D, TheFastPathDrawsWhatTheTrianglesDraw) {
  // Upright quads at fractional positions, stretched, shrunk and mirrored,
  // modulated and blended, drawn both ways, for each pair of texture and
  // target formats the drawing layer uses.
  struct Formats {
    D3DFormat texture, target;
  };
  const Formats formats[] = {{D3DFormat::A8R8G8B8, D3DFormat::X8R8G8B8},
                             {D3DFormat::A8R8G8B8, D3DFormat::A8R8G8B8},
                             {D3DFormat::A1R5G5B5, D3DFormat::R5G6B5},
                             {D3DFormat::A1R5G5B5, D3DFormat::A1R5G5B5}};
  // Fixed seeds keep texels and shapes the same on every run. shapes is reseeded inside draw, so
  // both passes draw the same 300 quads.
  std::mt19937 random(12345);
  std::uniform_real_distribution<float> pos(-6.0f, 40.0f), uv(-1.5f, 2.5f);
  std::vector<uint32_t> texels(7 * 5);
  for (uint32_t& t : texels) t = random();
  for (const Formats& f : formats) {
    auto draw = [&](bool fast) {
      plat::SetD3DFastPath(fast);
      Make(D3DFormat::X8R8G8B8, 32, 32);
      std::vector<uint32_t> raw = texels;
      // 16-bit textures take the low half of each random texel.
      if (plat::D3DBytesPerPixel(f.texture) == 2)
        for (uint32_t& t : raw) t &= 0xFFFF;
      auto tex = Texture(7, 5, f.texture, raw);
      auto target = Target(32, 32, f.target);
      m_device->Clear(nullptr, 0xFF102030);
      m_device->SetTexture(0, tex);
      std::mt19937 shapes(777);
      for (int i = 0; i < 300; ++i) {
        // Now and then another stage: the texture's colour alone, or tinted.
        const int kind = i % 3;
        // kind 0 modulates by white, kind 1 selects the texel, and kind 2 modulates by a tint with
        // alpha 0xC0.
        SetStage(kind == 1 ? Stage{SEL1, TEX, DIF, SEL1, TEX, DIF} : Stage{MOD, TEX, DIF, SEL1, TEX, DIF}, 0xFFFFFFFF,
                 true);
        // Positions are rounded to sixteenths. Sizes are sixteenths plus 0.25, so no quad is
        // empty. pos spans -6..40, so many quads are clipped by the 32x32 target.
        float l = std::round(pos(shapes) * 16) / 16, t = std::round(pos(shapes) * 16) / 16;
        float w = std::round(std::abs(pos(shapes)) * 8) / 16 + 0.25f,
              h = std::round(std::abs(pos(shapes)) * 8) / 16 + 0.25f;
        const float u0 = uv(shapes), v0 = uv(shapes), u1 = uv(shapes), v1 = uv(shapes);
        Quad(l, t, l + w, t + h, u0, v0, u1, v1, kind == 2 ? 0xC080FF40 : 0xFFFFFFFF);
      }
      // Sprites as the layer draws them: whole pixels, texel for pixel.
      SetStage({MOD, TEX, DIF, SEL1, TEX, DIF}, 0xFFFFFFFF, true);
      // Twenty 7x5 sprites at whole-pixel places over the 7x5 texture, one texel per pixel.
      for (int i = 0; i < 20; ++i) Quad(i, i, i + 7, i + 5, 0, 0, 1, 1);
      const std::vector<uint32_t> pixels = All(*target);
      const plat::D3DDrawCounts counts = m_device->DrawCounts();
      // Targets, vertex buffer and device are dropped so that the next pass's Make starts afresh.
      m_targets.clear();
      m_vb.reset();
      m_device.reset();
      return std::make_pair(pixels, counts);
    };
    const auto fast = draw(true), slow = draw(false);
    // Only a label for failure output.
    const int format = static_cast<int>(f.texture) * 100 + static_cast<int>(f.target);
    // More than 150 of the 320 quads take the fast path when it is on, and none do when it is off.
    EXPECT_GT(fast.second.fastQuads, 150u) << format;
    EXPECT_EQ(slow.second.fastQuads, 0u) << format;
    EXPECT_GT(slow.second.triangles, 300u) << format;
    EXPECT_EQ(fast.first, slow.first) << format;
  }
}

TEST_F(Device3D, OneSpriteDrawnAgainElsewhereTakesTheTexelsOfItsNewPlace) {
  // The same sprite, texel for pixel from 0.4 of a texel into the texture,
  // drawn where its pixel centres fall elsewhere in the texels: partly
  // over, clipped at the left or top, and back. Each place takes its own
  // texels, as the triangles do.
  struct Place {
    float x, y;
  };
  // The last place repeats the first. {-3, 2} and {4, -2} clip at the left and top, and {9, 5}
  // reaches past the right edge of the 16-wide target.
  const Place places[] = {{2, 1}, {2.75f, 1}, {2.75f, 1.75f}, {2.25f, 1.75f}, {-3, 2}, {4, -2}, {9, 5}, {2, 1}};
  const int tw = 12, th = 9;
  std::vector<uint32_t> texels(tw * th);
  // Texel i holds i * 0x010203 in its colour bytes with opaque alpha, so every texel differs.
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010203u);
  auto draw = [&](bool fast) {
    plat::SetD3DFastPath(fast);
    Make(D3DFormat::X8R8G8B8, 16, 12);
    auto tex = Texture(tw, th, D3DFormat::A8R8G8B8, texels);
    auto target = Target(16, 12, D3DFormat::X8R8G8B8);
    m_device->SetTexture(0, tex);
    SetStage({MOD, TEX, DIF, SEL1, TEX, DIF}, 0xFFFFFFFF, true);
    std::vector<std::vector<uint32_t>> shots;
    for (const Place& p : places) {
      m_device->Clear(nullptr, 0xFF000000);
      // 8 texels across 8 pixels and 6 down 6 pixels, starting 2.4 texels in: pixel centres fall
      // 2.9 texels in, then one texel per pixel.
      Quad(p.x, p.y, p.x + 8, p.y + 6, 2.4f / tw, 2.4f / th, 10.4f / tw, 8.4f / th);
      shots.push_back(All(*target));
    }
    const plat::D3DDrawCounts counts = m_device->DrawCounts();
    m_targets.clear();
    m_vb.reset();
    m_device.reset();
    return std::make_pair(shots, counts);
  };
  const auto fast = draw(true), slow = draw(false);
  // On the fast pass, each of the eight draws is counted as a copy.
  EXPECT_EQ(fast.second.copiedQuads, std::size(places));
  for (size_t i = 0; i < std::size(places); ++i) EXPECT_EQ(fast.first[i], slow.first[i]) << "place " << i;
}

TEST_F(Device3D, TheSameSpriteAfterEachChangeOfTextureTargetOrStateShowsTheChange) {
  // One sprite drawn again and again, texel for pixel, with one thing
  // changed before each draw. After each draw both targets hold what a
  // new device, given the same pixels and set the same way, makes of the
  // one draw through its triangles.
  const int tw = 6, th = 4;
  std::vector<uint32_t> first(tw * th), second(tw * th);
  // Alpha cycles through opaque, clear and half across the texels, offset by one between the two
  // textures, so blending changes the result wherever it is on.
  for (size_t i = 0; i < first.size(); ++i) {
    const uint32_t alpha[] = {0xFF000000u, 0, 0x80000000u};
    first[i] = alpha[i % 3] | static_cast<uint32_t>(i * 0x0A0B0Cu);
    second[i] = alpha[(i + 1) % 3] | static_cast<uint32_t>(0xFFFFFF - i * 0x0C0B0Au);
  }
  // Changes are applied in turn to one device, so each draw sees every change before it. The [&]
  // lambdas read m_textures and m_surfaces when called, so after start they reach that device's
  // own textures and targets.
  const std::vector<std::function<void(plat::D3DDevice&)>> changes = {
      [](plat::D3DDevice&) {},
      [&](plat::D3DDevice& d) { d.SetTexture(0, m_textures[1]); },
      [&](plat::D3DDevice& d) { d.SetRenderTarget(0, m_surfaces[1]); },
      [](plat::D3DDevice& d) { d.SetRenderState(plat::D3DRS_ALPHABLENDENABLE, 0); },
      [](plat::D3DDevice& d) {
        d.SetTextureStageState(0, plat::D3DTSS_COLOROP, SEL2);
        d.SetTextureStageState(0, plat::D3DTSS_COLORARG2, TF);
        d.SetTextureStageState(0, plat::D3DTSS_ALPHAOP, SEL2);
        d.SetTextureStageState(0, plat::D3DTSS_ALPHAARG2, TF);
      },
      [](plat::D3DDevice& d) { d.SetRenderState(plat::D3DRS_TEXTUREFACTOR, 0xFF405060); },
      [](plat::D3DDevice& d) { d.SetRenderState(plat::D3DRS_ALPHABLENDENABLE, 1); },
      [](plat::D3DDevice& d) { d.SetRenderState(plat::D3DRS_TEXTUREFACTOR, 0x60A0B0C0); },
      [&](plat::D3DDevice& d) { d.SetRenderTarget(0, m_surfaces[0]); },
      [](plat::D3DDevice& d) {
        d.SetTextureStageState(0, plat::D3DTSS_COLOROP, MOD);
        d.SetTextureStageState(0, plat::D3DTSS_COLORARG2, DIF);
        d.SetTextureStageState(0, plat::D3DTSS_ALPHAOP, SEL1);
      },
      [&](plat::D3DDevice& d) { d.SetTexture(0, m_textures[0]); },
      [](plat::D3DDevice& d) { d.SetRenderState(plat::D3DRS_CULLMODE, plat::D3DCULL_CCW); },
      [](plat::D3DDevice& d) { d.SetRenderState(plat::D3DRS_CULLMODE, plat::D3DCULL_NONE); },
      [&](plat::D3DDevice& d) { d.SetTexture(0, nullptr); },
  };
  // A device with the two textures and the two targets holding `pixels`
  // (one after the other), in the state of the first draw.
  auto start = [&](bool fast, const std::vector<uint32_t>& pixels) {
    plat::SetD3DFastPath(fast);
    m_textures.clear();
    m_surfaces.clear();
    m_targets.clear();
    m_vb.reset();
    m_device.reset();
    Make(D3DFormat::X8R8G8B8, 16, 12);
    m_textures = {Texture(tw, th, D3DFormat::A8R8G8B8, first), Texture(tw, th, D3DFormat::A8R8G8B8, second)};
    m_surfaces = {Target(16, 12, D3DFormat::X8R8G8B8), Target(16, 12, D3DFormat::A8R8G8B8)};
    // pixels holds two targets' worth in row order: the first 192 entries go to target 0, the rest
    // to target 1, and i / 16 % 12 is the row within each.
    for (size_t i = 0; i < pixels.size(); ++i)
      Put(*m_surfaces[i / (16 * 12)], static_cast<int>(i % 16), static_cast<int>(i / 16 % 12), pixels[i]);
    m_device->SetRenderTarget(0, m_surfaces[0]);
    m_device->SetTexture(0, m_textures[0]);
    SetStage({MOD, TEX, DIF, SEL1, TEX, DIF}, 0xFFFFFFFF, true);
  };
  // The sprite moves with i (x = i % 9, y = i % 7) and always fits in 16x12 unclipped. The result
  // is target 0's pixels followed by target 1's.
  auto draw = [&](size_t i) {
    const float x = static_cast<float>(i % 9), y = static_cast<float>(i % 7);
    Quad(x, y, x + tw, y + th, 0, 0, 1, 1);
    std::vector<uint32_t> both = All(*m_surfaces[0]), other = All(*m_surfaces[1]);
    both.insert(both.end(), other.begin(), other.end());
    return both;
  };
  // Target 0 starts at 0xFF102030 and target 1 at 0xFF203040.
  std::vector<uint32_t> cleared(2 * 16 * 12, 0xFF203040);
  std::fill(cleared.begin(), cleared.begin() + 16 * 12, 0xFF102030);
  start(true, cleared);
  std::vector<std::vector<uint32_t>> shots;
  for (size_t i = 0; i < changes.size(); ++i) {
    changes[i](*m_device);
    shots.push_back(draw(i));
  }
  const plat::D3DDrawCounts counts = m_device->DrawCounts();
  // All but the culled one went the fast way; those that show the texels
  // as they are, as copies.
  EXPECT_EQ(counts.fastQuads, changes.size() - 1);
  EXPECT_EQ(counts.copiedQuads, 7u);
  for (size_t i = 0; i < changes.size(); ++i) {
    // Each step is checked on its own: a fresh slow device starts from the fast pass's previous
    // shot, reapplies changes 0..i and draws once, and the result must equal fast shot i.
    start(false, i == 0 ? cleared : shots[i - 1]);
    for (size_t k = 0; k <= i; ++k) changes[k](*m_device);
    EXPECT_EQ(shots[i], draw(i)) << "after change " << i;
  }
  // The fixture's vectors still hold the last device's textures and targets; they are dropped
  // here, before TearDown drops the device.
  m_textures.clear();
  m_surfaces.clear();
}

TEST_F(Device3D, ALostDeviceDropsDrawsAndResetsOnlyWhenAllowedAndNothingOfItsPoolIsHeld) {
  Make();
  auto target = Target(2, 2, D3DFormat::A8R8G8B8);
  EXPECT_EQ(m_device->TestCooperativeLevel(), plat::D3D_OK);
  plat::LoseD3DDevice();
  EXPECT_EQ(m_device->TestCooperativeLevel(), plat::D3DERR_DEVICELOST);
  EXPECT_EQ(m_device->Present(), plat::D3DERR_DEVICELOST);
  // The parameters are read while lost and used for every reset below.
  plat::D3DPresentParams params = m_device->PresentParams();
  EXPECT_EQ(m_device->Reset(params), plat::D3DERR_DEVICELOST);
  std::shared_ptr<D3DSurface> sys;
  ASSERT_EQ(m_device->CreateOffscreenPlainSurface(2, 2, D3DFormat::A8R8G8B8, D3DPool::SystemMem, sys), plat::D3D_OK);
  // Reading back from a render target is refused while lost, though making a system-memory surface
  // is not.
  EXPECT_EQ(m_device->GetRenderTargetData(*target, *sys), plat::D3DERR_DEVICELOST);

  plat::AllowD3DDeviceReset();
  EXPECT_EQ(m_device->TestCooperativeLevel(), plat::D3DERR_DEVICENOTRESET);
  // The render target texture and then the back buffer held outside refuse the reset.
  EXPECT_EQ(plat::CountD3DDefaultResources(), 1);
  EXPECT_EQ(m_device->Reset(params), plat::D3DERR_INVALIDCALL);
  // Both the fixture's copy of the texture and the local surface are dropped before the next
  // attempt.
  m_targets.clear();
  target.reset();
  std::shared_ptr<D3DSurface> back;
  // A back buffer held by the test also blocks the reset.
  m_device->GetBackBuffer(back);
  EXPECT_EQ(m_device->Reset(params), plat::D3DERR_INVALIDCALL);
  back.reset();
  ASSERT_EQ(m_device->Reset(params), plat::D3D_OK);
  EXPECT_EQ(m_device->TestCooperativeLevel(), plat::D3D_OK);
  EXPECT_EQ(m_device->Present(), plat::D3D_OK);

  // The states are the defaults again: culling leaves an upright quad out.
  m_device->GetBackBuffer(back);
  m_device->Clear(nullptr, 0);
  auto tex = Texture(1, 1, D3DFormat::A8R8G8B8, {0xFFFFFFFF});
  m_device->SetTexture(0, tex);
  Quad(0, 0, 4, 4, 0, 0, 1, 1);
  EXPECT_EQ(Raw(*back, 1, 1), 0xFF000000u);
  m_device->SetRenderState(plat::D3DRS_CULLMODE, plat::D3DCULL_NONE);
  Quad(0, 0, 4, 4, 0, 0, 1, 1);
  EXPECT_EQ(Raw(*back, 1, 1), 0xFFFFFFFFu);
}

TEST_F(Device3D, FocusLossLosesOnlyAFullScreenDevice) {
  // windowed is true, so focus loss leaves this device usable.
  Make(D3DFormat::X8R8G8B8, 16, 16, true);
  plat::detail::OnD3DFocusLost();
  EXPECT_EQ(m_device->TestCooperativeLevel(), plat::D3D_OK);
  m_vb.reset();
  m_device.reset();
  // The second device is full screen; it is lost on focus loss and needs a reset once focus
  // returns.
  Make(D3DFormat::R5G6B5, 16, 16, false);
  plat::detail::OnD3DFocusLost();
  EXPECT_EQ(m_device->TestCooperativeLevel(), plat::D3DERR_DEVICELOST);
  plat::detail::OnD3DFocusGained();
  EXPECT_EQ(m_device->TestCooperativeLevel(), plat::D3DERR_DEVICENOTRESET);
}

TEST_F(Device3D, CreationRefusalsCapsAndVideoMemory) {
  // While the refusal is on, hardware vertex processing fails to create and software vertex
  // processing still succeeds.
  plat::RefuseD3DHardwareVertexProcessing(true);
  auto object = plat::D3DObject::Create();
  plat::D3DPresentParams p;
  p.backBufferFormat = D3DFormat::X8R8G8B8;
  p.backBufferWidth = 8;
  p.backBufferHeight = 8;
  std::unique_ptr<plat::D3DDevice> device;
  EXPECT_EQ(object->CreateDevice(plat::WindowHandle{}, plat::D3DCREATE_HARDWARE_VERTEXPROCESSING, p, device),
            plat::D3DERR_NOTAVAILABLE);
  EXPECT_EQ(object->CreateDevice(plat::WindowHandle{}, plat::D3DCREATE_SOFTWARE_VERTEXPROCESSING, p, device),
            plat::D3D_OK);
  device.reset();
  plat::RefuseD3DHardwareVertexProcessing(false);

  plat::D3DCaps caps;
  caps.maxTextureWidth = caps.maxTextureHeight = 256;
  caps.pow2 = true;
  caps.squareOnly = true;
  plat::SetD3DCaps(caps);
  // The budget holds the 8x8 back buffer (256 bytes) and one 64x64 A8R8G8B8 target (16384 bytes),
  // so the 32x32 target after it runs out.
  plat::SetD3DVideoMemory(8 * 8 * 4 + 64 * 64 * 4);
  Make(D3DFormat::X8R8G8B8, 8, 8);
  plat::D3DCaps read;
  m_object->GetDeviceCaps(read);
  EXPECT_TRUE(read.pow2 && read.squareOnly);
  std::shared_ptr<D3DTexture> t;
  struct Case {
    int w, h;
    int32_t result;
  };
  // 64x32 breaks squareOnly, 48x48 breaks pow2 and 512x512 passes the 256 limit, so each is
  // refused before any memory is taken.
  const Case cases[] = {{64, 64, plat::D3D_OK}, {64, 32, plat::D3DERR_INVALIDCALL}, {48, 48, plat::D3DERR_INVALIDCALL},
                        {512, 512, plat::D3DERR_INVALIDCALL}, {32, 32, plat::D3DERR_OUTOFVIDEOMEMORY}};
  std::vector<std::shared_ptr<D3DTexture>> kept;
  for (const Case& c : cases) {
    EXPECT_EQ(m_device->CreateTexture(c.w, c.h, 1, plat::D3DUSAGE_RENDERTARGET, D3DFormat::A8R8G8B8,
                                      D3DPool::Default, t),
              c.result)
        << c.w << "x" << c.h;
    // kept holds the created textures, so their video memory stays in use.
    kept.push_back(t);
  }
  // Managed and system textures take no video memory.
  EXPECT_EQ(m_device->CreateTexture(32, 32, 1, 0, D3DFormat::A8R8G8B8, D3DPool::Managed, t), plat::D3D_OK);
  // The one 64x64 target took what was left of the budget.
  EXPECT_EQ(m_device->GetAvailableTextureMem(), 0u);
  // The effects library's maker cuts a side to the limit.
  EXPECT_EQ(plat::CreateFittedTexture(*m_device, 1000, 1000, plat::D3DUSAGE_DYNAMIC, D3DFormat::A8R8G8B8,
                                      D3DPool::SystemMem, t),
            plat::D3D_OK);
  EXPECT_EQ(t->Width(), 256);
}

TEST_F(Device3D, TexturesFromImagesKeyTheColourAndPadWithTransparentBlack) {
  Make();
  plat::BmpImage img;
  img.width = 3;
  img.height = 2;
  // The key 0xFFFF00FF matches 0xFF00FF once full alpha is added. 0xFF00FE differs by one in blue
  // and stays an opaque pixel.
  img.pixels = {0xFF00FF, 0x102030, 0xFF00FF, 0x405060, 0x708090, 0xFF00FE};
  std::shared_ptr<D3DTexture> t;
  ASSERT_EQ(plat::CreateTextureFromImage(*m_device, img, 4, 4, 0, D3DFormat::A8R8G8B8, D3DPool::Managed, 0xFFFF00FF, t),
            plat::D3D_OK);
  std::shared_ptr<D3DSurface> s;
  t->GetSurfaceLevel(0, s);
  // Keyed pixels become 0 and image pixels gain alpha 0xFF. The rest of the 4x4 texture is 0.
  EXPECT_EQ(All(*s), (std::vector<uint32_t>{0, 0xFF102030, 0, 0, 0xFF405060, 0xFF708090, 0xFFFF00FE, 0, 0, 0, 0, 0,
                                            0, 0, 0, 0}));
  // At 16 bits; and an image larger than the texture is cut.
  ASSERT_EQ(plat::CreateTextureFromImage(*m_device, img, 2, 1, 0, D3DFormat::A1R5G5B5, D3DPool::Managed, 0xFFFF00FF, t),
            plat::D3D_OK);
  t->GetSurfaceLevel(0, s);
  // The 2x1 texture takes the first two pixels of row 0: the key gives 0, and 0x102030 narrows to
  // alpha 1 with 2, 4 and 6, giving 0x8886.
  EXPECT_EQ(All(*s), (std::vector<uint32_t>{0x0000, 0x8886}));
}

TEST_F(Device3D, PresentHandsTheBackBufferOverAndKeepsIt) {
  Make(D3DFormat::A1R5G5B5, 2, 1);
  std::shared_ptr<D3DSurface> back;
  m_device->GetBackBuffer(back);
  // 0xFC00 is the alpha bit with full red, and 0x001F is full blue with alpha clear.
  Put(*back, 0, 0, 0xFC00);
  Put(*back, 1, 0, 0x001F);
  std::vector<uint32_t> shown;
  // The capture copies each frame the presenter hands over. Here frames arrive as 0x00RRGGBB,
  // without alpha.
  plat::SetFrameCapture([&](const uint32_t* p, int w, int h) { shown.assign(p, p + w * h); });
  ASSERT_EQ(m_device->Present(), plat::D3D_OK);
  EXPECT_TRUE(plat::PresenterPump());
  plat::SetFrameCapture(nullptr);
  EXPECT_EQ(shown, (std::vector<uint32_t>{0xFF0000, 0x0000FF}));
  // The back buffer's contents survive Present.
  EXPECT_EQ(Raw(*back, 0, 0), 0xFC00u);
}

TEST_F(Device3D, DrawsReadingPastTheirBuffersAreRefused) {
  Make();
  Target(4, 4, D3DFormat::A8R8G8B8);
  m_device->SetStreamSource(0, m_vb, 0, sizeof(Vertex));
  m_device->SetFVF(plat::kD3DVertexFvf);
  // 4 strip primitives from vertex 60 need vertices 60..65, past the 64 held. 62 primitives from 0
  // need exactly 0..63.
  EXPECT_EQ(m_device->DrawPrimitive(plat::D3DPT_TRIANGLESTRIP, 60, 4), plat::D3DERR_INVALIDCALL);
  EXPECT_EQ(m_device->DrawPrimitive(plat::D3DPT_TRIANGLESTRIP, 0, 62), plat::D3D_OK);
  // An FVF other than the buffer's vertex layout is refused.
  m_device->SetFVF(0x142);
  EXPECT_EQ(m_device->DrawPrimitive(plat::D3DPT_TRIANGLESTRIP, 0, 2), plat::D3DERR_INVALIDCALL);
  m_device->SetFVF(plat::kD3DVertexFvf);
  std::shared_ptr<plat::D3DIndexBuffer> ib;
  // 8 bytes hold four 16-bit indices.
  ASSERT_EQ(m_device->CreateIndexBuffer(8, 0, D3DPool::Managed, ib), plat::D3D_OK);
  void* p = nullptr;
  ib->Lock(0, 0, &p);
  // The last index, 64, names a vertex one past the buffer.
  const uint16_t indices[4] = {0, 1, 2, 64};
  std::memcpy(p, indices, 8);
  ib->Unlock();
  m_device->SetIndices(ib);
  // A two-triangle strip reads all four indices, including 64. A one-triangle list reads only 0, 1
  // and 2. Two list triangles from index 1 need six indices where only four exist.
  EXPECT_EQ(m_device->DrawIndexedPrimitive(plat::D3DPT_TRIANGLESTRIP, 0, 0, 4, 0, 2), plat::D3DERR_INVALIDCALL);
  EXPECT_EQ(m_device->DrawIndexedPrimitive(plat::D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), plat::D3D_OK);
  EXPECT_EQ(m_device->DrawIndexedPrimitive(plat::D3DPT_TRIANGLELIST, 0, 0, 3, 1, 2), plat::D3DERR_INVALIDCALL);
}

TEST_F(Device3D, RenderTargetsReadBackAndUploadThroughSystemSurfaces) {
  Make();
  auto target = Target(2, 1, D3DFormat::A8R8G8B8);
  m_device->Clear(nullptr, 0x11223344);
  std::shared_ptr<D3DSurface> sys, wrong;
  m_device->CreateOffscreenPlainSurface(2, 1, D3DFormat::A8R8G8B8, D3DPool::SystemMem, sys);
  // wrong differs from the target in format only, which is enough for the read back to be refused.
  m_device->CreateOffscreenPlainSurface(2, 1, D3DFormat::X8R8G8B8, D3DPool::SystemMem, wrong);
  ASSERT_EQ(m_device->GetRenderTargetData(*target, *sys), plat::D3D_OK);
  EXPECT_EQ(Raw(*sys, 1, 0), 0x11223344u);
  EXPECT_EQ(m_device->GetRenderTargetData(*target, *wrong), plat::D3DERR_INVALIDCALL);
  Put(*sys, 0, 0, 0x55667788);
  ASSERT_EQ(m_device->UpdateSurface(*sys, *target), plat::D3D_OK);
  // The upload copies the whole surface. Pixel 1 still holds the value read back from the target.
  EXPECT_EQ(All(*target), (std::vector<uint32_t>{0x55667788, 0x11223344}));
}

TEST_F(Device3D, ARenderTargetLockedToReadShowsWhatWasDrawnWhereItLies) {
  // No read back: the pixels as the last clear and quad left them, at once,
  // on each format; refused while locked, and while the device is lost.
  const D3DFormat formats[] = {D3DFormat::A8R8G8B8, D3DFormat::X8R8G8B8, D3DFormat::R5G6B5, D3DFormat::A1R5G5B5};
  Make();
  for (D3DFormat f : formats) {
    auto target = Target(4, 2, f);
    m_device->Clear(nullptr, 0xFF102030);
    SetStage(Stage{SEL2, TEX, DIF, SEL2, TEX, DIF});
    m_device->SetTexture(0, nullptr);
    // Quad(2, 0, 4, 2) covers columns 2 and 3 of both rows with the diffuse colour, since there is
    // no texture.
    ASSERT_EQ(Quad(2, 0, 4, 2, 0, 0, 1, 1, 0xFFC08040), plat::D3D_OK);
    // All locks and unlocks each pixel itself, so it runs before the held lock below.
    const std::vector<uint32_t> drawn = All(*target);
    plat::D3DLockedRect r;
    ASSERT_EQ(target->LockRect(r, nullptr, plat::D3DLOCK_READONLY), plat::D3D_OK);
    const int bytes = plat::D3DBytesPerPixel(f);
    for (int i = 0; i < 8; ++i) {
      uint32_t p = 0;
      // Pixel i lies at row i / 4 and column i % 4.
      std::memcpy(&p, r.bits + (i / 4) * r.pitch + (i % 4) * bytes, static_cast<size_t>(bytes));
      EXPECT_EQ(p, drawn[i]) << static_cast<int>(f) << " at " << i;
    }
    plat::D3DLockedRect again;
    EXPECT_EQ(target->LockRect(again, nullptr, plat::D3DLOCK_READONLY), plat::D3DERR_INVALIDCALL);
    ASSERT_EQ(target->UnlockRect(), plat::D3D_OK);
  }
  auto target = Target(2, 2, D3DFormat::A8R8G8B8);
  plat::LoseD3DDevice();
  plat::D3DLockedRect r;
  EXPECT_EQ(target->LockRect(r, nullptr, plat::D3DLOCK_READONLY), plat::D3DERR_DEVICELOST);
}

TEST_F(Device3D, ARectangleReadsBackAndUploadsOnlyItsPixels) {
  // On each format: the system copy takes the render target's pixels inside
  // the rectangle only, and the render target takes the copy's inside only;
  // rectangles reaching past every edge are cut.
  const D3DFormat formats[] = {D3DFormat::A8R8G8B8, D3DFormat::X8R8G8B8, D3DFormat::R5G6B5, D3DFormat::A1R5G5B5};
  // The rectangles: one inside, one past the top-left, one past the bottom-right, the whole
  // surface, one of zero width (left == right) and one wholly outside.
  const plat::Rect rects[] = {{2, 1, 5, 4}, {-3, -2, 2, 3}, {4, 3, 20, 9}, {0, 0, 7, 5}, {3, 2, 3, 4}, {9, 9, 12, 12}};
  std::mt19937 random(46);
  Make();
  for (D3DFormat f : formats)
    for (const plat::Rect& r : rects) {
      auto target = Target(7, 5, f);
      std::shared_ptr<D3DSurface> sys;
      ASSERT_EQ(m_device->CreateOffscreenPlainSurface(7, 5, f, D3DPool::SystemMem, sys), plat::D3D_OK);
      // 16-bit formats take the low half of each random value, so what Put writes is what Raw
      // reads.
      const uint32_t mask = plat::D3DBytesPerPixel(f) == 2 ? 0xFFFF : 0xFFFFFFFF;
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
          Put(*target, x, y, random() & mask);
          Put(*sys, x, y, random() & mask);
        }
      // Uses r uncut; x and y stay inside the surface, so cutting would change nothing.
      auto inside = [&](int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
      const std::vector<uint32_t> rt0 = All(*target), sys0 = All(*sys);
      ASSERT_EQ(m_device->GetRenderTargetData(*target, *sys, &r), plat::D3D_OK);
      std::vector<uint32_t> sys1 = All(*sys);
      for (int i = 0; i < 35; ++i)
        EXPECT_EQ(sys1[i], inside(i % 7, i / 7) ? rt0[i] : sys0[i]) << static_cast<int>(f) << " at " << i;
      // Every pixel of the copy changes; the target takes the rectangle's.
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) Put(*sys, x, y, ~Raw(*sys, x, y) & mask);
      sys1 = All(*sys);
      ASSERT_EQ(m_device->UpdateSurface(*sys, *target, &r), plat::D3D_OK);
      const std::vector<uint32_t> rt1 = All(*target);
      for (int i = 0; i < 35; ++i)
        EXPECT_EQ(rt1[i], inside(i % 7, i / 7) ? sys1[i] : rt0[i]) << static_cast<int>(f) << " at " << i;
    }
}

TEST_F(Device3D, ReadBacksThroughAKeptCopyMatchFreshOnesAfterEveryDrawAndLockedWrite) {
  // A render target read back through the one system surface it keeps (so
  // that only what was drawn since is copied) and its twin read back into a
  // new surface each time (all of the rectangle copied) show the same pixels
  // inside every locked rectangle, and hold the same pixels after every step
  // stretch of random clears, upright and turned quads, and locked writes
  // of rectangles (some reaching past the edges, some the whole surface).
  const D3DFormat formats[] = {D3DFormat::A8R8G8B8, D3DFormat::X8R8G8B8, D3DFormat::R5G6B5, D3DFormat::A1R5G5B5};
  constexpr int kW = 37, kH = 23;
  std::mt19937 random(4646);
  Make();
  // Returns -6 .. size+5, so rectangles often reach past the edges.
  auto coord = [&](int size) { return static_cast<int>(random() % static_cast<unsigned>(size + 12)) - 6; };
  for (D3DFormat f : formats) {
    auto a = Target(kW, kH, f), b = Target(kW, kH, f);
    std::shared_ptr<D3DSurface> kept;
    ASSERT_EQ(m_device->CreateOffscreenPlainSurface(kW, kH, f, D3DPool::SystemMem, kept), plat::D3D_OK);
    SetStage(Stage{SEL2, TEX, DIF, SEL2, TEX, DIF});
    m_device->SetTexture(0, nullptr);
    const int bytes = plat::D3DBytesPerPixel(f);
    for (int step = 0; step < 400; ++step) {
      const int op = static_cast<int>(random() % 4);
      int x0 = coord(kW), y0 = coord(kH), x1 = coord(kW), y1 = coord(kH);
      if (x0 > x1) std::swap(x0, x1);
      if (y0 > y1) std::swap(y0, y1);
      // x1 and y1 are inclusive, so right and bottom are one past them. Even x0 == x1 gives a
      // one-pixel-wide rectangle.
      const plat::Rect r{x0, y0, x1 + 1, y1 + 1};
      const uint32_t colour = static_cast<uint32_t>(random());
      if (op == 0 || op == 1) {
        // turn is 0..3 in halves and skews the corners, so the quads are turned rather than
        // upright.
        const float turn = static_cast<float>(random() % 7) * 0.5f;
        const Vertex q[4] = {{x0 + 0.3f, y0 + turn, 0, 1, colour, 0, 0},
                             {x0 - turn, y1 + 0.6f, 0, 1, colour, 0, 1},
                             {x1 + turn, y0 - 0.2f, 0, 1, colour, 1, 0},
                             {x1 - 0.4f, y1 - turn, 0, 1, colour, 1, 1}};
        // Every clear or draw goes to both a and b, keeping them twins.
        for (const auto& t : {a, b}) {
          ASSERT_EQ(m_device->SetRenderTarget(0, t), plat::D3D_OK);
          if (op == 0)
            ASSERT_EQ(m_device->Clear(&r, colour), plat::D3D_OK);
          else
            ASSERT_EQ(DrawVertices(q, 4, plat::D3DPT_TRIANGLESTRIP, 2), plat::D3D_OK);
        }
      } else {
        // One read step in five covers the whole surface (a null area).
        const bool whole = random() % 5 == 0;
        const plat::Rect* area = whole ? nullptr : &r;
        std::shared_ptr<D3DSurface> fresh;
        ASSERT_EQ(m_device->CreateOffscreenPlainSurface(kW, kH, f, D3DPool::SystemMem, fresh), plat::D3D_OK);
        // kept is the same surface every time; fresh is new each time.
        ASSERT_EQ(m_device->GetRenderTargetData(*a, *kept, area), plat::D3D_OK);
        ASSERT_EQ(m_device->GetRenderTargetData(*b, *fresh, area), plat::D3D_OK);
        plat::D3DLockedRect la, lb;
        ASSERT_EQ(kept->LockRect(la, area), plat::D3D_OK);
        ASSERT_EQ(fresh->LockRect(lb, area), plat::D3D_OK);
        // The compared region is r cut to the surface, or the whole surface.
        const int left = whole ? 0 : std::max(r.left, 0), right = whole ? kW : std::min(r.right, kW);
        const int top = whole ? 0 : std::max(r.top, 0), bottom = whole ? kH : std::min(r.bottom, kH);
        for (int y = top; y < bottom; ++y)
          for (int x = left; x < right; ++x) {
            uint8_t* pa = la.bits + y * la.pitch + x * bytes;
            uint8_t* pb = lb.bits + y * lb.pitch + x * bytes;
            ASSERT_EQ(std::memcmp(pa, pb, static_cast<size_t>(bytes)), 0)
                << "format " << static_cast<int>(f) << " step " << step << " at " << x << ", " << y;
            // The same random bytes go into both copies, which are then uploaded, so a and b stay
            // equal.
            const uint32_t v = static_cast<uint32_t>(random());
            std::memcpy(pa, &v, static_cast<size_t>(bytes));
            std::memcpy(pb, &v, static_cast<size_t>(bytes));
          }
        ASSERT_EQ(kept->UnlockRect(), plat::D3D_OK);
        ASSERT_EQ(fresh->UnlockRect(), plat::D3D_OK);
        ASSERT_EQ(m_device->UpdateSurface(*kept, *a, area), plat::D3D_OK);
        ASSERT_EQ(m_device->UpdateSurface(*fresh, *b, area), plat::D3D_OK);
      }
      // Now and then as a whole (a lock, which counts as a write of all).
      if (step % 40 == 39) {
        // Every 40 steps the two targets are compared whole.
        ASSERT_EQ(All(*a), All(*b)) << "format " << static_cast<int>(f) << " step " << step;
      }
    }
  }
}
