// The display's hand-overs between threads: frames from the drawing thread
// to the main thread's pump, and losses from the main thread's focus events
// to the drawing thread's surfaces.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/presenter.h"
#include "platform/soft_display.h"

TEST(DisplayThreads, EveryFrameHandedOverIsShownOrReplaced) {
  plat::ResetPresenter();
  std::atomic<bool> done{false};
  std::thread drawing([&] {
    std::vector<uint32_t> frame(64 * 48);
    for (int i = 0; i < 300; ++i) {
      std::fill(frame.begin(), frame.end(), static_cast<uint32_t>(i));
      plat::FrameView f;
      f.bits = reinterpret_cast<const uint8_t*>(frame.data());
      f.pitch = 64 * 4;
      f.width = 64;
      f.height = 48;
      plat::PresentFrame(f);
    }
    done = true;
  });
  uint32_t last = 0;
  plat::SetFrameCapture([&](const uint32_t* p, int, int) {
    EXPECT_GE(p[0], last);  // frames never go back in time
    last = p[0];
  });
  while (!done) plat::PresenterPump();
  drawing.join();
  plat::PresenterPump();
  plat::SetFrameCapture(nullptr);
  const plat::PresenterStats stats = plat::GetPresenterStats();
  EXPECT_EQ(stats.handed, 300u);
  EXPECT_EQ(stats.shown + stats.replaced, 300u);
  EXPECT_EQ(last, 299u);
  plat::ResetPresenter();
}

// The primary lends its pixels to the presenter: the drawing thread goes on
// drawing on the primary (whole copies, partial ones, fills) while the main
// thread shows, and no frame shown may change under it or mix two frames.
TEST(DisplayThreads, APrimaryDrawnOnWhileItsFramesAreShownNeverShowsAMixedFrame) {
  plat::ResetPresenter();
  std::unique_ptr<plat::DDObject> dd;
  ASSERT_EQ(plat::DDObject::Create(dd), plat::DD_OK);
  ASSERT_EQ(dd->SetCooperativeLevel(plat::WindowHandle{}, true), plat::DD_OK);
  ASSERT_EQ(dd->SetDisplayMode(64, 48, 32, 0), plat::DD_OK);
  std::shared_ptr<plat::DDSurface> primary, back;
  ASSERT_EQ(dd->CreatePrimary(1, primary), plat::DD_OK);
  ASSERT_EQ(primary->GetAttachedBackBuffer(back), plat::DD_OK);
  std::atomic<bool> done{false};
  std::thread drawing([&] {
    const plat::Rect whole{0, 0, 64, 48};
    for (uint32_t i = 1; i <= 300; ++i) {
      back->Fill(whole, i);
      if (i % 3 == 0) {
        primary->BltFast(0, 0, *back, whole, false);
      } else {  // the frame in two parts: the first hand-over shows a half
        primary->BltFast(0, 0, *back, plat::Rect{0, 0, 64, 24}, false);
        primary->Fill(plat::Rect{0, 24, 64, 48}, i);
      }
    }
    done = true;
  });
  uint32_t last = 0;
  plat::SetFrameCapture([&](const uint32_t* p, int w, int h) {
    // Each row of a shown frame is one value, the upper half's at least
    // the lower's, and never older than the frame shown before.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(p[y * w + x], p[y * w]) << x << "," << y;
    EXPECT_GE(p[0], p[(h - 1) * w]);
    EXPECT_GE(p[0], last);
    last = p[0];
  });
  while (!done) plat::PresenterPump();
  drawing.join();
  plat::PresenterPump();
  plat::SetFrameCapture(nullptr);
  EXPECT_EQ(last, 300u);
  primary.reset();
  back.reset();
  dd->Release();
  plat::ResetPresenter();
}

TEST(DisplayThreads, AFocusLossFromTheMainThreadReachesTheDrawingThreadsSurfaces) {
  std::unique_ptr<plat::DDObject> dd;
  ASSERT_EQ(plat::DDObject::Create(dd), plat::DD_OK);
  ASSERT_EQ(dd->SetCooperativeLevel(plat::WindowHandle{}, true), plat::DD_OK);
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 16, 0), plat::DD_OK);
  std::atomic<bool> lost{false};
  std::thread drawing([&] {
    std::shared_ptr<plat::DDSurface> a, b;
    dd->CreateSurface(32, 32, false, a);
    dd->CreateSurface(32, 32, false, b);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!lost && std::chrono::steady_clock::now() < deadline)
      if (a->BltFast(0, 0, *b, plat::Rect{0, 0, 32, 32}, false) == plat::DDERR_SURFACELOST) lost = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  plat::detail::OnFocusLost();
  drawing.join();
  EXPECT_TRUE(lost);
  dd->Release();
}
