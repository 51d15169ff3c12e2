// Past the stage's bounds the newest window or picture shows, and older
// ones give way: first those that can no longer be seen, which changes
// nothing on the screen. Long random sequences of message and picture
// commands are played twice, with the bound as small as a few dozen
// entries and with none, each frame drawn for real (the stage's passes
// over its lists onto the back buffer) and its pixels compared: the same
// frames while only hidden entries gave way, and an entry that could be
// seen gave way only when none found hidden was left. So on each of the
// five devices, with glyphs whose edges mix with what is below them on the
// 3D device at 32 bits and without, and with frames whose texels let what
// is below show through in part or whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "display_objects_env.h"
#include "game/display_commands.h"
#include "game/message_budget.h"
#include "game/message_give_way.h"
#include "game/picture_give_way.h"
#include "game/shown_lists_drawing.h"
#include "game/stage_list_bounds.h"
#include "platform/bmp_bytes.h"
#include "support/flow_builders.h"
#include "support/list_limits.h"
#include "support/test_support.h"

namespace {

using testsupport::CommandDef;

// The system's generator, a sequence a seed.
struct GIVEWAYRNG {
  uint32_t nState;
  int Next(int n) {
    nState = nState * 214013 + 2531011;
    return static_cast<int>((nState >> 16) & 0x7FFF) % n;
  }
};

// The devices a window or picture is drawn on.
struct DEVICECASE {
  const char* what;
  bool d3d;
  int bpp;
};
const DEVICECASE kDevices[] = {{"software display, 8 bits", false, 8},
                               {"software display, 16 bits", false, 16},
                               {"software display, 32 bits", false, 32},
                               {"3D device, 16 bits", true, 16},
                               {"3D device, 32 bits", true, 32}};

// The message font: the test face in cells of 16, whose glyphs have no
// edges, or an outline face in cells or proportional, whose glyph edges
// mix with what is below them on the 3D device at 32 bits.
enum FONTKIND { FONT_TEST_CELLS, FONT_OUTLINE_CELLS, FONT_OUTLINE_PROPORTIONAL, FONT_KINDS };
// The box image of framed windows: a band of half-transparent texels where
// the device has them (the 3D device at 32 bits), or holes of the
// transparent colour.
enum BOXKIND { BOX_HALF_CLEAR, BOX_HOLES, BOX_KINDS };

// On the 3D device at 32 bits, a window in an outline face has texels that
// mix with what is below them: two of it, one over the other, do not look
// as one.
bool WindowsMix(const DEVICECASE& d, int font) { return d.d3d && d.bpp == 32 && font != FONT_TEST_CELLS; }

// A 24-bit picture of w x h: colour c, the transparent colour `key` where
// hole(x, y).
void WriteGiveWayPicture(const char* name, int w, int h, uint32_t c, uint32_t key,
                         const std::function<bool(int, int)>& hole) {
  const int pitch = (w * 3 + 3) & ~3;
  std::string rows(static_cast<size_t>(pitch) * h, '\0');
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t v = hole(x, h - 1 - y) ? key : c;  // rows bottom-up
      char* p = &rows[static_cast<size_t>(y) * pitch + x * 3];
      p[0] = static_cast<char>(v & 0xFF), p[1] = static_cast<char>(v >> 8 & 0xFF), p[2] = static_cast<char>(v >> 16);
    }
  std::ofstream(name, std::ios::binary) << bmpbytes::File(bmpbytes::Info(w, h, 24), "", rows);
}

class GiveWay : public DisplayObjects {
 protected:
  void SetUp() override {
    DisplayObjects::SetUp();
    ASSERT_TRUE(Start(32));
    MakeMessageFont(16, true);
    hero = &PlaceHero(300, 200);
    chara = &world.AddChara(testsupport::CharaDef(), {5, 5});
    Shape(*chara, 120, 260, 0, 0, 32, 32);
    WritePictures(0);
    Database.m_vPicture.resize(4);
    Database.m_vPicture[1].m_strFile = "opaque.bmp";
    Database.m_vPicture[2].m_strFile = "holes.bmp";
    Database.m_vPicture[3].m_strFile = "small.bmp";
  }
  void TearDown() override {
    MessageBudgetBytes = STAGE_MESSAGE_BYTES;
    MessageHiddenGiveWay = 1;
    DisplayObjects::TearDown();
  }

  // The pictures' images, their holes in the transparent colour `key`.
  static void WritePictures(uint32_t key) {
    WriteGiveWayPicture("opaque.bmp", 32, 32, 0x3080C0, key, [](int, int) { return false; });
    WriteGiveWayPicture("holes.bmp", 32, 32, 0xC08030, key, [](int x, int y) { return (x / 4 + y / 4) % 2 == 0; });
    WriteGiveWayPicture("small.bmp", 16, 16, 0x40C040, key, [](int, int) { return false; });
  }

  // The device started anew with the message font and the box image given,
  // nothing shown.
  void StartLook(const DEVICECASE& d, int font, int box) {
    static const std::string cells = testsupport::Sjis("ＭＳ ゴシック");
    static const std::string proportional = testsupport::Sjis("ＭＳ Ｐゴシック");
    ClearShown();
    SysFont[1].Release();
    DDReleaseSurface(&m_box);
    ASSERT_TRUE(d.d3d ? Start3D(d.bpp) : Start(d.bpp));
    // The outline faces are found among the fonts installed; the test face
    // alone draws every character of its own.
    plat::text::UseSystemFonts(font != FONT_TEST_CELLS);
    switch (font) {
      case FONT_TEST_CELLS: MakeMessageFont(16, true); break;
      case FONT_OUTLINE_CELLS: MakeMessageFont(8, true, cells.c_str()); break;
      default: MakeMessageFont(0, true, proportional.c_str()); break;
    }
    // A box image with the transparent colour, so that its holes leave the
    // window's texels transparent on the 3D device too.
    ASSERT_TRUE(DDCreateSurface(&m_box, 320, 240, 1, 1, 0, nullptr, 0));
    DDFillSurface(&m_box, 2);
    if (box == BOX_HOLES) {
      DDFillRect(&m_box, 0, 0, 4, 4, 0);
      DDFillRect(&m_box, 40, 6, 4, 4, 0);
    } else if (lpDTCon && nBpp == 32) {
      cSurfaceLock lock;
      ASSERT_TRUE(lock.Lock(&m_box));
      for (int y = 4; y < 8; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(lock.m_pBits + static_cast<size_t>(y) * lock.m_nPitch);
        for (int x = 0; x < m_box.nWidth; ++x) row[x] = (row[x] & 0xFFFFFF) | 0x80000000u;
      }
    }
    WritePictures(d.d3d ? 0xFF00FF : 0);
  }

  // The stage as each play starts it.
  void Restart() {
    auto& scene = world.Scene();
    ClearShown();
    BeginStageMessages("give way");
    BeginStageExpansion("give way");
    scene.m_nFrameCount = 0;
    scene.m_vStageVars.assign(255, 0);
    Scroll(0, 0);
    Shape(*hero, 300, 200, 4, 8, 32, 40);
    Shape(*chara, 120, 260, 0, 0, 32, 32);
  }

  // One frame drawn as the stage draws these lists, and a hash of its
  // pixels, row by row.
  uint64_t DrawFrame() {
    auto& scene = world.Scene();
    ++scene.m_nFrameCount;
    DDFillSurface(&BackBuffer, 3);
    DrawStagePictures(scene, &BackBuffer, 0, 0);
    DrawStagePictures(scene, &BackBuffer, 1, 0);
    DrawStageMessages(scene, &BackBuffer, 0);
    cSurfaceLock lock;
    EXPECT_TRUE(lock.Lock(&BackBuffer));
    uint64_t hash = 1469598103934665603ull;
    if (!lock.m_pBits) return hash;
    for (int y = 0; y < 480; ++y) {
      const std::string_view row(reinterpret_cast<const char*>(lock.m_pBits + static_cast<size_t>(y) * lock.m_nPitch),
                                 640 * static_cast<size_t>(lock.m_nBytesPerPixel));
      hash = (hash ^ std::hash<std::string_view>{}(row)) * 1099511628211ull;
    }
    return hash;
  }

  // The view and the characters move a little.
  void Wander(GIVEWAYRNG& rng) {
    auto& scene = world.Scene();
    if (rng.Next(3) == 0) Scroll(scene.m_ScrollX.m_dPos + rng.Next(5) - 2, scene.m_ScrollY.m_dPos + rng.Next(3) - 1);
    if (rng.Next(4) == 0) hero->m_rcHit.dLeft += rng.Next(7) - 3;
    if (rng.Next(4) == 0) chara->m_rcHit.dTop += rng.Next(5) - 2;
    ++scene.m_vStageVars[1];
  }

  // A message command drawn from the generator: mostly framed, scores of
  // one width or one text again and again, in every placement, for a time
  // or until the stage ends, some by ID (and closing), some substituting
  // again on an interval.
  void RandomMessage(GIVEWAYRNG& rng) {
    static const int kPlacements[] = {0, 0, 0, 7, 8, 4, 1, 5};
    CommandDef c(ACTCMDTYPE_MESSAGE);
    c.Param(0, kPlacements[rng.Next(8)]).Param(1, rng.Next(3)).Param(2, rng.Next(3));
    c.Param(3, rng.Next(2) * 8).Param(4, rng.Next(2) * 8).Param(5, rng.Next(4) == 0);
    const int mode = rng.Next(10);
    c.Param(6, mode < 6 ? MESSAGEDISPLAY_STAGE : mode < 9 ? MESSAGEDISPLAY_TIME : MESSAGEDISPLAY_KEY);
    c.Param(7, 1 + rng.Next(10)).Param(10, rng.Next(2)).Param(14, rng.Next(4) != 0);
    if (rng.Next(10) == 0) c.Param(12, 1).Param(13, 1 + rng.Next(2)).Param(15, rng.Next(3) == 0);
    cEdCommand command = c.Def();
    const int text = rng.Next(20);
    if (text == 0) {
      command.m_strText = "S#S1_4Z.";
      command.m_vParams[9] = 1;
      command.m_vParams[11] = 1;
      command.m_vParams[16] = 5;
    } else if (text == 1) {
      command.m_strText = "HI";
    } else if (text < 8) {
      command.m_strText = "HELLO, the same text";
    } else {
      command.m_strText = "Score: " + std::to_string(1000 + rng.Next(9000));
    }
    CmdMessage(rng.Next(2) ? *hero : static_cast<cCharaBase&>(*chara), command, 0);
  }

  // A picture command drawn from the generator: three images (opaque, with
  // holes, small), on either layer, fixed to the screen or to the stage,
  // zoomed or not, for a time or until the stage ends, some by ID.
  void RandomPicture(GIVEWAYRNG& rng) {
    CommandDef c(ACTCMDTYPE_SHOW_PICTURE);
    c.Param(0, 1 + rng.Next(3)).Param(1, DISPLAYPOS_SCREEN_CELL).Param(2, rng.Next(3)).Param(3, rng.Next(3));
    c.Param(4, rng.Next(2) * 16).Param(5, 0).Param(6, rng.Next(2)).Param(7, rng.Next(4) == 0 ? 200 : 100);
    c.Param(8, rng.Next(3) == 0 ? 2 : 1).Param(9, 1 + rng.Next(10)).Param(11, rng.Next(2));
    if (rng.Next(10) == 0) c.Param(12, 1).Param(13, 1 + rng.Next(2)).Param(0, rng.Next(3) == 0 ? 0 : 1);
    CmdShowPicture(*hero, c.Def());
  }

  // Plays `frames` frames of the commands that `seed` draws (`each`, at
  // most two a frame), calling `frame` with each frame's hash; `after`
  // after each command.
  void Play(uint32_t seed, int frames, const std::function<void(GIVEWAYRNG&)>& each,
            const std::function<void(int, uint64_t)>& frame,
            const std::function<void()>& after = [] {}) {
    Restart();
    GIVEWAYRNG rng{seed};
    for (int f = 0; f < frames; ++f) {
      for (int n = rng.Next(3); n > 0; --n) {
        each(rng);
        after();
      }
      Wander(rng);
      frame(f, DrawFrame());
    }
  }

  // A window of one text at the screen's centre until the stage ends.
  static cEdCommand Hello(int framed) {
    cEdCommand c = CommandDef(ACTCMDTYPE_MESSAGE).Param(6, MESSAGEDISPLAY_STAGE).Param(14, framed).Def();
    c.m_strText = "HELLO, the same text";
    return c;
  }

  cHero* hero = nullptr;
  cChara* chara = nullptr;
};

constexpr int kGiveWayFrames = 120;
constexpr uint32_t kGiveWaySeeds = FONT_KINDS * BOX_KINDS;

// Whether any settled window that may give way lies under a newer one.
bool AnyWindowHidden(const cSceneStageData& stage) {
  for (auto older = stage.m_Messages.begin(); older != stage.m_Messages.end(); ++older) {
    if (!older->m_bSettled || !WindowCanGo(*older)) continue;
    for (auto newer = std::next(older); newer != stage.m_Messages.end(); ++newer)
      if (WindowCovers(*newer, *older)) return true;
  }
  return false;
}

bool AnyPictureHidden(const cSceneStageData& stage) {
  for (auto older = stage.m_Pictures.begin(); older != stage.m_Pictures.end(); ++older) {
    if (!PictureCanGo(*older)) continue;
    for (auto newer = std::next(older); newer != stage.m_Pictures.end(); ++newer)
      if (PictureCovers(*newer, *older)) return true;
  }
  return false;
}

// Each seed played on each device without a bound and with one of a few
// dozen entries, in a look of its own (each font with each box): frame for
// frame the same pixels (hashed row by row) until an entry that could be
// seen had to give way, which happens only when none found hidden is left;
// hidden ones gave way in most plays.
TEST_F(GiveWay, PastTheBoundsHiddenEntriesGiveWayAndNothingOnTheScreenChanges) {
  struct LISTCASE {
    const char* what;
    std::function<void(GIVEWAYRNG&)> each;
    std::function<void()> bound;  // makes the bound small
    std::function<int64_t(int)> gave;
    std::function<bool()> anyHidden;
  };
  auto& scene = world.Scene();
  std::unique_ptr<testsupport::ListBoundFor> pictureBound;
  const LISTCASE cases[] = {
      // Room for some sixty framed scores, or thirty of the wider text:
      // the budget fills half way through play.
      {"messages", [this](GIVEWAYRNG& rng) { RandomMessage(rng); },
       [&] { MessageBudgetBytes = 60 * MessageCellDots("Score: 1234") * kMessageDotBytes; },
       [&](int visible) { return scene.m_MessageWay.Gave(visible); }, [&] { return AnyWindowHidden(scene); }},
      {"pictures", [this](GIVEWAYRNG& rng) { RandomPicture(rng); },
       [&] { pictureBound = std::make_unique<testsupport::ListBoundFor>(STAGELIST_PICTURES, 24); },
       [&](int visible) { return scene.m_PictureWay.Gave(visible); }, [&] { return AnyPictureHidden(scene); }},
  };
  for (const LISTCASE& c : cases) {
    int plays = 0, withHidden = 0;
    for (const DEVICECASE& d : kDevices)
      for (uint32_t seed = 1; seed <= kGiveWaySeeds; ++seed) {
        SCOPED_TRACE(std::string(c.what) + ", " + d.what + ", seed " + std::to_string(seed));
        StartLook(d, static_cast<int>(seed % FONT_KINDS), static_cast<int>(seed / FONT_KINDS % BOX_KINDS));
        std::vector<uint64_t> free;
        MessageHiddenGiveWay = 0;
        Play(seed, kGiveWayFrames, c.each, [&](int, uint64_t hash) { free.push_back(hash); });
        MessageHiddenGiveWay = 1;
        c.bound();
        const int64_t hiddenBefore = c.gave(0), visibleBefore = c.gave(1);
        int64_t visible = visibleBefore;
        int differing = -1;
        Play(
            seed, kGiveWayFrames, c.each,
            [&](int f, uint64_t hash) {
              if (c.gave(1) == visibleBefore && hash != free[static_cast<size_t>(f)] && differing < 0) differing = f;
            },
            [&] {
              if (c.gave(1) == visible) return;
              visible = c.gave(1);
              EXPECT_FALSE(c.anyHidden()) << "an entry that could be seen gave way while a hidden one was left";
            });
        EXPECT_EQ(differing, -1) << "a frame differs while only hidden entries gave way";
        ++plays;
        withHidden += c.gave(0) > hiddenBefore;
        MessageBudgetBytes = STAGE_MESSAGE_BYTES;
        pictureBound.reset();
      }
    EXPECT_GE(withHidden, plays / 2) << c.what << ": hidden entries gave way in few plays";
  }
}

// The score window of a flow that shows a framed "Score: #S1_5Z." each
// frame until the stage ends: the budget holds few of them, the newest
// shows on top, the older ones give way hidden under it, and a window
// elsewhere stays. Over a minute the frames are those of play without a
// bound (which holds every window); over ten minutes the budget holds.
TEST_F(GiveWay, AScoreShownEachFrameKeepsShowingTheNewest) {
  const auto score = [this] {
    cEdCommand c = CommandDef(ACTCMDTYPE_MESSAGE).Param(6, MESSAGEDISPLAY_STAGE).Param(9, 1).Param(14, 1).Def();
    c.m_strText = "Score: #S1_5Z.";
    CmdMessage(*hero, c, 0);
  };
  const auto play = [&](int frames, const std::function<void(int, uint64_t)>& frame) {
    Restart();
    cEdCommand here = CommandDef(ACTCMDTYPE_MESSAGE).Param(0, 7).Param(6, MESSAGEDISPLAY_STAGE).Param(10, 1).Def();
    here.m_strText = "HERE";
    CmdMessage(*hero, here, 0);
    for (int f = 0; f < frames; ++f) {
      ++world.Scene().m_vStageVars[1];
      score();
      // The pixels of a frame every second.
      if (f % 60 != 59) {
        ++world.Scene().m_nFrameCount;
        DrawStageMessages(world.Scene(), &BackBuffer, 0);
        continue;
      }
      frame(f, DrawFrame());
    }
  };
  // Room for four scores of 12 characters and the other window.
  const int64_t budget = 4 * int64_t{12 * 16 + 2} * 18 * 4 + int64_t{4 * 16 + 2} * 18 * 4;
  std::vector<uint64_t> free;
  MessageBudgetBytes = INT64_MAX / 4;
  MessageHiddenGiveWay = 0;
  play(3600, [&](int, uint64_t hash) { free.push_back(hash); });
  MessageHiddenGiveWay = 1;
  EXPECT_EQ(world.Scene().m_Messages.size(), 3601u) << "every window kept";
  // Hidden ones give way at once, so that play draws only what is seen.
  size_t at = 0;
  play(3600, [&](int f, uint64_t hash) { EXPECT_EQ(hash, free[at++]) << "frame " << f; });
  EXPECT_LE(world.Scene().m_Messages.size(), 3u);
  MessageBudgetBytes = budget;
  at = 0;
  play(3600, [&](int f, uint64_t hash) { EXPECT_EQ(hash, free[at++]) << "frame " << f; });
  play(36000, [](int, uint64_t) {});
  auto& scene = world.Scene();
  EXPECT_LE(scene.m_Messages.size(), 5u);
  EXPECT_LE(StageMessageBytes(), budget);
  EXPECT_EQ(scene.m_Messages.front().m_strText, "HERE");
  EXPECT_EQ(scene.m_Messages.back().m_strText, "Score: 36000");
  EXPECT_EQ(scene.m_MessageWay.Gave(1), 0) << "no window that could be seen gave way";
  EXPECT_EQ(ReadFile("Report_Game.txt").find("gave way"), std::string::npos);
}

// Windows stacked at one place whose frame has keyed texels (holes that
// show what is below): a newer one hides an older one just when it covers
// whole each pixel where the older shows; a framed score shown each frame
// then gives way hidden.
TEST_F(GiveWay, StackedWindowsOnAFrameWithHolesHideJustWhereTheyCover) {
  // Where the frame's box has holes: none, or 4 x 4 at one of two places.
  enum { NONE, AT_LEFT, AT_RIGHT };
  struct STACKCASE {
    int older, newer;
    bool hidden;
  };
  const STACKCASE stacks[] = {
      {AT_LEFT, AT_LEFT, true}, {AT_LEFT, NONE, true}, {NONE, AT_LEFT, false}, {AT_LEFT, AT_RIGHT, false}};
  auto& scene = world.Scene();
  const auto score = [this](const char* text) {
    cEdCommand c = CommandDef(ACTCMDTYPE_MESSAGE).Param(6, MESSAGEDISPLAY_STAGE).Param(9, 1).Param(14, 1).Def();
    c.m_strText = text;
    CmdMessage(*hero, c, 0);
  };
  const auto draw = [&] {
    ++scene.m_nFrameCount;
    DrawStageMessages(scene, &BackBuffer, 0);
  };
  for (const DEVICECASE& d : kDevices) {
    SCOPED_TRACE(d.what);
    StartLook(d, FONT_TEST_CELLS, BOX_HOLES);
    const auto frameWith = [&](int holes) {
      DDFillSurface(&m_box, 2);
      if (holes != NONE) DDFillRect(&m_box, holes == AT_LEFT ? 0 : 100, 0, 4, 4, 0);
    };
    for (const STACKCASE& c : stacks) {
      SCOPED_TRACE("holes " + std::to_string(c.older) + " under " + std::to_string(c.newer));
      Restart();
      frameWith(c.older);
      score("Score: 1");
      frameWith(c.newer);
      score("Score: 2");
      draw();
      ASSERT_EQ(scene.m_Messages.size(), 2u);
      const cMessageWindow& older = scene.m_Messages.front();
      const cMessageWindow& newer = scene.m_Messages.back();
      EXPECT_EQ(older.Opaque(), c.older == NONE) << "the frame's holes are keyed texels";
      EXPECT_EQ(WindowCovers(newer, older), c.hidden);
    }
    // A score each frame on a frame with holes, room for some four.
    Restart();
    frameWith(AT_LEFT);
    MessageBudgetBytes = 4 * int64_t{12 * 16 + 2} * 18 * 4;
    for (int f = 0; f < 600; ++f) {
      ++scene.m_vStageVars[1];
      score("Score: #S1_5Z.");
      draw();
    }
    EXPECT_FALSE(scene.m_Messages.back().Opaque());
    EXPECT_EQ(scene.m_Messages.back().m_strText, "Score: 00600");
    EXPECT_LE(StageMessageBytes(), MessageBudgetBytes);
    EXPECT_GT(scene.m_MessageWay.Gave(0), 0);
    EXPECT_EQ(scene.m_MessageWay.Gave(1), 0) << "no window that could be seen gave way";
    MessageBudgetBytes = STAGE_MESSAGE_BYTES;
  }
}

// Two windows of one text at one place, framed or not: the older is found
// hidden under the newer just where the screen is the same without it,
// which is everywhere but on the 3D device at 32 bits in an outline face,
// whose glyph edges mix with what is below them.
TEST_F(GiveWay, OfTwoWindowsOfOneTextAtOnePlaceTheOlderIsHiddenJustWhereTheyLookAsOne) {
  auto& scene = world.Scene();
  MessageHiddenGiveWay = 0;
  for (const DEVICECASE& d : kDevices)
    for (int font = 0; font < FONT_KINDS; ++font)
      for (int framed : {0, 1}) {
        SCOPED_TRACE(std::string(d.what) + ", font " + std::to_string(font) + (framed ? ", framed" : ""));
        StartLook(d, font, BOX_HOLES);
        Restart();
        CmdMessage(*hero, Hello(framed), 0);
        CmdMessage(*hero, Hello(framed), 0);
        const uint64_t both = DrawFrame();
        ASSERT_EQ(scene.m_Messages.size(), 2u);
        const bool covers = WindowCovers(scene.m_Messages.back(), scene.m_Messages.front());
        scene.RemoveMessage(&scene.m_Messages.front());
        EXPECT_EQ(covers, DrawFrame() == both) << "hidden just where taking it away changes no pixel";
        EXPECT_EQ(covers, !WindowsMix(d, font));
      }
}

// Past the budget, a new window alike to the last one, which is not drawn
// yet, is not made: the last stands for it, the older of two that look as
// one giving way hidden. Where two of it do not look as one, the new one is
// made, and room is made for it as for any other: the screen never shows
// one window where play that keeps every window shows two.
TEST_F(GiveWay, PastTheBudgetAWindowAlikeToTheLastStandsForItJustWhereTwoLookAsOne) {
  auto& scene = world.Scene();
  cEdCommand other = CommandDef(ACTCMDTYPE_MESSAGE).Param(0, MESSAGEPLACE_SCREEN_CELL).Param(6, MESSAGEDISPLAY_STAGE).Def();
  other.m_strText = "OTHER";
  const auto play = [&] {
    Restart();
    CmdMessage(*hero, other, 0);
    CmdMessage(*hero, Hello(1), 0);
    CmdMessage(*hero, Hello(1), 0);
    return DrawFrame();
  };
  for (const DEVICECASE& d : kDevices)
    for (int font = 0; font < FONT_KINDS; ++font) {
      SCOPED_TRACE(std::string(d.what) + ", font " + std::to_string(font));
      StartLook(d, font, BOX_HOLES);
      MessageHiddenGiveWay = 0;
      const uint64_t all = play();
      ASSERT_EQ(scene.m_Messages.size(), 3u);
      MessageHiddenGiveWay = 1;
      // Room for the other window and one of the two.
      MessageBudgetBytes = (MessageCellDots("OTHER") + MessageCellDots("HELLO, the same text")) * kMessageDotBytes;
      const int64_t hidden = scene.m_MessageWay.Gave(0), visible = scene.m_MessageWay.Gave(1);
      const uint64_t bounded = play();
      EXPECT_EQ(scene.m_MessageWay.Gave(0) > hidden, !WindowsMix(d, font)) << "the last window stood for the new one";
      if (scene.m_MessageWay.Gave(1) == visible) EXPECT_EQ(bounded, all) << "only hidden windows gave way";
      MessageBudgetBytes = STAGE_MESSAGE_BYTES;
    }
}

// On the 3D device, what a window's texels cover is read once, where the
// device keeps them: never by reading its texture back (a copy of all of
// it), as a test of each pair would.
TEST_F(GiveWay, WindowsAreFoundHiddenWithoutReadingTheirTexturesBack) {
  auto& scene = world.Scene();
  cEdCommand score = CommandDef(ACTCMDTYPE_MESSAGE).Param(6, MESSAGEDISPLAY_STAGE).Param(9, 1).Param(14, 1).Def();
  score.m_strText = "Score: #S1_5Z.";
  for (const DEVICECASE& d : kDevices) {
    if (!d.d3d) continue;
    SCOPED_TRACE(d.what);
    StartLook(d, FONT_TEST_CELLS, BOX_HOLES);
    Restart();
    // The next read back fails, and stays armed while none is made.
    plat::FailD3DCall(plat::D3DCall::GetRenderTargetData, plat::D3DERR_INVALIDCALL);
    const int64_t hidden = scene.m_MessageWay.Gave(0);
    for (int f = 0; f < 60; ++f) {
      ++scene.m_vStageVars[1];
      CmdMessage(*hero, score, 0);
      DrawFrame();
    }
    EXPECT_GE(scene.m_MessageWay.Gave(0), hidden + 58) << "each score hid the one before";
    cSurfaceLock lock;
    EXPECT_FALSE(lock.Lock(scene.m_Messages.back().m_lpSurface)) << "a texture was read back";
    plat::ResetD3DHooks();
  }
}

}  // namespace
