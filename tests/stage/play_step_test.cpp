// The play frame on harness stages: the calls of its logic steps in their
// order, lifetimes, objects erased during a pass, the ways a frame ends
// (each death, clears, the close request, the button lock), time limit and
// play time, and what a dead hero's frames still move. The contact, attack
// and pick-up rules are the stage's own, played by placed objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/timers.h"
#include "game/characters.h"
#include "game/gone_objects.h"
#include "game/other_commands.h"
#include "media/input.h"
#include "platform/input.h"
#include "platform/virtual_keys.h"
#include "records/command_types.h"
#include "records/command_vocab.h"
#include "records/common_palette.h"
#include "records/map_cell.h"
#include "records/stage.h"
#include "records/system.h"
#include "stage/scene_stage.h"
#include "support/builders.h"
#include "support/recording_renderer.h"
#include "support/flow_builders.h"
#include "support/game_world.h"
#include "support/get_item_share.h"

using namespace testsupport;

namespace {

// An item command that plays project sound `n` wherever the hero stands.
cEdCommand ItemSoundOf(int n) {
  cEdCommand sound;
  sound.m_bItemCommand = 1;
  sound.m_nType = ITEMCMDTYPE_PLAY_SE;
  sound.m_bSeOnScreenOnly = 0;
  sound.m_vParams = {n};
  return sound;
}

// A list that plays sound `n` after code that makes it dear: a frame's
// share is some hundreds of it.
cCommandList DearSoundList(int n) { return {ItemSoundOf(n), DearCode(1000)}; }

class PlayStep : public ::testing::Test {
 protected:
  void SetUp() override { EveryNth(0, 60); }
  void TearDown() override { EveryNth(0, 60); }

  // The map, the view on its first cell, play with no time limit.
  void Build(const std::vector<std::string>& rows, int speed = 1) {
    Stage.SetSpeedLevel(speed);
    MapBuilder(rows).BuildForPlay(scene);
  }
  cHero& AddHero(Cell at, const cEdFlow* flow = nullptr) {
    CharaDef def;
    def.PlayerOperated();
    if (flow) def.Flow(*flow);
    return world.AddHero(def, at);
  }
  // One frame; the calls it made as "step:call" (the ALWAYS triggers as
  // "T<id>"; the rules by the triggers they fire: "Block<id>" for a touched
  // block character, "Body<id>" for a body contact, "Item<id>" for a touched
  // item; the deaths), then "Draw" when the frame drew.
  std::vector<std::string> Frame() {
    world.events.Clear();
    renderer.Take();
    scene.Play();
    std::vector<std::string> calls;
    static const std::vector<std::pair<std::string, std::string>> rules = {
        {"0 ", "T"}, {std::to_string(FLOWTRIGGER_HIT_BLOCK_CHARA) + " ", "Block"},
        {std::to_string(FLOWTRIGGER_HIT_CHARA) + " ", "Body"}, {std::to_string(FLOWTRIGGER_HIT_ITEM) + " ", "Item"}};
    for (const GameEvent& e : world.events.All()) {
      std::string call;
      if (e.kind == EventKind::Trigger)
        for (const auto& [prefix, name] : rules)
          if (e.text.rfind(prefix, 0) == 0) call = name + e.text.substr(prefix.size());
      if (e.kind == EventKind::Log &&
          (e.text.rfind("Dead", 0) == 0 ||
           e.text.rfind("Player[P1]", 0) == 0))
        call = e.text;
      // The clear is heard: its sound 14.
      if (e.kind == EventKind::Sound && e.text == "14") call = "OnStageClear";
      if (!call.empty()) calls.push_back(std::to_string(e.step) + ":" + call);
    }
    if (!renderer.Take().empty()) calls.push_back("Draw");
    return calls;
  }
  std::vector<std::string> Sounds() { return world.events.Texts(EventKind::Sound); }
  // A fresh stage in play on a floor, whose common palette's item 1 plays
  // project sound 5 (slot 21), after code that makes it dear (a frame's
  // share is some hundreds of it); or, counting, adds 1 to stage variable 0
  // and plays the sound (an editor's list, tens of thousands a frame). The
  // sound command.
  enum ITEM1 { ITEM1_DEAR, ITEM1_COUNTING };
  cEdCommand FreshStageWithSoundingItem(ITEM1 kind = ITEM1_DEAR) {
    CharaList.clear();
    ItemList.clear();
    for (auto& group : scene.m_CharaGroups) group.clear();
    scene.m_nPhase = STAGESTATE_PLAY;
    scene.m_nFrameCount = 0;
    scene.m_nCommandResult = STAGERESULT_NONE;
    scene.m_nPlayFrames = scene.m_nPlayTime = 0;
    scene.m_vStageVars.resize(STAGE_VAR_COUNT, 0);
    scene.m_vStageVars.Fill(0);
    Build({"..........", "..........", "##########"});
    const cEdCommand sound = ItemSoundOf(5);
    CommonPalette.m_vPaletteItem.resize(2);
    if (kind == ITEM1_DEAR) {
      CommonPalette.m_vPaletteItem[1].m_vCommands = DearSoundList(5);
    } else {
      cEdCommand count;
      count.m_bItemCommand = 1;
      count.m_nType = ITEMCMDTYPE_STATUS_OP;
      count.m_vParams.assign(static_cast<size_t>(CommandParamCount(1, ITEMCMDTYPE_STATUS_OP)), 0);
      const int32_t params[] = {VALUEKIND_VARIABLE, VARKIND_STAGE, 0, 0, 0, CALCOP_ADD, OPERAND_CONST, 1};
      for (size_t i = 0; i < std::size(params); ++i) count.m_vParams[i] = params[i];
      CommonPalette.m_vPaletteItem[1].m_vCommands = {count, sound};
    }
    return sound;
  }
  // The hero's flow A gets item 1 `gets` times in a step, then makes
  // operation `op` on its flow B (ID 2), which gets item 2 five times in a
  // step; each then waits.
  void OperatesOnFive(int gets, int op);
  bool Drawn(const std::vector<std::string>& calls) {
    for (const std::string& c : calls)
      if (c == "Draw") return true;
    return false;
  }

  cSceneStage scene;
  GameWorld world{scene};
  RecordingRenderer renderer;
};

std::string T(const cCharaBase& c) { return "T" + std::to_string(c.m_nId); }

void PlayStep::OperatesOnFive(int gets, int op) {
  FlowDef a;
  a.Command(LoopDef(gets, 1))
      .Command(CommandDef(ACTCMDTYPE_GET_ITEM).Param(0, 0).Param(1, 1).NoWait())
      .Command(CommandDef(ACTCMDTYPE_FLOW_OPERATION).Param(0, op).Param(1, FLOWOPTARGET_BY_ID).Param(2, 2).NoWait())
      .Command(CommandDef(ACTCMDTYPE_WAIT).UseTime(9999));
  FlowDef b;
  b.Id(2)
      .Command(LoopDef(5, 1))
      .Command(CommandDef(ACTCMDTYPE_GET_ITEM).Param(0, 0).Param(1, 2).NoWait())
      .Command(CommandDef(ACTCMDTYPE_WAIT).UseTime(9999));
  world.AddHero(CharaDef().PlayerOperated().Hp(10).Flow(a.Def()).Flow(b.Def()), {1, 1});
}

}  // namespace

TEST_F(PlayStep, EachLogicStepRunsItsPartsInTheirOrderAndTheFrameDrawsOnce) {
  Build({"..........", "..........", "##########"}, 2);
  cHero& hero = AddHero({1, 1});
  // A walker of another group on the hero (a body contact), an item under
  // it (a pick-up), a platform standing in the feet of both (solid contacts).
  cChara& walker = world.AddChara(CharaDef().Group(2), {1, 1});
  cChara& block = world.AddChara(CharaDef().BlockChara().Fly(FLYMODE_THROUGH), {1, 2});
  block.m_rcHit.dTop = hero.m_rcHit.dBottom - 2;
  block.ClampY(2);
  cItem item;
  item.Init(scene.m_nItemSerial++, cEdItem(), 0);
  item.m_Def.m_nPickupMode = PICKUPMODE_ALWAYS;
  item.PlaceAtCell(1, 1);
  ItemList.push_back(item);
  const std::string h = std::to_string(hero.m_nId), w = std::to_string(walker.m_nId);
  const std::vector<std::string> first = {T(block), T(hero), "Block" + h, T(walker), "Block" + w,
                                          "Body" + h, "Body" + w, "Item" + h};
  std::vector<std::string> expected;
  for (const std::string& call : first) expected.push_back("1:" + call);
  // Riding from then on, the hero fires the contact trigger every step.
  for (const std::string& call : first) expected.push_back("2:" + call);
  expected.push_back("Draw");
  EXPECT_EQ(Frame(), expected);
  EXPECT_EQ(scene.m_nStepCount, 2);
  EXPECT_EQ(scene.m_nFrameCount, 1);
  EXPECT_EQ(hero.m_bRiding, 1);
  EXPECT_EQ(hero.m_nCarrierId, block.m_nId);
}

TEST_F(PlayStep, LifetimesRunOutStepByStepWhileTheHeroLives) {
  Build({"..........", "..........", "##########"}, 2);
  cHero& hero = AddHero({1, 1});
  world.AddChara(CharaDef(), {4, 1}).m_nLife = 1;  // two steps: gone in the second
  world.AddChara(CharaDef(), {5, 1}).m_nLife = 3;
  cItem item;
  item.Init(1, cEdItem(), 0);
  item.m_nLife = 1;
  ItemList.push_back(item);
  Frame();
  ASSERT_EQ(CharaList.size(), 1u);
  EXPECT_EQ(CharaList.front().m_nLife, 1);
  EXPECT_TRUE(ItemList.empty());
  // A dead hero's steps stop the clocks of the others.
  hero.m_bDefeated = 1;
  Frame();
  Frame();
  ASSERT_EQ(CharaList.size(), 1u);
  EXPECT_EQ(CharaList.front().m_nLife, 1);
}

TEST_F(PlayStep, ACharacterErasedMidPassByAnothersCommandIsSkippedAndLeavesAtTheEnd) {
  Build({"..........", "..........", "##########"});
  AddHero({1, 1});
  // The first character vanishes its target, the second; the defeat check
  // it asks for takes the vanished out of play at once.
  const cEdFlow vanishTarget = FlowDef().Command(CommandDef(ACTCMDTYPE_STATUS_OP2).Param(0, 1).Param(1, 0));
  cChara& first = world.AddChara(CharaDef().Flow(vanishTarget), {4, 1});
  cChara& second = world.AddChara(CharaDef(), {5, 1});
  cChara& third = world.AddChara(CharaDef(), {6, 1});
  first.SetTarget(second);
  const int secondId = second.m_nId;
  const std::vector<std::string> calls = Frame();
  std::vector<std::string> triggers;
  for (const std::string& c : calls)
    if (c.rfind("1:T", 0) == 0) triggers.push_back(c.substr(2));
  EXPECT_EQ(triggers, (std::vector<std::string>{"T" + std::to_string(Player[0].m_nId), T(first), T(third)}));
  EXPECT_EQ(FindCharaById(secondId), nullptr);
  EXPECT_EQ(CharaList.size(), 2u);
  for (const cChara& c : CharaList) EXPECT_NE(c.m_nId, secondId);
  EXPECT_EQ(first.m_nTargetId, OBJECT_NONE) << "nobody names the erased one";
}

// A still block character (it passes through the map) at world dots (x, y).
static cChara& AddStillSolid(GameWorld& world, double x, double y) {
  cChara& c = world.AddChara(CharaDef().BlockChara().Fly(FLYMODE_THROUGH), {0, 0});
  c.m_rcHit.dLeft = x;
  c.m_rcHit.dTop = y;
  c.ClampX(2);
  c.ClampY(2);
  return c;
}

TEST_F(PlayStep, EachDeathHasItsTextAndEndsTheFrameUndrawn) {
  // Row 1 is the hero's; a deadly wall right of it (column 3), solid walls
  // at columns 7 and 9 and a deadly floor under column 6; the view on the
  // map's top-left.
  struct Case {
    const char* text;
    std::function<void(cSceneStage&, cHero&)> arrange;
    const char* lrudLine;  // written before the death, or null
  } cases[] = {
      {"Dead 1", [](cSceneStage&, cHero& h) { h.m_rcHit.dLeft = CellDot(3) - h.m_nHitWidth + 4; }, nullptr},
      {"Dead 2", [](cSceneStage&, cHero& h) { h.m_rcHit.dTop = CellDot(39) + 8; h.m_dVy = 40; }, nullptr},
      {"Dead 3",
       [](cSceneStage& s, cHero& h) {
         // Far below the view, which scrolls by itself.
         s.m_ScrollY.m_bAutoScroll = 1;
         h.m_rcHit.dTop = CellDot(30);
       },
       nullptr},
      {"Dead 4",
       [](cSceneStage&, cHero& h) {
         h.m_rcHit.dLeft = CellDot(6) + 8;
         h.m_dVy = 3;  // falls into the deadly floor
       },
       nullptr},
      // Rising into the ceiling row 20 near the bottom of a view that
      // scrolls by itself: the ceiling pushes it down out of the view.
      {"Dead 5",
       [](cSceneStage& s, cHero& h) {
         s.m_ScrollY.m_bAutoScroll = 1;
         h.m_rcHit.dTop = CellDot(20) + 2;
         h.m_dVy = -1;
         s.m_ScrollY.m_dPos = CellDot(20) + 2 + h.m_nHitHeight - 1 - 470;
       },
       nullptr},
      // Wholly inside a block character: every corner probe in it.
      {"Dead 6", [this](cSceneStage&, cHero& h) { AddStillSolid(world, h.m_rcHit.dLeft - 8, h.m_rcHit.dTop - 8); }, nullptr},
      // A block character pushes it into the deadly wall or floor: the re-checks kill.
      {"Dead 7",
       [this](cSceneStage&, cHero& h) {
         h.m_rcHit.dLeft = CellDot(3) - h.m_nHitWidth - 1;
         AddStillSolid(world, h.m_rcHit.dLeft + 4 - 31, h.m_rcHit.dTop - 4);
       },
       nullptr},
      {"Dead 8",
       [this](cSceneStage&, cHero& h) {
         h.m_rcHit.dLeft = CellDot(6) + 8;
         // Coming down onto its head.
         cChara& ceiling = AddStillSolid(world, h.m_rcHit.dLeft - 8, h.m_rcHit.dTop + 1 - 31);
         ceiling.m_dInertiaY = 2;
         ceiling.m_dStopDecel = 0;
       },
       nullptr},
      // Pushed into the solid wall of column 7, which pushes it back.
      {"Dead 9",
       [this](cSceneStage&, cHero& h) {
         h.m_rcHit.dLeft = CellDot(7) - h.m_nHitWidth - 1;
         AddStillSolid(world, h.m_rcHit.dLeft + 4 - 31, h.m_rcHit.dTop - 4);
       },
       "Player[P1].LRUD = 1,1,0,0"},
      // Wider than the gap between the walls of columns 7 and 9: blocked on
      // both sides before the contacts run.
      {"Dead SP",
       [](cSceneStage&, cHero& h) {
         h.m_nHitWidth = 40;
         h.m_rcHit.dLeft = CellDot(8) - 4;
       },
       "Player[P1].LRUD = 1,1,0,1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CharaList.clear();
    for (auto& group : scene.m_CharaGroups) group.clear();
    std::vector<std::string> rows = {"..........", "...X...#.#", "######X###"};
    rows.resize(40, "..........");
    rows[20] = "##########";
    Build(rows);
    cHero& hero = AddHero({1, 1});
    c.arrange(scene, hero);
    hero.ClampX(2);
    hero.ClampY(2);
    const DRECT start = hero.m_rcHit;
    const std::vector<std::string> calls = Frame();
    std::vector<std::string> deaths;
    for (const std::string& call : calls)
      if (call.find(":Dead") != std::string::npos || call.find(":Player") != std::string::npos)
        deaths.push_back(call.substr(call.find(':') + 1));
    std::vector<std::string> expected;
    if (c.lrudLine) expected.push_back(c.lrudLine);
    expected.push_back(c.text);
    EXPECT_EQ(deaths, expected);
    EXPECT_FALSE(Drawn(calls));
    EXPECT_EQ(hero.m_bDefeated, 1);
    ASSERT_FALSE(Sounds().empty());
    EXPECT_EQ(Sounds().front(), "8");
    if (c.lrudLine) {
      EXPECT_EQ(hero.m_rcHit.dLeft, start.dLeft) << "the box of the step's start";
      bool contacts = false;
      for (const std::string& call : calls) contacts = contacts || call.find(":Block") != std::string::npos;
      EXPECT_EQ(contacts, std::string(c.text) == "Dead 9") << "a squeeze before the contacts ends the step there";
    }
  }
}

TEST_F(PlayStep, ClearsEndTheFrameUndrawnIntoTheClearState) {
  enum { COMMAND, BLOCK_ITEM, DEATH_FLOW, ATTACK, PICKUP, CRUSHED };
  struct Case {
    const char* what;
    int source;
  } cases[] = {
      {"a command", COMMAND},
      {"the item of the block stood on", BLOCK_ITEM},
      {"the dying hero's death flow", DEATH_FLOW},
      {"an attack that defeats a character whose drop item clears", ATTACK},
      {"a pick-up", PICKUP},
      {"a crushed character's drop item", CRUSHED},
  };
  cEdItem clearing;
  clearing.m_nGraphic = 1;
  cEdCommand command;
  command.m_bItemCommand = 1;
  command.m_nType = ITEMCMDTYPE_STAGE_CLEAR;
  command.m_vParams.assign(static_cast<size_t>(std::max(CommandParamCount(1, ITEMCMDTYPE_STAGE_CLEAR), 1)), 0);
  clearing.m_vCommands.push_back(command);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CharaList.clear();
    ItemList.clear();
    for (auto& group : scene.m_CharaGroups) group.clear();
    Build({"..........", "...#......", "##########"});
    const cEdFlow clear = FlowDef(c.source == DEATH_FLOW ? FLOWTRIGGER_DEATH : FLOWTRIGGER_ALWAYS)
                              .Command(CommandDef(ACTCMDTYPE_STAGE_CLEAR));
    cHero& hero = AddHero({1, 1}, c.source == COMMAND || c.source == DEATH_FLOW ? &clear : nullptr);
    cItem drop;
    drop.Init(scene.m_nItemSerial++, clearing, 1);
    if (c.source == DEATH_FLOW) AddStillSolid(world, hero.m_rcHit.dLeft - 8, hero.m_rcHit.dTop - 8);  // crushed
    if (c.source == ATTACK) {
      hero.m_Def.m_nPower = 5;
      world.AddChara(CharaDef().Group(2).Hp(1), {1, 1}, 0, &drop);
    }
    if (c.source == PICKUP) {
      cItem item;
      item.Init(scene.m_nItemSerial++, clearing, 0);
      item.PlaceAtCell(1, 1);
      ItemList.push_back(item);
    }
    if (c.source == CRUSHED) {
      // A character inside a wall is crushed.
      cChara& crushed = world.AddChara(CharaDef().Fly(FLYMODE_DEADLY_BLOCKS), {3, 1}, 0, &drop);
      crushed.ClampX(2);
    }
    if (c.source == BLOCK_ITEM) {
      Stage.m_vPaletteItem.push_back(clearing);
      MAPCELL& floor = MapCell[static_cast<size_t>((1 + kMapBorder) + ((2 + kMapBorder) << scene.m_ScrollX.m_nShift))];
      floor.Block.m_nItemKind = 2;
      floor.Block.m_nItemIndex = static_cast<int16_t>(Stage.m_vPaletteItem.Size() - 1);
    }
    const std::vector<std::string> calls = Frame();
    EXPECT_FALSE(Drawn(calls));
    std::vector<std::string> clears;
    for (const std::string& call : calls)
      if (call.find("OnStageClear") != std::string::npos) clears.push_back(call);
    EXPECT_EQ(clears, std::vector<std::string>{"1:OnStageClear"}) << "once, whichever rule cleared";
    EXPECT_EQ(scene.m_nPhase, STAGESTATE_CLEAR);
  }
}

// Get-items that a frame's share left waiting run at the start of the next
// frame, before anything of it steps; a clear among them ends the stage
// undrawn into the clear state once all that waits is given: frames before
// that give only what waits.
TEST_F(PlayStep, GetItemsLeftWaitingRunFirstInTheNextFrameAndTheirClearEndsIt) {
  enum { SOUNDS, CLEARS, CLEARS_BEFORE_MORE };
  for (int c : {SOUNDS, CLEARS, CLEARS_BEFORE_MORE}) {
    SCOPED_TRACE(c);
    CharaList.clear();
    for (auto& group : scene.m_CharaGroups) group.clear();
    scene.m_nPhase = STAGESTATE_PLAY;
    scene.m_nFrameCount = 0;
    scene.m_nCommandResult = STAGERESULT_NONE;
    Build({"..........", "..........", "##########"});
    // The hero's flow plays project sound 7 when it steps.
    FlowDef heroFlow;
    heroFlow.Command(CommandDef(ACTCMDTYPE_PLAY_SE).Param(0, 7).NoWait()).Command(CommandDef(ACTCMDTYPE_WAIT).UseTime(9999));
    cHero& hero = AddHero({1, 1}, &heroFlow.Def());
    // Item 1 plays project sound 5; item 2 clears the stage.
    CommonPalette.m_vPaletteItem.resize(3);
    CommonPalette.m_vPaletteItem[1].m_vCommands = DearSoundList(5);
    const int share = ListsInFrameShare(DearSoundList(5));
    cEdCommand clear;
    clear.m_bItemCommand = 1;
    clear.m_nType = ITEMCMDTYPE_STAGE_CLEAR;
    clear.m_vParams.assign(static_cast<size_t>(CommandParamCount(1, ITEMCMDTYPE_STAGE_CLEAR)), 0);
    CommonPalette.m_vPaletteItem[2].m_vCommands = {clear};
    cEdCommand get;
    get.m_bItemCommand = 1;
    get.m_nType = ITEMCMDTYPE_GET_ITEM;
    get.m_vParams = {0, 1};
    for (int i = 0; i < share; ++i) CmdGetItem(hero, get);
    get.m_vParams = {0, c == SOUNDS ? 1 : 2};
    CmdGetItem(hero, get);
    const int after = c == CLEARS_BEFORE_MORE ? share + 5 : 0;
    get.m_vParams = {0, 1};
    for (int i = 0; i < after; ++i) CmdGetItem(hero, get);
    ASSERT_EQ(scene.m_GetItemWaits.Size(), 1 + after);
    std::vector<std::string> calls = Frame();
    int given = static_cast<int>(world.events.Texts(EventKind::Sound).size());
    if (c == CLEARS_BEFORE_MORE) {
      EXPECT_TRUE(calls.empty()) << "nothing steps, nothing draws";
      EXPECT_EQ(scene.m_nPhase, STAGESTATE_PLAY);
      EXPECT_FALSE(scene.m_GetItemWaits.Empty());
      calls = Frame();
      given += static_cast<int>(world.events.Texts(EventKind::Sound).size()) - 1;  // less the clear's
      EXPECT_EQ(given, after) << "all given first";
    }
    EXPECT_TRUE(scene.m_GetItemWaits.Empty());
    if (c != SOUNDS) {
      EXPECT_EQ(calls, std::vector<std::string>{"1:OnStageClear"});
      EXPECT_EQ(scene.m_nPhase, STAGESTATE_CLEAR);
      continue;
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"1:" + T(hero), "Draw"}));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"21", "23"})) << "the waiting item's before the hero's flow's";
  }
}

// A flow whose get-items wait past a frame's share is held at the first
// that waits: what it runs after them (a clear, a defeat, any command)
// comes only once all are given, and an item touched meanwhile waits
// behind all that its step would have given first.
TEST_F(PlayStep, AFlowWhoseGetItemsWaitRunsOnOnlyOnceTheyAreGiven) {
  enum AFTER { CLEAR, DEFEAT, SOUND, TOUCHED };
  struct Case {
    const char* what;
    AFTER after;
    int gets;
  } cases[] = {
      {"1,300 then a clear", CLEAR, 1300},
      {"1,300 then the hero's HP to 0", DEFEAT, 1300},
      {"three shares and a half then a sound", SOUND,
       ListsInFrameShare(DearSoundList(5)) * 7 / 2},
      {"an item touched while they wait", TOUCHED, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Item 1 plays project sound 5; the touched item sound 6.
    cEdCommand sound = FreshStageWithSoundingItem();
    FlowDef flow;
    flow.Command(LoopDef(c.gets, 1)).Command(CommandDef(ACTCMDTYPE_GET_ITEM).Param(0, 0).Param(1, 1).NoWait());
    if (c.after == CLEAR) flow.Command(CommandDef(ACTCMDTYPE_STAGE_CLEAR).NoWait());
    if (c.after == DEFEAT)
      flow.Command(CommandDef(ACTCMDTYPE_STATUS_OP)
                       .Param(0, VALUEKIND_STATUS).Param(3, SUBJECT_SELF).Param(4, STATUS_HP)
                       .Param(5, CALCOP_SET).Param(6, OPERAND_CONST).Param(7, 0).NoWait());
    if (c.after == SOUND) flow.Command(CommandDef(ACTCMDTYPE_PLAY_SE).Param(0, 7).NoWait());
    flow.Command(CommandDef(ACTCMDTYPE_WAIT).UseTime(9999));
    cHero& hero = AddHero({1, 1}, &flow.Def());
    if (c.after == TOUCHED) {
      cEdItem touched;
      touched.m_nGraphic = 1;
      sound.m_vParams = {6};
      touched.m_vCommands = {sound};
      cItem item;
      item.Init(scene.m_nItemSerial++, touched, 0);
      item.PlaceAtCell(1, 1);
      ItemList.push_back(item);
    }
    std::vector<std::string> sounds;  // the items' and the flow's, in order
    int frames = 0;
    int hpAfterFirst = 0;
    for (; frames < 10 && scene.m_nPhase == STAGESTATE_PLAY && hero.m_nHp > 0; ++frames) {
      Frame();
      if (frames == 0) hpAfterFirst = hero.m_nHp;
      for (const std::string& s : world.events.Texts(EventKind::Sound))
        if (s == "21" || s == "22" || s == "23" || s == "14") sounds.push_back(s);
    }
    const std::vector<std::string> given(static_cast<size_t>(c.gets), "21");
    switch (c.after) {
      case CLEAR:
        EXPECT_EQ(scene.m_nPhase, STAGESTATE_CLEAR);
        EXPECT_EQ(frames, 2);
        ASSERT_EQ(sounds.size(), given.size() + 1);
        EXPECT_EQ(std::vector<std::string>(sounds.begin(), sounds.end() - 1), given);
        EXPECT_EQ(sounds.back(), "14") << "the clear last";
        break;
      case DEFEAT:
        EXPECT_GT(hpAfterFirst, 0);
        EXPECT_LE(hero.m_nHp, 0);
        EXPECT_EQ(frames, 2);
        EXPECT_EQ(sounds, given);
        break;
      case SOUND: {
        EXPECT_EQ(scene.m_nPhase, STAGESTATE_PLAY);
        std::vector<std::string> all = given;
        all.push_back("23");
        EXPECT_EQ(sounds, all);
        break;
      }
      case TOUCHED: {
        ASSERT_EQ(sounds.size(), given.size() + 1);
        const auto touched = std::find(sounds.begin(), sounds.end(), "22");
        EXPECT_EQ(touched - sounds.begin(), c.gets) << "after all the flow's: they came in its step, before the touch";
        break;
      }
    }
    EXPECT_TRUE(scene.m_GetItemWaits.Empty());
  }
}

namespace {

// A hero flow that gets item 1 (project sound 5) `gets` times in one step,
// no-wait, then runs `after` and waits for good.
FlowDef GettingFlow(int gets, std::vector<CommandDef> after = {}) {
  FlowDef flow;
  flow.Command(LoopDef(gets, 1)).Command(CommandDef(ACTCMDTYPE_GET_ITEM).Param(0, 0).Param(1, 1).NoWait());
  for (const CommandDef& command : after) flow.Command(command);
  flow.Command(CommandDef(ACTCMDTYPE_WAIT).UseTime(9999));
  return flow;
}

CommandDef HpToZero(int subject) {
  return CommandDef(ACTCMDTYPE_STATUS_OP)
      .Param(0, VALUEKIND_STATUS).Param(3, subject).Param(4, STATUS_HP)
      .Param(5, CALCOP_SET).Param(6, OPERAND_CONST).Param(7, 0).NoWait();
}

}  // namespace

// Where the held flow and the rest of the stage meet, the order of play
// holds: a clear or defeat that another flow asks for in the step a flow's
// get-items waited in ends the stage only once all of them are given, the
// held flow's own that come after the first to wait included.
TEST_F(PlayStep, TheStagesEndWaitsUntilEveryGetItemOfItsFrameIsGiven) {
  struct Case {
    const char* what;
    bool byChara;   // the end comes from a character after the hero, else from the hero's later flow
    bool defeat;    // the hero's HP to 0, else a clear
  } cases[] = {
      {"the hero's later flow clears", false, false},
      {"the hero's later flow takes its HP", false, true},
      {"a character after it clears", true, false},
      {"a character after it takes the hero's HP", true, true},
  };
  const int gets = 1300;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshStageWithSoundingItem();
    std::vector<CommandDef> end;
    if (c.byChara) end.push_back(CommandDef(ACTCMDTYPE_SET_TARGET).Param(0, 0).NoWait());
    end.push_back(c.defeat ? HpToZero(c.byChara ? SUBJECT_TARGET : SUBJECT_SELF)
                           : CommandDef(ACTCMDTYPE_STAGE_CLEAR).NoWait());
    FlowDef ender;
    for (const CommandDef& command : end) ender.Command(command);
    ender.Command(CommandDef(ACTCMDTYPE_WAIT).UseTime(9999));
    CharaDef heroDef;
    heroDef.PlayerOperated().Flow(GettingFlow(gets).Def());
    if (!c.byChara) heroDef.Flow(ender.Def());
    cHero& hero = world.AddHero(heroDef, {1, 1});
    if (c.byChara) world.AddChara(CharaDef().Flow(ender.Def()), {6, 1});
    std::vector<std::string> sounds;  // the items', the clear's and the defeat's, in order
    for (int frame = 0; frame < 10 && scene.m_nPhase == STAGESTATE_PLAY && !hero.m_bDefeated; ++frame) {
      Frame();
      for (const std::string& s : Sounds())
        if (s == "21" || s == "14" || s == "8") sounds.push_back(s);
    }
    std::vector<std::string> expected(static_cast<size_t>(gets), "21");
    expected.push_back(c.defeat ? "8" : "14");
    EXPECT_EQ(sounds, expected);
    EXPECT_TRUE(scene.m_GetItemWaits.Empty());
    if (!c.defeat) {
      EXPECT_EQ(scene.m_nPhase, STAGESTATE_CLEAR);
    }
  }
}

// A flow operation on a flow held behind a get-item that waits takes effect
// once the held flow has run as far as its step would have: its step's
// get-items and sound come first, whole, then the operation. Flow A gets
// 1,300 items and plays sound 7 in one step; flow B, after it, operates on
// it once.
TEST_F(PlayStep, AnOperationOnAHeldFlowTakesEffectOnceItHasGoneOn) {
  struct Case {
    const char* what;
    int op;
    int runs;  // of A's step, whole
  } cases[] = {
      {"END: A starts again the next frame", FLOWOP_END, 2},
      {"START: A starts again at once", FLOWOP_START, 2},
      {"DELETE", FLOWOP_DELETE, 1},
      {"PAUSE", FLOWOP_PAUSE, 1},
      {"STOP FOREVER", FLOWOP_STOP_FOREVER, 1},
  };
  const int gets = 1300;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshStageWithSoundingItem();
    FlowDef a = GettingFlow(gets, {CommandDef(ACTCMDTYPE_PLAY_SE).Param(0, 7).NoWait()}).Id(1);
    FlowDef b;
    b.Command(CommandDef(ACTCMDTYPE_FLOW_OPERATION).Param(0, c.op).Param(1, FLOWOPTARGET_BY_ID).Param(2, 1).NoWait())
        .Command(CommandDef(ACTCMDTYPE_WAIT).UseTime(9999));
    world.AddHero(CharaDef().PlayerOperated().Flow(a.Def()).Flow(b.Def()), {1, 1});
    std::vector<std::string> sounds;
    for (int frame = 0; frame < 10; ++frame) {
      Frame();
      for (const std::string& s : Sounds())
        if (s == "21" || s == "23") sounds.push_back(s);
    }
    std::vector<std::string> expected;
    for (int run = 0; run < c.runs; ++run) {
      expected.insert(expected.end(), static_cast<size_t>(gets), "21");
      expected.push_back("23");
    }
    EXPECT_EQ(sounds, expected);
    EXPECT_TRUE(scene.m_GetItemWaits.Empty());
  }
}

// An operation that waits for a held flow keeps that flow held until it is
// made, though the frame's share runs out between the flow going on and the
// operation's turn: the flow's next run never comes before it. A (item 1)
// gets 1,300 items and plays sound 7, then ends; C (item 2) gets 2,500 and
// waits; B ends A once. Play gives A's run, C's, then A's second run (A
// starts again each frame).
TEST_F(PlayStep, AnOperationThatWaitsIsNotOvertakenByTheHeldFlowsNextRun) {
  FreshStageWithSoundingItem();
  cEdCommand other = CommonPalette.m_vPaletteItem[1].m_vCommands[0];
  other.m_vParams = {6};
  CommonPalette.m_vPaletteItem.resize(3);
  CommonPalette.m_vPaletteItem[2].m_vCommands = DearSoundList(6);
  FlowDef a;
  a.Id(1)
      .Command(LoopDef(1300, 1))
      .Command(CommandDef(ACTCMDTYPE_GET_ITEM).Param(0, 0).Param(1, 1).NoWait())
      .Command(CommandDef(ACTCMDTYPE_PLAY_SE).Param(0, 7).NoWait());
  FlowDef c;
  c.Command(LoopDef(2500, 1))
      .Command(CommandDef(ACTCMDTYPE_GET_ITEM).Param(0, 0).Param(1, 2).NoWait())
      .Command(CommandDef(ACTCMDTYPE_WAIT).UseTime(9999));
  FlowDef b;
  b.Command(CommandDef(ACTCMDTYPE_FLOW_OPERATION).Param(0, FLOWOP_END).Param(1, FLOWOPTARGET_BY_ID).Param(2, 1).NoWait())
      .Command(CommandDef(ACTCMDTYPE_WAIT).UseTime(9999));
  world.AddHero(CharaDef().PlayerOperated().Flow(a.Def()).Flow(c.Def()).Flow(b.Def()), {1, 1});
  std::vector<std::string> sounds;
  for (int frame = 0; frame < 10; ++frame) {
    Frame();
    for (const std::string& s : Sounds())
      if (s == "21" || s == "22" || s == "23") sounds.push_back(s);
  }
  std::vector<std::string> expected(1300, "21");
  expected.push_back("23");
  expected.insert(expected.end(), 2500, "22");
  expected.insert(expected.end(), 1300, "21");
  expected.push_back("23");
  // A starts again each frame after that.
  ASSERT_GE(sounds.size(), expected.size());
  sounds.resize(expected.size());
  EXPECT_EQ(sounds, expected) << Runs(sounds);
}

// Operations on a held flow that wait on the line are counted in the
// frame's work as the get-items are, and a frame runs them up to its share:
// the rest wait, in order, for the frames that follow, the flow held until
// the last is made, and what waits behind them comes after them. The
// flows are those of the last of 1,000 characters, each operation's turn
// looking it up past all the others: A gets item 1 until the share and
// plays sound 7; B pauses and resumes A in turn, some two and a half
// frames' shares of turns; C gets item 2 five times.
TEST_F(PlayStep, OperationsOnAHeldFlowTakeTheirTurnsUpToAFramesShareInOrder) {
  FreshStageWithSoundingItem();
  CommonPalette.m_vPaletteItem.resize(3);
  CommonPalette.m_vPaletteItem[2].m_vCommands = DearSoundList(6);
  AddHero({1, 1});
  for (int i = 0; i < 999; ++i) world.AddChara(CharaDef().Hp(10), {8, 1});
  const int64_t turnWork = kFlowOpTurnNs + kLookedUpCharaNs * 1001;
  const int ops = static_cast<int>(5 * GETITEM_FRAME_WORK / 2 / turnWork) / 2 * 2;
  const int gets = ListsInFrameShare(DearSoundList(5)) + 10;
  FlowDef a = GettingFlow(gets, {CommandDef(ACTCMDTYPE_PLAY_SE).Param(0, 7).NoWait()}).Id(1);
  const auto onA = [](int op) {
    return CommandDef(ACTCMDTYPE_FLOW_OPERATION).Param(0, op).Param(1, FLOWOPTARGET_BY_ID).Param(2, 1).NoWait();
  };
  FlowDef b;
  b.Command(LoopDef(ops / 2, 2))
      .Command(onA(FLOWOP_PAUSE))
      .Command(onA(FLOWOP_RESUME))
      .Command(CommandDef(ACTCMDTYPE_WAIT).UseTime(9999));
  FlowDef c;
  c.Command(LoopDef(5, 1))
      .Command(CommandDef(ACTCMDTYPE_GET_ITEM).Param(0, 0).Param(1, 2).NoWait())
      .Command(CommandDef(ACTCMDTYPE_WAIT).UseTime(9999));
  cChara& owner = world.AddChara(CharaDef().Hp(10).Flow(a.Def()).Flow(b.Def()).Flow(c.Def()), {8, 1});
  ASSERT_EQ(&CharaList.back(), &owner);
  const cFlowInstance& held = owner.m_vFlows[0];

  std::vector<std::string> sounds;  // the items' and A's, in order
  std::vector<int> waiting;         // operations still waiting after each frame
  int frameOfLastOp = -1, frameOfFirstC = -1;
  for (int frame = 0; frame < 8 && (frame < 2 || !scene.m_GetItemWaits.Empty()); ++frame) {
    Frame();
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_LT(scene.m_GetItemWaits.FrameWork(), GETITEM_FRAME_WORK + GetItemListWork(DearSoundList(5)))
        << "the last turn began below the share";
    waiting.push_back(held.m_nOpsWaiting);
    // Made in order from the first: a PAUSE, then a RESUME, and so on.
    EXPECT_EQ(held.m_bPaused, (ops - held.m_nOpsWaiting) % 2);
    if (frame > 0 && held.m_nOpsWaiting == 0 && frameOfLastOp < 0) frameOfLastOp = frame;
    for (const std::string& sound : Sounds()) {
      if (sound == "22" && frameOfFirstC < 0) frameOfFirstC = frame;
      if (sound == "21" || sound == "22" || sound == "23") sounds.push_back(sound);
    }
  }
  EXPECT_TRUE(scene.m_GetItemWaits.Empty());
  ASSERT_GE(waiting.size(), 4u);
  EXPECT_EQ(waiting[0], ops) << "all of them wait behind A's get-item";
  EXPECT_GT(waiting[1], 0) << "the first frame of the line runs up to its share";
  EXPECT_LT(waiting[1], ops);
  EXPECT_GT(waiting[2], 0);
  EXPECT_LT(waiting[2], waiting[1]);
  EXPECT_GE(frameOfLastOp, 3);
  EXPECT_GE(frameOfFirstC, frameOfLastOp) << "C's get-items wait behind the operations";
  std::vector<std::string> expected(static_cast<size_t>(gets), "21");
  expected.push_back("23");
  expected.insert(expected.end(), 5, "22");
  EXPECT_EQ(sounds, expected) << Runs(sounds);
}

namespace {

// What play came to: the frames played, how it ended, the hero's HP and
// place, the lists of item 1 given (stage variable 0) and the sounds they
// played, every other sound in order, the characters still standing, the
// time left and the play time.
struct PLAYED {
  int frames = 0;
  int phase = 0;
  int heroHp = 0;
  double heroX = 0, heroY = 0;
  int given = 0;
  int itemSounds = 0;
  std::vector<std::string> others;
  int standing = 0;
  int timeLeft = 0;
  int playTime = 0;
  bool operator==(const PLAYED&) const = default;
};

void PrintTo(const PLAYED& p, std::ostream* os) {
  *os << "{frames " << p.frames << ", phase " << p.phase << ", HP " << p.heroHp << ", at " << p.heroX << " "
      << p.heroY << ", given " << p.given << ", item sounds " << p.itemSounds << ", others " << Runs(p.others)
      << ", standing " << p.standing << ", time left " << p.timeLeft << ", play time " << p.playTime << "}";
}

}  // namespace

// Get-items by the thousand in one step, below the frame's share, come in
// the order of play, in the frame that asks for them: each case comes to
// what it comes to with ten get-items. Item 1 adds 1 to stage variable 0
// and plays sound 5 (slot 21); item 2 plays sound 6.
TEST_F(PlayStep, GetItemsByTheThousandBelowTheShareComeWhereTenWould) {
  struct Case {
    const char* what;
    int gets;
    int frames;  // played at most
    std::function<void(int gets)> build;
  } cases[] = {
      {"a character's later flow takes its own HP in the step", 3000, 3,
       [&](int gets) {
         AddHero({1, 1});
         world.AddChara(CharaDef().Hp(10).Flow(GettingFlow(gets).Def()).Flow(
                            FlowDef().Command(HpToZero(SUBJECT_SELF)).Command(CommandDef(ACTCMDTYPE_WAIT).UseTime(9999)).Def()),
                        {6, 1});
       }},
      {"a character's lifetime ends in the next frame", 3000, 3,
       [&](int gets) {
         AddHero({1, 1});
         world.AddChara(CharaDef().Hp(10).Flow(GettingFlow(gets).Def()), {6, 1});
         CharaList.back().m_nLife = 1;
       }},
      {"the hero's flow clears; a character would take its HP a frame later", 12000, 5,
       [&](int gets) {
         CharaDef hero;
         hero.PlayerOperated().Hp(10).Flow(GettingFlow(gets, {CommandDef(ACTCMDTYPE_STAGE_CLEAR).NoWait()}).Def());
         world.AddHero(hero, {1, 1});
         FlowDef taker;
         taker.Command(CommandDef(ACTCMDTYPE_WAIT).UseTime(0))
             .Command(CommandDef(ACTCMDTYPE_SET_TARGET).Param(0, 0).NoWait())
             .Command(HpToZero(SUBJECT_TARGET))
             .Command(CommandDef(ACTCMDTYPE_WAIT).UseTime(9999));
         world.AddChara(CharaDef().Flow(taker.Def()), {6, 1});
       }},
      {"the hero's flow takes its own HP after them", 1300, 5,
       [&](int gets) {
         CharaDef hero;
         hero.PlayerOperated().Hp(10).Flow(GettingFlow(gets, {HpToZero(SUBJECT_SELF)}).Def());
         world.AddHero(hero, {1, 1});
       }},
      {"then ENDs a flow that gets item 2 five times", 1300, 3, [&](int gets) { OperatesOnFive(gets, FLOWOP_END); }},
      {"then STARTs it", 1300, 3, [&](int gets) { OperatesOnFive(gets, FLOWOP_START); }},
      {"then PAUSEs it", 1300, 3, [&](int gets) { OperatesOnFive(gets, FLOWOP_PAUSE); }},
      {"the hero's flow clears with one second left that ends in frame 2", 5000, 5,
       [&](int gets) {
         CharaDef hero;
         hero.PlayerOperated().Hp(10).Flow(GettingFlow(gets, {CommandDef(ACTCMDTYPE_STAGE_CLEAR).NoWait()}).Def());
         world.AddHero(hero, {1, 1});
         scene.m_bNoTimeLimit = 0;
         scene.m_nTimeLeft = 1;
         for (int i = 0; i < 58; ++i) EveryNth(1, 60);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PLAYED played[2];
    const int counts[2] = {10, c.gets};
    for (int k = 0; k < 2; ++k) {
      EveryNth(0, 60);
      FreshStageWithSoundingItem(ITEM1_COUNTING);
      CommonPalette.m_vPaletteItem.resize(3);
      CommonPalette.m_vPaletteItem[2].m_vCommands = {ItemSoundOf(6)};
      c.build(counts[k]);
      PLAYED& p = played[k];
      cHero* hero = Hero();
      while (p.frames < c.frames && scene.m_nPhase == STAGESTATE_PLAY && !hero->m_bDefeated) {
        Frame();
        ++p.frames;
        for (const std::string& s : Sounds()) (s == "21" ? ++p.itemSounds : (p.others.push_back(s), 0));
      }
      p.phase = scene.m_nPhase;
      p.heroHp = hero->m_nHp;
      p.heroX = hero->m_rcHit.dLeft;
      p.heroY = hero->m_rcHit.dTop;
      p.given = scene.m_vStageVars[0];
      for (const cChara& chara : CharaList) p.standing += !chara.m_bGone && !chara.m_bDefeated;
      p.timeLeft = scene.m_nTimeLeft;
      p.playTime = scene.m_nPlayTime;
      EXPECT_TRUE(scene.m_GetItemWaits.Empty());
    }
    // Ten get-items gave ten lists; the thousands give theirs, and all else alike.
    ASSERT_EQ(played[0].given, 10);
    played[0].given = played[0].itemSounds = c.gets;
    EXPECT_EQ(played[1], played[0]);
  }
}

TEST_F(PlayStep, ACloseRequestThePauseKeyOrAHeldButtonStopsWhatTheFrameWouldDo) {
  Build({"..........", "..........", "##########"});
  AddHero({1, 1});
  {
    plat::ScriptedInput keys;
    keys.Press(VK_SPACE);
    scene.m_nStep = 5;
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(scene.m_nPhase, STAGESTATE_PAUSE);
    EXPECT_EQ(scene.m_nStep, 0);
    EXPECT_EQ(scene.m_nFrameCount, 0);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"4"}));
    keys.ReleaseAll();
  }
  scene.m_nPhase = STAGESTATE_PLAY;
  world.events.AllowCloseRequests(true);
  scene.m_bCloseRequested = 1;
  EXPECT_TRUE(Frame().empty());
  EXPECT_EQ(world.events.Texts(EventKind::Close).size(), 1u);
  EXPECT_EQ(scene.m_nFrameCount, 0);
  scene.m_bCloseRequested = 0;
  // The buttons held from before play count as up until all are released.
  cInput& input = Input.At(0);
  scene.m_bButtonLock = 1;
  input.m_wButton = 1;
  Frame();
  EXPECT_EQ(input.m_wButton, 0);
  input.m_wButton = 0;
  Frame();
  EXPECT_EQ(scene.m_bButtonLock, 0);
  input.m_wButton = 2;
  Frame();
  EXPECT_EQ(input.m_wButton, 2);
}

TEST_F(PlayStep, TheTimeLimitKillsInThe60thFrameOfTheLastSecondAndOnlyOnce) {
  for (int fps : {60, 30}) {
    SCOPED_TRACE(fps);
    Build({std::string(60, '.'), std::string(60, '.'), std::string(60, '#')});
    Stage.m_nFps = fps;
    EveryNth(0, 60);
    cHero& hero = AddHero({1, 1});
    cChara& other = world.AddChara(CharaDef(), {5, 1});
    scene.m_bNoTimeLimit = 0;
    scene.m_nTimeLeft = 1;
    for (int f = 1; f < 60; ++f) ASSERT_TRUE(Drawn(Frame())) << f;
    EXPECT_EQ(scene.m_nTimeLeft, 1);
    const std::vector<std::string> last = Frame();
    EXPECT_FALSE(Drawn(last));
    EXPECT_EQ(scene.m_nTimeLeft, 0);
    EXPECT_EQ(hero.m_bDefeated, 1);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"8"}));
    // Dead: presence, timers and scroll go on; nobody runs and time over
    // does not kill again.
    scene.m_ScrollX.m_bAutoScroll = 1;
    scene.m_ScrollX.m_dAutoSpeed = 1;
    const double scroll = scene.m_ScrollX.m_dPos;
    other.m_nInvincible = 100;
    for (int f = 0; f < 60; ++f) {
      for (const std::string& call : Frame()) EXPECT_EQ(call.find(":T"), std::string::npos) << call;
      EXPECT_TRUE(Sounds().empty());
    }
    EXPECT_GT(scene.m_ScrollX.m_dPos, scroll);
    EXPECT_LT(other.m_nInvincible, 100);
  }
}

TEST_F(PlayStep, TimeLimitAndPlayTimeKeepTheirBounds) {
  Build({"..........", "..........", "##########"});
  struct Case {
    int noLimit, left, delta, calls;
    int after, result;
  } cases[] = {
      {1, 5, -1, 120, 5, 0},    // no limit: untouched
      {0, 5, -1, 59, 5, 0},     // 59 frames: not a second yet
      {0, 5, -1, 120, 3, 0},
      {0, 998, 5, 60, 999, 0},  // never above 999
      {0, 1, -3, 60, 0, 1},     // never below 0, and time over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << " " << c.delta << " " << c.calls);
    EveryNth(0, 60);
    scene.m_bNoTimeLimit = c.noLimit;
    scene.m_nTimeLeft = c.left;
    int result = 0;
    for (int i = 0; i < c.calls; ++i) result = scene.TickTimeLimit(c.delta);
    EXPECT_EQ(scene.m_nTimeLeft, c.after);
    EXPECT_EQ(result, c.result);
  }
  // Play time: hundredths from the frames, held at 99:59.99.
  scene.m_nPlayFrames = 0;
  scene.m_nPlayTime = 0;
  for (int i = 0; i < 61; ++i) scene.TickPlayTime();
  EXPECT_EQ(scene.m_nPlayTime, 101);
  scene.m_nPlayFrames = 359998;
  scene.TickPlayTime();
  EXPECT_EQ(scene.m_nPlayTime, 599998);
  scene.TickPlayTime();
  scene.TickPlayTime();
  EXPECT_EQ(scene.m_nPlayTime, 599999);
  const int frames = scene.m_nPlayFrames;
  scene.TickPlayTime();
  EXPECT_EQ(scene.m_nPlayFrames, frames) << "stopped";
}

TEST_F(PlayStep, OffScreenRemovalRunsInTheFirstStepOfAFrameOnly) {
  Build({std::string(60, '.'), std::string(60, '.'), std::string(60, '#')}, 2);
  AddHero({1, 1});
  cChara& leaver = world.AddChara(CharaDef(), {5, 1});
  const int id = leaver.m_nId;
  scene.m_bRemoveCharas = 1;
  cEdOffScreenRule& rule = Stage.m_RuleChara;
  rule.m_bLeft = rule.m_bRight = rule.m_bTop = rule.m_bBottom = 1;
  rule.m_nLeftMargin = rule.m_nRightMargin = rule.m_nTopMargin = rule.m_nBottomMargin = 2;
  // After the first step's removal the character is carried far off the view.
  scene.m_nFrameCount = 1;
  scene.LogicStep(0);
  leaver.m_rcHit.dLeft = CellDot(50);
  leaver.ClampX(2);
  scene.LogicStep(1);
  SweepGoneObjects();
  EXPECT_NE(FindCharaById(id), nullptr) << "the second step removes nothing";
  scene.LogicStep(0);
  SweepGoneObjects();
  EXPECT_EQ(FindCharaById(id), nullptr);
  EXPECT_TRUE(CharaList.empty());
}
