// A character's reset, its references by object id, its placement on a
// cell, its contact box and centring, and its basic animation set.
#include <gtest/gtest.h>

#include "game/characters.h"
#include "game/flow_instance.h"
#include "game/map_cells.h"
#include "records/command_vocab.h"
#include "records/database.h"
#include "records/map_cell.h"
#include "records/stage.h"
#include "support/builders.h"
#include "support/game_world.h"

using namespace testsupport;

namespace {

// Each test gets a fresh GameWorld, which is built as a member before SetUp runs, and then an open
// map. Tests that need blocks build a smaller map of their own afterwards.
class CharaOnStage : public ::testing::Test {
 protected:
  // The map has fifteen rows of twenty '.' cells, so characters placed anywhere in it stand on
  // open ground.
  void SetUp() override { MapBuilder(std::vector<std::string>(15, std::string(20, '.'))).Build(); }
  GameWorld world;
};

}  // namespace

// The hero is added before the character so that Reset has a player-operated character in group 0
// to target. Every field set below is checked after Reset.
TEST_F(CharaOnStage, ResetClearsTheStateTakesTheDefinitionAndTargetsTheHero) {
  cHero& hero = world.AddHero(CharaDef().PlayerOperated().Group(0), {1, 1});
  cChara& c = world.AddChara(CharaDef(), {4, 4});
  // Everything Reset clears, made non-zero.
  c.m_vShots = {7, 8};
  c.m_vTargetedBy = {3};
  c.m_nFlowSerial = 4;
  c.m_vSwitchTaken.assign(5, 1);
  c.m_bSwitchRelease = c.m_bFlowRemoval = 1;
  c.m_dKnockX = c.m_dKnockY = c.m_dKnockYApplied = 2.5;
  c.m_bKnockback = c.m_bMoveDisabled = 1;
  c.m_nWallTurn = 1;
  // Reset sets the airborne flag to 1 rather than clearing it, so the flag starts at 0 here to
  // make the change visible.
  c.m_bAirborne = 0;
  c.m_bJumping = c.m_bJumped = c.m_bJumpLock = c.m_bJumpBlocked = 1;
  MAPCELL cell;
  // The cell lives on the stack only to make the three pointers non-null. After Reset they must be
  // nullptr, because nothing may keep pointing at it.
  c.m_pFootCell = c.m_pGroundCell = c.m_pPrevGroundCell = &cell;
  c.m_nCrushGrace = c.m_bAnchorX = c.m_bAnchorY = c.m_nAnchorX = c.m_nAnchorY = 1;
  c.m_bDefeated = c.m_nDefeatFrames = 1;
  c.LRUD[LRUD_LEFT] = c.LRUD[LRUD_DOWN] = 1;
  c.m_bTurnPending = c.m_bRiding = c.m_nCarrierId = 1;
  c.m_rcCarrier.dLeft = 5;
  c.m_HpGauge.nTimer = c.m_SpGauge.nTimer = 9;
  c.m_vVars = {1, 2, 3};
  c.m_bVanished = 1;
  c.m_nInvincible = 30;
  c.m_lInvincibleFrom.push_back({1, 2});
  c.m_lAnimes.emplace_back();
  c.m_bMoved = 1;

  world.events.Clear();
  // Each builder value is read back below: HP 40, SP 12, sight 3, stop 50, scroll sync, and start
  // effect 1 run reversed.
  const cEdChara def = CharaDef().Hp(40).Sp(12).Sight(3).Stop(50).ScrollSync().StartEffect(1, 1, 0);
  // The arguments are the definition, the start point (123.5, 67.25), and clone number 2.
  c.Reset(&def, 123.5, 67.25, 2);

  EXPECT_EQ(c.m_sCloneNo, 2);
  EXPECT_EQ(c.m_vShots.Size(), 0);
  EXPECT_EQ(c.m_vTargetedBy.Size(), 0);
  EXPECT_EQ(c.m_nTargetId, hero.m_nId);
  EXPECT_EQ(c.Target(), &hero);
  EXPECT_EQ(c.m_nFlowSerial, 0);
  // All three switch vectors come back with 27 zero entries, whatever their size before;
  // m_vSwitchTaken held 5 entries.
  EXPECT_EQ(c.m_vSwitchTaken, cVector<uint8_t>(27, 0));
  EXPECT_EQ(c.m_vSwitchReleased, cVector<uint8_t>(27, 0));
  EXPECT_EQ(c.m_vSwitchStarted, cVector<uint8_t>(27, 0));
  EXPECT_EQ(c.m_bSwitchRelease + c.m_bFlowRemoval, 0);
  EXPECT_EQ(c.m_dStartX, 123.5);
  EXPECT_EQ(c.m_dStartY, 67.25);
  EXPECT_EQ(c.m_dKnockX, 0);
  EXPECT_EQ(c.m_dKnockY, 0);
  EXPECT_EQ(c.m_dKnockYApplied, 0);
  EXPECT_EQ(c.m_bKnockback + c.m_bMoveDisabled, 0);
  EXPECT_EQ(c.m_bMoved, 1) << "the flow pass clears it, not Reset";
  // The wall-turn field returns to -1, not 0.
  EXPECT_EQ(c.m_nWallTurn, -1);
  EXPECT_EQ(c.m_bAirborne, 1);
  EXPECT_EQ(c.m_bJumping + c.m_bJumped + c.m_bJumpLock + c.m_bJumpBlocked, 0);
  EXPECT_EQ(c.m_pFootCell, nullptr);
  EXPECT_EQ(c.m_pGroundCell, nullptr);
  EXPECT_EQ(c.m_pPrevGroundCell, nullptr);
  EXPECT_EQ(c.m_nCrushGrace + c.m_bAnchorX + c.m_bAnchorY + c.m_nAnchorX + c.m_nAnchorY, 0);
  EXPECT_EQ(c.m_bDefeated + c.m_nDefeatFrames, 0);
  EXPECT_EQ(c.LRUD[0] + c.LRUD[1] + c.LRUD[2] + c.LRUD[3], 0);
  EXPECT_EQ(c.m_bTurnPending + c.m_bRiding + c.m_nCarrierId, 0);
  EXPECT_EQ(c.m_rcCarrier.dLeft, 0);
  EXPECT_EQ(c.m_HpGauge.nTimer + c.m_SpGauge.nTimer, 0);
  // The three variables are replaced by nine zeros.
  EXPECT_EQ(c.m_vVars, cVector<int32_t>(9, 0));
  EXPECT_EQ(c.m_nHp, 40);
  EXPECT_EQ(c.m_nSp, 12);
  EXPECT_EQ(c.m_Def.m_nMaxHp, 40);
  EXPECT_EQ(c.m_bScrollSync, 1);
  EXPECT_EQ(c.m_bVanished, 0);
  // Sight 3 gives 48 dots, which is 16 per unit of sight.
  EXPECT_EQ(c.m_nSightDots, 48);
  EXPECT_EQ(c.m_dStopDecel, 0.5);  // 50 × 0.01 / 1²
  EXPECT_EQ(c.m_nInvincible, 0);
  EXPECT_TRUE(c.m_lInvincibleFrom.empty());
  EXPECT_TRUE(c.m_lAnimes.empty());
  // The start effect runs reversed, without loop.
  EXPECT_EQ(c.m_CharaEffect.m_sEffect, 1);
  EXPECT_EQ(c.m_CharaEffect.m_lpDef, &Database.m_vCharaEffectWork[1]);
  EXPECT_EQ(c.m_CharaEffect.m_nRunMode, 1);
  EXPECT_EQ(c.m_CharaEffect.m_bReversed, 1);
  EXPECT_EQ(c.m_CharaEffect.m_bLoop, 0);
  // The basic animation set was rebuilt: set 0's four animations.
  EXPECT_EQ(c.m_Anime.m_vPatterns.Size(), Database.m_vAnimeSet[0].m_vSetAnime.Size());

  // Without a definition the copy stays and the points are cleared.
  c.m_nHp = 3;
  // With a null definition, m_Def keeps the copy taken by the first Reset (max HP 40), while
  // current HP drops to 0.
  c.Reset(nullptr, 0, 0, 0);
  EXPECT_EQ(c.m_Def.m_nMaxHp, 40);
  EXPECT_EQ(c.m_nHp, 0);
  // The hero's list holds itself and c once each, even though c was added and then reset twice.
  EXPECT_EQ(hero.m_vTargetedBy, (cVector<int32_t>{hero.m_nId, c.m_nId})) << "listed once";
}

// A character refers to others by id. Target() looks the id up on each call, so a character that
// has been removed resolves to nullptr instead of a dangling pointer.
TEST_F(CharaOnStage, ReferencesAreIdsThatOutliveTheTemporaryAndForgetTheGone) {
  cHero& hero = world.AddHero(CharaDef().PlayerOperated().Group(0), {1, 1});
  cChara& a = world.AddChara(CharaDef(), {4, 4});  // built on the stack, then copied
  cChara& b = world.AddChara(CharaDef(), {6, 4});
  EXPECT_EQ(hero.m_vTargetedBy, (cVector<int32_t>{hero.m_nId, a.m_nId, b.m_nId}));
  EXPECT_EQ(FindCharaById(a.m_nId), &a);
  EXPECT_EQ(FindCharaById(hero.m_nId), &hero);
  EXPECT_EQ(a.Target(), &hero);

  // Pointing b at a is done by storing a's id, not a pointer.
  b.m_nTargetId = a.m_nId;
  EXPECT_EQ(b.Target(), &a);
  const int goneId = a.m_nId;
  // Here a is the front entry of CharaList, so popping the front removes it.
  CharaList.pop_front();  // a is gone
  EXPECT_EQ(FindCharaById(goneId), nullptr);
  EXPECT_EQ(b.Target(), nullptr);
  // OBJECT_NONE never matches a character.
  EXPECT_EQ(FindCharaById(OBJECT_NONE), nullptr);
}

// The source's flow instance points into the source's own m_Def. A copy must rebind those pointers
// into its own m_Def, or they would dangle once the source is gone.
TEST_F(CharaOnStage, ACopyOwnsItsFlowsAndKeepsItsMoveDisabledFlag) {
  cChara source;
  cEdFlow flow;
  flow.m_vCommands.resize(2);
  flow.m_vKeyConditions.resize(1);
  source.m_Def.m_vFlows.push_back(flow);
  cFlowInstance instance;
  instance.m_pFlow = &source.m_Def.m_vFlows[0];
  instance.m_vKeyConds.push_back(&source.m_Def.m_vFlows[0].m_vKeyConditions[0]);
  instance.m_vCommands.resize(2);
  // Only command 1 is bound in the source, yet the copy binds command 0 as well.
  instance.m_vCommands[1].m_pSlot = &source.m_Def.m_vFlows[0].m_vCommands.Slot(1);
  source.m_vFlows.push_back(instance);
  source.m_bMoveDisabled = 1;
  source.m_nHp = 7;

  // Copy construction keeps HP but clears m_bMoveDisabled.
  cChara copy(source);
  EXPECT_EQ(copy.m_nHp, 7);
  EXPECT_EQ(copy.m_bMoveDisabled, 0);
  ASSERT_EQ(copy.m_vFlows.Size(), 1);
  EXPECT_EQ(copy.m_vFlows[0].m_pFlow, &copy.m_Def.m_vFlows[0]);
  EXPECT_EQ(copy.m_vFlows[0].m_vKeyConds[0], &copy.m_Def.m_vFlows[0].m_vKeyConditions[0]);
  // Rebinding goes by position: every command instance names its record.
  EXPECT_EQ(copy.m_vFlows[0].m_vCommands[0].m_pSlot, &copy.m_Def.m_vFlows[0].m_vCommands.Slot(0));
  EXPECT_EQ(copy.m_vFlows[0].m_vCommands[1].m_pSlot, &copy.m_Def.m_vFlows[0].m_vCommands.Slot(1));

  cChara assigned;
  assigned.m_bMoveDisabled = 1;
  // After assignment, m_bMoveDisabled is 1 and the flow pointer is rebound to the assigned
  // object's own definition.
  assigned = source;
  EXPECT_EQ(assigned.m_bMoveDisabled, 1);
  EXPECT_EQ(assigned.m_vFlows[0].m_pFlow, &assigned.m_Def.m_vFlows[0]);
}

TEST_F(CharaOnStage, PlacedOnACellByItsOffsetsAndScale) {
  struct Case {
    cEdChara def;
    double x, y;
  };
  // Walkers: 16 × 24 at offset (8, 8); fliers 16 × 16 at (8, 8). Cell (3, 4)
  // is world (416, 448).
  const Case cases[] = {
      {CharaDef(), 424.5, 456},
      {CharaDef().Fly(FLYMODE_STOPPED), 424.5, 456},
      {CharaDef().Fly(FLYMODE_STOPPED).Scale(2), 416.5, 432},  // x − 8; y − (32 − 8)
      {CharaDef().Scale(2), 416.5, 432},
  };
  for (const Case& c : cases) {
    cChara chara;
    SetUpTestChara(chara, c.def, 1, {3, 4}, 0, false);
    EXPECT_EQ(chara.m_rcHit.dLeft, c.x);
    EXPECT_EQ(chara.m_rcHit.dTop, c.y);
    // The cell column is the truncated left edge shifted right by 5, which gives 32-pixel columns:
    // 424 >> 5 = 13 and 416 >> 5 = 13.
    EXPECT_EQ(chara.m_nCellLeft, static_cast<int>(c.x) >> 5);
  }
}

TEST_F(CharaOnStage, TheContactBoxSitsInTheGraphicsCell) {
  cChara c;
  SetUpTestChara(c, CharaDef(), 1, {3, 4}, 0, false);  // hit box offset (8, 8)
  // With first argument 1 the graphics cell is 32 tall. The x offset is 16 − 8 − 12/2 = 2 and the
  // y offset is 32 − 8 − 20 = 4.
  c.SetContactBox(1, 12, 20);
  EXPECT_EQ(c.m_Contact.nOffsetX, 16 - 8 - 6);
  EXPECT_EQ(c.m_Contact.nOffsetY, 32 - 8 - 20);
  // With first argument 0 the cell is 16 tall. The width 13 halves to 6 by integer division, and
  // the y offset is 16 − 8 − 11/2 = 3.
  c.SetContactBox(0, 13, 11);
  EXPECT_EQ(c.m_Contact.nOffsetX, 16 - 8 - 6);
  EXPECT_EQ(c.m_Contact.nOffsetY, 16 - 8 - 5);
  EXPECT_EQ(c.m_Contact.nBaseOffsetY, c.m_Contact.nOffsetY);
  EXPECT_EQ(c.m_Contact.nWidth, 13);
  EXPECT_EQ(c.m_Contact.nBaseHeight, 11);
}

TEST_F(CharaOnStage, CentringMovesTheGraphicsCentreAndSnappingStopsTheMove) {
  cChara c;
  SetUpTestChara(c, CharaDef(), 1, {3, 4}, 0, false);
  c.UpdateScreenRect();  // view at 0: left 416, top 448; centre (432, 464)
  cCommandInstance move;
  move.Moving().m_dVx = 2;
  move.Moving().m_dVy = -1;
  // The centre moves from (432, 464) to (500, 470). That shift of (68, 6) is applied to the hit
  // box, and both velocities of the move are zeroed.
  c.SnapCentre(500, 470, move);
  EXPECT_EQ(c.m_rcHit.dLeft, 424.5 + 68);
  EXPECT_EQ(c.m_rcHit.dTop, 456 + 6);
  EXPECT_EQ(move.Moving().m_dVx, 0);
  EXPECT_EQ(move.Moving().m_dVy, 0);
}

TEST_F(CharaOnStage, TheBasicAnimationSetBecomesLockedLoopingPatterns) {
  cEdAnimeSet set;
  set.m_vSetAnime.resize(2);
  set.m_vSetAnime[0].m_vFrame.resize(2);
  // Set animation 0 has two frames, cell 4 for time 2 and cell 5 for time 1. Animation 1 has no
  // frames.
  set.m_vSetAnime[0].m_vFrame[0].m_nCell = 4;
  set.m_vSetAnime[0].m_vFrame[0].m_nTime = 2;
  set.m_vSetAnime[0].m_vFrame[1].m_nCell = 5;
  set.m_vSetAnime[0].m_vFrame[1].m_nTime = 1;
  set.m_vSetAnime[1].m_vFrame.clear();
  Database.m_vAnimeSet.push_back(set);
  const int n = Database.m_vAnimeSet.Size() - 1;

  cChara c;
  SetUpTestChara(c, CharaDef(), 1, {3, 4}, 0, false);
  c.m_Anime.m_nPattern = 1;
  c.SetBasicAnimeSet(n, 0);
  EXPECT_EQ(c.m_Def.m_nAnimeSet, n);
  ASSERT_EQ(c.m_Anime.m_vPatterns.Size(), 2);
  const ANIMEPATTERN& walk = c.m_Anime.m_vPatterns[0];
  // The result is two frame entries plus an appended loop code. The times come out as 2 → 12 and 1
  // → 6, and every entry is locked.
  ASSERT_EQ(walk.Size(), 3);
  EXPECT_EQ(walk[0].nFrame, 4);
  EXPECT_EQ(walk[0].nTime, 12);
  EXPECT_EQ(walk[1].nTime, 6);
  EXPECT_EQ(walk[2].nFrame, ANIMECODE_LOOP);
  EXPECT_EQ(walk[0].bLock + walk[1].bLock + walk[2].bLock, 3);
  // An animation with no frames still yields one entry.
  EXPECT_EQ(c.m_Anime.m_vPatterns[1].Size(), 1);
  EXPECT_EQ(c.m_Anime.m_nPattern, 0);

  // The step is moved off 0 so the two calls below show whether the set was rebuilt.
  c.m_Anime.m_nStep = 1;
  c.SetBasicAnimeSet(n, 0);  // the set in use: nothing
  EXPECT_EQ(c.m_Anime.m_nStep, 1);
  // The same set with second argument 1 is rebuilt, and the step returns to 0.
  c.SetBasicAnimeSet(n, 1);
  EXPECT_EQ(c.m_Anime.m_nStep, 0);
}

TEST_F(CharaOnStage, AnAnimationSetThatDoesNotExistIsReportedAndSetZeroServes) {
  // Allowing close requests lets the missing-set error be counted as one Close event.
  world.events.AllowCloseRequests(true);
  cChara c;
  SetUpTestChara(c, CharaDef(), 1, {3, 4}, 0, false);
  c.SetBasicAnimeSet(999, 1);
  EXPECT_EQ(c.m_Anime.m_vPatterns.Size(), Database.m_vAnimeSet[0].m_vSetAnime.Size());
  EXPECT_EQ(world.events.Texts(EventKind::Close).size(), 1u);
  // Calling rfind at position 0 checks that the first log line starts with this prefix.
  EXPECT_EQ(world.events.Texts(EventKind::Log).at(0).rfind("err V[999]", 0), 0u);
}

TEST_F(CharaOnStage, ASideByteOf255IsStoppedByTheBlocksThatLetNoSidePass) {
  // A block that lets no side pass stores its -1 as the byte 255; read
  // signed, a character's side byte 255 was that same -1 and went through
  // every such block.
  MapBuilder({"#3"}).Build();
  struct Case {
    int side, cx, hit;
  } const cases[] = {{255, 10, 1}, {255, 11, 1}, {3, 11, 0}, {3, 10, 1}};
  for (const Case& k : cases) {
    cChara c;
    SetUpTestChara(c, CharaDef().Group(k.side), 1, {4, 4}, 0, false);
    // The group keeps the value 255 rather than turning into -1.
    EXPECT_EQ(c.m_nGroup, k.side);
    EXPECT_EQ(GetHitAttr(CellAt(k.cx, 10), c.m_nGroup), k.hit) << "side " << k.side << ", cell " << k.cx;
  }
}

TEST_F(CharaOnStage, ACellsHitAttributeForAGroup) {
  MapBuilder({"#X3."}).Build();
  struct Case {
    int cx, cy, group;
    int hit;
  };
  // The '#' cell gives 1 and 'X' gives 2. The '3' cell gives 0 for group 3 and 1 for group 2, and
  // '.' gives 0. Coordinates off the map give a null cell and so 0.
  const Case cases[] = {{10, 10, 0, 1}, {11, 10, 0, 2}, {12, 10, 3, 0}, {12, 10, 2, 1},
                        {13, 10, 0, 0}, {0, 0, 0, 0},   {-1, 10, 0, 0}, {10, 999, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(GetHitAttr(CellAt(c.cx, c.cy), c.group), c.hit) << c.cx << " " << c.cy << " " << c.group;
  EXPECT_EQ(GetHitAttr(nullptr, 0), 0);
  // Past the map's columns, in the row's padding, and past the pitch.
  EXPECT_EQ(CellAt(world.Scene().m_ScrollX.m_nPitch, 10), nullptr);
  EXPECT_NE(CellAt(world.Scene().m_ScrollX.m_nPitch - 1, 10), nullptr);

  // A block with conditions stands while they hold; holding latches the cell.
  MAPCELL* gated = CellAt(10, 10);
  gated->Block.m_vConditions.resize(1);  // a condition of no type never holds
  EXPECT_EQ(GetHitAttr(gated, 0), 0);
  EXPECT_EQ(gated->bLatched, 0);
  gated->Block.m_vConditions[0].m_nType = CONDTYPE_COMMON_VAR;  // C0 = 0
  EXPECT_EQ(GetHitAttr(gated, 0), 1);
  EXPECT_EQ(gated->bLatched, 1);
}
