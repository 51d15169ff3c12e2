// The flight of a shot on every path, and of a sword, step by step at two
// logic steps a frame, pinned in tests/fixtures/shots/flight_traces.txt as
// hex doubles: the same in every build (debug, release, sanitizers). After
// an intended change of a flight, write the file anew with
// UPDATE_SHOT_TRACES=1 build/test/tests/test_game --gtest_filter='ShotTrace.*'
#include <gtest/gtest.h>
#include "support/pinned_text.h"

#include <cstdlib>
#include <sstream>

#include "records/database.h"
#include "shot_test_env.h"

using namespace shottest;

namespace {

// The test reads this file to compare against, and writes it in update mode. FIXTURES_DIR is
// joined to the rest by string-literal concatenation, so it must expand to a string literal.
const char* const kTraceFile = FIXTURES_DIR "/shots/flight_traces.txt";

// One traced shot. p0 to p2 go straight into m_nPathParam[0..2]. A non-zero accel turns on
// m_bAccel and is stored as m_nAccel. A non-zero distance turns on m_bRangeLimit and becomes the
// spawn's nDistance.
struct Flight {
  const char* name;
  int path;
  int p0, p1, p2;
  int accel;  // tenths, 0 none
  double vx, vy;
  int distance;  // half blocks, 0 no limit
};

// Rows are traced in this order and each trace line starts with the row's name, so reordering or
// renaming a row changes the pinned file as surely as a change of flight would.
const Flight kFlights[] = {
    {"straight, accelerating, staying at its distance", SHOTPATH_STRAIGHT, 0, 0, 0, 4, 2.5, -1.0, 5},
    {"aim at the hero after 2 hbl", SHOTPATH_AIM_HERO, 2, 0, 0, 0, -1.5, 1.5, 0},
    {"aim at the nearest of group 3 after 1 hbl", SHOTPATH_AIM_NEAREST, 1, 3, 0, 0, 0, -3.0, 0},
    {"aim at the target at once, accelerating", SHOTPATH_AIM_TARGET, 0, 0, 0, 3, 3.0, 0, 0},
    {"home on the hero from 1 to 4 hbl", SHOTPATH_HOME_HERO, 1, 4, 0, 0, 2.0, 2.0, 0},
    {"home on the nearest of group 3", SHOTPATH_HOME_NEAREST, 0, 6, 3, 0, -3.0, 0, 0},
    {"home on the target, accelerating", SHOTPATH_HOME_TARGET, 0, 999, 0, 2, 0, 3.0, 0},
    {"home on the nearest of group 3 (retarget)", SHOTPATH_HOME_NEAREST_RETARGET, 0, 6, 3, 0, -3.0, 0, 0},
    {"wave of 2 hbl at speed 8 from 45", SHOTPATH_WAVE, 2, 8, 45, 0, 3.0, -1.0, 0},
    {"wave up at 90", SHOTPATH_WAVE, 1, 12, 0, 0, -0x1.d1a62633145cp-49, -2.0, 0},
    {"fall after 2 hbl", SHOTPATH_FALL, 2, 0, 0, 0, 2.0, -3.0, 0},
};

// Doubles are written with Hex, so any difference, even in the last bit of a position or velocity,
// makes the comparison fail.
std::string Line(const char* name, int step, const cShot& s) {
  std::ostringstream out;
  out << name << " | " << step << " " << Hex(s.m_rcHit.dLeft) << " " << Hex(s.m_rcHit.dTop) << " "
      << Hex(s.m_dVx) << " " << Hex(s.m_dVy) << " " << Hex(s.m_dBaseVx) << " " << Hex(s.m_dBaseVy) << " "
      << s.m_nDirection << "\n";
  return out.str();
}

// Every flight gets a fresh stage with the same cast: the hero, the owner, two characters of group
// 3 at different distances, and a group 4 character. The owner targets the group 4 character so
// that the aim-at-target and home-on-target paths have something to steer toward.
std::string Traces() {
  std::string text;
  for (const Flight& f : kFlights) {
    ShotStage stage(2);
    stage.Hero(12, 9);
    cChara& owner = stage.Chara(3, 3);
    stage.Chara(14, 2, CharaDef().Group(3));
    stage.Chara(5, 11, CharaDef().Group(3));
    cChara& target = stage.Chara(20, 6, CharaDef().Group(4));
    owner.m_nTargetId = target.m_nId;
    cEdShot def = OneShot();
    def.m_nPath = static_cast<uint8_t>(f.path);
    def.m_nPathParam[0] = static_cast<int16_t>(f.p0);
    def.m_nPathParam[1] = static_cast<int16_t>(f.p1);
    def.m_nPathParam[2] = static_cast<int16_t>(f.p2);
    def.m_nSpeed = 30;
    def.m_bAccel = f.accel != 0;
    def.m_nAccel = static_cast<int16_t>(f.accel);
    def.m_bRangeLimit = f.distance != 0;
    // Set for every flight, so every pinned trace already reflects it.
    def.m_bStraightAtRangeEnd = 1;
    SHOTSPAWN sp = SpawnAt(500, 500, f.vx, f.vy, 3.0);
    sp.nDistance = f.distance;
    cShot& shot = stage.Fire(owner, def, sp);
    // `shot` refers into m_Shots, so a line is written only while the list is still non-empty.
    // Once the shot is removed, its stale reference is never read.
    for (int step = 0; step < 48 && !stage.Scene().m_Shots.empty(); ++step) {
      stage.StepShots();
      if (!stage.Scene().m_Shots.empty()) text += Line(f.name, step, shot);
    }
  }
  // A sword of two frames in front of its walking owner.
  ShotStage stage(2);
  // Database is global state shared with the flights above. Resizing to 2 only makes index 1
  // valid; index 0 keeps its default contents.
  Database.m_vSwordType.resize(2);
  cEdSwordType& type = Database.m_vSwordType[1];
  type.m_vFrame.resize(2);
  for (int i = 0; i < 2; ++i) {
    // The two frames differ so the trace shows each one: widths 20 and 28, offsets -2 and 1,
    // places 0 and 1, and each frame lasts a time of 1.
    type.m_vFrame[i].m_nWidth = 20 + 8 * i;
    type.m_vFrame[i].m_nHeight = 10;
    type.m_vFrame[i].m_nOffsetX = 3 * i - 2;
    type.m_vFrame[i].m_nPlace = i;
    type.m_vFrame[i].m_nTime = 1;
  }
  cChara& owner = stage.Chara(6, 6, CharaDef().Facing(1));
  cEdShot def = OneShot();
  def.m_nPath = 1;
  def.m_nScale = 2;
  cShot& sword = stage.Fire(owner, def, SpawnAt(0, 0, 0, 0), SHOTMAKER_SWORD);
  for (int step = 0; step < 30 && !stage.Scene().m_Shots.empty(); ++step) {
    // The owner is moved before each step, so the sword's position at every step is taken from an
    // owner that has just moved.
    owner.m_rcHit.dLeft += 0.75;
    stage.StepShots();
    if (!stage.Scene().m_Shots.empty()) text += Line("sword", step, sword);
  }
  return text;
}

}  // namespace

TEST(ShotTrace, EveryPathFliesAsPinned) {
  const std::string traces = Traces();
  // When UpdatePinnedText reports that it wrote the file, comparing against that same text would
  // prove nothing, so the test is skipped instead.
  if (testsupport::UpdatePinnedText("UPDATE_SHOT_TRACES", kTraceFile, traces)) GTEST_SKIP() << "wrote " << kTraceFile;
  EXPECT_TRUE(testsupport::MatchesPinnedText(kTraceFile, traces));
}
