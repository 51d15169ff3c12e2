// The moves that go by another character or by the view, run through real
// flows at 1 and 3 logic steps a frame: the charge that aims once, the
// homing move with its trail of target points, and coming back into view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/action_commands.h"
#include "game/characters.h"
#include "move_test_env.h"
#include "support/builders.h"
#include "support/game_world.h"

using namespace testsupport;
using namespace movetest;

namespace {

// Checks the charge, homing and avoid-offscreen moves by building small open maps, adding a hero
// or plain character as the target, starting a flow with StartFlow and advancing it one MoveStep
// at a time. Mover gives a flier or a walker whose one flow, with no trigger, holds a single
// command. Expected velocities are worked out beside the move: Toward scales the unit vector to
// the per-step speed, which is the move's speed times 0.1 divided by the steps per frame, so speed
// 30 gives 3 dots a step at 1 and 1 at 3. MoveBy shifts a character, and Erase drops one from its
// scene group and the global list so a target can vanish mid-run. Many checks use exact double
// equality, so the test repeats the move's arithmetic in the same order.
cEdChara Mover(int flying, const cEdCommand& command) {
  CharaDef def = CharaDef().Fly(flying ? FLYMODE_THROUGH : FLYMODE_WALK);
  def.Flow(FlowDef(FLOWTRIGGER_NONE).Command(command));
  return def;
}

// A plain pair of doubles for centres and velocities; both start at zero, so POINTD{} stands for
// no movement.
struct POINTD {
  double x = 0, y = 0;
};

// Centres come from the object as integers and are widened, so every aim starts from a whole-dot
// position.
POINTD CentreOf(const cGameObject& o) { return {static_cast<double>(o.CentreX()), static_cast<double>(o.CentreY())}; }

// The velocity at `speed` from `from` toward `to`.
POINTD Toward(POINTD from, POINTD to, double speed) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  double d = std::sqrt(dx * dx + dy * dy);
  // A zero distance becomes 1, so an aim point on the mover's own centre yields a zero velocity
  // instead of a division by zero.
  if (d == 0) d = 1;
  return {dx / d * speed, dy / d * speed};
}

void MoveBy(cGameObject& o, double dx, double dy) {
  // Only the hit rectangle's top-left moves; UpdateScreenRect follows so centres and screen checks
  // see the new place.
  o.m_rcHit.dLeft += dx;
  o.m_rcHit.dTop += dy;
  o.UpdateScreenRect();
}

void Erase(GameWorld& world, cChara& c) {
  world.Scene().m_CharaGroups.At(c.m_nGroup).remove(&c);
  // Erasing invalidates the iterator, so the loop returns at once after the match; a character not
  // in the list is left alone.
  for (auto it = CharaList.begin(); it != CharaList.end(); ++it)
    if (&*it == &c) {
      CharaList.erase(it);
      return;
    }
}

}  // namespace

TEST(ChargeMove, AimsOnceAtItsTargetAndKeepsThatLine) {
  // The per-step speed is divided by the level, so 18 * level steps cover the same 54 dots' worth
  // of time at both levels.
  for (int level : {1, 3}) {
    GameWorld world(level);
    MapBuilder(std::vector<std::string>(12, std::string(20, '.'))).Build();
    cHero& hero = world.AddHero(CharaDef().PlayerOperated().Fly(FLYMODE_THROUGH), {5, 7});
    // The charge starts at cell (2, 3) with the hero at (5, 7), down and to the right of it.
    cChara& c = world.AddChara(Mover(1, MoveCommand(ACTCMDTYPE_MOVE_CHARGE, MoveDef().Speed(30), 3)), {2, 3});
    world.UpdatePresence();
    const double v = 30 * 0.1 / level;
    // The single aim, taken from both centres before any step.
    const POINTD aim = Toward(CentreOf(c), CentreOf(hero), v);
    // The expected position is built with the same additions the move makes each step, which lets
    // the end check be exact.
    double x = c.m_rcHit.dLeft, y = c.m_rcHit.dTop;
    StartFlow(c, 0);
    for (int s = 0; s < 18 * level; ++s) {
      MoveStep(c);
      x += aim.x;
      y += aim.y;
      // What each step leaves to the next run, the run's velocity.
      const CARRIEDMOVE* left = c.m_vFlows[0].FindCarried(FlowCommand(c));
      // Every step must leave a carried record for this command whose velocity still equals the
      // first aim, even though the hero keeps moving.
      ASSERT_NE(left, nullptr);
      EXPECT_EQ(left->dVx, aim.x);
      EXPECT_EQ(left->dVy, aim.y);
      MoveBy(hero, -5, -7);  // it charges where the target was
    }
    EXPECT_EQ(c.m_rcHit.dLeft, x) << "S " << level;
    EXPECT_EQ(c.m_rcHit.dTop, y) << "S " << level;
    // By the end the flow has stopped running.
    EXPECT_EQ(c.m_vFlows[0].m_bRunning, 0);
  }
}

// The velocity a charge aimed keeps from one run to the next: a run whose
// first step finds its target defeated aims no more, and once the target
// is back its later steps go on along the last run's line.
TEST(ChargeMove, ARunThatCouldNotAimGoesOnAlongTheLastRunsLine) {
  GameWorld world;
  MapBuilder(std::vector<std::string>(12, std::string(20, '.'))).Build();
  cHero& hero = world.AddHero(CharaDef().PlayerOperated().Fly(FLYMODE_THROUGH), {5, 7});
  cChara& c = world.AddChara(Mover(1, MoveCommand(ACTCMDTYPE_MOVE_CHARGE, MoveDef().Speed(30), 1)), {2, 3});
  world.UpdatePresence();
  // Speed 30 at one step a frame is 3 dots a step.
  const POINTD aim = Toward(CentreOf(c), CentreOf(hero), 3.0);
  StartFlow(c, 0);
  for (int s = 0; s < 6; ++s) MoveStep(c);
  ASSERT_EQ(c.m_vFlows[0].m_bRunning, 0) << "the first run is over";
  // The hero jumps far up and to the right and is marked defeated, so a fresh aim would differ
  // from the first run's.
  MoveBy(hero, 200, -100);
  hero.m_bDefeated = 1;
  StartFlow(c, 0);
  const POINTD before = {c.m_rcHit.dLeft, c.m_rcHit.dTop};
  // The second run's first step finds the target defeated: it neither aims nor moves.
  MoveStep(c);
  EXPECT_EQ(c.m_rcHit.dLeft, before.x) << "a defeated target: no move";
  hero.m_bDefeated = 0;
  // With the target back, the step moves by the first run's aim, not toward the hero's new place.
  MoveStep(c);
  EXPECT_EQ(c.m_rcHit.dLeft, before.x + aim.x);
  EXPECT_EQ(c.m_rcHit.dTop, before.y + aim.y);
}

// Each copy of a LOOP's charge goes on along the line its own last run
// aimed: in the second run of the flow the target is defeated on the first
// step of each copy, and back for its other steps.
TEST(ChargeMove, EachCopyGoesOnAlongTheLineItsOwnLastRunAimed) {
  GameWorld world;
  MapBuilder(std::vector<std::string>(12, std::string(20, '.'))).Build();
  cHero& hero = world.AddHero(CharaDef().PlayerOperated().Fly(FLYMODE_THROUGH), {5, 7});
  CharaDef def = CharaDef().Fly(FLYMODE_THROUGH);
  // The loop around the charge gives the two copies the test steps through, six steps each.
  def.Flow(FlowDef(FLOWTRIGGER_NONE)
               .Command(LoopDef(2, 1))
               .Command(MoveCommand(ACTCMDTYPE_MOVE_CHARGE, MoveDef().Speed(30), 1)));
  cChara& c = world.AddChara(def, {2, 3});
  world.UpdatePresence();
  std::vector<POINTD> aims;
  StartFlow(c, 0);
  for (int k = 0; k < 2; ++k) {
    // Each copy's aim is taken from where the mover stands as that copy begins.
    aims.push_back(Toward(CentreOf(c), CentreOf(hero), 3.0));
    for (int s = 0; s < 6; ++s) MoveStep(c);
    MoveBy(hero, 300, -150);  // the second copy aims elsewhere
  }
  ASSERT_EQ(c.m_vFlows[0].m_bRunning, 0) << "the first run is over";
  // The hero's jump between copies must make the two aims differ, or the checks below could not
  // tell the copies apart.
  ASSERT_NE(aims[0].x, aims[1].x);
  StartFlow(c, 0);
  for (int k = 0; k < 2; ++k) {
    for (int s = 0; s < 6; ++s) {
      SCOPED_TRACE("copy " + std::to_string(k) + " step " + std::to_string(s));
      // Defeated only on each copy's first step, so that step stays put and the other five follow
      // that copy's own earlier aim.
      hero.m_bDefeated = s == 0;
      const POINTD before = {c.m_rcHit.dLeft, c.m_rcHit.dTop};
      MoveStep(c);
      const POINTD moved = s == 0 ? POINTD{} : aims[k];
      EXPECT_EQ(c.m_rcHit.dLeft, before.x + moved.x);
      EXPECT_EQ(c.m_rcHit.dTop, before.y + moved.y);
    }
  }
}

// A run whose first step finds no target at all stands still; once a
// target is back, the facing the last run's aim asked for turns the
// character all the same.
TEST(ChargeMove, ARunWithoutATargetTurnsAsTheLastRunsAimAsked) {
  GameWorld world;
  MapBuilder(std::vector<std::string>(12, std::string(20, '.'))).Build();
  cHero& hero = world.AddHero(CharaDef().PlayerOperated().Fly(FLYMODE_THROUGH), {9, 3});
  // A walker with fixed direction turned off, so a charge may change its facing.
  cEdChara def = Mover(0, MoveCommand(ACTCMDTYPE_MOVE_CHARGE, MoveDef().Speed(30), 1));
  def.m_bFixDirection = 0;
  cChara& c = world.AddChara(def, {2, 3});
  world.UpdatePresence();
  StartFlow(c, 0);
  for (int s = 0; s < 6; ++s) MoveStep(c);
  // The hero sits on the same row to the right, so the first run faces right.
  ASSERT_EQ(c.m_nDirection, 1) << "it charged right";
  c.m_nDirection = 0;
  // Facing is reset and the target cleared before the second run.
  c.m_nTargetId = OBJECT_NONE;
  StartFlow(c, 0);
  const POINTD before = {c.m_rcHit.dLeft, c.m_rcHit.dTop};
  MoveStep(c);
  EXPECT_EQ(c.m_nDirection, 0) << "no target: no move, no turn";
  // The target returns after the first step; the next step turns the walker right yet leaves its
  // position unchanged.
  c.SetTarget(hero);
  MoveStep(c);
  EXPECT_EQ(c.m_nDirection, 1);
  EXPECT_EQ(c.m_rcHit.dLeft, before.x);
  EXPECT_EQ(c.m_rcHit.dTop, before.y);
}

TEST(ChargeMove, AWalkerChargesAlongTheGroundAndAnAngleTurnsTheAim) {
  GameWorld world;
  MapBuilder(std::vector<std::string>(12, std::string(20, '.'))).Build();
  cHero& hero = world.AddHero(CharaDef().PlayerOperated().Fly(FLYMODE_THROUGH), {9, 1});
  struct Case {
    int flying;
    int angle;
    int targetDotX;
  } cases[] = {{0, 0, 0}, {0, 0, -300}, {0, 90, 0}, {1, 0, 0}, {1, 90, 0}, {1, 30, 64}};
  for (const Case& k : cases) {
    const cEdMove move = MoveDef().Angle(k.angle).TargetDots(k.targetDotX, 0).Speed(20).Def();
    // Each case adds a fresh mover at cell (2, 5), below and to the left of the hero at (9, 1).
    cChara& c = world.AddChara(Mover(k.flying, MoveCommand(ACTCMDTYPE_MOVE_CHARGE, move, 1)), {2, 5});
    world.UpdatePresence();
    // Speed 20 at one step a frame is 2 dots a step.
    const double v = 2.0;
    const POINTD from = CentreOf(c);
    StartFlow(c, 0);
    MoveStep(c);
    POINTD expected;
    if (k.flying) {
      const POINTD to{static_cast<double>(hero.CentreX() + k.targetDotX), static_cast<double>(hero.CentreY())};
      expected = Toward(from, to, v);
    } else {
      // A walker goes only along x, at full speed toward the aim point's side; an aim point at its
      // own x counts as left.
      expected = {hero.CentreX() + k.targetDotX > from.x ? v : -v, 0.0};
    }
    if (k.angle != 0) {
      // The aim's direction in degrees plus 180, truncated to an integer; a walker aiming right at
      // (2, 0) gives 0 + 180 = 180.
      const int aimed = static_cast<int>(std::atan2(expected.y, expected.x) * 57.29577951308232 + 180);
      const double a = (aimed + k.angle) * 3.14159265358979 / 180;
      // The angle is added and the velocity rebuilt from the negated cosine and sine: 180 + 90 =
      // 270 degrees gives about (0, 2), and a walker then keeps only x.
      expected.x = -std::cos(a) * v;
      if (k.flying) expected.y = -std::sin(a) * v;
    }
    SCOPED_TRACE("flying " + std::to_string(k.flying) + " angle " + std::to_string(k.angle));
    EXPECT_EQ(FlowCommand(c).Moving().m_dVx, expected.x);
    EXPECT_EQ(FlowCommand(c).Moving().m_dVy, k.flying ? expected.y : 0.0);
  }
}

TEST(ChargeMove, AnAimOfNoLengthIsTurnedFromStraightRight) {
  GameWorld world;
  MapBuilder(std::vector<std::string>(12, std::string(20, '.'))).Build();
  world.AddHero(CharaDef().PlayerOperated().Fly(FLYMODE_THROUGH), {9, 1});
  // atan2 (0, 0) is 0: the aim reads as 180 degrees, turned by the move's angle.
  struct Case {
    // With angle 45 the aim turns to 225 degrees and both -cos and -sin times 2 give sqrt(2); with
    // 90 it turns to 270, giving (0, 2).
    int flying, verticalOnly, cell, angle;
    double vx, vy;  // per step
  } cases[] = {
      {0, 1, 2, 45, std::sqrt(2.0), 0},             // a walker that may not go sideways
      {1, 0, 9, 45, std::sqrt(2.0), std::sqrt(2.0)},  // a flier on its target
      {1, 0, 9, 90, 0, 2},
      {0, 1, 2, 0, 0, 0},  // no angle: no way to go
  };
  // The VerticalOnly walker comes out as an aim of no length turned by 45 with its y dropped; with
  // angle 0 nothing turns the zero aim, so the mover stays put.
  for (const Case& k : cases) {
    SCOPED_TRACE("flying " + std::to_string(k.flying) + " angle " + std::to_string(k.angle));
    const cEdMove move = MoveDef().Angle(k.angle).VerticalOnly(k.verticalOnly).Speed(20).Def();
    cChara& c = world.AddChara(Mover(k.flying, MoveCommand(ACTCMDTYPE_MOVE_CHARGE, move, 1)), {k.cell, 1});
    world.UpdatePresence();
    const double x = c.m_rcHit.dLeft, y = c.m_rcHit.dTop;
    StartFlow(c, 0);
    // Six steps show the turned velocity held on every step, both in the carried record and in the
    // position.
    for (int s = 0; s < 6; ++s) MoveStep(c);
    const CARRIEDMOVE* left = c.m_vFlows[0].FindCarried(FlowCommand(c));
    ASSERT_NE(left, nullptr);
    // Near checks absorb trigonometric rounding.
    EXPECT_NEAR(left->dVx, k.vx, 1e-12);
    EXPECT_NEAR(left->dVy, k.vy, 1e-12);
    EXPECT_NEAR(c.m_rcHit.dLeft, x + 6 * k.vx, 1e-9);
    EXPECT_NEAR(c.m_rcHit.dTop, y + 6 * k.vy, 1e-9);
  }
}

TEST(ChargeMove, WithoutATargetOrWithADefeatedOneItStaysAndAnErasedTargetStopsIt) {
  GameWorld world;
  MapBuilder(std::vector<std::string>(12, std::string(20, '.'))).Build();
  cChara& target = world.AddChara(CharaDef(), {9, 5});
  const cEdCommand charge = MoveCommand(ACTCMDTYPE_MOVE_CHARGE, MoveDef().Speed(20), 2);
  cChara& none = world.AddChara(Mover(1, charge), {2, 2});
  cChara& defeated = world.AddChara(Mover(1, charge), {2, 3});
  cChara& erased = world.AddChara(Mover(1, charge), {2, 5});
  // Only defeated and erased get the target's id; none is given no target.
  defeated.m_nTargetId = erased.m_nTargetId = target.m_nId;
  world.UpdatePresence();
  // The target is defeated before the first step.
  target.m_bDefeated = 1;
  const double x1 = none.m_rcHit.dLeft, x2 = defeated.m_rcHit.dLeft, x3 = erased.m_rcHit.dLeft;
  for (cChara* c : {&none, &defeated, &erased}) StartFlow(*c, 0);
  for (int s = 0; s < 3; ++s) {
    MoveStep(none);
    MoveStep(defeated);
    // The target is undefeated only while erased steps, so each mover sees one state on every
    // step.
    target.m_bDefeated = 0;
    MoveStep(erased);
    target.m_bDefeated = 1;
  }
  EXPECT_EQ(none.m_rcHit.dLeft, x1);
  EXPECT_EQ(none.m_bMoved, 0);
  EXPECT_EQ(defeated.m_rcHit.dLeft, x2);
  EXPECT_EQ(defeated.m_bMoved, 0);
  // Straight along its row at 2 dots a step.
  EXPECT_EQ(erased.m_rcHit.dLeft, x3 + 2.0 + 2.0 + 2.0);
  // Removing the target mid-run: the next step leaves erased where it was and sets its x velocity
  // to zero.
  Erase(world, target);
  MoveStep(erased);
  EXPECT_EQ(erased.m_rcHit.dLeft, x3 + 2.0 + 2.0 + 2.0);
  EXPECT_EQ(FlowCommand(erased).Moving().m_dVx, 0.0);
}

TEST(HomingMove, WithAnIntervalItAimsWhereTheTargetWasThatManyStepsBefore) {
  // Intervals count frames: 3 at S = 1 and 1 at S = 3 are both 3 steps.
  struct Case {
    int level, interval;
  } cases[] = {{1, 3}, {3, 1}, {1, 0}};
  for (const Case& k : cases) {
    GameWorld world(k.level);
    MapBuilder(std::vector<std::string>(15, std::string(30, '.'))).Build();
    cHero& hero = world.AddHero(CharaDef().PlayerOperated().Fly(FLYMODE_THROUGH), {10, 3});
    const cEdMove move = MoveDef().Radius(k.interval).Speed(20).Def();
    cChara& c = world.AddChara(Mover(1, MoveCommand(ACTCMDTYPE_MOVE_HOMING, move, 5)), {2, 10});
    world.UpdatePresence();
    // Steps between re-aims: an interval of 3 at one step a frame and 1 at three steps a frame are
    // both 3; an interval of 0 gives 0 and re-aims every step.
    const int n = 3 * (k.interval != 0);
    // Speed 20 gives 2 dots a step at S = 1 and 2/3 at S = 3.
    const double v = 20 * 0.1 / k.level;
    std::vector<POINTD> points;
    POINTD expected;
    StartFlow(c, 0);
    for (int s = 0; s < 30 * k.level; ++s) {
      // The hero's centre before each step, so points[s] is where it stood at step s.
      points.push_back(CentreOf(hero));
      const POINTD from = CentreOf(c);
      const POINTD at = {c.m_rcHit.dLeft, c.m_rcHit.dTop};
      MoveStep(c);
      // The first step aims at the hero's current centre; after that every n-th step aims from the
      // mover's current centre at the point from n steps earlier, e.g. step 6 at points[3]; other
      // steps keep the last velocity.
      if (n == 0 || s == 0)
        expected = Toward(from, points[s], v);
      else if (s % n == 0)
        expected = Toward(from, points[s - n], v);
      SCOPED_TRACE("S " + std::to_string(k.level) + " interval " + std::to_string(k.interval) + " step " +
                   std::to_string(s));
      // The step moved it by the velocity aimed (the run's state goes with its last step).
      ASSERT_NEAR(c.m_rcHit.dLeft - at.x, expected.x, 1e-9);
      ASSERT_NEAR(c.m_rcHit.dTop - at.y, expected.y, 1e-9);
      // The command's count rises by one each step.
      EXPECT_EQ(FlowCommand(c).m_nCount, s + 1);
      // The hero drifts 4 right and 2 down after every step, so a lagged aim point trails its
      // current place.
      MoveBy(hero, 4, 2);
    }
  }
}

TEST(HomingMove, AWalkerHomesAlongTheGroundAndStopsOnArrival) {
  GameWorld world;
  MapBuilder(std::vector<std::string>(6, std::string(20, '.'))).Build();
  // The hero here walks, at (9, 2).
  cHero& hero = world.AddHero(CharaDef().PlayerOperated(), {9, 2});
  struct Case {
    int cell;
    int stop, verticalOnly;
    double vx;   // first step
    int count;   // after it
  } cases[] = {{2, 0, 0, 2.0, 1}, {15, 0, 0, -2.0, 1}, {9, 0, 0, -2.0, 1}, {2, 0, 1, 0.0, 0}};
  for (const Case& k : cases) {
    const cEdMove move = MoveDef().Speed(20).StopOnArrival(k.stop).VerticalOnly(k.verticalOnly).Def();
    cChara& c = world.AddChara(Mover(0, MoveCommand(ACTCMDTYPE_MOVE_HOMING, move, 5)), {k.cell, 2});
    world.UpdatePresence();
    StartFlow(c, 0);
    MoveStep(c);
    EXPECT_EQ(FlowCommand(c).Moving().m_dVx, k.vx) << "cell " << k.cell;
    EXPECT_EQ(FlowCommand(c).Moving().m_dVy, 0.0);
    EXPECT_EQ(FlowCommand(c).m_nCount, k.count) << "cell " << k.cell;
  }
  // Arrived with stop-on-arrival: its centre snaps to the target's and it stops.
  cChara& c = world.AddChara(Mover(0, MoveCommand(ACTCMDTYPE_MOVE_HOMING, MoveDef().Speed(20).StopOnArrival(1), 5)),
                             {9, 2});
  world.UpdatePresence();
  MoveBy(c, 0.5, 0);  // its centre one dot right of the target's
  ASSERT_EQ(c.CentreX(), hero.CentreX() + 1);
  StartFlow(c, 0);
  MoveStep(c);
  // The step snaps its centre onto the hero's and leaves its x velocity zero.
  EXPECT_EQ(c.CentreX(), hero.CentreX());
  EXPECT_EQ(FlowCommand(c).Moving().m_dVx, 0.0);
}

TEST(HomingMove, NothingHappensWithoutATargetOrWithADefeatedOne) {
  GameWorld world;
  MapBuilder(std::vector<std::string>(6, std::string(20, '.'))).Build();
  cChara& target = world.AddChara(CharaDef(), {9, 2});
  const cEdCommand homing = MoveCommand(ACTCMDTYPE_MOVE_HOMING, MoveDef().Speed(20), 5);
  cChara& none = world.AddChara(Mover(1, homing), {2, 2});
  cChara& defeated = world.AddChara(Mover(1, homing), {2, 3});
  // Only defeated is given the target, already marked defeated; none has no target.
  defeated.m_nTargetId = target.m_nId;
  target.m_bDefeated = 1;
  world.UpdatePresence();
  for (cChara* c : {&none, &defeated}) {
    const double x = c->m_rcHit.dLeft;
    // The anchor flag is set first to show the step leaves it untouched as well as not moving.
    c->m_bAnchorX = 1;
    StartFlow(*c, 0);
    MoveStep(*c);
    EXPECT_EQ(c->m_rcHit.dLeft, x);
    EXPECT_EQ(c->m_bAnchorX, 1);
    // Neither mover's count advances.
    EXPECT_EQ(FlowCommand(*c).m_nCount, 0);
  }
}

TEST(AvoidOffscreenMove, ComesBackOnlyFromBeyondTheViewsEdgesAndWithTheAutoScroll) {
  GameWorld world;
  MapBuilder(std::vector<std::string>(40, std::string(60, '.'))).Build();
  cScrollAxis& ax = world.Scene().m_ScrollX;
  cScrollAxis& ay = world.Scene().m_ScrollY;
  // The view may go from 320 to 1600 across and to 1120 down.
  ASSERT_EQ(ax.m_nMin, 320);
  ASSERT_EQ(ax.m_nMax - 640, 1600);
  ASSERT_EQ(ay.m_nMax - 480, 1120);
  // Per case: direction code, facing (1 is right), flier or walker, x and y auto-scroll speeds,
  // whether the x axis is halted at its limit, the view's x position, the screen rectangle and the
  // expected velocities. Without scroll a right edge at 640 is beyond and 639 at, a left edge at 0
  // beyond and 1 at, and likewise bottom 480 and top 0.
  struct Case {
    const char* what;
    int code, facing, flying;
    double c, e;
    int atLimit;
    double sx;
    IRECT rc;
    double vx, vy;
  } cases[] = {
      {"left beyond", DIRCODE_LEFT, 0, 1, 0, 0, 0, 1000, {609, 100, 640, 131}, -2.5, 0},
      {"left at", DIRCODE_LEFT, 0, 1, 0, 0, 0, 1000, {608, 100, 639, 131}, 0, 0},
      {"right beyond", DIRCODE_RIGHT, 0, 1, 0, 0, 0, 1000, {0, 100, 31, 131}, 2.5, 0},
      {"right at", DIRCODE_RIGHT, 0, 1, 0, 0, 0, 1000, {1, 100, 32, 131}, 0, 0},
      {"up beyond", DIRCODE_UP, 0, 1, 0, 0, 0, 1000, {100, 449, 131, 480}, 0, -2.5},
      {"up at", DIRCODE_UP, 0, 1, 0, 0, 0, 1000, {100, 448, 131, 479}, 0, 0},
      {"up walking", DIRCODE_UP, 0, 0, 0, 0, 0, 1000, {100, 449, 131, 480}, 0, 0},
      {"down beyond", DIRCODE_DOWN, 0, 1, 0, 0, 0, 1000, {100, 0, 131, 31}, 0, 2.5},
      {"down at", DIRCODE_DOWN, 0, 1, 0, 0, 0, 1000, {100, 1, 131, 32}, 0, 0},
      {"up-left", DIRCODE_UP_LEFT, 0, 1, 0, 0, 0, 1000, {609, 449, 640, 480}, -2.5, -2.5},
      {"down-right, in below", DIRCODE_DOWN_RIGHT, 0, 1, 0, 0, 0, 1000, {0, 40, 31, 71}, 2.5, 0},
      {"front facing left", DIRCODE_FRONT, 0, 1, 0, 0, 0, 1000, {609, 100, 640, 131}, -2.5, 0},
      {"front facing right", DIRCODE_FRONT, 1, 1, 0, 0, 0, 1000, {609, 100, 640, 131}, 0, 0},
      {"back-vertical facing right", DIRCODE_BACK_Y, 1, 1, 0, 0, 0, 1000, {100, 449, 131, 480}, 0, -2.5},
      {"input direction", DIRCODE_INPUT, 0, 1, 0, 0, 0, 1000, {609, 449, 640, 480}, 0, 0},
      // The view scrolling right at 1 a step: the edges come |c + 1| nearer.
      {"scroll, left beyond", DIRCODE_LEFT, 0, 1, 1, 0, 0, 1000, {607, 100, 638, 131}, 1 - 2.5, 0},
      {"scroll, left at", DIRCODE_LEFT, 0, 1, 1, 0, 0, 1000, {606, 100, 637, 131}, 0, 0},
      {"scroll, right beyond", DIRCODE_RIGHT, 0, 1, 1, 0, 0, 1000, {2, 100, 33, 131}, 1 + 2.5, 0},
      {"scroll, right at", DIRCODE_RIGHT, 0, 1, 1, 0, 0, 1000, {3, 100, 34, 131}, 0, 0},
      {"scroll, up beyond", DIRCODE_UP, 0, 1, 1, 0, 0, 1000, {100, 448, 131, 479}, 0, -2.5},
      {"scroll, up at", DIRCODE_UP, 0, 1, 1, 0, 0, 1000, {100, 447, 131, 478}, 0, 0},
      {"scroll, down beyond", DIRCODE_DOWN, 0, 1, 1, 0, 0, 1000, {100, 1, 131, 32}, 0, 2.5},
      {"scroll, down at", DIRCODE_DOWN, 0, 1, 1, 0, 0, 1000, {100, 2, 131, 33}, 0, 0},
      {"scroll, vertical speed", DIRCODE_UP, 0, 1, 1, 2, 0, 1000, {100, 446, 131, 477}, 0, 2 - 2.5},
      {"scroll left, left", DIRCODE_LEFT, 0, 1, -3, 0, 0, 1000, {607, 100, 638, 131}, -3 - 2.5, 0},
      {"scroll left, right", DIRCODE_RIGHT, 0, 1, -3, 0, 0, 1000, {2, 100, 33, 131}, -3 + 2.5, 0},
      // ... only while the view can still move that way.
      {"view at its start, left", DIRCODE_LEFT, 0, 1, 1, 0, 0, 320, {607, 100, 638, 131}, 0, 0},
      {"view at its start, right", DIRCODE_RIGHT, 0, 1, 1, 0, 0, 320, {2, 100, 33, 131}, 1 + 2.5, 0},
      {"view near its start, back", DIRCODE_RIGHT, 0, 1, -3, 0, 0, 322, {2, 100, 33, 131}, 0, 0},
      {"view at its end, left", DIRCODE_LEFT, 0, 1, 1, 0, 0, 1600, {607, 100, 638, 131}, 0, 0},
      {"view near its end, left", DIRCODE_LEFT, 0, 1, 1, 0, 0, 1599, {607, 100, 638, 131}, 1 - 2.5, 0},
      {"view at its end, right", DIRCODE_RIGHT, 0, 1, 1, 0, 0, 1600, {2, 100, 33, 131}, 0, 0},
      // A halted scroll counts as none.
      {"halted, left", DIRCODE_LEFT, 0, 1, 1, 0, 1, 1000, {607, 100, 638, 131}, 0, 0},
      {"halted, left beyond", DIRCODE_LEFT, 0, 1, 1, 0, 1, 1000, {609, 100, 640, 131}, -2.5, 0},
  };
  for (const Case& k : cases) {
    CharaDef def = CharaDef().Fly(k.flying ? FLYMODE_THROUGH : FLYMODE_WALK);
    // A fresh character per case; its screen rectangle is then set straight from the case instead
    // of from its map place.
    cChara& chara = world.AddChara(def, {5, 5});
    chara.m_nDirection = k.facing;
    chara.m_rcScreen = k.rc;
    ax.m_dAutoSpeed = k.c;
    ax.m_bAtLimit = k.atLimit;
    ax.m_dPos = k.sx;
    ay.m_dAutoSpeed = k.e;
    // The vertical view stays at 700, inside its range up to 1120, so only the x axis reaches a
    // limit.
    ay.m_dPos = 700;
    cCommandInstance i;
    i.Moving().m_nDirCode = k.code;
    i.Moving().m_dSpeed = 2.5;
    // Both start at 7, so the checks also show that the call writes both.
    double vx = 7, vy = 7;
    // The velocity is asked for directly, with no step taken, from a bare instance holding only
    // the direction code and speed 2.5.
    chara.GetAvoidOffscreenVelocity(i, vx, vy);
    EXPECT_EQ(vx, k.vx) << k.what;
    EXPECT_EQ(vy, k.vy) << k.what;
  }
}

TEST(AvoidOffscreenMove, AFlierBeyondTheViewComesBackToItsEdgeAndStays) {
  for (int level : {1, 3}) {
    GameWorld world(level);
    MapBuilder(std::vector<std::string>(15, std::string(40, '.'))).Build();
    // The view starts at 320 on both axes.
    world.Scene().m_ScrollX.m_dPos = 320;
    world.Scene().m_ScrollY.m_dPos = 320;
    const cEdMove move = MoveDef().Code(DIRCODE_UP_LEFT).Speed(20).Def();
    cChara& c = world.AddChara(Mover(1, MoveCommand(ACTCMDTYPE_MOVE_AVOID_OFFSCREEN, move, 10)), {21, 2});
    world.UpdatePresence();
    // Cell 21 puts the flier at screen x 672, past the right edge.
    ASSERT_EQ(c.m_rcScreen.nLeft, 672);
    StartFlow(c, 0);
    // 40 * level steps give the same span of time at both levels.
    for (int s = 0; s < 40 * level; ++s) MoveStep(c);
    // It ends with its left at 608, the place the table calls at the edge, and stays there.
    EXPECT_EQ(c.m_rcScreen.nLeft, 608) << "S " << level;
    EXPECT_EQ(c.m_rcScreen.nTop, 64);
    // The count shows the command ran for every step.
    EXPECT_EQ(FlowCommand(c).m_nCount, 40 * level);
  }
}
