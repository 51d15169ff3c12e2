// Two drawing rules that projects are made against, as one table with its
// golden image (UPDATE_GOLDEN=1 writes it anew), one strip per row:
// - start-up sets font 1's glyph centring after the fonts are made, so the
//   glyphs its caches hold from the start keep the plain places and only a
//   character cached later is centred;
// - a tint of negative level takes no halving step on the software display,
//   so the source comes through as a keyed copy (its channels once scaled to
//   0-255 and back), while the 3D device draws nothing for it, as for level 0.
#include <algorithm>
#include <functional>

#include "font_test_env.h"
#include "media/dd_fx.h"
#include "media/system_surfaces.h"
#include "records/system_text_table.h"
#include "support/png_image.h"
#include "support/shown_frame.h"

using testsupport::Sjis;

namespace {

constexpr int kStripW = 82, kStripH = 20;
constexpr int kBackground = 100;  // palette number behind each strip
constexpr int kTint = FontTest::kFrame;

class DrawRules : public SystemFontTest {
 protected:
  void SetUp() override {
    SystemFontTest::SetUp();
    std::copy(std::begin(BlendTable), std::end(BlendTable), m_blend);
  }
  void TearDown() override {
    std::copy(std::begin(m_blend), std::end(m_blend), BlendTable);
    SystemFontTest::TearDown();
  }

  // The project's face: the test face of 16-dot cells under the name of a
  // face of the font-name table, with two full-width characters narrower than
  // their cell, so that centring moves them: one the full-width cache holds
  // from the start, and a kanji that it takes when first drawn.
  void UseProjectFace() {
    const std::string mincho = Sjis("ＭＳ 明朝");
    for (int i = 0; i < static_cast<int>(FontNameTable().size()); ++i)
      if (FontNameTable()[i] == mincho) SystemData.m_nFont = i;
    ASSERT_EQ(FontNameTable()[SystemData.m_nFont], mincho);
    testsupport::BdfFont face = testsupport::TestCellFont(16);
    face.family = "ＭＳ 明朝";
    face.glyphs.push_back({U'\uFF21', 10, 1, 0, {"..#..", ".#.#.", "#...#", "#####", "#...#", "#...#", "#...#"}});
    face.glyphs.push_back({U'\u6F22', 10, 1, -1, std::vector<std::string>(12, std::string(7, '#'))});
    m_dir.WriteFile("mincho.bdf", testsupport::BdfText(face));
    ASSERT_TRUE(plat::text::RegisterFontFile(m_dir.Path() + "/mincho.bdf"));
  }

  // At 8 bits the display shows the test palette too.
  static void ShowPalette() {
    if (nBpp != 8 || !DDPalette) return;
    plat::PalEntry entries[256];
    for (int i = 0; i < 256; ++i)
      entries[i] = plat::PalEntry{CurPalette[i].peRed, CurPalette[i].peGreen, CurPalette[i].peBlue, 0};
    DDPalette->SetEntries(0, 256, entries);
  }

  uint8_t m_blend[65536];

 public:
  using FontTest::Blank;
  using FontTest::InkOf;
};

// The strip of the shown frame at the top left.
testsupport::RgbImage Strip(const testsupport::RgbImage& shown) {
  testsupport::RgbImage strip;
  strip.width = kStripW;
  strip.height = kStripH;
  for (int y = 0; y < kStripH; ++y)
    for (int x = 0; x < kStripW; ++x) strip.pixels.push_back(shown.pixels[static_cast<size_t>(y) * shown.width + x]);
  return strip;
}

// Font 1 as start-up makes it, centring on and caches on: "A" (single-byte
// cache), "Ａ" (preloaded) and "漢" (cached when first drawn) at 2, 2.
void FontOneAfterStartUp(DrawRules& t) {
  Font plain, centred;
  const char* face = FontSpec[1].szFaceName;
  ASSERT_TRUE(plain.Create(face, 0, 16, 16, 16, FontTest::kText, nullptr, 1, FontTest::kFrame, nullptr, 0));
  ASSERT_TRUE(centred.Create(face, 0, 16, 16, 16, FontTest::kText, nullptr, 1, FontTest::kFrame, nullptr, 0));
  centred.m_bCentre = 1;
  const char* glyphs[3] = {"A", "\x82\x60", "\x8A\xBF"};
  std::vector<std::string> uncentredInk[3], centredInk[3];
  for (int k = 0; k < 3; ++k) {
    DDSURFACEDATA a = DrawRules::Blank(16, 16), b = DrawRules::Blank(16, 16);
    plain.DrawText(&a, 0, 0, glyphs[k], 0);
    centred.DrawText(&b, 0, 0, glyphs[k], 0);
    uncentredInk[k] = DrawRules::InkOf(&a);
    centredInk[k] = DrawRules::InkOf(&b);
    EXPECT_NE(uncentredInk[k], centredInk[k]) << k << ": the two places differ";
    DDReleaseSurface(&a);
    DDReleaseSurface(&b);
  }
  plain.Release();
  centred.Release();

  ASSERT_NE(SysFont[1].m_lpFastFont_Half, nullptr);
  EXPECT_EQ(SysFont[1].m_bCentre, 1);
  SysFont[1].DrawText(&BackBuffer, 2, 2, "A\x82\x60\x8A\xBF", 0);
  EXPECT_EQ(DrawRules::InkOf(&BackBuffer, 2, 2, 16, 16), uncentredInk[0]) << "A, from the single-byte cache";
  EXPECT_EQ(DrawRules::InkOf(&BackBuffer, 18, 2, 16, 16), uncentredInk[1]) << "a preloaded character";
  EXPECT_EQ(DrawRules::InkOf(&BackBuffer, 34, 2, 16, 16), centredInk[2]) << "a character cached later";
  // Its cache cells hold them so.
  EXPECT_EQ(DrawRules::InkOf(&SysFont[1].m_lpFastFont_Half->m_sdCache, 16, 64, 16, 16), uncentredInk[0]);
  // Drawn again, the later one comes from its cell unchanged.
  SysFont[1].DrawText(&BackBuffer, 50, 2, "\x8A\xBF", 0);
  EXPECT_EQ(DrawRules::InkOf(&BackBuffer, 50, 2, 16, 16), centredInk[2]);
}

// A keyed 16 x 16 sprite (a transparent rim round two colours) tinted
// towards the frame colour at levels -1, 0 and 1, and copied plainly beside.
DDSURFACEDATA Sprite() {
  DDSURFACEDATA src;
  EXPECT_TRUE(DDCreateSurface(&src, 16, 16, 1, 0, 0, nullptr, 0));
  DDFillRect(&src, 0, 0, 16, 16, 0);
  DDFillRect(&src, 2, 2, 6, 12, 200);
  DDFillRect(&src, 8, 2, 6, 12, 60);
  return src;
}

void TintLevels(DDSURFACEDATA* src) {
  const int levels[3] = {-1, 0, 1};
  for (int k = 0; k < 3; ++k)
    EXPECT_TRUE(DDBltTint(&BackBuffer, 2 + 20 * k, 2, 16, 16, src, 0, 0, 1, CurPalette, BlendTable,
                          static_cast<uint8_t>(kTint), levels[k]));
  DDBlt(&BackBuffer, 62, 2, 16, 16, src, 0, 0, 1);
}

// One channel of a 16-bit pixel after the scaling to 0-255 and back.
uint32_t ScaledBack16(uint32_t p) {
  uint32_t out = 0;
  for (int k = 0; k < 3; ++k) {
    const uint32_t mask = static_cast<uint32_t>(TextureChannels[4 + k]);
    const uint32_t c = (p >> TextureChannels[k]) & mask;
    out |= (c * 255 / mask * mask / 255) << TextureChannels[k];
  }
  return out;
}

// On the software display: level -1 is the keyed copy, level 0 nothing.
void TintOnTheSoftwareDisplay(DrawRules&) {
  // At 8 bits a tint step takes the index to the tint colour.
  for (int i = 0; i < 256; ++i) std::fill(BlendTable + i * 256, BlendTable + i * 256 + 256, static_cast<uint8_t>(kTint));
  DDSURFACEDATA src = Sprite();
  TintLevels(&src);
  const uint32_t background = DrawingTest::Get(&BackBuffer, 0, 0);
  bool tinted = false;
  for (int y = 2; y < 18; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint32_t copy = DrawingTest::Get(&BackBuffer, 62 + x, y);
      const uint32_t want = copy == background || nBpp != 16 ? copy : ScaledBack16(copy);
      EXPECT_EQ(DrawingTest::Get(&BackBuffer, 2 + x, y), want) << "level -1 at " << x << ", " << y;
      EXPECT_EQ(DrawingTest::Get(&BackBuffer, 22 + x, y), background) << "level 0 at " << x << ", " << y;
      tinted = tinted || DrawingTest::Get(&BackBuffer, 42 + x, y) != copy;
    }
  EXPECT_TRUE(tinted) << "level 1 tints";
  DDReleaseSurface(&src);
}

// On the 3D device levels -1 and 0 draw nothing.
void TintOnThe3DDevice(DrawRules&) {
  DDSURFACEDATA src = Sprite();
  TintLevels(&src);
  const testsupport::RgbImage shown = testsupport::ShownFrame();
  const uint32_t background = shown.pixels[0];
  bool tinted = false;
  for (int y = 2; y < 18; ++y)
    for (int x = 0; x < 16; ++x) {
      const size_t row = static_cast<size_t>(y) * shown.width;
      EXPECT_EQ(shown.pixels[row + 2 + x], background) << "level -1 at " << x << ", " << y;
      EXPECT_EQ(shown.pixels[row + 22 + x], background) << "level 0 at " << x << ", " << y;
      tinted = tinted || shown.pixels[row + 42 + x] != background;
    }
  EXPECT_TRUE(tinted) << "level 1 tints";
  DDReleaseSurface(&src);
}

struct DrawRuleCase {
  const char* what;
  bool device3D;
  int bpp;
  bool fonts;  // start-up's system fonts, with their caches
  void (*draw)(DrawRules&);
};

const DrawRuleCase kDrawRules[] = {
    {"font 1 after start-up", false, 32, true, FontOneAfterStartUp},
    {"tint at 8 bits", false, 8, false, TintOnTheSoftwareDisplay},
    {"tint at 16 bits", false, 16, false, TintOnTheSoftwareDisplay},
    {"tint at 32 bits", false, 32, false, TintOnTheSoftwareDisplay},
    {"tint on the 3D device", true, 32, false, TintOnThe3DDevice},
};

}  // namespace

TEST_F(DrawRules, FontOneAndNegativeTintsDrawAsStartUpAndTheLevelLeaveThem) {
  testsupport::RgbImage all;
  all.width = kStripW;
  UseProjectFace();
  for (const DrawRuleCase& c : kDrawRules) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.device3D ? Start3DWithPalette(c.bpp) : StartWithPalette(c.bpp));
    ShowPalette();
    DDFillRect(&BackBuffer, 0, 0, kStripW, kStripH, kBackground);
    if (c.fonts) {
      SystemData.m_bCentreGlyphs = 1;
      SystemData.m_bIconLetters = 0;
      SystemIni.nDD_FontCache = SystemIni.nD3D_FontCache = 1;
      ASSERT_TRUE(CreateSystemFonts());
    }
    c.draw(*this);
    const testsupport::RgbImage strip = Strip(testsupport::ShownFrame());
    all.pixels.insert(all.pixels.end(), strip.pixels.begin(), strip.pixels.end());
    all.height += kStripH;
    ReleaseSystemFonts();
    DDRelease();
  }
  EXPECT_TRUE(testsupport::MatchesGolden("draw_rules", all));
}
