// A LOOP's repetitions share their command records, and on one character
// their set-up, until something writes to one of them. They play exactly
// as the same flow written out with records of its own: every position,
// velocity and facing step by step, over runs that restart the flow (moves
// keep their velocity from one run to the next), and what a run writes into
// a record (an arrange, a jump's use time) reaches that copy and no other,
// nor the definition the character was built from.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/characters.h"
#include "move_test_env.h"
#include "records/arrange.h"
#include "records/command_vocab.h"
#include "support/builders.h"
#include "support/game_world.h"
#include "support/map_builder.h"

using testsupport::CharaDef;
using testsupport::CommandDef;
using testsupport::FlowDef;
using testsupport::GameWorld;
using testsupport::MapBuilder;
using movetest::MoveDef;

namespace {

constexpr int kSharedSteps = 240;

struct SharedTrial {
  const char* name;
  int flyMode;
  bool gravity;
  int fixed;  // direction fixed
  int times;
  std::function<std::vector<cEdCommand>()> body;  // the LOOP's range
  // Before each step n: what moves around the character (the hero, its target).
  std::function<void(int n, cChara& c, cHero& hero)> before;
  int distinct;  // records the expanded list holds afterwards
};

// The flow: a LOOP of `times` over the body, or the body written out as often.
cEdFlow SharedFlowOf(const SharedTrial& t, bool loop) {
  FlowDef flow;
  const std::vector<cEdCommand> body = t.body();
  if (loop) {
    flow.Command(CommandDef(ACTCMDTYPE_LOOP).Param(0, t.times).Param(1, static_cast<int>(body.size())));
    for (const cEdCommand& c : body) flow.Command(c);
  } else {
    for (int k = 0; k < t.times; ++k)
      for (const cEdCommand& c : body) flow.Command(c);
  }
  return flow;
}

// Everything the character did, step by step, and the records it ended with.
struct SharedPlayed {
  std::vector<std::string> steps;
  std::vector<std::string> records;
  int distinct = 0;
  std::string untouched;  // the definition's records afterwards
};

std::string DescribeShared(const cEdCommand& c) {
  char text[160];
  std::snprintf(text, sizeof text, "type %d use %d angle %d params", c.m_nType, c.m_nUseTime,
                c.m_spMove ? c.m_spMove->m_nAngle : -1);
  std::string s = text;
  for (int32_t p : c.m_vParams) s += " " + std::to_string(p);
  return s;
}

SharedPlayed PlayShared(const SharedTrial& t, bool loop) {
  GameWorld world(2);
  std::vector<std::string> rows(19, std::string(30, '.'));
  rows.push_back(std::string(30, '#'));
  MapBuilder(rows).Build();
  cHero& hero = world.AddHero(CharaDef().PlayerOperated().Fly(FLYMODE_THROUGH), {20, 5});
  CharaDef def = CharaDef().Fly(t.flyMode).Facing(1).Flow(SharedFlowOf(t, loop));
  def.Def().m_bFixDirection = static_cast<uint8_t>(t.fixed);
  const cEdChara& built = def;
  cChara& c = world.AddChara(built, {5, 17});
  c.m_vVars[0] = 35;
  world.UpdatePresence();
  SharedPlayed played;
  int n = 0;
  while (n < kSharedSteps) {
    world.RunFrame([&](int a) {
      if (n >= kSharedSteps) return;
      if (a == 0) c.ResetStepTriggers();
      if (t.before) t.before(n, c, hero);
      movetest::MoveStep(c, t.gravity);
      ++n;
      char line[200];
      std::snprintf(line, sizeof line, "%d x=%a y=%a vx=%a vy=%a dir=%d", n, c.m_rcHit.dLeft, c.m_rcHit.dTop,
                    c.m_dVx, c.m_dVy, c.m_nDirection);
      played.steps.push_back(line);
    });
  }
  const cCommandList& list = c.m_Def.m_vFlows[0].m_vCommands;
  for (size_t i = 0; i < list.size(); ++i) {
    played.records.push_back(DescribeShared(list[i]));
    bool seen = false;
    for (size_t j = 0; j < i && !seen; ++j) seen = list.Slot(j).Shares(list.Slot(i));
    played.distinct += seen ? 0 : 1;
  }
  for (const cEdCommand& command : built.m_vFlows[0].m_vCommands) played.untouched += DescribeShared(command) + "\n";
  return played;
}

// The first step at which two runs part, "" when they never do.
std::string FirstParting(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return a[i] + " | " + b[i];
  return a.size() == b.size() ? "" : "lengths differ";
}

std::string WrittenShared(const SharedTrial& t) {
  std::string s;
  for (const cEdCommand& command : SharedFlowOf(t, true).m_vCommands) s += DescribeShared(command) + "\n";
  return s;
}

CommandDef SharedMove(int type, const MoveDef& move, int useTime) { return movetest::MoveCommand(type, move, useTime); }

CommandDef SharedAction(int type, std::initializer_list<int32_t> params) {
  CommandDef def(type);
  int i = 0;
  for (int32_t p : params) def.Param(i++, p);
  return def;
}

}  // namespace

TEST(SharedCommands, ALoopPlaysAsItsRepetitionsWrittenOutAndWritesReachOneCopy) {
  const SharedTrial trials[] = {
      {"straight moves reversed by a turn", FLYMODE_THROUGH, false, 1, 4,
       [] {
         return std::vector<cEdCommand>{
             SharedMove(ACTCMDTYPE_MOVE_STRAIGHT, MoveDef().Code(0).Angle(20).Speed(25).ReverseOnTurn(1), 2),
             SharedAction(ACTCMDTYPE_TURN, {5})};
       },
       nullptr, 2},
      {"a homing move's trail over runs", FLYMODE_THROUGH, false, 0, 3,
       [] { return std::vector<cEdCommand>{SharedMove(ACTCMDTYPE_MOVE_HOMING, MoveDef().Radius(1).Speed(30), 3)}; },
       [](int n, cChara&, cHero& hero) {
         hero.m_rcHit.dLeft += n % 80 < 40 ? 3 : -3;
         hero.UpdateScreenRect();
       },
       1},
      {"a charge keeps its velocity while its target is down", FLYMODE_THROUGH, false, 0, 5,
       [] {
         return std::vector<cEdCommand>{SharedMove(ACTCMDTYPE_MOVE_CHARGE, MoveDef().Angle(15).Speed(35), 1),
                                        CommandDef().UseTime(1)};
       },
       [](int n, cChara&, cHero& hero) { hero.m_bDefeated = (n / 9) % 3 == 1; }, 2},
      {"circles", FLYMODE_THROUGH, false, 1, 3,
       [] {
         return std::vector<cEdCommand>{
             SharedMove(ACTCMDTYPE_MOVE_CIRCLE, MoveDef().Code(2).Mirror(1, 0).Angle(45).Distance(405).Radius(2), 2)};
       },
       nullptr, 1},
      // The arrange adds the character's variable 0 to the next move's angle
      // in that move's own record, run after run.
      {"an arrange before each repetition", FLYMODE_THROUGH, false, 0, 3,
       [] {
         return std::vector<cEdCommand>{
             SharedAction(ACTCMDTYPE_ARRANGE, {ACTCMDTYPE_MOVE_STRAIGHT, 4, CALCOP_ADD, VARKIND_CHARA, 0}).NoWait(),
             SharedMove(ACTCMDTYPE_MOVE_STRAIGHT, MoveDef().Code(0).Angle(10).Speed(20), 1)};
       },
       nullptr, 1 + 3},
      // The jump's set-up writes the time to the apex into its record: once
      // for all of the character's copies, none of the definition's.
      {"jumps of a walker", FLYMODE_WALK, true, 0, 4,
       [] { return std::vector<cEdCommand>{SharedAction(ACTCMDTYPE_JUMP, {0, 0, 3}).UseTime(50), CommandDef().UseTime(2)}; },
       nullptr, 2},
  };
  for (const SharedTrial& t : trials) {
    SCOPED_TRACE(t.name);
    const SharedPlayed shared = PlayShared(t, true);
    const SharedPlayed own = PlayShared(t, false);
    EXPECT_EQ(FirstParting(shared.steps, own.steps), "");
    EXPECT_EQ(shared.records, own.records);
    EXPECT_EQ(shared.distinct, t.distinct) << "records the copies still share";
    EXPECT_EQ(shared.untouched, WrittenShared(t)) << "the definition built from";
  }
}
