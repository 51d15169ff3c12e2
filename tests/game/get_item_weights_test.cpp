// What a frame's get-items weigh of what their commands do as they run: the
// surface a message window makes or fills again, the characters a look-up
// by id walks past (a status operation on the target, "tg." in code), the
// block characters a warp's test of its place looks at. A frame gives the
// lists of one shape while their work is below its share, with none, 200 or
// 1,000 characters on the stage, and the next one waits for the next frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "command_test_env.h"
#include "display_objects_env.h"
#include "game/block_charas.h"
#include "game/display_commands.h"
#include "game/get_item_work.h"
#include "game/item_commands.h"
#include "game/message_budget.h"
#include "game/other_commands.h"
#include "records/command_vocab.h"
#include "records/common_palette.h"
#include "records/database.h"
#include "records/move.h"

namespace {

using cmdtest::Item;

// Stage variable 0 + 1: each list counts itself.
cEdCommand CountsItself() {
  return Item(ITEMCMDTYPE_STATUS_OP, {VALUEKIND_VARIABLE, VARKIND_STAGE, 0, 0, 0, CALCOP_ADD, OPERAND_CONST, 1});
}

cEdCommand TargetHpPlusZero() {
  return Item(ITEMCMDTYPE_STATUS_OP, {VALUEKIND_STATUS, 0, 0, SUBJECT_TARGET, STATUS_HP, CALCOP_ADD, OPERAND_CONST, 0});
}

cEdCommand TargetCode() {
  cEdCommand code = Item(ITEMCMDTYPE_RUN_CODE);
  code.m_strText = "tg.hp = tg.hp + 0";
  return code;
}

// A warp to where the hero stands: its place is tested all the same.
cEdCommand WarpInPlace() {
  cEdCommand warp = Item(ITEMCMDTYPE_WARP);
  auto move = std::make_shared<cEdMove>();
  move->m_nSpec = 2;  // to a point, relative to where it stands
  warp.m_spMove = move;
  return warp;
}

// 100 'W' and 100 line breaks, until the stage ends; with bId window ID 1,
// which the next such command takes again in place.
cEdCommand TallWindow(int bId) {
  cEdCommand message = Item(ITEMCMDTYPE_MESSAGE);
  message.m_vParams[6] = MESSAGEDISPLAY_STAGE;
  message.m_vParams[12] = bId;
  message.m_vParams[13] = bId;
  message.m_strText = std::string(100, 'W') + std::string(100, '\n');
  return message;
}

// Animation 1 and effect 1 of the database hold `frames` frames, and
// animation sets 1 and 2 ten animations of a tenth of them each.
void LongAnimeRecords(int frames) {
  cEdAnimeFrame frame;
  Database.m_vAnime.resize(2);
  Database.m_vEffect.resize(2);
  Database.m_vAnime[1].m_vFrame.assign(static_cast<size_t>(frames), frame);
  Database.m_vEffect[1].m_vFrame.assign(static_cast<size_t>(frames), cEdEffectFrame());
  Database.m_vAnimeSet.resize(3);
  for (int set = 1; set <= 2; ++set) {
    cEdAnime anime;
    anime.m_vFrame.assign(static_cast<size_t>(frames / 10), frame);
    Database.m_vAnimeSet[set].m_vSetAnime.assign(10, anime);
  }
  BuildDatabaseRunTables();
}

cCommandList LongAnimation() {
  LongAnimeRecords(10'000);
  return {CountsItself(), Item(ITEMCMDTYPE_PLAY_ANIME, {1})};
}

cCommandList LongEffect() {
  LongAnimeRecords(10'000);
  return {CountsItself(), Item(ITEMCMDTYPE_PLAY_EFFECT, {1})};
}

// Sets 1 and 2 in turn: each list builds both.
cCommandList LongAnimeSets() {
  LongAnimeRecords(10'000);
  return {CountsItself(), Item(ITEMCMDTYPE_CHANGE_BASIC_ANIMESET, {1}), Item(ITEMCMDTYPE_CHANGE_BASIC_ANIMESET, {2})};
}

// The lists a frame gives when each weighs `ns` beside its status operation.
constexpr int ListsOfWork(int64_t ns) {
  const int64_t list = kGetItemListNs + kPlainCommandNs + ns;
  return static_cast<int>((GETITEM_FRAME_WORK + list - 1) / list);
}

// The cells of TallWindow's text in cells of 16 x 16 (1,602 x 1,618), and
// what its command weighs: its 200 bytes, its surface filled, and made
// unless it keeps one.
constexpr int64_t kTallWindowCells = int64_t{1602} * 1618;
constexpr int64_t TallWindowWork(bool bMade) {
  return kMessageNs + kMessageByteNs * 200 + (bMade ? kTallWindowCells * kMessageMadeDotPs / 1000 : 0) +
         kTallWindowCells * kMessageFilledDotPs / 1000;
}

// Window ID 1 shown before the frame: each list's window fills its surface
// again.
cCommandList TallWindowShown() {
  CmdMessage(Player[0], TallWindow(1), 0);
  return {CountsItself(), TallWindow(1)};
}

// A window shown before the frame that fills the stage's budget alone:
// each list's window, the same, is stood for by it, no surface made.
cCommandList TallWindowStoodFor() {
  MessageBudgetBytes = kTallWindowCells * kMessageDotBytes;
  CmdMessage(Player[0], TallWindow(0), 0);
  return {CountsItself(), TallWindow(0)};
}

// A shape of list, with the characters on the stage, and the lists of it a
// frame gives.
struct WEIGHTCASE {
  const char* name;
  cCommandList (*list)();
  int charas, blocks;
  int atLeast, atMost;
};

class GetItemWeights : public DisplayObjects, public ::testing::WithParamInterface<WEIGHTCASE> {
 protected:
  void SetUp() override {
    DisplayObjects::SetUp();
    ASSERT_TRUE(Start(16));
    MakeMessageFont(16);  // cells of 16 x 16
    MessageBudgetBytes = INT64_MAX / 4;  // every window made: the share is what is tested
    cmdtest::BuildRoom();
    hero = &world.AddHero(testsupport::CharaDef().PlayerOperated().Hp(10), {5, 5});
  }
  void TearDown() override {
    MessageBudgetBytes = STAGE_MESSAGE_BYTES;
    CommonPalette = cEdCommonPalette();
    DisplayObjects::TearDown();
  }

  // `n` characters (block characters with bBlocks) standing together away
  // from the hero, last in the list the one it targets (itself with none).
  void AddCharas(int n, int bBlocks) {
    testsupport::CharaDef def = testsupport::CharaDef().Hp(10);
    if (bBlocks) def.BlockChara();
    int target = hero->m_nId;
    for (int i = 0; i < n; ++i) target = world.AddChara(def, {30, 10}).m_nId;
    cmdtest::Settle(world);
    hero->m_nTargetId = target;
  }

  // The lists of item 1 one frame gives, asked for until one waits (as in a
  // logic step of play, the block characters kept); the one that waited is
  // given at the start of the next frame.
  int GivenInFrame(const cCommandList& list) {
    CommonPalette.m_vPaletteItem.resize(2);
    CommonPalette.m_vPaletteItem[1].m_vCommands = list;
    cSceneStageData& scene = world.Scene();
    scene.m_nFrameCount = 1;
    const cEdCommand get = Item(ITEMCMDTYPE_GET_ITEM, {0, 1});
    {
      const cBlockCharas::cKeep keep;
      while (scene.m_GetItemWaits.Empty()) CmdGetItem(*hero, get);
    }
    const int given = scene.m_vStageVars[0];
    const int64_t work = scene.m_GetItemWaits.FrameWork();
    EXPECT_GE(work, GETITEM_FRAME_WORK) << "the share was reached";
    EXPECT_LT(work, GETITEM_FRAME_WORK + 2 * work / given) << "and passed by one list at most";
    scene.m_nFrameCount = 2;
    RunWaitingGetItems();
    EXPECT_EQ(scene.m_vStageVars[0], given + 1) << "the one that waited, in the next frame";
    return given;
  }

  cHero* hero = nullptr;
};

// The lists of each shape a frame gives, with what their commands do as
// they run in the frame's work (cells of 16 x 16: the window of 100 'W' and
// 100 line breaks is 1,602 x 1,618 dots). Weighed as constants, every shape
// gave the same whatever the characters made it cost (a fresh window 160
// lists, a look-up 250,000, code with two 43,957, a warp 142,858).
TEST_P(GetItemWeights, AFramesShareCountsWhatItsCommandsDoAsTheyRun) {
  const WEIGHTCASE& c = GetParam();
  SCOPED_TRACE(c.name);
  AddCharas(c.charas, c.blocks);
  const int given = GivenInFrame(c.list());
  EXPECT_GE(given, c.atLeast);
  EXPECT_LE(given, c.atMost);
}

const WEIGHTCASE kWeightCases[] = {
    // A window made weighs its surface's first touch; one that keeps its
    // surface, only the fill; one stood for, as made, so that play past the
    // budget gives its lists in the frames play within it gives them.
    {"a fresh window each", [] { return cCommandList{CountsItself(), TallWindow(0)}; }, 0, 0,
     ListsOfWork(TallWindowWork(true)), ListsOfWork(TallWindowWork(true))},
    {"one window filled again in place", TallWindowShown, 0, 0, ListsOfWork(TallWindowWork(false)),
     ListsOfWork(TallWindowWork(false))},
    {"a window stood for past the budget", TallWindowStoodFor, 0, 0, ListsOfWork(TallWindowWork(true)),
     ListsOfWork(TallWindowWork(true))},
    {"the target's HP, the hero itself", [] { return cCommandList{CountsItself(), TargetHpPlusZero()}; }, 0, 0,
     200'000, 245'000},
    {"the target's HP, the last of 200", [] { return cCommandList{CountsItself(), TargetHpPlusZero()}; }, 200, 0,
     18'000, 28'000},
    {"the target's HP, the last of 1,000", [] { return cCommandList{CountsItself(), TargetHpPlusZero()}; }, 1000, 0,
     4'000, 6'000},
    {"tg. twice in code, the last of 1,000", [] { return cCommandList{CountsItself(), TargetCode()}; }, 1000, 0, 2'000,
     3'000},
    {"a warp, no block character", [] { return cCommandList{CountsItself(), WarpInPlace()}; }, 0, 0, 130'000,
     145'000},
    {"a warp, 1,000 block characters", [] { return cCommandList{CountsItself(), WarpInPlace()}; }, 1000, 1, 6'500,
     8'500},
    // The steps of each start are copied, or built, and weighed as they are.
    {"an animation of 10,000 frames", LongAnimation, 0, 0, ListsOfWork(kStartingCommandNs + kAnimeStepNs * 10'001),
     ListsOfWork(kStartingCommandNs + kAnimeStepNs * 10'001)},
    {"an effect of 10,000 frames", LongEffect, 0, 0, ListsOfWork(kStartingCommandNs + kAnimeStepNs * 10'001),
     ListsOfWork(kStartingCommandNs + kAnimeStepNs * 10'001)},
    {"animation sets of 10 x 1,000 frames in turn", LongAnimeSets, 0, 0,
     ListsOfWork(2 * (kPlainCommandNs + kAnimeSetStepNs * 10 * 1'001)),
     ListsOfWork(2 * (kPlainCommandNs + kAnimeSetStepNs * 10 * 1'001))},
};

INSTANTIATE_TEST_SUITE_P(Shapes, GetItemWeights, ::testing::ValuesIn(kWeightCases));

class MusicWeights : public GetItemWeights {};

// A music start reads whole the MIDI file it opens, and of an OGG file its
// headers alone: a frame gives as many [status, music] lists as the bytes
// leave room for (Bgm.dat's entries in the world's folder; the music
// itself is only asked for here).
TEST_F(MusicWeights, AStartWeighsTheMidiFileItReadsWholeAndNoOggFile) {
  const int64_t megabyte = 1'000'000;
  std::filesystem::create_directories("bgm");
  for (const char* name : {"bgm/long.mid", "bgm/long.ogg"}) std::ofstream(name) << std::string(megabyte, 'x');
  Database.m_vBgm.resize(4);
  Database.m_vBgm[1].m_strFile = "bgm\\long.mid";
  Database.m_vBgm[2].m_strFile = "bgm\\long.ogg";
  Database.m_vBgm[3].m_strFile = "bgm\\gone.mid";
  struct Case {
    int number;
    int64_t bytes;
  };
  for (const Case& c : {Case{1, megabyte}, Case{2, 0}, Case{3, 0}, Case{0, 0}}) {
    SCOPED_TRACE(c.number);
    const int64_t work = kGetItemListNs + kPlainCommandNs + kMusicNs + kMusicByteNs * c.bytes;
    const int given = GivenInFrame({CountsItself(), Item(ITEMCMDTYPE_PLAY_BGM, {c.number, 1})});
    EXPECT_NEAR(given, GETITEM_FRAME_WORK / work, 1);
    world.Scene().m_vStageVars[0] = 0;
  }
}

}  // namespace
