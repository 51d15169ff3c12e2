// The moves that need no other character, run through real flows at 1 and
// 3 logic steps a frame: the straight move (to a point and back on a
// turn), the ground turn-back walker at ledges and off a carrier, the
// circle, disabling the move, the turn command's cadence and the jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/action_commands.h"
#include "game/characters.h"
#include "game/map_cells.h"
#include "move_test_env.h"
#include "records/stage.h"
#include "support/builders.h"
#include "support/game_world.h"

using namespace testsupport;
using namespace movetest;

namespace {

// Builds a ground character with the given facing; fixed goes into m_bFixDirection, 1 by default,
// and the turn tests pass 0 where a free facing must be left alone.
cEdChara Walker(int fixed = 1, int facing = 0) {
  CharaDef def = CharaDef().Facing(facing);
  def.Def().m_bFixDirection = static_cast<uint8_t>(fixed);
  return def;
}

// As Walker, but flying with FLYMODE_THROUGH.
cEdChara Flier(int fixed = 1, int facing = 0) {
  CharaDef def = CharaDef().Fly(FLYMODE_THROUGH).Facing(facing);
  def.Def().m_bFixDirection = static_cast<uint8_t>(fixed);
  return def;
}

// Takes the definition by value and appends the flow to that copy, so one base definition can be
// reused with different flows and the call nests inside AddChara.
cEdChara WithFlow(cEdChara def, const cEdFlow& flow) {
  def.m_vFlows.push_back(flow);
  return def;
}

// A character that launches when its jump command asks and notes each call.
class cJumper : public cChara {
 public:
  // Records the instance's speed on every call but launches only once: the first call sets
  // m_bBegun and copies the speed into m_dVy, and later calls leave m_dVy alone, so speeds gets
  // one entry per call.
  int Jump(cCommandInstance& instance) override {
    speeds.push_back(instance.Moving().m_dSpeed);
    if (!instance.m_bBegun) {
      instance.m_bBegun = 1;
      m_dVy = instance.Moving().m_dSpeed;
    }
    return 1;
  }
  std::vector<double> speeds;
};

}  // namespace

// The target is 30 dots to the right and speed 30 is worked out per level, so the step count grows
// with the level while the distance stays 30, for a walker and a flier alike.
TEST(StraightMove, ToAPointWithFramesFromDistanceEndsOnTheStepItArrives) {
  for (int level : {1, 3}) {
    for (int flying : {0, 1}) {
      GameWorld world(level);
      MapBuilder({"......", "......", "......"}).Build();
      const cEdMove move = MoveDef().Method(1).Basis(1).TargetDots(30, 0).StopOnArrival(1).Speed(30).Def();
      cChara& c = world.AddChara(WithFlow(flying ? Flier() : Walker(),
                                          FlowDef(FLOWTRIGGER_NONE)
                                              .Command(MoveCommand(ACTCMDTYPE_MOVE_STRAIGHT, move))
                                              .Command(CommandDef(ACTCMDTYPE_WAIT).UseTime(1))),
                                 {1, 1});
      world.UpdatePresence();
      const double x0 = c.m_rcHit.dLeft, y0 = c.m_rcHit.dTop;
      // Dots a step: 30 × 0.1 / level, which is 3 at level 1 and 1 at level 3.
      const double v = 30 * 0.1 / level;
      StartFlow(c, 0);
      // 30 dots at v a step; the wait takes over on the step after.
      const int steps = static_cast<int>(30 / v);
      double x = x0;
      for (int s = 1; s <= steps; ++s) {
        MoveStep(c);
        x += v;
        // x adds the same v each step, so the position is compared exactly, and the command must
        // report done on the final step only.
        EXPECT_EQ(c.m_rcHit.dLeft, x) << "S " << level << " step " << s;
        EXPECT_EQ(FlowCommand(c).m_bDone, s == steps ? 1 : 0) << "S " << level << " step " << s;
      }
      EXPECT_EQ(c.m_rcHit.dLeft, x0 + 30);
      // A further 6 × level steps must leave the character on the point in both axes.
      for (int s = 0; s < 6 * level; ++s) MoveStep(c);
      EXPECT_EQ(c.m_rcHit.dLeft, x0 + 30);
      EXPECT_EQ(c.m_rcHit.dTop, y0);
    }
  }
}

TEST(StraightMove, APointWithinOneStepIsNotOvershotWithStopOnArrival) {
  for (int stop : {0, 1}) {
    GameWorld world;
    MapBuilder({"......", "......"}).Build();
    // At level 1 the step is 3 dots, so a target 2 dots off lies inside one step.
    const cEdMove move = MoveDef().Method(1).Basis(1).TargetDots(2, 0).StopOnArrival(stop).Speed(30).Def();
    cChara& c = world.AddChara(
        WithFlow(Flier(), FlowDef(FLOWTRIGGER_NONE).Command(MoveCommand(ACTCMDTYPE_MOVE_STRAIGHT, move, 5))), {1, 1});
    world.UpdatePresence();
    const double x0 = c.m_rcHit.dLeft;
    StartFlow(c, 0);
    MoveStep(c);
    EXPECT_EQ(c.m_vFlows[0].m_bRunning, 0) << "the command takes one step";
    // With StopOnArrival the character stays at x0 instead of reaching or passing the point;
    // without it, the character takes the whole 3-dot step.
    EXPECT_EQ(c.m_rcHit.dLeft, stop ? x0 : x0 + 3.0);
  }
}

TEST(StraightMove, AFixedFacingTurnedFromOutsideReversesTheMoveWhenAsked) {
  // Only the case with both reverse and fixed set walks back; the other two keep going left after
  // the turn.
  struct Case {
    int reverse, fixed;
    int back;  // steps walked back after the turn
  } cases[] = {{1, 1, 5}, {0, 1, 0}, {1, 0, 0}};
  for (int level : {1, 3}) {
    for (const Case& k : cases) {
      GameWorld world(level);
      MapBuilder({"..........", "..........", "##########"}).Build();
      const cEdMove move = MoveDef().Code(DIRCODE_FRONT).ReverseOnTurn(k.reverse).Speed(20).Def();
      cChara& c = world.AddChara(
          WithFlow(Walker(k.fixed, 0), FlowDef(FLOWTRIGGER_NONE).Command(MoveCommand(ACTCMDTYPE_MOVE_STRAIGHT, move, 2))),
          {8, 1});
      world.UpdatePresence();
      const double v = 20 * 0.1 / level;
      double x = c.m_rcHit.dLeft;
      StartFlow(c, 0);
      // Use time 2 is 12 × level steps and the turn comes after step 7 × level, so the
      // walking-back case spends its last 5 × level steps going right: at level 1 with v = 2,
      // seven steps left and five right end 4 dots left of the start.
      const int steps = 12 * level, turnAfter = 7 * level, back = k.back * level;
      for (int s = 1; s <= steps; ++s) {
        MoveStep(c);
        // Facing 0 moves by −v; the sign flips only for the final back steps.
        x += s > steps - back ? v : -v;
        if (s == turnAfter) c.m_nDirection = 1;  // as a wall or a turn command would
      }
      EXPECT_EQ(c.m_rcHit.dLeft, x) << "S " << level << " reverse " << k.reverse << " fixed " << k.fixed;
      // The flow must have finished exactly at the end of the use time.
      EXPECT_EQ(c.m_vFlows[0].m_bRunning, 0);
    }
  }
}

TEST(StraightMove, EveryStepClearsTheViewAnchorOfAWarp) {
  GameWorld world;
  MapBuilder({"......", "......"}).Build();
  cChara& c = world.AddChara(
      WithFlow(Flier(), FlowDef(FLOWTRIGGER_NONE).Command(MoveCommand(ACTCMDTYPE_MOVE_STRAIGHT, MoveDef().Code(3), 1))),
      {1, 1});
  world.UpdatePresence();
  StartFlow(c, 0);
  for (int s = 0; s < 3; ++s) {
    // The anchors are set again before each step, so each of the three steps must clear them
    // itself and mark the character moved.
    c.m_bAnchorX = c.m_bAnchorY = 1;
    MoveStep(c);
    EXPECT_EQ(c.m_bAnchorX, 0);
    EXPECT_EQ(c.m_bAnchorY, 0);
    EXPECT_EQ(c.m_bMoved, 1);
  }
}

// Each case places the box, sets a facing and calls CheckTurnBack once; the two hinted cases are
// the only ones with one foot off and the other on, each facing the foot that is off, and with
// both feet on or both off no hint is given.
TEST(GroundTurn, TheFeetOverALedgeGiveTheTurn) {
  // A platform of cells 2..5 on row 2; a walker's 16-dot hit box.
  GameWorld world;
  MapBuilder({"..........", "..........", "..####....", ".........."}).Build();
  cChara& c = world.AddChara(Walker(1, 1), {3, 1});
  struct Case {
    double left;  // hit-box left; the platform spans 384..511
    int facing;
    int hint;
  } cases[] = {
      {400.5, 1, 0},  // both feet on it
      {497.0, 1, 1},  // right foot past the right edge
      {496.0, 0, 0},  // right foot on its last column
      {369.0, 0, 2},  // left foot past the left edge
      {368.0, 1, 0},  // both off: right foot at 383
      {512.0, 0, 0},  // neither
  };
  for (const Case& k : cases) {
    c.m_rcHit.dLeft = k.left;
    c.ConfineX();
    c.m_nDirection = k.facing;
    // A fresh slot and instance for each case, with the default move and speed 1.5, so nothing
    // carries over from the previous check.
    cCommandSlot command;
    command.Edit().m_spMove = std::make_shared<cEdMove>(MoveDef().Def());
    cCommandInstance i;
    i.m_pSlot = &command;
    i.Moving().m_dSpeed = 1.5;
    c.CheckTurnBack(i);
    EXPECT_EQ(i.Moving().m_nFacingHint, k.hint) << "left " << k.left;
    // The velocity follows the facing alone, ±1.5, whether or not a hint was set.
    EXPECT_EQ(i.Moving().m_dVx, k.facing ? 1.5 : -1.5) << "left " << k.left;
    EXPECT_EQ(i.Moving().m_dVy, 0.0);
  }
}

TEST(GroundTurn, LeavingACarrierTurnsRoundWithTheCarriersMovement) {
  GameWorld world;
  MapBuilder({"..........", "..........", ".........."}).Build();
  cChara& carrier = world.AddChara(CharaDef().BlockChara(), {6, 2});
  cChara& c = world.AddChara(Walker(), {2, 1});
  struct Case {
    int facing;
    double moved;  // by the carrier since its box was kept
    bool carrierThere;
    double vx;
  } cases[] = {
      {1, 0.0, false, -1.5},
      {0, 0.0, false, 1.5},
      {1, -2.0, true, -1.5 + -2.0 + -2.0},  // against the new way: twice
      {1, 2.0, true, -1.5 + 2.0},
      {0, 2.0, true, 1.5 + 2.0 + 2.0},
      {0, -2.0, true, 1.5 + -2.0},
  };
  for (const Case& k : cases) {
    c.m_nDirection = k.facing;
    c.m_bTurnPending = 1;
    // 999 is not the carrier's id, so those cases get no carrier term.
    c.m_nCarrierId = k.carrierThere ? carrier.m_nId : 999;
    // Keeping the box `moved` dots behind the carrier's present left edge makes the carrier appear
    // to have moved by `moved` since the box was kept.
    c.m_rcCarrier.dLeft = carrier.m_rcHit.dLeft - k.moved;
    cCommandSlot command;
    command.Edit().m_spMove = std::make_shared<cEdMove>(MoveDef().Def());
    cCommandInstance i;
    i.m_pSlot = &command;
    i.Moving().m_dSpeed = 1.5;
    // With the turn pending, the check reverses the facing; the carrier's movement is added once
    // when its sign is opposite to the new velocity and twice when it matches, e.g. facing 1 gives
    // −1.5 − 2 − 2 = −5.5 for moved −2 and 0.5 for moved +2.
    c.CheckTurnBack(i);
    EXPECT_EQ(i.Moving().m_nFacingHint, k.facing ? 1 : 2);
    EXPECT_EQ(i.Moving().m_dVx, k.vx) << "facing " << k.facing << " moved " << k.moved;
    // The check consumes the pending turn.
    EXPECT_EQ(c.m_bTurnPending, 0);
  }
}

TEST(GroundTurn, AWalkerPacesItsPlatformWithAFootAlwaysOnIt) {
  for (int level : {1, 3}) {
    GameWorld world(level);
    MapBuilder({"..........", "..........", "..####....", ".........."}).Build();
    const cEdMove move = MoveDef().Speed(20).Def();
    cChara& c = world.AddChara(
        WithFlow(Walker(1, 1), FlowDef(FLOWTRIGGER_NONE).Command(MoveCommand(ACTCMDTYPE_MOVE_GROUND_TURN, move, 100))),
        {3, 1});
    world.UpdatePresence();
    StartFlow(c, 0);
    int turns = 0, facing = c.m_nDirection;
    // Speed 20 is 2 / level dots a step, so 300 × level steps cover the same ground at either
    // level: turns fall at 37, 96, 155, 214 and 273 frames, and a sixth would fall at 332.
    for (int s = 0; s < 300 * level; ++s) {
      MoveStep(c);
      // The row of cells just below the box's bottom edge, the one the feet stand on.
      const int row = static_cast<int>((c.m_rcHit.dBottom + 1.1) / 32);
      const int left = GetHitAttr(CellAtDots(c.m_rcHit.dLeft, row * 32), 1) != 0;
      const int right = GetHitAttr(CellAtDots(c.m_rcHit.dRight, row * 32), 1) != 0;
      // At least one foot's cell must be solid after every step, so the walker turns before it
      // steps fully off.
      ASSERT_TRUE(left || right) << "S " << level << " step " << s << " x " << c.m_rcHit.dLeft;
      // Any change of direction between two steps counts as one turn.
      turns += c.m_nDirection != facing;
      facing = c.m_nDirection;
    }
    // At 2 dots a frame: the first turn after 37 frames, then one every 59.
    EXPECT_EQ(turns, 5) << "S " << level;
  }
}

TEST(GroundTurn, AKnockedBackWalkerKeepsItsWayAndAFlierIsNotMoved) {
  GameWorld world;
  MapBuilder({"..........", "..........", "..####....", ".........."}).Build();
  const cEdMove move = MoveDef().Speed(20).Def();
  const cEdFlow flow = FlowDef(FLOWTRIGGER_NONE).Command(MoveCommand(ACTCMDTYPE_MOVE_GROUND_TURN, move, 1));
  cChara& walker = world.AddChara(WithFlow(Walker(1, 1), flow), {5, 1});
  cChara& flier = world.AddChara(WithFlow(Flier(1, 1), flow), {5, 1});
  world.UpdatePresence();
  // Placed with its right foot past the ledge while facing right, as in the ledge test's turning
  // case.
  walker.m_rcHit.dLeft = 497.0;  // right foot past the edge
  walker.ConfineX();
  // With a nonzero knock-back the ledge does not turn the walker on this step; clearing it below
  // brings the turn back.
  walker.m_dKnockX = 0.5;
  StartFlow(walker, 0);
  StartFlow(flier, 0);
  const double fx = flier.m_rcHit.dLeft;
  // The anchor is set so the flier's step can be seen to leave it untouched, along with the
  // position and m_bMoved.
  flier.m_bAnchorX = 1;
  // MoveStep adds no knock-back: only the move's velocity shows.
  MoveStep(walker);
  MoveStep(flier);
  EXPECT_EQ(walker.m_nDirection, 1);
  // 2 dots: speed 20 at level 1.
  EXPECT_EQ(walker.m_rcHit.dLeft, 497.0 + 2.0);
  EXPECT_EQ(flier.m_rcHit.dLeft, fx);
  EXPECT_EQ(flier.m_bMoved, 0);
  EXPECT_EQ(flier.m_bAnchorX, 1);
  // Without the knock-back the ledge turns the walker.
  walker.m_dKnockX = 0;
  MoveStep(walker);
  EXPECT_EQ(walker.m_nDirection, 0);
}

TEST(CircleMove, AFullTurnAtSixDegreesAStepTakesSixtyStepsAndCloses) {
  // Sense 2 turns one way facing right and the other way facing left; placed
  // facing right, the mirror flag also starts it half a turn on: the mirror
  // image of the path facing left.
  struct Case {
    int facing, mirror;
    int xSign, ySign;  // of the way after a quarter turn
  } cases[] = {{0, 0, -1, -1}, {0, 1, -1, -1}, {1, 0, -1, 1}, {1, 1, 1, -1}};
  for (int level : {1, 3}) {
    for (const Case& k : cases) {
      GameWorld world(level);
      MapBuilder(std::vector<std::string>(12, std::string(12, '.'))).Build();
      // Speed 60 × level gives 6 degrees a step at every level, so 360 degrees take 60 steps; a
      // radius of 3 half blocks is 48 dots.
      const cEdMove move =
          MoveDef().Code(2).Mirror(k.mirror, 0).Angle(0).Distance(360).Radius(3).Timing(1).Speed(60 * level).Def();
      cChara& c = world.AddChara(
          WithFlow(Flier(1, k.facing), FlowDef(FLOWTRIGGER_NONE).Command(MoveCommand(ACTCMDTYPE_MOVE_CIRCLE, move))),
          {6, 6});
      world.UpdatePresence();
      const double x0 = c.m_rcHit.dLeft, y0 = c.m_rcHit.dTop;
      StartFlow(c, 0);
      int steps = 0;
      double minX = x0, maxX = x0, minY = y0, maxY = y0, xAtQuarter = 0, yAtQuarter = 0;
      // The 1000-step cap ends the loop if the flow never finishes.
      while (c.m_vFlows[0].m_bRunning && steps < 1000) {
        MoveStep(c);
        ++steps;
        minX = std::min(minX, c.m_rcHit.dLeft);
        maxX = std::max(maxX, c.m_rcHit.dLeft);
        minY = std::min(minY, c.m_rcHit.dTop);
        maxY = std::max(maxY, c.m_rcHit.dTop);
        // Step 15 is 90 degrees into the turn.
        if (steps == 15) {
          xAtQuarter = c.m_rcHit.dLeft - x0;
          yAtQuarter = c.m_rcHit.dTop - y0;
        }
      }
      SCOPED_TRACE("S " + std::to_string(level) + " facing " + std::to_string(k.facing) + " mirror " +
                   std::to_string(k.mirror));
      EXPECT_EQ(steps, 60);
      // A full turn must come back to the start within rounding.
      EXPECT_NEAR(c.m_rcHit.dLeft, x0, 1e-9);
      EXPECT_NEAR(c.m_rcHit.dTop, y0, 1e-9);
      // A circle of 48 dots' radius (steps of 5 dots, below the speed
      // limit), its steps of 6 degrees as chords.
      EXPECT_NEAR(maxX - minX, 96, 6);
      EXPECT_NEAR(maxY - minY, 96, 6);
      // From a start at 0 or 180 degrees, a quarter turn moves each coordinate by about the 48-dot
      // radius, so 30 tells the signs apart with room for the chords.
      EXPECT_GT(xAtQuarter * k.xSign, 30);
      EXPECT_GT(yAtQuarter * k.ySign, 30);
    }
  }
}

TEST(CircleMove, NoRadiusNoMove) {
  GameWorld world;
  MapBuilder({"......", "......"}).Build();
  // Everything but the radius would make a runnable circle; ten steps must neither move the
  // character nor mark it moved.
  const cEdMove move = MoveDef().Distance(360).Radius(0).Timing(1).Speed(60).Def();
  cChara& c = world.AddChara(
      WithFlow(Flier(), FlowDef(FLOWTRIGGER_NONE).Command(MoveCommand(ACTCMDTYPE_MOVE_CIRCLE, move))), {1, 1});
  world.UpdatePresence();
  const double x0 = c.m_rcHit.dLeft;
  StartFlow(c, 0);
  for (int s = 0; s < 10; ++s) MoveStep(c);
  EXPECT_EQ(c.m_rcHit.dLeft, x0);
  EXPECT_EQ(c.m_bMoved, 0);
}

TEST(DisableMove, StopsEverySpeedAndGravityForTheStep) {
  for (int level : {1, 3}) {
    GameWorld world(level);
    MapBuilder({"......", "......", "......"}).Build();
    cChara& c = world.AddChara(
        WithFlow(Walker(), FlowDef(FLOWTRIGGER_NONE).Command(CommandDef(ACTCMDTYPE_MOVE_DISABLE).UseTime(1))), {1, 0});
    world.UpdatePresence();
    // Speed, inertia, knock-back and anchors are all set nonzero before the flow starts, so the
    // command has each of them to clear.
    c.m_dVy = 2.5;
    c.m_dInertiaX = c.m_dInertiaY = 0.5;
    c.m_dKnockX = c.m_dKnockY = 1.5;
    c.m_bAnchorX = c.m_bAnchorY = 1;
    const double y0 = c.m_rcHit.dTop;
    StartFlow(c, 0);
    // Use time 1 is 6 × level steps, each run through MoveStep with true, and each must leave the
    // character where it was.
    for (int s = 0; s < 6 * level; ++s) {
      MoveStep(c, true);
      EXPECT_EQ(c.m_bMoveDisabled, 1);
      EXPECT_EQ(c.m_dVx, 0.0);
      EXPECT_EQ(c.m_dVy, 0.0);
      EXPECT_EQ(c.m_rcHit.dTop, y0) << "S " << level << " step " << s;
    }
    EXPECT_EQ(c.m_dInertiaX, 0.0);
    EXPECT_EQ(c.m_dInertiaY, 0.0);
    EXPECT_EQ(c.m_dKnockX, 0.0);
    EXPECT_EQ(c.m_dKnockY, 0.0);
    EXPECT_EQ(c.m_bAnchorX, 0);
    EXPECT_EQ(c.m_bAnchorY, 0);
    // The command over, gravity pulls again.
    MoveStep(c, true);
    // vy is exactly one step of gravity from zero, so the 2.5 set earlier was cleared and not held
    // back.
    EXPECT_EQ(c.m_dVy, Stage.m_dGravityPerStep);
  }
}

TEST(TurnCommand, TurnsOnItsFirstStepAndAgainEveryTenthOfASecond) {
  for (int level : {1, 3}) {
    GameWorld world(level);
    MapBuilder({"......", "......"}).Build();
    CommandDef turn(ACTCMDTYPE_TURN);
    // Parameter 1 faces right and use time 2 runs 12 × level steps; the loop runs two steps past
    // that to show there is no turn after the command ends.
    turn.Param(0, 1).UseTime(2);
    turn.Def().m_nSe = 3;
    cChara& c = world.AddChara(WithFlow(Walker(1, 0), FlowDef(FLOWTRIGGER_NONE).Command(turn)), {1, 0});
    world.UpdatePresence();
    StartFlow(c, 0);
    std::vector<int> turnedAt;
    for (int s = 1; s <= 12 * level + 2; ++s) {
      MoveStep(c);
      if (c.m_nDirection == 1) turnedAt.push_back(s);
      // The facing is put back to 0 after each step, so every turn the command makes shows as a 1.
      c.m_nDirection = 0;
    }
    // Turns come at step 1 and again 6 × level steps later, and no third turn comes within the use
    // time.
    EXPECT_EQ(turnedAt, (std::vector<int>{1, 6 * level + 1})) << "S " << level;
    // One sound per turn, two in all.
    EXPECT_EQ(world.events.Texts(EventKind::Sound), (std::vector<std::string>{"19", "19"}));
  }
}

TEST(TurnCommand, FacesByItsParameterTheWallTheTargetOrNotAtAll) {
  GameWorld world;
  MapBuilder({"..........", ".........."}).Build();
  cHero& hero = world.AddHero(CharaDef().PlayerOperated(), {5, 0});
  struct Case {
    int how;
    int wall;      // m_nWallTurn
    int heroCell;  // column of the target; -1 none
    int fixed, before, after;
  } cases[] = {
      {0, -1, 5, 1, 1, 0}, {1, -1, 5, 1, 0, 1},
      {2, -1, 8, 1, 0, 1}, {2, -1, 0, 1, 1, 0}, {2, -1, 2, 1, 1, 0},  // toward (same centre: left)
      {3, -1, 8, 1, 1, 0}, {3, -1, 0, 1, 0, 1}, {3, -1, 2, 1, 0, 1},  // away
      {4, 0, 5, 1, 1, 0},  {4, 1, 5, 1, 0, 1},  {4, -1, 5, 1, 1, 1},  // the wall's side
      {5, 0, 5, 1, 0, 1},  {5, 1, 5, 1, 1, 0},  {5, -1, 5, 1, 0, 0},
      {6, 0, 5, 1, 0, 0},  {-1, 0, 5, 1, 1, 1},                       // no such way
      {1, -1, 5, 0, 0, 0},                                            // a free facing is not turned
  };
  for (const Case& k : cases) {
    // The hero is moved before each case's character is added at column 2; the hero's column
    // decides the toward and away cases, and column 2 shares the character's centre and counts as
    // left.
    hero.SetCellX(k.heroCell);
    cChara& c = world.AddChara(
        WithFlow(Walker(k.fixed, k.before), FlowDef(FLOWTRIGGER_NONE).Command(CommandDef(ACTCMDTYPE_TURN).Param(0, k.how))),
        {2, 0});
    world.UpdatePresence();
    // m_nWallTurn is set before the flow starts; it is −1 where the case has no wall side.
    c.m_nWallTurn = k.wall;
    StartFlow(c, 0);
    MoveStep(c);
    EXPECT_EQ(c.m_nDirection, k.after) << "how " << k.how << " wall " << k.wall << " hero " << k.heroCell;
  }
}

TEST(TurnCommand, WithoutATargetItSoundsAndTriesAgainNextStepUncounted) {
  GameWorld world;
  MapBuilder({"..........", ".........."}).Build();
  CommandDef turn(ACTCMDTYPE_TURN);
  turn.Param(0, 2).UseTime(1);
  turn.Def().m_nSe = 2;
  cChara& c = world.AddChara(WithFlow(Walker(1, 0), FlowDef(FLOWTRIGGER_NONE).Command(turn)), {2, 0});
  cChara& other = world.AddChara(Walker(), {7, 0});
  world.UpdatePresence();
  StartFlow(c, 0);
  for (int s = 0; s < 3; ++s) MoveStep(c);
  // Three tries without a target leave m_nCount at 0 and the facing unchanged.
  EXPECT_EQ(FlowCommand(c).m_nCount, 0);
  EXPECT_EQ(c.m_nDirection, 0);
  // The sound comes before the test of the target, on every try.
  EXPECT_EQ(world.events.Texts(EventKind::Sound), (std::vector<std::string>{"18", "18", "18"}));
  // The other character stands at column 7, right of column 2, so facing toward it turns the
  // walker to 1 and counts the step.
  c.m_nTargetId = other.m_nId;
  MoveStep(c);
  EXPECT_EQ(c.m_nDirection, 1);
  EXPECT_EQ(FlowCommand(c).m_nCount, 1);
  EXPECT_EQ(world.events.Texts(EventKind::Sound), (std::vector<std::string>{"18", "18", "18", "18"}));
}

TEST(JumpCommand, AsksTheCharacterToJumpEveryStepUntilTheApex) {
  for (int level : {1, 3}) {
    GameWorld world(level);
    MapBuilder({"......", "......", "......", "......"}).Build();
    // The cJumper lives on the stack and is set up directly instead of being added through the
    // world, so m_bPresent is set by hand.
    cJumper jumper;
    SetUpTestChara(jumper, WithFlow(Walker(), FlowDef(FLOWTRIGGER_NONE).Command(CommandDef(ACTCMDTYPE_JUMP).Param(2, 3))),
                   50, {1, 3}, 0, false);
    jumper.m_bPresent = 1;
    StartFlow(jumper, 0);
    int steps = 0, apex = 0;
    while (jumper.m_vFlows[0].m_bRunning && steps < 1000) {
      // The anchor is set before each step, so every step of the jump must clear it.
      jumper.m_bAnchorX = 1;
      MoveStep(jumper, true);
      ++steps;
      EXPECT_EQ(jumper.m_bAnchorX, 0);
      // The apex is the first step whose vy is no longer negative.
      if (!apex && jumper.m_dVy >= 0) apex = steps;
    }
    const cCommandInstance& i = FlowCommand(jumper);
    // The flow runs exactly its worked-out duration, calling Jump on every step and counting each
    // call.
    EXPECT_EQ(steps, i.m_nDuration) << "S " << level;
    EXPECT_EQ(static_cast<int>(jumper.speeds.size()), steps);
    // The first call sees the speed worked out at set-up, and only that call launches.
    EXPECT_EQ(jumper.speeds.front(), i.Look().m_dSpeed);
    EXPECT_EQ(i.m_nCount, steps);
    // It lasts until the apex, rounded up to a tenth of a second.
    EXPECT_GE(steps, apex) << "S " << level;
    // The duration may pass the apex by at most one tenth of a second (6 × level steps) plus level
    // steps.
    EXPECT_LE(steps - 6 * level, apex + level) << "S " << level;
  }
}
