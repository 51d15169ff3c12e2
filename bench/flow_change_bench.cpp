// Item lists whose flow changes build as much as they may: each run gives
// the hero of a small stage one list a frame (as a taken item, or through a
// get-item of the stage palette) and ends its flow pass, so that the
// changes it queued are made, and then frames without it until no change
// waits; the figures are the milliseconds of the longest frame, beside the
// 50 ms that one frame may spend on it, and the frames taken. The lists: the
// fuzz seed whose change carries a flow of a LOOP at the old cap; a change
// of a flow that an editor makes, LOOP 10,000 over 7 shot commands (70,000
// commands), once, three times in one frame, and once a frame for sixteen
// frames; sixteen changes of a LOOP that never ends as written, made at
// once and queued, and in an item that gives itself (the get-item budget's
// worth of changes); a change of a 10-command flow; and one change of a
// LOOP 2^31-1 (cut at the stage's budget, built over frames; run it alone,
// --benchmark_filter=ApplyItemList/11/, for its peak memory), and one of LOOP
// 2,000,000, built over frames into fresh memory (cold: no heap freed
// before holds as much), each frame within the 50 ms; and 2,000 small
// changes in one list, ADDs of a 2-command flow and REPLACEs of two of
// them (change_as_commands: what one change costs, beside the commands the
// frame's share counts it for), and 2,000 REPLACEs of two flows of LOOP
// 10,000 over 2, built and removed over and over, each frame within the
// 50 ms. Beside each: the
// heap one built command takes (measured, beside the 100 bytes it should
// stay well under) and what the stage's budget counts for it, the heap the
// list built, and the time this machine takes to first write as many
// bytes (touch_ms: what such a list costs at least the first time,
// whatever builds it), and as much for a frame's share of flow changes
// (share_touch_ms: what a frame that builds a share of fresh commands
// costs here at least, beside the 50 ms). Then frames of many get-items, of
// the item list that feeds itself, of a character holding many flows and
// of the removal of thousands of flows of one ID (below). The peak memory
// of the process is printed at the end (reference 200 MB).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/crt_random.h"
#include "bench/counting_main_window.h"
#include "bench/fresh_memory.h"
#include "bench/item_list_stage.h"
#include "bench/memory_figures.h"
#include "game/characters.h"
#include "game/flow_budget.h"
#include "game/flow_loops.h"
#include "game/get_item_work.h"
#include "game/game.h"
#include "game/item_commands.h"
#include "game/other_commands.h"
#include "game/stage_data.h"
#include "platform/heap_reuse.h"
#include "records/arrange.h"
#include "records/command_types.h"
#include "records/command_vocab.h"
#include "records/common_palette.h"
#include "records/database.h"
#include "records/map_cell.h"
#include "records/shot.h"
#include "records/flow.h"
#include "records/stage.h"

namespace {

constexpr double kFrameMs = 50.0;

// Bit 0: the hero's flows are stepping (changes queue); bit 1: through a
// get-item of stage palette item (bits 3-4); the rest of the seed is the list.
struct ListCase {
  uint8_t setup = 0;
  cCommandList list;
};

// A flow change adding one flow of a LOOP repeating `range` shot commands
// `times` times in all, or (times 0) of `range` waits.
cEdCommand AddFlow(int times, int range) {
  cEdCommand change = Item(ITEMCMDTYPE_FLOW_CHANGE, {0, 0});
  cEdFlow flow;
  if (times > 0) flow.m_vCommands.push_back(Action(ACTCMDTYPE_LOOP, {times, range}));
  for (int i = 0; i < range; ++i) {
    cEdCommand command = Action(ACTCMDTYPE_WAIT, {});
    if (times > 0) command.m_spShot = std::make_shared<cEdShot>();
    flow.m_vCommands.push_back(command);
  }
  change.m_vFlows.push_back(flow);
  return change;
}

ListCase Seed(const char* name) {
  ListCase c;
  std::ifstream in(std::string(ITEM_LIST_SEEDS) + "/" + name, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return c;
  c.setup = static_cast<uint8_t>(bytes[0]);
  cDataReader r(bytes.substr(1));
  LoadRecordList(c.list, r);
  return c;
}

// A REPLACE of the flows of ID 5 by two flows of ID 5, each of `range`
// waits, with LOOP `times` over them at the front (times 0: none).
cEdCommand ReplaceFlows(int times, int range) {
  cEdCommand change = Item(ITEMCMDTYPE_FLOW_CHANGE, {FLOWCHANGE_REPLACE, 5});
  cEdFlow flow;
  flow.m_nId = 5;
  if (times > 0) flow.m_vCommands.push_back(Action(ACTCMDTYPE_LOOP, {times, range}));
  for (int i = 0; i < range; ++i) flow.m_vCommands.push_back(Action(ACTCMDTYPE_WAIT, {}));
  change.m_vFlows = {flow, flow};
  return change;
}

// A LOOP that an editor makes, and one that never ends as written.
constexpr int kEditorTimes = 10000;
constexpr int kEditorRange = 7;
constexpr int kPastTheCap = INT32_MAX;

// The lists, and the frames each runs in (one list a frame, or with once
// the list in the first frame and what waits made in the others).
struct Row {
  const char* name;
  int frames;
  bool once = false;
};
const Row kRows[] = {
    {"the seed flow_change_loops_at_cap", 1},
    {"1 change of LOOP 10,000 over 7 (an editor's)", 1},
    {"3 changes of LOOP 10,000 over 7 in one frame", 1},
    {"1 change of LOOP 10,000 over 7 a frame, 16 frames", 16},
    {"16 changes of a LOOP that never ends", 1},
    {"16 changes of a LOOP that never ends, queued", 1},
    {"an item giving itself such a change, queued", 1},
    {"a 10-command flow (ordinary)", 1},
    {"6 changes of LOOP 10,000 over 7 in one frame", 1},
    {"1 change of LOOP 10,000 over 27 and a flow of 20", 1},
    {"40 changes of LOOP 10,000 over 7 in one list", 1, true},
    {"1 change of LOOP 2^31-1 via an item", 1},
    {"1 change of LOOP 2,000,000 over 1, cold", 1},
    {"2,000 changes of a 2-command flow in one list", 1},
    {"2,000 REPLACEs of 2 flows of 2 commands in one list", 1},
    {"2,000 REPLACEs of 2 flows of LOOP 10,000 over 2 in one list", 1},
};

// Changes in each list of the rows of many small changes (13 to 15).
constexpr int kSmallChanges = 2000;

// Frames run after a row's own, at most, until no change waits.
constexpr int kFramesAfter = 1000;

ListCase Case(int which) {
  ListCase c;
  switch (which) {
    case 0:
      return Seed("flow_change_loops_at_cap");
    case 1:
    case 2:
    case 3:
      for (int i = 0; i < (which == 2 ? 3 : 1); ++i) c.list.push_back(AddFlow(kEditorTimes, kEditorRange));
      return c;
    case 4:
    case 5:
      c.setup = which == 5 ? 1 : 0;
      for (int i = 0; i < 16; ++i) c.list.push_back(AddFlow(kPastTheCap, 1));
      return c;
    case 6:
      c.setup = 1 | 2;  // queued, through stage palette item 0, which gives itself
      c.list.push_back(AddFlow(kPastTheCap, 1));
      c.list.push_back(Item(ITEMCMDTYPE_GET_ITEM, {1, 0}));
      return c;
    case 7:
      c.list.push_back(AddFlow(0, 10));
      return c;
    case 11:
      c.list.push_back(AddFlow(kPastTheCap, 1));
      return c;
    case 12:
      c.list.push_back(AddFlow(2000000, 1));
      return c;
    case 13:
    case 14:
    case 15:
      for (int i = 0; i < kSmallChanges; ++i)
        c.list.push_back(which == 13 ? AddFlow(0, 2) : ReplaceFlows(which == 15 ? kEditorTimes : 0, 2));
      return c;
    case 9: {
      cEdCommand change = AddFlow(kEditorTimes, 27);
      change.m_vFlows.push_back(AddFlow(0, 20).m_vFlows[0]);
      c.list.push_back(change);
      return c;
    }
    default:
      for (int i = 0; i < (which == 8 ? 6 : 40); ++i) c.list.push_back(AddFlow(kEditorTimes, kEditorRange));
      return c;
  }
}

void ApplyItemList(benchmark::State& state) {
  static const bool once = [] {
    Database.Reset();
    BuildDatabaseRunTables();
    BuildArrangeParamTable();
    return true;
  }();
  (void)once;
  const Row& row = kRows[state.range(0)];
  const ListCase c = Case(static_cast<int>(state.range(0)));
  static cSceneStageData scene;
  CurStage = &scene;
  int64_t commands = 0;
  int64_t bytes = 0;
  int64_t heap = 0;
  int flows = 0;
  double firstMs = -1;
  double longestMs = 0;
  double totalMs = 0;
  int framesTaken = 0;
  for (auto _ : state) {
    state.PauseTiming();
    cCommandList list = c.list;
    SetUpStage(scene, list);
    BeginStageExpansion("bench");
    cHero& hero = Player[0];
    crt::srand(1);
    const int64_t heapBefore = HeapInUse();
    state.ResumeTiming();
    totalMs = 0;
    int frame = 1;
    for (; frame <= row.frames || (frame <= row.frames + kFramesAfter && !hero.m_vQueuedFlowChanges.empty());
         ++frame) {
      scene.m_nFrameCount = frame;
      if ((c.setup & 1) && frame <= row.frames) scene.m_lpCurChara = &hero;
      const auto start = std::chrono::steady_clock::now();
      if ((row.once && frame > 1) || frame > row.frames) {
      } else if (c.setup & 2) {
        cEdCommand get = Item(ITEMCMDTYPE_GET_ITEM, {1, (c.setup >> 3) % 4});
        CmdGetItem(hero, get);
      } else {
        hero.RunItemCommands(list);
      }
      scene.m_lpCurChara = nullptr;
      hero.ApplyQueuedFlowChanges();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (firstMs < 0) firstMs = ms;
      longestMs = std::max(longestMs, ms);
      totalMs += ms;
    }
    framesTaken = frame - 1;

    state.PauseTiming();
    heap = HeapInUse() - heapBefore;
    flows = hero.m_vFlows.Size();
    commands = 0;
    for (const cFlowInstance& f : hero.m_vFlows) commands += f.m_vCommands.Size();
    bytes = StageExpansionHeld();
    ClearStage(scene);
    state.ResumeTiming();
  }
  CurStage = nullptr;
  char label[200];
  std::snprintf(label, sizeof label, "%s: %d flows, %lld commands built (reference %.0f ms a frame, 100 B a command)",
                row.name, flows, static_cast<long long>(commands), kFrameMs);
  state.SetLabel(label);
  state.counters["first_ms"] = firstMs;
  state.counters["longest_frame_ms"] = longestMs;
  state.counters["frames"] = framesTaken;
  state.counters["ns_per_command"] = commands > 0 ? totalMs * 1e6 / static_cast<double>(commands) : 0;
  // A change's whole cost as the frame's share counts work: in commands
  // built at the warm cost.
  const int64_t changes = std::count_if(c.list.begin(), c.list.end(), [](const cEdCommand& command) {
    return command.m_bItemCommand && command.m_nType == ITEMCMDTYPE_FLOW_CHANGE;
  }) * (row.once ? 1 : row.frames);
  state.counters["change_as_commands"] =
      changes > 0 ? totalMs * static_cast<double>(kBuiltCommandsPerMs) / static_cast<double>(changes) : 0;
  state.counters["heap_B_per_command"] = commands > 0 ? static_cast<double>(heap) / static_cast<double>(commands) : 0;
  state.counters["counted_B_per_command"] = commands > 0 ? static_cast<double>(bytes) / static_cast<double>(commands) : 0;
  state.counters["heap_MB"] = static_cast<double>(heap) / (1 << 20);
  state.counters["touch_ms"] = TouchFreshMs(heap);
  state.counters["share_touch_ms"] = TouchFreshMs(ExpansionLimits.nFrameCommands * kExpandedCommandBytes);
}

BENCHMARK(ApplyItemList)
    ->DenseRange(0, static_cast<int>(std::size(kRows)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A frame in which the hero's flow asks for N get-items in its step (an
// editor's LOOP over a get-item without a wait: the flow is held at the
// first that waits), then the frames that run what waits, until none does,
// each frame's sounds sent together at its end, to a main window that
// starts each. The figures: the frames it took, the longest frame (wall and
// processor time) beside the 50 ms a frame may take, the cost of one
// get-item, the lists run beside those asked for, and the heap that waited
// at most and what the stage's budget counted for it.
struct GetItemRow {
  int n;
  int kind;
  const char* name;
};
const GetItemRow kGetItemRows[] = {
    {10000, 0, "LOOP 10,000 over a get-item of [status, sound]"},
    {100000, 0, "LOOP 100,000 over a get-item of [status, sound]"},
    {100000, 1, "LOOP 100,000 over a get-item of [status]"},
    {100000, 2, "LOOP 100,000 over a get-item of [status, sound, code]"},
    {1000000, 0, "LOOP 1,000,000 over a get-item of [status, sound] (a runaway)"},
};

void GetItemsInOneFrame(benchmark::State& state) {
  const GetItemRow& row = kGetItemRows[state.range(0)];
  CountingMainWindow mainWindow(true, true);
  const cCommandList list = CoinList(row.kind);
  static cSceneStageData scene;
  CurStage = &scene;
  scene.m_vStageVars.resize(STAGE_VAR_COUNT, 0);
  cEdFlow asks;
  asks.m_nTrigger = FLOWTRIGGER_ALWAYS;
  cEdCommand get = Action(ACTCMDTYPE_GET_ITEM, {1, 0});
  get.m_bNoWait = 1;
  cEdCommand wait = Action(ACTCMDTYPE_WAIT, {});
  wait.m_nUseTime = 30000;
  asks.m_vCommands = {Action(ACTCMDTYPE_LOOP, {row.n, 1}), get, wait};
  int frames = 0;
  int64_t run = 0;
  int64_t sounds = 0;
  int64_t peakHeap = 0;
  int64_t peakHeld = 0;
  int64_t peakWaiting = 0;
  double longestMs = 0;
  double longestCpuMs = 0;
  double totalMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetUpStage(scene, list);
    BeginStageExpansion("bench");
    scene.m_vStageVars.Fill(0);
    cHero& hero = Player[0];
    hero.m_Def.m_vFlows = {asks};
    hero.BuildFlows(hero.m_Def.m_vFlows, 0, -1);
    const int64_t heapBefore = HeapInUse();
    const int64_t soundsBefore = mainWindow.Sounds();
    state.ResumeTiming();
    longestMs = longestCpuMs = totalMs = 0;
    peakHeap = peakHeld = peakWaiting = 0;
    frames = 0;
    for (int frame = 1; frame == 1 || (scene.m_GetItemWaits.Size() > 0 && frame < 100000); ++frame) {
      scene.m_nFrameCount = frame;
      const double cpu = ThreadCpuMs();
      const auto start = std::chrono::steady_clock::now();
      HeroFlowFrame(scene, hero);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      longestMs = std::max(longestMs, ms);
      longestCpuMs = std::max(longestCpuMs, ThreadCpuMs() - cpu);
      totalMs += ms;
      frames = frame;
      peakHeap = std::max(peakHeap, HeapInUse() - heapBefore);
      peakHeld = std::max(peakHeld, StageExpansionHeld());
      peakWaiting = std::max(peakWaiting, scene.m_GetItemWaits.Size());
    }
    state.PauseTiming();
    run = scene.m_vStageVars[0];
    sounds = mainWindow.Sounds() - soundsBefore;
    ClearStage(scene);
    state.ResumeTiming();
  }
  CurStage = nullptr;
  char label[240];
  std::snprintf(label, sizeof label, "%s: %lld of %d run in %d frames, %lld sounds (reference %.0f ms a frame; the get-items' share %lld ms)",
                row.name, static_cast<long long>(run), row.n, frames, static_cast<long long>(sounds), kFrameMs,
                static_cast<long long>(GETITEM_FRAME_WORK / 1'000'000));
  state.SetLabel(label);
  state.counters["longest_frame_ms"] = longestMs;
  state.counters["longest_frame_cpu_ms"] = longestCpuMs;
  state.counters["us_per_get_item"] = run > 0 ? totalMs * 1e3 / static_cast<double>(run) : 0;
  state.counters["waiting_heap_MB"] = static_cast<double>(peakHeap) / (1 << 20);
  state.counters["heap_B_per_waiting"] = peakWaiting > 0 ? static_cast<double>(peakHeap) / static_cast<double>(peakWaiting) : 0;
  state.counters["counted_B_per_waiting"] = peakWaiting > 0 ? static_cast<double>(peakHeld) / static_cast<double>(peakWaiting) : 0;
}

BENCHMARK(GetItemsInOneFrame)
    ->DenseRange(0, static_cast<int>(std::size(kGetItemRows)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One get-item whose item's list gets others inside it, every list an
// editor's (CoinList) before its get-items: item i gets item i + 1 `fan`
// times, down to item `levels`. Ten of ten of ten of ten of ten pass the
// lists one get-item may run (GETITEM_MAX_RUNS), so the row shows the frame
// at that bound; the figure that sets it is the cost of one nested list.
struct NestedRow {
  int fan;
  int levels;
  int kind;
  const char* name;
};
const NestedRow kNestedRows[] = {
    {10, 5, 0, "ten of ten of ten of ten of ten [status, sound] lists"},
    {10, 5, 1, "ten of ten of ten of ten of ten [status] lists"},
    {10, 5, 2, "ten of ten of ten of ten of ten [status, sound, code] lists"},
    {1, GETITEM_MAX_DEPTH, 0, "a chain 64 deep of [status, sound] lists"},
};

void NestedGetItems(benchmark::State& state) {
  const NestedRow& row = kNestedRows[state.range(0)];
  CountingMainWindow mainWindow(true);
  static cSceneStageData scene;
  CurStage = &scene;
  scene.m_vStageVars.resize(STAGE_VAR_COUNT, 0);
  int64_t run = 0;
  double ms = 0;
  double cpuMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetUpStage(scene, CoinList(row.kind));
    CommonPalette.m_vPaletteItem.resize(row.levels + 1);
    for (int i = 1; i <= row.levels; ++i) {
      cCommandList list = CoinList(row.kind);
      for (int n = 0; i < row.levels && n < row.fan; ++n) list.push_back(Item(ITEMCMDTYPE_GET_ITEM, {0, i + 1}));
      CommonPalette.m_vPaletteItem[i].m_vCommands = list;
    }
    BeginStageExpansion("bench");
    scene.m_vStageVars.Fill(0);
    scene.m_nFrameCount = 1;
    cHero& hero = Player[0];
    const cEdCommand get = Item(ITEMCMDTYPE_GET_ITEM, {0, 1});
    state.ResumeTiming();
    const double cpu = ThreadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    CmdGetItem(hero, get);
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    cpuMs = ThreadCpuMs() - cpu;
    state.PauseTiming();
    run = scene.m_vStageVars[0];
    ClearStage(scene);
    state.ResumeTiming();
  }
  CurStage = nullptr;
  char label[240];
  std::snprintf(label, sizeof label, "%s: %lld lists run below one get-item (at most %d; reference %.0f ms a frame)",
                row.name, static_cast<long long>(run), GETITEM_MAX_RUNS, kFrameMs);
  state.SetLabel(label);
  state.counters["frame_ms"] = ms;
  state.counters["frame_cpu_ms"] = cpuMs;
  state.counters["us_per_list"] = run > 0 ? ms * 1e3 / static_cast<double>(run) : 0;
  state.counters["cpu_us_per_list"] = run > 0 ? cpuMs * 1e3 / static_cast<double>(run) : 0;
}

BENCHMARK(NestedGetItems)
    ->DenseRange(0, static_cast<int>(std::size(kNestedRows)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The item list that feeds itself: common palette item 1 carries a flow
// change adding two ALWAYS flows of ID 5 that each get item 1, then gets
// item 1 itself; ten placed characters get it with an ALWAYS flow of
// theirs. Frames of the play step's flow work (what waits of the get-items,
// then every character's ALWAYS trigger and flow pass, the hero first); the
// figures are the longest and the median frame (wall and processor time)
// and the frames over the 50 ms a frame may take, the hero's flows, the get-items and changes waiting at
// the end, the heap the stage took at most, and what the stage's budget
// holds beside its limit. Row 1 runs the stage with a budget of 40 MiB, so
// that what waits reaches it. Row 2 is the list that feeds itself by
// REPLACE of ID 5, each flow it carries with LOOP 10,000 over its two
// commands at its front (20,000 commands a flow, built and thrown away over
// and over).
constexpr int kFeedingFrames = 120;
constexpr int kFeedingCharas = 10;

void ItemListFeedingItself(benchmark::State& state) {
  const int64_t budget = state.range(0) == 1 ? int64_t{40} << 20 : STAGE_EXPANSION_BYTES;
  const bool replace = state.range(0) == 2;
  ExpansionLimits.nStageBytes = budget;
  cEdCommand getX = Action(ACTCMDTYPE_GET_ITEM, {0, 1});
  cEdFlow f;
  f.m_nTrigger = FLOWTRIGGER_ALWAYS;
  f.m_nId = 5;
  f.m_vCommands = {getX, Action(ACTCMDTYPE_WAIT, {})};
  cEdFlow carried = f;
  if (replace) carried.m_vCommands.insert(carried.m_vCommands.begin(), Action(ACTCMDTYPE_LOOP, {10000, 2}));
  cEdCommand add = Item(ITEMCMDTYPE_FLOW_CHANGE, {replace ? FLOWCHANGE_REPLACE : FLOWCHANGE_ADD, replace ? 5 : 0});
  add.m_vFlows = {carried, carried};
  const cCommandList list{add, Item(ITEMCMDTYPE_GET_ITEM, {0, 1})};
  cEdChara giver;
  cEdFlow gives = f;
  gives.m_nId = 0;
  giver.m_vFlows.push_back(gives);
  static cSceneStageData scene;
  CurStage = &scene;
  double longestMs = 0;
  double longestCpuMs = 0;
  int flows = 0;
  int queued = 0;
  int64_t waiting = 0;
  int64_t held = 0;
  int64_t peakHeap = 0;
  std::vector<double> frameMs;
  for (auto _ : state) {
    state.PauseTiming();
    SetUpStage(scene, list);
    BeginStageExpansion("bench");
    CharaList.clear();
    const int64_t heapBefore = HeapInUse();
    std::vector<cCharaBase*> charas{&Player[0]};
    for (int i = 0; i < kFeedingCharas; ++i) {
      CharaList.emplace_back();
      cChara& chara = CharaList.back();
      chara.m_nId = i + 1;
      chara.Reset(&giver, 0, 0, 0);
      chara.BuildFlows(chara.m_Def.m_vFlows, 0, -1);
      charas.push_back(&chara);
    }
    state.ResumeTiming();
    longestMs = longestCpuMs = 0;
    peakHeap = 0;
    frameMs.clear();
    for (int frame = 1; frame <= kFeedingFrames; ++frame) {
      const double cpu = ThreadCpuMs();
      const auto start = std::chrono::steady_clock::now();
      scene.m_nFrameCount = frame;
      for (cCharaBase* c : charas) c->ResetStepTriggers();
      RunWaitingGetItems();
      for (cCharaBase* c : charas) {
        c->FireTrigger(FLOWTRIGGER_ALWAYS);
        scene.m_lpCurChara = c;
        c->RunFlows(0);
      }
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      frameMs.push_back(ms);
      longestMs = std::max(longestMs, ms);
      longestCpuMs = std::max(longestCpuMs, ThreadCpuMs() - cpu);
      peakHeap = std::max(peakHeap, HeapInUse() - heapBefore);
    }
    state.PauseTiming();
    flows = Player[0].m_vFlows.Size();
    queued = Player[0].m_vQueuedFlowChanges.Size();
    waiting = scene.m_GetItemWaits.Size();
    held = StageExpansionHeld();
    ClearStage(scene);
    state.ResumeTiming();
  }
  CurStage = nullptr;
  ExpansionLimits = EXPANSIONLIMITS();
  char label[240];
  std::snprintf(label, sizeof label,
                "%s, %d frames: %d flows, %lld get-items and %d changes waiting (reference %.0f ms a frame, %lld MiB "
                "held)",
                replace ? "REPLACE of LOOP 10,000 over 2" : "ADD", kFeedingFrames, flows,
                static_cast<long long>(waiting), queued, kFrameMs, static_cast<long long>(budget >> 20));
  state.SetLabel(label);
  state.counters["longest_frame_ms"] = longestMs;
  state.counters["frames_over_50ms"] =
      static_cast<double>(std::count_if(frameMs.begin(), frameMs.end(), [](double ms) { return ms > kFrameMs; }));
  std::sort(frameMs.begin(), frameMs.end());
  state.counters["median_frame_ms"] = frameMs.empty() ? 0 : frameMs[frameMs.size() / 2];
  state.counters["longest_frame_cpu_ms"] = longestCpuMs;
  state.counters["held_MiB"] = static_cast<double>(held) / (1 << 20);
  state.counters["peak_heap_MiB"] = static_cast<double>(peakHeap) / (1 << 20);
}

BENCHMARK(ItemListFeedingItself)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

// A character holding F flows, as flow changes may leave it: ALWAYS flows
// of one wait that start and step every frame (kind 0), or flows that never
// start (kind 1), whose trigger is only looked at. Frames of its trigger
// and flow pass; the figures are the longest frame and the cost of one
// held flow a frame (wall and processor time), beside the 40 ms that a
// character at the cap may take of a 50 ms frame.
constexpr int kHeldFlowFrames = 30;

void HeldFlows(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int kind = static_cast<int>(state.range(1));
  cEdFlow f;
  f.m_nTrigger = kind == 0 ? FLOWTRIGGER_ALWAYS : FLOWTRIGGER_NONE;
  f.m_vCommands = {Action(ACTCMDTYPE_WAIT, {})};
  static cSceneStageData scene;
  CurStage = &scene;
  double longestMs = 0;
  double longestCpuMs = 0;
  double cpuMs = 0;
  double wallMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetUpStage(scene, {});
    BeginStageExpansion("bench");
    cHero& hero = Player[0];
    hero.m_Def.m_vFlows.assign(count, f);
    hero.BuildFlows(hero.m_Def.m_vFlows, 0, -1);
    state.ResumeTiming();
    longestMs = longestCpuMs = cpuMs = wallMs = 0;
    for (int frame = 1; frame <= kHeldFlowFrames; ++frame) {
      const double cpu = ThreadCpuMs();
      const auto start = std::chrono::steady_clock::now();
      scene.m_nFrameCount = frame;
      hero.ResetStepTriggers();
      RunWaitingGetItems();
      hero.FireTrigger(FLOWTRIGGER_ALWAYS);
      scene.m_lpCurChara = &hero;
      hero.RunFlows(0);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      const double frameCpu = ThreadCpuMs() - cpu;
      longestMs = std::max(longestMs, ms);
      longestCpuMs = std::max(longestCpuMs, frameCpu);
      wallMs += ms;
      cpuMs += frameCpu;
    }
    state.PauseTiming();
    ClearStage(scene);
    state.ResumeTiming();
  }
  CurStage = nullptr;
  char label[200];
  std::snprintf(label, sizeof label, "%d %s flows held (reference 40 ms a frame; %d flows a character at most)", count,
                kind == 0 ? "ALWAYS [wait]" : "idle", FLOWCHANGE_MAX_FLOWS);
  state.SetLabel(label);
  state.counters["longest_frame_ms"] = longestMs;
  state.counters["longest_frame_cpu_ms"] = longestCpuMs;
  state.counters["ns_per_flow"] = wallMs * 1e6 / kHeldFlowFrames / count;
  state.counters["cpu_ns_per_flow"] = cpuMs * 1e6 / kHeldFlowFrames / count;
}

BENCHMARK(HeldFlows)
    ->Args({1 << 15, 0})
    ->Args({1 << 18, 0})
    ->Args({1 << 18, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A character holding N flows of ID 1, each with an attached animation it
// started, beside one flow that removes them: a flow operation DELETE by ID
// (flagged, removed at the end of the flow pass), or a flow change DELETE
// or REPLACE of ID 1 (by one flow); or that ENDs or STARTs them by ID (their
// animations dropped). The figure is the frame of the removal, beside a
// plain loop that touches each flow and each animation once.
void RemoveFlowsOfOneId(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int way = static_cast<int>(state.range(1));
  cEdFlow remover;
  remover.m_nTrigger = FLOWTRIGGER_ALWAYS;
  remover.m_nId = 2;
  const int op = way == 3 ? FLOWOP_END : way == 4 ? FLOWOP_START : FLOWOP_DELETE;
  remover.m_vCommands = {Action(ACTCMDTYPE_FLOW_OPERATION, {op, FLOWOPTARGET_BY_ID, 1})};
  cEdFlow removed;
  removed.m_nTrigger = FLOWTRIGGER_NONE;
  removed.m_nId = 1;
  removed.m_vCommands = {Action(ACTCMDTYPE_WAIT, {})};
  cEdCommand change = Item(ITEMCMDTYPE_FLOW_CHANGE, {way == 1 ? FLOWCHANGE_DELETE : FLOWCHANGE_REPLACE, 1});
  if (way == 2) change.m_vFlows = {removed};
  static cSceneStageData scene;
  CurStage = &scene;
  double ms = 0;
  double referenceMs = 0;
  int left = 0;
  int animes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetUpStage(scene, {});
    BeginStageExpansion("bench");
    cHero& hero = Player[0];
    hero.m_Def.m_vFlows.assign(1, remover);
    hero.m_Def.m_vFlows.insert(hero.m_Def.m_vFlows.end(), count, removed);
    hero.BuildFlows(hero.m_Def.m_vFlows, 0, -1);
    for (const cFlowInstance& flow : hero.m_vFlows) {
      hero.m_lAnimes.push_front(ATTACHEDANIME());
      hero.m_lAnimes.front().nKey = flow.m_nSerial;
    }
    // The reference: each flow and each animation looked at once.
    auto start = std::chrono::steady_clock::now();
    int64_t sum = 0;
    for (const cFlowInstance& flow : hero.m_vFlows) sum += flow.m_nSerial + (flow.m_pFlow->m_nId == 1);
    for (const ATTACHEDANIME& anime : hero.m_lAnimes) sum += anime.nKey;
    benchmark::DoNotOptimize(sum);
    referenceMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    scene.m_nFrameCount = 1;
    hero.ResetStepTriggers();
    state.ResumeTiming();
    start = std::chrono::steady_clock::now();
    if (way == 0 || way >= 3) {
      hero.FireTrigger(FLOWTRIGGER_ALWAYS);
      scene.m_lpCurChara = &hero;
      hero.RunFlows(0);
      scene.m_lpCurChara = nullptr;
    } else {
      CmdFlowChange(hero, change, 0);
    }
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    left = hero.m_vFlows.Size();
    animes = static_cast<int>(hero.m_lAnimes.size());
    ClearStage(scene);
    state.ResumeTiming();
  }
  CurStage = nullptr;
  static const char* const kWays[] = {"flow operation DELETE by ID", "flow change DELETE", "flow change REPLACE",
                                      "flow operation END by ID", "flow operation START by ID"};
  char label[200];
  std::snprintf(label, sizeof label, "%s of %d flows of ID 1 with an animation each: %d flows, %d animations left "
                "(reference: a loop over the flows and animations)", kWays[way], count, left, animes);
  state.SetLabel(label);
  state.counters["removal_ms"] = ms;
  state.counters["reference_ms"] = referenceMs;
  state.counters["ratio"] = referenceMs > 0 ? ms / referenceMs : 0;
}

BENCHMARK(RemoveFlowsOfOneId)
    ->ArgsProduct({{1 << 13, 1 << 15}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // As the game runs.
  plat::KeepFreedMemoryForReuse();
  return RunBenchmarksWithPeakMemory(argc, argv, "200 MB");
}
