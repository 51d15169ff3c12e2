// One frame of flows: 30 characters with 10 ALWAYS flows each (300 flows),
// stepped as the play step runs them (frame reset, then every logic step
// the ALWAYS trigger and the flow pass of each character). The flows mix
// two-condition key sequences (a direction, then a button; edge and
// continuous), switch letters, waiting and no-wait commands; every executor
// is empty, so the figure is the engine's own. The input changes every few
// frames so that sequences match, fail and latch. Measured at 1 and 10
// logic steps a frame, beside the same flows without key conditions; each
// run reports the microseconds of a frame and its share of a 60 Hz frame
// (16.7 ms). The last runs time the LOOP expansion up to its cap.
#include <benchmark/benchmark.h>


#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/window_messages.h"
#include "bench/counting_main_window.h"
#include "bench/memory_figures.h"
#include "game/action_commands.h"
#include "game/characters.h"
#include "game/flow_budget.h"
#include "game/flow_loops.h"
#include "game/game.h"
#include "game/stage_data.h"
#include "media/input.h"
#include "records/database.h"
#include "records/move.h"
#include "records/stage.h"
#include "records/system.h"

namespace {

constexpr int kCharas = 30;
constexpr int kFlowsEach = 10;
constexpr double kFrameMs = 1000.0 / 60.0;

int Empty(cCharaBase&, cCommandInstance&) { return 0; }

cEdCommand Command(int type, int useTime, int noWait) {
  cEdCommand c;
  c.m_nType = static_cast<uint8_t>(type);
  c.m_vParams.assign(CommandParamCount(0, type) > 0 ? CommandParamCount(0, type) : 0, 0);
  c.m_nUseTime = static_cast<int16_t>(useTime);
  c.m_bNoWait = static_cast<uint8_t>(noWait);
  return c;
}

cEdKeyCondition Key(int slot) {
  cEdKeyCondition k;
  k.Reset();
  k.m_vKeys[slot] = 1;
  k.m_bAnyLength = 1;
  return k;
}

cEdFlow MakeFlow(int n, bool keys) {
  cEdFlow f;
  f.m_nTrigger = 0;  // ALWAYS
  f.m_nKeySlack = 3;
  if (n < 7 && keys) {
    f.m_vKeyConditions.push_back(Key(1 + n % 4));        // a direction ...
    f.m_vKeyConditions.push_back(Key(11 + n % 3));       // ... then a button
    f.m_bKeyRepeat = static_cast<uint8_t>(n >= 4);       // 0..3 edge, 4..6 continuous
  }
  f.m_nSwitch = static_cast<uint8_t>(n < 4 ? 1 + n % 2 : n >= 7 ? 3 : 0);
  switch (n % 3) {
    case 0:
      f.m_vCommands.push_back(Command(ACTCMDTYPE_WAIT, 1, 0));
      f.m_vCommands.push_back(Command(ACTCMDTYPE_SHOT, 1, 1));
      break;
    case 1:
      f.m_vCommands.push_back(Command(ACTCMDTYPE_PLAY_SE, 0, 1));
      f.m_vCommands.push_back(Command(ACTCMDTYPE_WAIT, 0, 0));
      break;
    default:
      f.m_vCommands.push_back(Command(ACTCMDTYPE_WAIT, 2, 0));
      f.m_vCommands.push_back(Command(ACTCMDTYPE_PLAY_SE, 1, 1));
      f.m_vCommands.push_back(Command(ACTCMDTYPE_WAIT, 0, 0));
      break;
  }
  return f;
}

class World {
 public:
  World(int level, bool keys) {
    SystemData.Reset();
    Database.Reset();
    BuildDatabaseRunTables();
    Stage.Reset();
    Stage.SetSpeedLevel(level);
    CurStage = &m_scene;
    for (int t = 0; t < ACTCMDTYPE_COUNT; ++t) {
      m_saved[t] = ActionTable[t];
      ActionTable[t].pRun = Empty;
    }
    Input.At(0) = cInput();
    Input.At(0).ResetRunHistories();
    Player.clear();
    CharaList.clear();
    cEdChara def;
    for (int n = 0; n < kFlowsEach; ++n) def.m_vFlows.push_back(MakeFlow(n, keys));
    for (int i = 0; i < kCharas; ++i) {
      cChara c;
      c.m_nId = i;
      c.Reset(&def, 0, 0, static_cast<int16_t>(i % 4));
      c.BuildFlows(c.m_Def.m_vFlows, 0, -1);
      CharaList.push_back(c);
    }
  }
  ~World() {
    CharaList.clear();
    for (int t = 0; t < ACTCMDTYPE_COUNT; ++t) ActionTable[t] = m_saved[t];
    CurStage = nullptr;
  }

  void Frame() {
    // A direction for 3 frames, a button for 2, then a rest of 1, each
    // time another pair.
    const int phase = m_frame % 6;
    const int pair = m_frame / 6;
    cInput& input = Input.At(0);
    static const uint16_t dirs[4] = {INPUT_LEFT, INPUT_RIGHT, INPUT_UP, INPUT_DOWN};
    input.m_wDir = phase < 3 ? dirs[pair % 4] : 0;
    input.m_wButton = phase >= 3 && phase < 5 ? static_cast<uint16_t>(1 << (pair % 3)) : 0;
    input.UpdateRunHistories();
    ++m_frame;

    m_scene.m_nFrameCount += 1;
    for (cChara& c : CharaList) c.ResetStepTriggers();
    for (int a = 0; a < Stage.m_nStepsPerFrame; ++a) {
      m_scene.m_nStepInFrame = a + 1;
      m_scene.m_nStepCount += 1;
      for (cChara& c : CharaList) {
        c.FireTrigger(FLOWTRIGGER_ALWAYS);
        m_scene.m_lpCurChara = &c;
        c.RunFlows(0);
      }
    }
  }

 private:
  cSceneStageData m_scene;
  ACTIONENTRY m_saved[ACTCMDTYPE_COUNT];
  int m_frame = 0;
};

void OneFrame(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const bool keys = state.range(1) != 0;
  World world(level, keys);
  for (int i = 0; i < 60; ++i) world.Frame();  // settle
  using Clock = std::chrono::steady_clock;
  Clock::duration total{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    world.Frame();
    total += Clock::now() - start;
  }
  const double ms = std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(state.iterations());
  state.counters["us_per_frame"] = ms * 1000.0;
  state.counters["pct_of_60Hz_frame"] = 100.0 * ms / kFrameMs;
  state.SetLabel(std::to_string(kCharas * kFlowsEach) + " flows, S = " + std::to_string(level) +
                 (keys ? ", two-step key sequences" : ", no key conditions"));
}

BENCHMARK(OneFrame)->Args({1, 1})->Args({1, 0})->Args({10, 1})->Args({10, 0})->Unit(benchmark::kMicrosecond);

// The project's settings and database as new, a stage of one logic step a
// frame, `scene` running it.
void StartEmptyStage(cSceneStageData& scene) {
  SystemData.Reset();
  Database.Reset();
  BuildDatabaseRunTables();
  Stage.Reset();
  Stage.SetSpeedLevel(1);
  CurStage = &scene;
}

cEdCommand LoopCommand(int times, int range) {
  cEdCommand loop = Command(ACTCMDTYPE_LOOP, 0, 0);
  loop.m_vParams[0] = times;
  loop.m_vParams[1] = range;
  return loop;
}

// A flow of `chain` LOOPs of 2 over the one command after each, of
// `pairs` pairs [LOOP 2 over 2, LOOP pairTimes over pairRange], or of
// `drawn` LOOPs of 2 or 3 over 1 to drawnMost commands as the system's
// generator draws them from `seed` (the last drawn first, as the stress
// stages put them), then `loops` LOOPs of `times` (each over all that
// follows it), before `range` waits (moves of type `move`, when not 0).
cEdFlow LoopFlow(int loops, int times, int range, int move, int chain, int pairs = 0, int pairTimes = 0,
                 int pairRange = 0, int drawn = 0, int drawnMost = 0, uint32_t seed = 0) {
  cEdFlow f;
  f.m_nTrigger = FLOWTRIGGER_NONE;
  for (int k = 0; k < chain; ++k) f.m_vCommands.push_back(LoopCommand(2, 1));
  std::vector<cEdCommand> drawnLoops;
  for (int k = 0; k < drawn; ++k) {
    seed = seed * 214013 + 2531011;
    drawnLoops.push_back(LoopCommand(2 + ((seed >> 16) & 1), 1 + static_cast<int>((seed >> 20) % drawnMost)));
  }
  for (size_t k = drawnLoops.size(); k > 0; --k) f.m_vCommands.push_back(drawnLoops[k - 1]);
  for (int k = 0; k < pairs; ++k) {
    f.m_vCommands.push_back(LoopCommand(2, 2));
    f.m_vCommands.push_back(LoopCommand(pairTimes, pairRange));
  }
  for (int k = 0; k < loops; ++k) {
    cEdCommand loop = Command(ACTCMDTYPE_LOOP, 0, 0);
    loop.m_vParams[0] = times;
    loop.m_vParams[1] = loops - k - 1 + range;
    f.m_vCommands.push_back(loop);
  }
  for (int i = 0; i < range; ++i) {
    cEdCommand c = Command(move ? move : ACTCMDTYPE_WAIT, i, 0);
    if (move) c.m_spMove = std::make_shared<cEdMove>();
    f.m_vCommands.push_back(c);
  }
  return f;
}

// Characters set up with flows that expand: as a stage's set-up builds them,
// within the stage's budget of expanded commands. The stages of the LOOP
// issue: the showcase's 24 flows (6 characters of 4) each with LOOP
// 2,147,483,647 at its front, 8 nested LOOP 1,000, or 2, 4 or 8 nested LOOP
// 2,147,483,647; a story stage's 2 characters with 30 extra flows of LOOP
// 2,147,483,647 each (the first three fill the stage's whole budget);
// chains of 25 and 1,000 LOOPs of 2 over one command, each repeating the
// next, in front of the showcase's 24 flows and of a story stage's 4 (its
// hero's 3 and a walker's), which copy each other until the budget cuts
// them; chains of 25 and 1,000 pairs of LOOPs of two kinds, [LOOP 2 over
// 2, LOOP 3 over 2] and [LOOP 2 over 2, LOOP 2 over 3], likewise; chains
// of 1,000 LOOPs of 2 or 3 over 1 to 33, 100 or 1,000 commands drawn as
// the stress stages draw them, likewise; and an
// editor's LOOP 10,000 over 7 on one character, and on 60,
// over waits, over moves and over charges (which keep a place for what a
// run leaves to the next). Each prints the
// time (beside the 3 seconds a stage may take more to start), the heap the
// flows took (beside the 600 MB it may take more), the heap one built
// command took (beside the 100 bytes it should stay well under), what the
// budget counts for it, and the bytes of an expanded command and of a
// move's movement state once it is made.
struct StageCase {
  const char* name;
  int charas;
  int flows;  // each
  int loops, times, range;
  int move = 0;   // the type of its moves; 0: waits
  int chain = 0;  // LOOPs of 2 over one command in front, each repeating the next
  int pairs = 0;  // pairs [LOOP 2 over 2, LOOP pairTimes over pairRange] in front
  int pairTimes = 0, pairRange = 0;
  int drawn = 0;  // LOOPs of 2 or 3 over 1 to drawnMost commands in front, drawn from `seed`
  int drawnMost = 0;
  uint32_t seed = 0;
};
const StageCase kStageCases[] = {
    {"the showcase, LOOP 2,147,483,647 at the front of its 24 flows", 6, 4, 1, INT32_MAX, 2},
    {"the showcase, 8 nested LOOP 1,000 in its 24 flows", 6, 4, 8, 1000, 2},
    {"the showcase, 2 nested LOOP 2,147,483,647 in its 24 flows", 6, 4, 2, INT32_MAX, 2},
    {"the showcase, 4 nested LOOP 2,147,483,647 in its 24 flows", 6, 4, 4, INT32_MAX, 2},
    {"the showcase, 8 nested LOOP 2,147,483,647 in its 24 flows", 6, 4, 8, INT32_MAX, 2},
    {"a story stage, 30 extra LOOP 2,147,483,647 flows a character", 2, 30, 1, INT32_MAX, 1},
    {"the showcase, a chain of 25 LOOP 2 over 1 in front of its 24 flows", 6, 4, 0, 0, 2, 0, 25},
    {"the showcase, a chain of 1,000 LOOP 2 over 1 in front of its 24 flows", 6, 4, 0, 0, 2, 0, 1000},
    {"a story stage, a chain of 25 LOOP 2 over 1 in front of its 4 flows", 1, 4, 0, 0, 2, 0, 25},
    {"a story stage, a chain of 1,000 LOOP 2 over 1 in front of its 4 flows", 1, 4, 0, 0, 2, 0, 1000},
    {"the showcase, 25 pairs [LOOP 2 over 2, LOOP 3 over 2] in front of its 24 flows", 6, 4, 0, 0, 2, 0, 0, 25, 3, 2},
    {"the showcase, 25 pairs [LOOP 2 over 2, LOOP 2 over 3] in front of its 24 flows", 6, 4, 0, 0, 2, 0, 0, 25, 2, 3},
    {"the showcase, 1,000 pairs [LOOP 2 over 2, LOOP 3 over 2] in front of its 24 flows",
     6, 4, 0, 0, 2, 0, 0, 1000, 3, 2},
    {"the showcase, 1,000 pairs [LOOP 2 over 2, LOOP 2 over 3] in front of its 24 flows",
     6, 4, 0, 0, 2, 0, 0, 1000, 2, 3},
    {"a story stage, 25 pairs [LOOP 2 over 2, LOOP 3 over 2] in front of its 4 flows", 1, 4, 0, 0, 2, 0, 0, 25, 3, 2},
    {"a story stage, 25 pairs [LOOP 2 over 2, LOOP 2 over 3] in front of its 4 flows", 1, 4, 0, 0, 2, 0, 0, 25, 2, 3},
    {"a story stage, 1,000 pairs [LOOP 2 over 2, LOOP 3 over 2] in front of its 4 flows",
     1, 4, 0, 0, 2, 0, 0, 1000, 3, 2},
    {"a story stage, 1,000 pairs [LOOP 2 over 2, LOOP 2 over 3] in front of its 4 flows",
     1, 4, 0, 0, 2, 0, 0, 1000, 2, 3},
    {"the showcase, 1,000 LOOPs of 2 or 3 over 1 to 33 drawn from seed 3 in front of its 24 flows",
     6, 4, 0, 0, 2, 0, 0, 0, 0, 0, 1000, 33, 3},
    {"the showcase, 1,000 LOOPs of 2 or 3 over 1 to 100 drawn from seed 1 in front of its 24 flows",
     6, 4, 0, 0, 2, 0, 0, 0, 0, 0, 1000, 100, 1},
    {"the showcase, 1,000 LOOPs of 2 or 3 over 1 to 1,000 drawn from seed 7 in front of its 24 flows",
     6, 4, 0, 0, 2, 0, 0, 0, 0, 0, 1000, 1000, 7},
    {"a story stage, 1,000 LOOPs of 2 or 3 over 1 to 33 drawn from seed 3 in front of its 4 flows",
     1, 4, 0, 0, 2, 0, 0, 0, 0, 0, 1000, 33, 3},
    {"a story stage, 1,000 LOOPs of 2 or 3 over 1 to 100 drawn from seed 1 in front of its 4 flows",
     1, 4, 0, 0, 2, 0, 0, 0, 0, 0, 1000, 100, 1},
    {"a story stage, 1,000 LOOPs of 2 or 3 over 1 to 1,000 drawn from seed 7 in front of its 4 flows",
     1, 4, 0, 0, 2, 0, 0, 0, 0, 0, 1000, 1000, 7},
    {"LOOP 10,000 over 7 (an editor's), one character", 1, 1, 1, 10000, 7},
    {"LOOP 10,000 over 7 waits, 60 characters", 60, 1, 1, 10000, 7},
    {"LOOP 10,000 over 7 moves, 60 characters", 60, 1, 1, 10000, 7, ACTCMDTYPE_MOVE_STRAIGHT},
    {"LOOP 10,000 over 7 charges, 60 characters", 60, 1, 1, 10000, 7, ACTCMDTYPE_MOVE_CHARGE},
};

void StageStart(benchmark::State& state) {
  const StageCase& c = kStageCases[state.range(0)];
  cSceneStageData scene;
  StartEmptyStage(scene);
  cEdChara def;
  for (int k = 0; k < c.flows; ++k)
    def.m_vFlows.push_back(LoopFlow(c.loops, c.times, c.range, c.move, c.chain, c.pairs, c.pairTimes, c.pairRange,
                                    c.drawn, c.drawnMost, c.seed));
  int64_t commands = 0;
  int64_t heap = 0;
  int64_t held = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CharaList.clear();
    BeginStageExpansion("bench");
    const int64_t heapBefore = HeapInUse();
    state.ResumeTiming();
    for (int i = 0; i < c.charas; ++i) {
      CharaList.emplace_back();
      cChara& chara = CharaList.back();
      chara.m_nId = i;
      chara.Reset(&def, 0, 0, 0);
      chara.BuildFlows(chara.m_Def.m_vFlows, 0, -1);
    }
    state.PauseTiming();
    heap = HeapInUse() - heapBefore;
    held = StageExpansionHeld();
    commands = 0;
    for (const cChara& chara : CharaList)
      for (const cFlowInstance& f : chara.m_vFlows) commands += f.m_vCommands.Size();
    state.ResumeTiming();
  }
  CharaList.clear();
  CurStage = nullptr;
  state.counters["commands"] = static_cast<double>(commands);
  state.counters["heap_MB"] = static_cast<double>(heap) / (1 << 20);
  state.counters["heap_B_per_command"] = static_cast<double>(heap) / static_cast<double>(commands);
  state.counters["counted_B_per_command"] = static_cast<double>(held) / static_cast<double>(commands);
  state.counters["command_B"] = static_cast<double>(kExpandedCommandBytes);
  state.counters["move_state_B"] = static_cast<double>(MoveStateBytes());
  state.SetLabel(std::string(c.name) + " (reference 3000 ms, 600 MB, 100 B a command; stage budget " +
                 std::to_string(STAGE_EXPANSION_BYTES >> 20) + " MiB)");
}

BENCHMARK(StageStart)
    ->DenseRange(0, static_cast<int>(std::size(kStageCases)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Microseconds each of `n` things a run did took, from the runs' time.
double MicrosecondsEach(std::chrono::steady_clock::duration spent, int64_t runs, int64_t n) {
  const double us = std::chrono::duration<double, std::micro>(spent).count();
  return runs > 0 && n > 0 ? us / static_cast<double>(runs) / static_cast<double>(n) : 0;
}

// Chains of stage-start flows starting each other at once, each flow
// playing a sound and then starting others, with the real executors, as a
// stage's set-up runs them: the trigger starts the first flows, their
// operations' chains the rest. Flows that each start all the others never
// end and are cut; two flows of each ID 1..10, each starting both of the
// next ID, make 2,046 starts and end. Each run prints the starts (a sound
// each), the time of the whole chain and of a start, its sounds sent to the
// main window on a thread of its own (or played without a wait), beside the
// 0.1 s that a chain may cost once.
struct ChainCase {
  const char* name;
  int flows;      // starting all the others; 0: the ten-ID tree
  bool mainWindow;
};
const ChainCase kChainCases[] = {
    {"3 flows starting all the others", 3, true},
    {"5 flows starting all the others", 5, true},
    {"8 flows starting all the others", 8, true},
    {"16 flows starting all the others", 16, true},
    {"two flows of each ID 1..10 starting both of the next", 0, true},
    {"16 flows starting all the others, sounds without a wait", 16, false},
    {"two flows of each ID 1..10 starting both of the next, sounds without a wait", 0, false},
};

cEdFlow ChainFlow(int id, int target, int startId, int sound) {
  cEdFlow f;
  f.m_nTrigger = FLOWTRIGGER_STAGE_START;
  f.m_nId = static_cast<uint8_t>(id);
  cEdCommand se = Command(ACTCMDTYPE_PLAY_SE, 0, 1);
  se.m_vParams[0] = sound;
  se.m_bSeOnScreenOnly = 0;
  f.m_vCommands.push_back(se);
  cEdCommand start = Command(ACTCMDTYPE_FLOW_OPERATION, 0, 1);
  start.m_vParams[0] = FLOWOP_START;
  start.m_vParams[1] = target;
  start.m_vParams[2] = startId;
  f.m_vCommands.push_back(start);
  return f;
}

// The runs of a benchmark, each a new character of `def` (the trigger
// starts only the flows not started in its frame) whose stage-start trigger
// fires, timed apart from its build; the sounds of the last run.
struct STAGESTARTRUNS {
  int64_t runs = 0;
  int64_t sounds = 0;
  std::chrono::steady_clock::duration spent{};
  std::chrono::steady_clock::duration built{};
};
STAGESTARTRUNS TimeStageStarts(benchmark::State& state, const cEdChara& def, const CountingMainWindow& mainWindow) {
  STAGESTARTRUNS r;
  CharaList.clear();
  for (auto _ : state) {
    state.PauseTiming();
    CharaList.clear();
    const auto buildBegin = std::chrono::steady_clock::now();
    CharaList.emplace_back();
    cChara& chara = CharaList.back();
    chara.Reset(&def, 0, 0, 0);
    chara.BuildFlows(chara.m_Def.m_vFlows, 0, -1);
    r.built += std::chrono::steady_clock::now() - buildBegin;
    const int64_t soundsBefore = mainWindow.Sounds();
    state.ResumeTiming();
    const auto begin = std::chrono::steady_clock::now();
    chara.FireTrigger(FLOWTRIGGER_STAGE_START);
    r.spent += std::chrono::steady_clock::now() - begin;
    state.PauseTiming();
    ++r.runs;
    r.sounds = mainWindow.Sounds() - soundsBefore;
    state.ResumeTiming();
  }
  CharaList.clear();
  CurStage = nullptr;
  return r;
}

void StageStartChain(benchmark::State& state) {
  const ChainCase& c = kChainCases[state.range(0)];
  cSceneStageData scene;
  StartEmptyStage(scene);
  cEdChara def;
  if (c.flows > 0) {
    for (int i = 0; i < c.flows; ++i) def.m_vFlows.push_back(ChainFlow(0, FLOWOPTARGET_OTHERS, 0, 1 + i));
  } else {
    for (int id = 1; id <= 10; ++id)
      for (int k = 0; k < 2; ++k) def.m_vFlows.push_back(ChainFlow(id, FLOWOPTARGET_BY_ID, id < 10 ? id + 1 : 0, id));
  }
  CountingMainWindow mainWindow(c.mainWindow);
  const STAGESTARTRUNS r = TimeStageStarts(state, def, mainWindow);
  state.counters["chain_starts_max"] = FLOWOP_CHAIN_STARTS;
  // A start plays one sound.
  state.counters["starts"] = static_cast<double>(r.sounds);
  state.counters["us_per_start"] = MicrosecondsEach(r.spent, r.runs, r.sounds);
  state.SetLabel(std::string(c.name) + " (reference 100 ms once)");
}

BENCHMARK(StageStartChain)
    ->DenseRange(0, static_cast<int>(std::size(kChainCases)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The damaged stage's chain whose flows LOOP over their operations: 64
// stage-start flows [LOOP 100,000 over 2: sound, START the next ID (1..26
// in turn); START OTHERS], as the set-up of one placed character starts
// them. Each chain is cut 64 deep, and what is left of it (the LOOP's
// remaining operations at every level) costs nothing more. Printed beside
// the same character's build (a plain set-up of those flows) and the
// 100 ms a chain may cost.
void StageStartLoopedChain(benchmark::State& state) {
  cSceneStageData scene;
  StartEmptyStage(scene);
  BeginStageExpansion("bench");
  cEdChara def;
  for (int k = 0; k < 64; ++k) {
    cEdFlow f = ChainFlow(k % 26 + 1, FLOWOPTARGET_BY_ID, (k + 1) % 26 + 1, 1);
    cEdCommand loop = Command(ACTCMDTYPE_LOOP, 0, 0);
    loop.m_vParams[0] = 100000;
    loop.m_vParams[1] = 2;
    f.m_vCommands.insert(f.m_vCommands.begin(), loop);
    cEdCommand others = Command(ACTCMDTYPE_FLOW_OPERATION, 0, 1);
    others.m_vParams[0] = FLOWOP_START;
    others.m_vParams[1] = FLOWOPTARGET_OTHERS;
    f.m_vCommands.push_back(others);
    def.m_vFlows.push_back(f);
  }
  CountingMainWindow mainWindow(true);
  const STAGESTARTRUNS r = TimeStageStarts(state, def, mainWindow);
  state.counters["starts"] = static_cast<double>(r.sounds);
  state.counters["set_up_ms"] = MicrosecondsEach(r.spent, r.runs, 1) / 1000;
  state.counters["build_ms"] = MicrosecondsEach(r.built, r.runs, 1) / 1000;
  state.SetLabel("64 flows [LOOP 100,000 over 2: sound, START the next ID; START OTHERS] (reference: build_ms, the "
                 "flows' plain set-up; 100 ms a chain)");
}

BENCHMARK(StageStartLoopedChain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The sounds of a cut chain sent to the main window one by one, each
// waiting for it (as each start's sound was sent before the chain's sounds
// went together), beside the same sounds sent together.
void ChainSounds(benchmark::State& state) {
  const bool together = state.range(0) != 0;
  CountingMainWindow mainWindow(true);
  int64_t runs = 0;
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::optional<cSeBatch> batch;
    if (together) batch.emplace();
    for (int i = 0; i < FLOWOP_CHAIN_STARTS; ++i) PlaySe(17);
    ++runs;
  }
  state.counters["us_per_sound"] = MicrosecondsEach(std::chrono::steady_clock::now() - begin, runs, FLOWOP_CHAIN_STARTS);
  state.SetLabel(std::to_string(FLOWOP_CHAIN_STARTS) + (together ? " sounds sent together" : " sounds sent one by one") +
                 " (reference 100 ms once)");
}

BENCHMARK(ChainSounds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithPeakMemory(argc, argv, "600 MB above the stage's own"); }
