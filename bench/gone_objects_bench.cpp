// What it costs when many characters or shots go in one logic step, beside
// the same step with one of them going (each row's reference, measured in
// the same run): a cost that grows with what goes only, not with what goes
// times what stays, keeps a row within a few times its list's length of
// its reference.
//   vanished   K of 4,096 characters (all targeting the hero, as set-up
//              leaves them) vanished, at the defeat check, then the pass's
//              end that erases them
//   ending     8,000 of 16,000 shots of one group ending in one step, the
//              newest (behind the 8,000 older ones that stay in the group's
//              list) or the oldest
//   defeat     a character with 8,000 of 16,000 shots aimed at it defeated
//   aimed end  8,000 shots aimed at one character ending in one step
// Reported: milliseconds of the step's work, the quickest of five runs on
// the wall clock and on the thread's processor clock.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "game/characters.h"
#include "game/game.h"
#include "game/gone_objects.h"
#include "game/shot.h"
#include "records/database.h"
#include "records/map_cell.h"
#include "records/save_data.h"
#include "records/stage.h"
#include "records/system.h"
#include "stage/scene_stage.h"

namespace {

constexpr int kCharas = 4096;
constexpr int kShots = 16000;

class World {
 public:
  World() {
    SystemData.Reset();
    Database.Reset();
    BuildDatabaseRunTables();
    PlayData.Reset();
    Stage.Reset();
    Stage.SetSpeedLevel(1);
    Stage.m_nWidth = 100;
    Stage.m_nHeight = 40;
    Stage.m_nWidthDots = 100 * 32;
    Stage.m_nHeightDots = 40 * 32;
    m_scene = new cSceneStage();
    CurStage = m_scene;
    m_scene->SetUpScrollAxes(Stage);
    m_scene->m_nPhase = STAGESTATE_PLAY;
    MAPCELL empty;
    empty.Block.m_nGraphic = 0;
    empty.Block.m_nHit = BLOCKHIT_NONE;
    MapCell.assign(static_cast<size_t>(m_scene->m_ScrollX.m_nPitch) * m_scene->m_ScrollY.m_nCells, empty);
    Player.clear();
    CharaList.clear();
    Player.resize(1);
    cEdChara heroDef;
    heroDef.m_nOperator = 0;
    heroDef.m_nFaction = 0;
    Player[0].SetUp(m_scene->m_nCharaSerial++, heroDef, 320, 320);
    m_scene->m_CharaGroups.At(0).push_back(&Player[0]);
  }
  ~World() {
    m_scene->m_Shots.clear();
    for (auto& group : m_scene->m_ShotGroups) group.clear();
    for (auto& group : m_scene->m_CharaGroups) group.clear();
    CharaList.clear();
    Player.clear();
    MapCell.clear();
    CurStage = nullptr;
    delete m_scene;
  }

  // `count` characters of group 1, each targeting the hero.
  void AddCharas(int count) {
    cEdChara def;
    def.m_nOperator = 1;
    def.m_nFaction = 1;
    for (int k = 0; k < count; ++k) {
      cChara c;
      c.SetUp(m_scene->m_nCharaSerial++, def, nullptr, 400 + (k % 60) * 40, 400 + (k / 60 % 20) * 40, 0);
      c.m_bPresent = 1;
      CharaList.push_back(c);
      m_scene->m_CharaGroups.At(1).push_back(&CharaList.back());
    }
  }
  // `count` shots of group 2 at rest; aimed at `target` when there is one.
  void AddShots(int count, cCharaBase* target = nullptr) {
    cEdShot def;
    def.m_bUserSide = 0;
    def.m_nSide = 2;
    for (int k = 0; k < count; ++k) {
      SHOTSPAWN sp;
      sp.nX = 400 + k % 1000;
      sp.nY = 400;
      cShot built;
      built.Init(m_scene->m_nShotSerial++, Player[0], SHOTMAKER_SHOT, def, sp);
      built.m_nTargetId = OBJECT_NONE;
      built.m_bPresent = 1;
      cShot& added = m_scene->AddShot(built);
      if (target) {
        added.m_nTargetId = target->m_nId;
        target->m_vShots.push_back(added.m_nId);
      }
    }
  }

  cSceneStage* m_scene = nullptr;
};

// The thread's processor time, ms: what the step costs beside the wall time
// that a loaded machine stretches.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The quickest of a row's runs, on the wall clock and the thread's.
class cStepTimer {
 public:
  void Start() {
    m_cpu = ThreadCpuMs();
    m_start = std::chrono::steady_clock::now();
  }
  void Stop() {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
    const double cpu = ThreadCpuMs() - m_cpu;
    if (m_ms < 0 || ms < m_ms) m_ms = ms;
    if (m_cpuMs < 0 || cpu < m_cpuMs) m_cpuMs = cpu;
  }
  void Report(benchmark::State& state, const std::string& label) const {
    state.counters["step_ms"] = m_ms;
    state.counters["step_cpu_ms"] = m_cpuMs;
    state.SetLabel(label);
  }

 private:
  std::chrono::steady_clock::time_point m_start;
  double m_cpu = 0;
  double m_ms = -1;
  double m_cpuMs = -1;
};

// K of the characters vanished (a vanish command of their group sets the
// flag), at the defeat check and the pass's end.
void Vanished(benchmark::State& state) {
  const int vanished = static_cast<int>(state.range(0));
  cStepTimer timer;
  for (auto _ : state) {
    state.PauseTiming();
    World world;
    world.AddCharas(kCharas);
    int k = 0;
    for (cChara& c : CharaList)
      if (k++ < vanished) c.m_bVanished = 1;
    state.ResumeTiming();
    timer.Start();
    world.m_scene->CheckDefeats();
    SweepGoneObjects();
    timer.Stop();
  }
  timer.Report(state, std::to_string(vanished) + " of " + std::to_string(kCharas) +
                          " characters vanished (reference: 1)");
}

// Half the shots of a group end in one step: the newest half, behind the
// older ones that stay, or the oldest.
void Ending(benchmark::State& state) {
  const bool newest = state.range(0) != 0;
  cStepTimer timer;
  for (auto _ : state) {
    state.PauseTiming();
    World world;
    world.AddShots(kShots);
    int k = 0;
    for (cShot& s : world.m_scene->m_Shots) {
      const bool ends = newest ? k >= kShots / 2 : k < kShots / 2;
      ++k;
      s.m_ShotDef.m_bLifeLimit = ends ? 1 : 0;
      s.m_nLifeSteps = 0;
    }
    state.ResumeTiming();
    timer.Start();
    world.m_scene->StepShots(1);
    SweepGoneObjects();
    timer.Stop();
  }
  timer.Report(state, std::string(newest ? "the newest " : "the oldest ") + std::to_string(kShots / 2) + " of " +
                          std::to_string(kShots) + " shots end" + (newest ? " (reference: the oldest)" : ""));
}

// A character defeated with `aimed` of the stage's shots aimed at it, the
// newest ones.
void Defeat(benchmark::State& state) {
  const int aimed = static_cast<int>(state.range(0));
  cStepTimer timer;
  for (auto _ : state) {
    state.PauseTiming();
    World world;
    world.AddCharas(1);
    cChara& target = CharaList.front();
    target.m_nHp = 0;
    world.AddShots(kShots - aimed);
    world.AddShots(aimed, &target);
    state.ResumeTiming();
    timer.Start();
    target.Defeat();
    timer.Stop();
  }
  timer.Report(state, "a defeat with " + std::to_string(aimed) + " of " + std::to_string(kShots) +
                          " shots aimed at it" + (aimed > 1 ? " (reference: 1)" : ""));
}

// `ending` shots aimed at one character end in one step.
void AimedEnd(benchmark::State& state) {
  const int ending = static_cast<int>(state.range(0));
  cStepTimer timer;
  for (auto _ : state) {
    state.PauseTiming();
    World world;
    world.AddCharas(1);
    cChara& target = CharaList.front();
    world.AddShots(ending, &target);
    for (cShot& s : world.m_scene->m_Shots) MarkShotGone(s);
    state.ResumeTiming();
    timer.Start();
    SweepGoneObjects();
    timer.Stop();
  }
  timer.Report(state, std::to_string(ending) + " shots aimed at one character end" +
                          (ending > 1 ? " (reference: 1)" : ""));
}

BENCHMARK(Vanished)->Arg(1)->Arg(1000)->Arg(kCharas)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Ending)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Defeat)->Arg(1)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(AimedEnd)->Arg(1)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
