// A scripted run of 600 frames (the hero walks, taps and holds its jump
// against a computer walker that paces, jumps and hurts by touch) gives one
// trace of positions and hit points, pinned in tests/fixtures: the same in
// every build, bit for bit. UPDATE_TRACE=1 writes the fixture anew after an
// intended change.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "actors_rig.h"
#include "game/characters.h"
#include "media/input.h"
#include "support/builders.h"
#include "support/flow_builders.h"
#include "support/flow_recorder.h"
#include "support/game_world.h"
#include "support/scripted_input.h"
#include "support/test_support.h"
#include "support/pinned_text.h"

using namespace testsupport;
using namespace actorstest;

namespace {

// A walk: the move command's speed along its direction code (2 left, 3 right).
void Walk(cCharaBase& c, cCommandInstance& i) {
  // Code 2 subtracts the speed, and any other code adds it. Only codes 2 and 3 turn the character:
  // code 3 faces it right (1) and code 2 faces it left (0).
  c.m_dVx += i.Moving().m_nDirCode == 2 ? -i.Moving().m_dSpeed : i.Moving().m_dSpeed;
  if (i.Moving().m_nDirCode == 2 || i.Moving().m_nDirCode == 3) c.m_nDirection = i.Moving().m_nDirCode == 3;
  c.m_bMoved = 1;
}

cEdChara HeroDef() {
  // The hero is in group 0 and the walker in group 1, so that Touch has two sides. Right walks at
  // speed 20, left at 15, and button 1 jumps to height 3.
  CharaDef def = CharaDef().PlayerOperated().Hp(1000).Group(0).Impact(2);
  def.Def().m_nPower = 1;
  def.Flow(FlowDef()
               .Continuous()
               .Key(KeyDef().Press(KEYSLOT_RIGHT).AnyLength())
               .Command(CommandDef(ACTCMDTYPE_MOVE_STRAIGHT).Speed(20, 0).DirCode(3).UseTime(1).Def()));
  def.Flow(FlowDef()
               .Continuous()
               .Key(KeyDef().Press(KEYSLOT_LEFT).AnyLength())
               .Command(CommandDef(ACTCMDTYPE_MOVE_STRAIGHT).Speed(15, 0).DirCode(2).UseTime(1).Def()));
  def.Flow(FlowDef()
               .Key(KeyDef().Press(KEYSLOT_BUTTON1).AnyLength())
               .Command(CommandDef(ACTCMDTYPE_JUMP).Param(0, 1).Param(2, 3).Def()));
  return def;
}

cEdChara WalkerDef() {
  // The walker repeats a fixed routine: 20 steps left, a jump of height 2, 15 steps right, then 5
  // steps of waiting.
  CharaDef def = CharaDef().Hp(1000).Group(1).Impact(4);
  def.Def().m_nPower = 3;
  def.Def().m_nActivityRange = 3;
  def.Flow(FlowDef()
               .Command(CommandDef(ACTCMDTYPE_MOVE_STRAIGHT).Speed(8, 0).DirCode(2).UseTime(20).Def())
               .Command(CommandDef(ACTCMDTYPE_JUMP).Param(2, 2).Def())
               .Command(CommandDef(ACTCMDTYPE_MOVE_STRAIGHT).Speed(12, 0).DirCode(3).UseTime(15).Def())
               .Command(CommandDef(ACTCMDTYPE_WAIT).UseTime(5).Def()));
  return def;
}

// Touching characters of the two groups hurt each other, each then
// invincible to the other for a while.
void Touch(cCharaBase& p, cCharaBase& r) {
  // Both hit checks are taken before either hit lands, so two characters that touch in the same
  // step hurt each other even though each hit then starts invincibility.
  if (!p.m_Contact.rc.Overlaps(r.m_Contact.rc)) return;
  p.FireTrigger(FLOWTRIGGER_HIT_CHARA);
  r.FireTrigger(FLOWTRIGGER_HIT_CHARA);
  const int pHit = !p.IsInvincibleTo(r.m_nId);
  const int rHit = !r.IsInvincibleTo(p.m_nId);
  if (pHit) p.TakeBodyHit(r);
  if (rHit) r.TakeBodyHit(p);
  if (pHit) p.StartInvincibilityFrom(r.m_nId);
  if (rHit) r.StartInvincibilityFrom(p.m_nId);
}

std::string TraceHex(double v) {
  char text[64];
  // The %a format prints the exact bits of the double. This lets the trace compare positions bit
  // for bit, where decimal rounding could hide a difference.
  std::snprintf(text, sizeof text, "%a", v);
  return text;
}

std::string Trace() {
  GameWorld world(2, 0.5);
  // The map is 40 cells wide with a solid floor on row 8. Both characters start on row 7, standing
  // on that floor.
  MapBuilder map({"........................................", "........................................",
                  "........................................", "........................................",
                  "........................................", "........................................",
                  "........................................", "........................................",
                  "########################################"});
  map.Build();
  FlowRecorder recorder;
  // The jump command's setup stays replaced only while this object lives. It is put back when
  // Trace returns, so a second run starts from the same table.
  JumpCommand jump(recorder);
  recorder.OnRun(ACTCMDTYPE_MOVE_STRAIGHT, Walk);
  cHero& hero = world.AddHero(HeroDef(), {3, 7});
  cChara& walker = world.AddChara(WalkerDef(), {20, 7});

  ScriptedInput keys;
  keys.Hold(INPUT_RIGHT, 0, 60)
      .Hold(INPUT_RIGHT, 1, 2)
      .Hold(INPUT_RIGHT, 0, 40)
      .Idle(30)
      .Hold(0, 1, 40)
      .Idle(20)
      .Hold(INPUT_LEFT, 0, 50)
      .Hold(INPUT_LEFT, 1, 1)
      .Hold(INPUT_LEFT, 0, 30)
      .Hold(INPUT_RIGHT, 1, 90)
      .Idle(40)
      .Hold(INPUT_RIGHT, 0, 120);
  std::ostringstream out;
  for (int frame = 1; frame <= 600; ++frame) {
    keys.Feed();
    hero.ResetStepTriggers();
    walker.ResetStepTriggers();
    // The hero is stepped before the walker, and the touch comes after both moves. Changing this
    // order changes the trace.
    world.RunFrame([&](int) {
      StepChara(hero);
      StepChara(walker);
      Touch(hero, walker);
    });
    out << frame << ' ' << TraceHex(hero.m_rcHit.dLeft) << ' ' << TraceHex(hero.m_rcHit.dTop) << ' '
        << TraceHex(walker.m_rcHit.dLeft) << ' ' << TraceHex(walker.m_rcHit.dTop) << ' ' << hero.m_nHp << ' '
        << walker.m_nHp << '\n';
  }
  return out.str();
}

}  // namespace

TEST(ActorsTrace, AScriptedRunOf600FramesGivesThePinnedTrace) {
  const std::string trace = Trace();
  // A second run in the same process must match the first. This catches state that carries over
  // from one run to the next.
  EXPECT_EQ(Trace(), trace) << "a second run in the same program";
  const std::string path = Fixture("actors/trace600.txt");
  // With UPDATE_TRACE set, the fixture is rewritten and the comparison is skipped.
  if (testsupport::UpdatePinnedText("UPDATE_TRACE", path, trace)) GTEST_SKIP() << "written " << path;
  EXPECT_TRUE(testsupport::MatchesPinnedText(path, trace));
  // Each frame writes exactly one line.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 600);
}
