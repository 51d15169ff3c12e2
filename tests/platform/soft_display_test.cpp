// The software display: copies (plain, keyed, stretched), fills, the
// video-memory budget, surface loss, flips and the failure hooks.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/clock.h"
#include "platform/presenter.h"
#include "platform/soft_display.h"
#include "support/test_support.h"

namespace {

using plat::DDSurface;
using plat::Rect;

class SoftDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ClearDisplayFailures();
    plat::SetVideoMemoryBudget(uint64_t{256} << 20);
    plat::ResetPresenter();
  }
  void TearDown() override {
    plat::ClearDisplayFailures();
    plat::SetVideoMemoryBudget(uint64_t{256} << 20);
  }

  // A full-screen display at the given depth.
  std::unique_ptr<plat::DDObject> Display(int bpp) {
    std::unique_ptr<plat::DDObject> dd;
    EXPECT_EQ(plat::DDObject::Create(dd), plat::DD_OK);
    EXPECT_EQ(dd->SetCooperativeLevel(plat::WindowHandle{}, true), plat::DD_OK);
    EXPECT_EQ(dd->SetDisplayMode(640, 480, bpp, 0), plat::DD_OK);
    return dd;
  }

  static std::shared_ptr<DDSurface> Surface(plat::DDObject& dd, int w, int h, bool system = false) {
    std::shared_ptr<DDSurface> s;
    EXPECT_EQ(dd.CreateSurface(w, h, system, s), plat::DD_OK);
    return s;
  }

  static void Set(DDSurface& s, int x, int y, uint32_t v) {
    plat::LockedPixels px;
    ASSERT_EQ(s.Lock(px), plat::DD_OK);
    uint8_t* row = px.bits + y * px.pitch;
    if (px.bpp == 8) row[x] = static_cast<uint8_t>(v);
    if (px.bpp == 16) reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(v);
    if (px.bpp == 32) reinterpret_cast<uint32_t*>(row)[x] = v;
    s.Unlock();
  }

  static uint32_t Get(DDSurface& s, int x, int y) {
    plat::LockedPixels px;
    EXPECT_EQ(s.Lock(px), plat::DD_OK);
    if (!px.bits) return 0xDEAD;
    const uint8_t* row = px.bits + y * px.pitch;
    uint32_t v = px.bpp == 8 ? row[x] : px.bpp == 16 ? reinterpret_cast<const uint16_t*>(row)[x]
                                                     : reinterpret_cast<const uint32_t*>(row)[x];
    s.Unlock();
    return v;
  }

  static std::vector<uint32_t> Row(DDSurface& s, int y) {
    std::vector<uint32_t> out;
    for (int x = 0; x < s.Width(); ++x) out.push_back(Get(s, x, y));
    return out;
  }
};

TEST_F(SoftDisplay, KeyedCopiesLeaveTheKeyOutAndCompareTheLow24BitsAt32) {
  struct Case {
    int bpp;
    uint32_t key;
    uint32_t pixels[3];
    uint32_t expect[3];  // over a target of 7s
  };
  const Case cases[] = {
      {8, 5, {5, 6, 0}, {7, 6, 0}},
      {16, 0xF81F, {0xF81F, 0x0001, 0xF81E}, {7, 0x0001, 0xF81E}},
      {32, 0x00123456, {0xFF123456, 0x00123457, 0x00000000}, {7, 0x00123457, 0}},
  };
  for (const Case& c : cases) {
    auto dd = Display(c.bpp);
    auto src = Surface(*dd, 3, 1);
    auto dst = Surface(*dd, 3, 1);
    for (int x = 0; x < 3; ++x) {
      Set(*src, x, 0, c.pixels[x]);
      Set(*dst, x, 0, 7);
    }
    src->SetColorKey(c.key);
    EXPECT_EQ(dst->BltFast(0, 0, *src, Rect{0, 0, 3, 1}, true), plat::DD_OK);
    EXPECT_EQ(Row(*dst, 0), std::vector<uint32_t>(c.expect, c.expect + 3)) << c.bpp;
    EXPECT_EQ(dst->BltFast(0, 0, *src, Rect{0, 0, 3, 1}, false), plat::DD_OK);
    EXPECT_EQ(Row(*dst, 0), std::vector<uint32_t>(c.pixels, c.pixels + 3)) << c.bpp;
  }
}

TEST_F(SoftDisplay, CopiesAndFillsOfEveryRowLengthTouchOnlyTheirRectangle) {
  // Row lengths on both sides of each size the copies and the fill treat
  // apart: a few bytes, the widths of sprites, rows of many vector moves,
  // long rows.
  const int widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 127, 128, 129, 300};
  const uint32_t kOutside = 0xFFFFFFFF, kFill = 0x12345678, kKey = 0;
  for (int bpp : {8, 16, 32}) {
    const uint32_t mask = bpp == 32 ? 0xFFFFFFFF : (1u << bpp) - 1;
    // Every third pixel is the key; the others are never 0.
    auto pattern = [](int x, int y) {
      return (x + y) % 3 == 0 ? kKey : static_cast<uint32_t>((x * 7 + y * 131) % 250 + 1);
    };
    auto dd = Display(bpp);
    for (int w : widths) {
      auto src = Surface(*dd, w + 2, 3);
      auto dst = Surface(*dd, w + 4, 7);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < w + 2; ++x) Set(*src, x, y, pattern(x, y));
      src->SetColorKey(kKey);
      ASSERT_EQ(dst->Fill(Rect{0, 0, w + 4, 7}, kOutside), plat::DD_OK);
      // Source rows 1-2 from column 1 go to (2, 1) whole and to (2, 4) without
      // the key; the fill takes row 3 from column 1.
      ASSERT_EQ(dst->BltFast(2, 1, *src, Rect{1, 1, 1 + w, 3}, false), plat::DD_OK);
      ASSERT_EQ(dst->Fill(Rect{1, 3, 1 + w, 4}, kFill), plat::DD_OK);
      ASSERT_EQ(dst->BltFast(2, 4, *src, Rect{1, 1, 1 + w, 3}, true), plat::DD_OK);
      for (int y = 0; y < 7; ++y) {
        std::vector<uint32_t> expect;
        for (int x = 0; x < w + 4; ++x) {
          const bool inColumns = x >= 2 && x < 2 + w;
          uint32_t v = kOutside;
          if (y >= 1 && y <= 2 && inColumns) v = pattern(x - 1, y);
          if (y == 3 && x >= 1 && x < 1 + w) v = kFill;
          if (y >= 4 && y <= 5 && inColumns && pattern(x - 1, y - 3) != kKey) v = pattern(x - 1, y - 3);
          expect.push_back(v & mask);
        }
        ASSERT_EQ(Row(*dst, y), expect) << bpp << " bits, " << w << " wide, row " << y;
      }
    }
  }
}

TEST_F(SoftDisplay, StretchTakesSourceColumnLeftPlusTruncatedKTimesSourceWidthOverWidth) {
  auto dd = Display(32);
  auto src = Surface(*dd, 8, 1);
  for (int x = 0; x < 8; ++x) Set(*src, x, 0, 10 * (x + 1));
  struct Case {
    Rect srcRect;
    int width;
    std::vector<uint32_t> row;
  };
  const Case cases[] = {
      {{0, 0, 3, 1}, 7, {10, 10, 10, 20, 20, 30, 30}},
      {{1, 0, 8, 1}, 3, {20, 40, 60}},
      {{5, 0, 7, 1}, 5, {60, 60, 60, 70, 70}},
  };
  for (const Case& c : cases) {
    auto dst = Surface(*dd, c.width, 1);
    EXPECT_EQ(dst->Blt(Rect{0, 0, c.width, 1}, *src, c.srcRect, false), plat::DD_OK);
    EXPECT_EQ(Row(*dst, 0), c.row);
  }
  // Rows the same way: 2 rows to 5.
  auto tall = Surface(*dd, 1, 2);
  Set(*tall, 0, 0, 1);
  Set(*tall, 0, 1, 2);
  auto dst = Surface(*dd, 1, 5);
  EXPECT_EQ(dst->Blt(Rect{0, 0, 1, 5}, *tall, Rect{0, 0, 1, 2}, false), plat::DD_OK);
  std::vector<uint32_t> column;
  for (int y = 0; y < 5; ++y) column.push_back(Get(*dst, 0, y));
  EXPECT_EQ(column, (std::vector<uint32_t>{1, 1, 1, 2, 2}));
}

TEST_F(SoftDisplay, RectanglesOutsideEitherSurfaceAreRefusedAndDrawNothing) {
  auto dd = Display(16);
  auto src = Surface(*dd, 4, 4);
  auto dst = Surface(*dd, 4, 4);
  src->Fill(Rect{0, 0, 4, 4}, 0x1234);
  const struct {
    int x, y;
    Rect r;
  } cases[] = {{-1, 0, {0, 0, 2, 2}}, {3, 0, {0, 0, 2, 2}}, {0, 0, {3, 3, 5, 5}}, {0, 0, {2, 2, 2, 3}}};
  for (const auto& c : cases) {
    EXPECT_EQ(dst->BltFast(c.x, c.y, *src, c.r, false), plat::DDERR_INVALIDRECT);
    EXPECT_EQ(dst->Blt(Rect{c.x, c.y, c.x + 3, c.y + 3}, *src, c.r, false), plat::DDERR_INVALIDRECT);
  }
  EXPECT_EQ(dst->Fill(Rect{-1, 0, 2, 2}, 5), plat::DDERR_INVALIDRECT);
  EXPECT_EQ(Row(*dst, 0), (std::vector<uint32_t>{0, 0, 0, 0}));
}

TEST_F(SoftDisplay, CopiesWithinOneSurfaceReadTheSourceBeforeWritingOverIt) {
  auto dd = Display(8);
  auto s = Surface(*dd, 4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) Set(*s, x, y, 10 * y + x);
  EXPECT_EQ(s->BltFast(1, 1, *s, Rect{0, 0, 3, 3}, false), plat::DD_OK);
  EXPECT_EQ(Row(*s, 1), (std::vector<uint32_t>{10, 0, 1, 2}));
  EXPECT_EQ(Row(*s, 3), (std::vector<uint32_t>{30, 20, 21, 22}));
  // Keyed the same: pixel 21 of the source row 2 leaves 32 where it would go.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) Set(*s, x, y, 10 * y + x);
  s->SetColorKey(21);
  EXPECT_EQ(s->BltFast(1, 1, *s, Rect{0, 0, 3, 3}, true), plat::DD_OK);
  EXPECT_EQ(Row(*s, 1), (std::vector<uint32_t>{10, 0, 1, 2}));
  EXPECT_EQ(Row(*s, 2), (std::vector<uint32_t>{20, 10, 11, 12}));
  EXPECT_EQ(Row(*s, 3), (std::vector<uint32_t>{30, 20, 32, 22}));
}

TEST_F(SoftDisplay, VideoMemoryIsABudgetAndSystemMemoryIsNot) {
  plat::SetVideoMemoryBudget(64 * 64 * 4 + 100);
  auto dd = Display(32);
  uint64_t total = 0, free = 0;
  dd->GetVideoMemory(total, free);
  EXPECT_EQ(total, uint64_t{64 * 64 * 4 + 100});
  std::shared_ptr<DDSurface> a, b, c;
  EXPECT_EQ(dd->CreateSurface(64, 64, false, a), plat::DD_OK);
  dd->GetVideoMemory(total, free);
  EXPECT_EQ(free, 100u);
  EXPECT_EQ(dd->CreateSurface(8, 8, false, b), plat::DDERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(dd->CreateSurface(64, 64, true, c), plat::DD_OK);
  EXPECT_FALSE(c->InVideoMemory());
  a.reset();
  EXPECT_EQ(dd->CreateSurface(8, 8, false, b), plat::DD_OK);
}

TEST_F(SoftDisplay, LostVideoSurfacesHoldAPatternAndRefuseCopiesUntilRestored) {
  auto dd = Display(8);
  auto video = Surface(*dd, 4, 8);
  auto system = Surface(*dd, 4, 8, true);
  video->Fill(Rect{0, 0, 4, 8}, 9);
  system->Fill(Rect{0, 0, 4, 8}, 9);
  plat::LoseVideoSurfaces();
  EXPECT_EQ(video->IsLost(), plat::DDERR_SURFACELOST);
  EXPECT_EQ(system->IsLost(), plat::DD_OK);
  plat::LockedPixels px;
  EXPECT_EQ(video->Lock(px), plat::DDERR_SURFACELOST);
  EXPECT_EQ(system->BltFast(0, 0, *video, Rect{0, 0, 4, 8}, false), plat::DDERR_SURFACELOST);
  EXPECT_EQ(video->BltFast(0, 0, *system, Rect{0, 0, 4, 8}, false), plat::DDERR_SURFACELOST);
  EXPECT_EQ(video->Fill(Rect{0, 0, 1, 1}, 1), plat::DDERR_SURFACELOST);
  EXPECT_EQ(Get(*system, 0, 0), 9u);
  EXPECT_EQ(video->Restore(), plat::DD_OK);
  EXPECT_EQ(video->IsLost(), plat::DD_OK);
  // Rows 0-3 and 4-7 hold the two stripes of the pattern, not the old picture.
  EXPECT_EQ(Get(*video, 0, 0), 0x1Au);
  EXPECT_EQ(Get(*video, 0, 4), 0xE5u);
  EXPECT_EQ(video->BltFast(0, 0, *system, Rect{0, 0, 4, 8}, false), plat::DD_OK);
}

TEST_F(SoftDisplay, FocusLossLosesSurfacesOnlyInFullScreen) {
  std::unique_ptr<plat::DDObject> dd;
  ASSERT_EQ(plat::DDObject::Create(dd), plat::DD_OK);
  ASSERT_EQ(dd->SetCooperativeLevel(plat::WindowHandle{}, false), plat::DD_OK);
  auto windowed = Surface(*dd, 2, 2);
  plat::detail::OnFocusLost();
  EXPECT_EQ(windowed->IsLost(), plat::DD_OK);
  dd->Release();
  auto full = Display(16);
  auto s = Surface(*full, 2, 2);
  plat::detail::OnFocusLost();
  EXPECT_EQ(s->IsLost(), plat::DDERR_SURFACELOST);
}

TEST_F(SoftDisplay, AFlipExchangesTheChainAndHandsTheNewFrontOver) {
  plat::FakeClock clock(1000);
  for (int backs : {1, 2}) {
    auto dd = Display(8);
    std::shared_ptr<DDSurface> primary, back;
    ASSERT_EQ(dd->CreatePrimary(backs, primary), plat::DD_OK);
    ASSERT_EQ(primary->GetAttachedBackBuffer(back), plat::DD_OK);
    primary->Fill(Rect{0, 0, 640, 480}, 1);  // also hands a frame over
    back->Fill(Rect{0, 0, 640, 480}, 2);
    const uint64_t handed = plat::GetPresenterStats().handed;
    ASSERT_EQ(primary->Flip(), plat::DD_OK);
    EXPECT_EQ(plat::GetPresenterStats().handed, handed + 1);
    EXPECT_EQ(Get(*primary, 0, 0), 2u) << backs;
    // One back buffer gets the old front; with two it gets the second one's (still 0).
    EXPECT_EQ(Get(*back, 0, 0), backs == 1 ? 1u : 0u) << backs;
    if (backs == 2) {
      ASSERT_EQ(primary->Flip(), plat::DD_OK);
      EXPECT_EQ(Get(*primary, 0, 0), 0u);
      EXPECT_EQ(Get(*back, 0, 0), 1u);
    }
  }
}

// The presenter is lent the primary's pixels, not given a copy: whatever is
// drawn after a hand-over (through a lock, a partial copy, or on the back
// buffer a flip gave the old front to) must not reach a frame handed before,
// and must keep the pixels it did not cover.
struct LentFrames {
  std::vector<std::vector<uint32_t>> shown;
  LentFrames() {
    plat::SetFrameCapture([this](const uint32_t* p, int w, int h) { shown.emplace_back(p, p + w * h); });
  }
  ~LentFrames() { plat::SetFrameCapture(nullptr); }
  // The last frame shown: its first pixels and how many hold `rest`.
  std::vector<uint32_t> Head(size_t n) const { return {shown.back().begin(), shown.back().begin() + n}; }
  long CountOf(uint32_t v) const { return std::count(shown.back().begin(), shown.back().end(), v); }
};

TEST_F(SoftDisplay, DrawingAfterAHandOverLeavesTheHandedFrameAsItWas) {
  plat::FakeClock clock(1000);
  for (int bpp : {8, 32}) {
    auto dd = Display(bpp);
    std::shared_ptr<DDSurface> primary, back;
    ASSERT_EQ(dd->CreatePrimary(1, primary), plat::DD_OK);
    ASSERT_EQ(primary->GetAttachedBackBuffer(back), plat::DD_OK);
    LentFrames frames;
    primary->Fill(Rect{0, 0, 640, 480}, 5);
    Set(*primary, 0, 0, 9);  // a lock hands nothing over
    ASSERT_TRUE(plat::PresenterPump());
    const uint32_t five = bpp == 8 ? 0x050505 : 5, nine = bpp == 8 ? 0x090909 : 9, seven = bpp == 8 ? 0x070707 : 7;
    EXPECT_EQ(frames.CountOf(five), 640 * 480) << bpp;
    // A partial copy while that frame is shown: the new frame has the lock's
    // pixel and the old ones around it; the shown one is untouched.
    back->Fill(Rect{0, 0, 640, 480}, 7);
    ASSERT_EQ(primary->BltFast(1, 0, *back, Rect{0, 0, 1, 1}, false), plat::DD_OK);
    ASSERT_TRUE(plat::RepaintPresenter());
    EXPECT_EQ(frames.CountOf(five), 640 * 480) << bpp;
    ASSERT_TRUE(plat::PresenterPump());
    EXPECT_EQ(frames.Head(3), (std::vector<uint32_t>{nine, seven, five})) << bpp;
    EXPECT_EQ(frames.CountOf(five), 640 * 480 - 2) << bpp;
    // A whole copy, then a flip: the back buffer gets the shown frame's
    // pixels and draws on them without changing what is shown.
    ASSERT_EQ(primary->BltFast(0, 0, *back, Rect{0, 0, 640, 480}, false), plat::DD_OK);
    ASSERT_TRUE(plat::PresenterPump());
    back->Fill(Rect{0, 0, 640, 480}, 5);
    ASSERT_EQ(primary->Flip(), plat::DD_OK);
    back->Fill(Rect{0, 0, 1, 1}, 9);
    ASSERT_TRUE(plat::RepaintPresenter());
    EXPECT_EQ(frames.CountOf(seven), 640 * 480) << bpp;
    ASSERT_TRUE(plat::PresenterPump());
    EXPECT_EQ(frames.CountOf(five), 640 * 480) << bpp;
    EXPECT_EQ(Get(*back, 0, 0), 9u) << bpp;
    EXPECT_EQ(Get(*back, 1, 0), 7u) << bpp;
    EXPECT_EQ(Get(*primary, 0, 0), 5u) << bpp;
    primary.reset();
    back.reset();
    dd->Release();
  }
}

// A whole copy to the primary gives it the picture as it is: whatever is
// drawn afterwards on either surface, or lost with one of them, stays on
// that surface, and the frame handed over stays as it was.
TEST_F(SoftDisplay, AfterAWholeCopyToThePrimaryEachSurfaceKeepsItsOwnPicture) {
  plat::FakeClock clock(1000);
  for (int bpp : {8, 16, 32}) {
    auto dd = Display(bpp);
    std::shared_ptr<DDSurface> primary, back;
    ASSERT_EQ(dd->CreatePrimary(1, primary), plat::DD_OK);
    ASSERT_EQ(primary->GetAttachedBackBuffer(back), plat::DD_OK);
    auto src = Surface(*dd, 640, 480, true);  // in system memory, never lost
    const Rect whole{0, 0, 640, 480};
    auto copy = [&] { return primary->BltFast(0, 0, *src, whole, false); };
    auto shown = [bpp](uint32_t v) {
      return bpp == 8 ? v * 0x010101 : bpp == 16 ? plat::detail::Widen565(static_cast<uint16_t>(v)) : v;
    };
    LentFrames frames;
    src->Fill(whole, 1);
    Set(*src, 5, 5, 2);
    ASSERT_EQ(copy(), plat::DD_OK);
    // Part of the source drawn on before that frame is shown.
    src->Fill(Rect{0, 0, 2, 1}, 3);
    ASSERT_TRUE(plat::PresenterPump());
    EXPECT_EQ(frames.CountOf(shown(1)), 640 * 480 - 1) << bpp;
    EXPECT_EQ(frames.shown.back()[5 * 640 + 5], shown(2)) << bpp;
    EXPECT_EQ(Get(*primary, 0, 0), 1u) << bpp;
    EXPECT_EQ(Get(*primary, 5, 5), 2u) << bpp;
    EXPECT_EQ(Get(*src, 0, 0), 3u) << bpp;
    EXPECT_EQ(Get(*src, 2, 0), 1u) << bpp;
    EXPECT_EQ(Get(*src, 5, 5), 2u) << bpp;
    // Part of the primary drawn on.
    ASSERT_EQ(copy(), plat::DD_OK);
    primary->Fill(Rect{1, 0, 2, 1}, 4);
    EXPECT_EQ(Get(*src, 1, 0), 3u) << bpp;
    EXPECT_EQ(Get(*primary, 0, 0), 3u) << bpp;
    EXPECT_EQ(Get(*primary, 1, 0), 4u) << bpp;
    // The whole source drawn on.
    ASSERT_EQ(copy(), plat::DD_OK);
    src->Fill(whole, 6);
    EXPECT_EQ(Get(*primary, 1, 0), 3u) << bpp;
    EXPECT_EQ(Get(*primary, 5, 5), 2u) << bpp;
    // Flipped to the back buffer, which is drawn on once that frame is no
    // longer shown.
    ASSERT_EQ(copy(), plat::DD_OK);
    ASSERT_EQ(primary->Flip(), plat::DD_OK);
    ASSERT_TRUE(plat::PresenterPump());
    back->Fill(Rect{0, 0, 1, 1}, 5);
    EXPECT_EQ(Get(*src, 0, 0), 6u) << bpp;
    EXPECT_EQ(Get(*back, 0, 0), 5u) << bpp;
    EXPECT_EQ(Get(*back, 1, 0), 6u) << bpp;
    // The primary lost: the source keeps its picture.
    ASSERT_EQ(copy(), plat::DD_OK);
    plat::LoseVideoSurfaces();
    EXPECT_EQ(primary->IsLost(), plat::DDERR_SURFACELOST) << bpp;
    EXPECT_EQ(src->IsLost(), plat::DD_OK) << bpp;
    EXPECT_EQ(Get(*src, 0, 0), 6u) << bpp;
    ASSERT_EQ(primary->Restore(), plat::DD_OK);
    EXPECT_EQ(Get(*primary, 0, 0), 0x1A1A1A1Au >> (32 - bpp)) << bpp;
    // The source let go of after a copy: the primary keeps the picture.
    src->Fill(whole, 7);
    ASSERT_EQ(copy(), plat::DD_OK);
    src.reset();
    EXPECT_EQ(Get(*primary, 0, 0), 7u) << bpp;
    // A keyed whole copy still leaves the key out.
    auto keyed = Surface(*dd, 640, 480);
    keyed->Fill(whole, 8);
    Set(*keyed, 0, 0, 9);
    keyed->SetColorKey(8);
    ASSERT_EQ(primary->BltFast(0, 0, *keyed, whole, true), plat::DD_OK);
    EXPECT_EQ(Get(*primary, 0, 0), 9u) << bpp;
    EXPECT_EQ(Get(*primary, 1, 0), 7u) << bpp;
    primary.reset();
    back.reset();
    keyed.reset();
    dd->Release();
  }
}

TEST_F(SoftDisplay, WithoutALiveWindowBlankWaitsRunOnA60HzClock) {
  plat::FakeClock clock(1000);
  auto dd = Display(32);
  dd->WaitForVerticalBlank();
  EXPECT_EQ(clock.Now(), 1017u);  // tick 61 of second 1 begins at 1016.67 ms
  dd->WaitForVerticalBlank();
  EXPECT_EQ(clock.Now(), 1034u);
  clock.Set(1050);
  dd->WaitForVerticalBlank();
  EXPECT_EQ(clock.Now(), 1067u);
}

TEST_F(SoftDisplay, EachCreationStepCanBeMadeToFailOnce) {
  plat::FailDisplayStep(plat::DisplayStep::Create);
  std::unique_ptr<plat::DDObject> dd;
  EXPECT_NE(plat::DDObject::Create(dd), plat::DD_OK);
  EXPECT_EQ(dd, nullptr);
  EXPECT_EQ(plat::DDObject::Create(dd), plat::DD_OK);
  plat::FailDisplayStep(plat::DisplayStep::Surface, 1);  // the second creation fails
  ASSERT_EQ(dd->SetCooperativeLevel(plat::WindowHandle{}, false), plat::DD_OK);
  std::shared_ptr<DDSurface> a, b, c;
  EXPECT_EQ(dd->CreateSurface(2, 2, true, a), plat::DD_OK);
  EXPECT_NE(dd->CreateSurface(2, 2, true, b), plat::DD_OK);
  EXPECT_EQ(dd->CreateSurface(2, 2, true, c), plat::DD_OK);
}

TEST_F(SoftDisplay, ReleaseCountsWhatIsStillHeld) {
  auto dd = Display(32);
  auto kept = Surface(*dd, 2, 2);
  std::shared_ptr<plat::DDPalette> palette;
  ASSERT_EQ(dd->CreatePalette(nullptr, palette), plat::DD_OK);
  palette.reset();
  EXPECT_EQ(dd->Release(), 1);
  // The surface outlives the display and still works.
  EXPECT_EQ(kept->Fill(Rect{0, 0, 2, 2}, 3), plat::DD_OK);
  auto clean = Display(32);
  EXPECT_EQ(clean->Release(), 0);
}

TEST_F(SoftDisplay, ALockedSurfaceRefusesCopiesAndASecondLock) {
  auto dd = Display(16);
  auto a = Surface(*dd, 2, 2);
  auto b = Surface(*dd, 2, 2);
  plat::LockedPixels px;
  ASSERT_EQ(a->Lock(px), plat::DD_OK);
  EXPECT_EQ(px.pitch % 8, 0);
  EXPECT_GE(px.pitch, 4);
  plat::LockedPixels again;
  EXPECT_EQ(a->Lock(again), plat::DDERR_SURFACEBUSY);
  EXPECT_EQ(b->BltFast(0, 0, *a, Rect{0, 0, 2, 2}, false), plat::DDERR_SURFACEBUSY);
  EXPECT_EQ(a->Unlock(), plat::DD_OK);
  EXPECT_EQ(a->Unlock(), plat::DDERR_NOTLOCKED);
  EXPECT_EQ(b->BltFast(0, 0, *a, Rect{0, 0, 2, 2}, false), plat::DD_OK);
}

}  // namespace
