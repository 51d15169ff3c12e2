// The presenter: frames handed over and converted at once, a newer frame
// replacing one not shown yet, frames of each depth shown in a window, and
// where a frame lands in its window.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/presenter.h"
#include "platform/window.h"

namespace {

struct Captured {
  std::vector<std::vector<uint32_t>> frames;
  int width = 0, height = 0;
};

class Presenter : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ResetPresenter();
    plat::SetFrameCapture([this](const uint32_t* p, int w, int h) {
      m_captured.frames.emplace_back(p, p + static_cast<size_t>(w) * h);
      m_captured.width = w;
      m_captured.height = h;
    });
  }
  void TearDown() override {
    plat::SetFrameCapture(nullptr);
    plat::ResetPresenter();
  }
  Captured m_captured;
};

plat::FrameView View32(const std::vector<uint32_t>& pixels, int w, int h) {
  plat::FrameView f;
  f.bits = reinterpret_cast<const uint8_t*>(pixels.data());
  f.pitch = w * 4;
  f.width = w;
  f.height = h;
  f.bpp = 32;
  return f;
}

}  // namespace

TEST_F(Presenter, ANewerFrameReplacesOneNotShownYet) {
  const std::vector<uint32_t> a(4, 0x111111), b(4, 0x222222), c(4, 0x333333);
  // Handed over from another thread, as the game thread does.
  std::thread([&] {
    plat::PresentFrame(View32(a, 2, 2));
    plat::PresentFrame(View32(b, 2, 2));
  }).join();
  EXPECT_TRUE(plat::PresenterPump());
  EXPECT_FALSE(plat::PresenterPump());  // nothing new
  plat::PresentFrame(View32(c, 2, 2));
  EXPECT_TRUE(plat::PresenterPump());
  ASSERT_EQ(m_captured.frames.size(), 2u);
  EXPECT_EQ(m_captured.frames[0], b);
  EXPECT_EQ(m_captured.frames[1], c);
  const plat::PresenterStats stats = plat::GetPresenterStats();
  EXPECT_EQ(stats.handed, 3u);
  EXPECT_EQ(stats.replaced, 1u);
  EXPECT_EQ(stats.shown, 2u);
}

TEST_F(Presenter, FramesAreConvertedWhenHandedOverWithThePaletteOfThatMoment) {
  // 8 bits: the palette in force at the hand-over counts, not a later one.
  plat::PalEntry palette[256] = {};
  palette[1] = plat::PalEntry{0x10, 0x20, 0x30, 0};
  const uint8_t indexed[4] = {1, 0, 0, 1};  // pitch 2
  plat::FrameView f8;
  f8.bits = indexed;
  f8.pitch = 2;
  f8.width = 1;
  f8.height = 2;
  f8.bpp = 8;
  f8.palette = palette;
  plat::PresentFrame(f8);
  palette[1] = plat::PalEntry{0xFF, 0xFF, 0xFF, 0};
  plat::PresenterPump();
  // 16 bits (RGB565) widen by repeating bits; 32 bits drop the top byte.
  const uint16_t wide[3] = {0xF800, 0x07E0, 0x0841};
  plat::FrameView f16;
  f16.bits = reinterpret_cast<const uint8_t*>(wide);
  f16.pitch = 6;
  f16.width = 3;
  f16.height = 1;
  f16.bpp = 16;
  plat::PresentFrame(f16);
  plat::PresenterPump();
  const std::vector<uint32_t> deep = {0xFF123456};
  plat::PresentFrame(View32(deep, 1, 1));
  plat::PresenterPump();
  ASSERT_EQ(m_captured.frames.size(), 3u);
  EXPECT_EQ(m_captured.frames[0], (std::vector<uint32_t>{0x102030, 0x000000}));
  EXPECT_EQ(m_captured.frames[1], (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x080808}));
  EXPECT_EQ(m_captured.frames[2], (std::vector<uint32_t>{0x123456}));
}

// Frames wide enough for the rows' vector moves and their tails, rows
// further apart than their pixels (the gap holds bytes no pixel may take),
// shown in a window of their size: the window and the capture show each
// pixel as it is converted alone, and so does a repaint.
TEST_F(Presenter, EveryDepthShowsEachPixelInTheWindowAsItsCaptureDoes) {
  static constexpr int kW = 37, kH = 4, kGap = 12;
  ASSERT_TRUE(plat::StartWindowSystem());
  plat::WindowLayout layout;
  layout.clientWidth = kW;
  layout.clientHeight = kH;
  const plat::WindowHandle window =
      plat::CreateAppWindow(layout, [](plat::WindowHandle, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; });
  ASSERT_TRUE(window);
  plat::ShowAppWindow(window);
  plat::AttachPresenter(window, false);

  plat::PalEntry palette[256];
  for (int i = 0; i < 256; ++i)
    palette[i] = plat::PalEntry{uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 13 + 5), uint8_t(i)};
  for (int bpp : {8, 16, 32}) {
    SCOPED_TRACE(bpp);
    const int pitch = kW * bpp / 8 + kGap;
    std::vector<uint8_t> bits(static_cast<size_t>(pitch) * kH, 0xA5);
    std::vector<uint32_t> expected;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint32_t v = static_cast<uint32_t>((x * 2654435761u) ^ (y * 40503u + 0x5A5A5A5Au));
        uint8_t* at = bits.data() + y * pitch + x * bpp / 8;
        if (bpp == 8) {
          *at = static_cast<uint8_t>(v);
          const plat::PalEntry e = palette[*at];
          expected.push_back(uint32_t{e.red} << 16 | uint32_t{e.green} << 8 | e.blue);
        } else if (bpp == 16) {
          const uint16_t p = static_cast<uint16_t>(v >> 7);
          std::memcpy(at, &p, 2);
          expected.push_back(plat::detail::Widen565(p));
        } else {
          std::memcpy(at, &v, 4);  // the top byte set: the window has no use for it
          expected.push_back(v & 0xFFFFFF);
        }
      }
    plat::FrameView f;
    f.bits = bits.data();
    f.pitch = pitch;
    f.width = kW;
    f.height = kH;
    f.bpp = bpp;
    f.palette = palette;
    auto windowPixels = [] {
      int w = 0, h = 0;
      std::vector<uint32_t> shown = plat::detail::ReadRendererPixels(w, h);
      EXPECT_EQ(w, kW);
      EXPECT_EQ(h, kH);
      return shown;
    };
    // Shown without a capture first: the frame goes straight into the window.
    plat::SetFrameCapture(nullptr);
    plat::PresentFrame(f);
    ASSERT_TRUE(plat::PresenterPump());
    EXPECT_EQ(windowPixels(), expected);
    // Another frame takes the window; the first comes again, with a capture,
    // and is shown once more from the frame kept.
    const std::vector<uint8_t> other(static_cast<size_t>(kW) * 2 * kH, 0x3C);
    plat::FrameView o = f;
    o.bits = other.data();
    o.pitch = kW * 2;
    o.bpp = bpp == 16 ? 8 : 16;
    plat::PresentFrame(o);
    ASSERT_TRUE(plat::PresenterPump());
    ASSERT_NE(windowPixels(), expected);
    m_captured = Captured{};
    plat::SetFrameCapture([this](const uint32_t* p, int w, int h) {
      m_captured.frames.emplace_back(p, p + static_cast<size_t>(w) * h);
    });
    plat::PresentFrame(f);
    ASSERT_TRUE(plat::PresenterPump());
    EXPECT_EQ(windowPixels(), expected);
    ASSERT_TRUE(plat::RepaintPresenter());
    EXPECT_EQ(windowPixels(), expected);
    ASSERT_EQ(m_captured.frames.size(), 2u);
    EXPECT_EQ(m_captured.frames[0], expected);
    EXPECT_EQ(m_captured.frames[1], expected);
  }
  plat::AttachPresenter(plat::WindowHandle{}, false);
  plat::PresenterPump();
  plat::DestroyAppWindow(window);
  plat::StopWindowSystem();
}

TEST(PresenterLetterbox, TheFrameIsAsLargeAsFitsWithItsAspectKeptAndCentred) {
  struct Case {
    int windowW, windowH;
    plat::PresentRect rect;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},     {1280, 960, {0, 0, 1280, 960}},  {1280, 720, {160, 0, 960, 720}},
      {1920, 1080, {240, 0, 1440, 1080}}, {800, 800, {0, 100, 800, 600}}, {300, 200, {17, 0, 266, 200}},
      {641, 480, {0, 0, 640, 480}},     {0, 480, {0, 0, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plat::LetterboxRect(c.windowW, c.windowH, 640, 480), c.rect) << c.windowW << "x" << c.windowH;
}
