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
// --benchmark_filter=ApplyItemList/11/, for its peak memory). Beside each: the
// heap one built command takes (measured, beside the 100 bytes it should
// stay well under) and what the stage's budget counts for it, the heap the
// list built, and the time this machine takes to first write as many
// bytes (touch_ms: what such a list costs at least the first time,
// whatever builds it), and as much for a frame's share of flow changes
// (share_touch_ms: what a frame that builds a share of fresh commands
// costs here at least, beside the 50 ms). The peak memory of the process is
// printed at the end (reference 200 MB).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/crt_random.h"
#include "bench/fresh_memory.h"
#include "bench/memory_figures.h"
#include "game/characters.h"
#include "game/flow_budget.h"
#include "game/flow_loops.h"
#include "game/game.h"
#include "game/other_commands.h"
#include "game/stage_data.h"
#include "records/arrange.h"
#include "records/command_types.h"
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

cEdCommand Item(int type, std::initializer_list<int32_t> params) {
  cEdCommand c;
  c.m_bItemCommand = 1;
  c.m_nType = static_cast<int8_t>(type);
  const int count = CommandParamCount(1, type);
  c.m_vParams.assign(count > 0 ? count : 0, 0);
  int i = 0;
  for (int32_t p : params) c.m_vParams[i++] = p;
  return c;
}

cEdCommand Action(int type, std::initializer_list<int32_t> params) {
  cEdCommand c;
  c.m_nType = static_cast<int8_t>(type);
  const int count = CommandParamCount(0, type);
  c.m_vParams.assign(count > 0 ? count : 0, 0);
  int i = 0;
  for (int32_t p : params) c.m_vParams[i++] = p;
  return c;
}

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
    {"40 changes of LOOP 10,000 over 7 in one list, 3 frames", 3, true},
    {"1 change of LOOP 2^31-1 via an item", 1},
};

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

// A stage of 20 x 15 cells with the hero, every palette item carrying `list`.
void SetUpStage(cSceneStageData& scene, const cCommandList& list) {
  Stage.Reset();
  Stage.m_nWidth = 20;
  Stage.m_nHeight = 15;
  Stage.m_nWidthDots = 640;
  Stage.m_nHeightDots = 480;
  Stage.SetSpeedLevel(2);
  scene.SetUpScrollAxes(Stage);
  MAPCELL empty;
  MapCell.assign(static_cast<size_t>(scene.m_ScrollX.m_nPitch) * scene.m_ScrollY.m_nCells, empty);
  for (cList<cCharaBase*>& group : scene.m_CharaGroups) group.clear();
  scene.m_lpCurChara = nullptr;
  scene.m_bCloseRequested = 1;
  CommonPalette = cEdCommonPalette();
  CommonPalette.m_vPaletteItem.resize(3);
  Stage.m_vPaletteItem.resize(3);
  for (int i = 0; i < 3; ++i) {
    CommonPalette.m_vPaletteItem[i].m_vCommands = list;
    Stage.m_vPaletteItem[i].m_vCommands = list;
  }
  Player.clear();
  Player.resize(1);
  cEdChara heroDef;
  heroDef.m_nMaxHp = 10;
  Player[0].SetUp(0, heroDef, 5 * 32 + 336, 5 * 32 + 336);
  Player[0].SetCellPos(5, 5);
  Player[0].m_nHp = 10;
  scene.m_CharaGroups.At(0).push_back(&Player[0]);
}

// The characters and the hero of the stage go, with what they hold.
void ClearStage(cSceneStageData& scene) {
  CharaList.clear();
  scene.m_CharaGroups.At(0).clear();
  Player.clear();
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
  state.counters["heap_B_per_command"] = commands > 0 ? static_cast<double>(heap) / static_cast<double>(commands) : 0;
  state.counters["counted_B_per_command"] = commands > 0 ? static_cast<double>(bytes) / static_cast<double>(commands) : 0;
  state.counters["heap_MB"] = static_cast<double>(heap) / (1 << 20);
  state.counters["touch_ms"] = TouchFreshMs(heap);
  state.counters["share_touch_ms"] = TouchFreshMs(ExpansionLimits.FrameBytes());
}

BENCHMARK(ApplyItemList)
    ->DenseRange(0, static_cast<int>(std::size(kRows)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The item list that feeds itself: common palette item 1 carries a flow
// change adding two ALWAYS flows of ID 5 that each get item 1, then gets
// item 1 itself; ten placed characters get it with an ALWAYS flow of
// theirs. Frames of the play step's flow work (every character's ALWAYS
// trigger and flow pass, the hero first); the figures are the longest frame
// beside the 50 ms a frame may take, the hero's flows and waiting changes at
// the end, and what the stage's budget holds beside its limit.
constexpr int kFeedingFrames = 120;
constexpr int kFeedingCharas = 10;

void ItemListFeedingItself(benchmark::State& state) {
  cEdCommand getX = Action(ACTCMDTYPE_GET_ITEM, {0, 1});
  cEdFlow f;
  f.m_nTrigger = FLOWTRIGGER_ALWAYS;
  f.m_nId = 5;
  f.m_vCommands = {getX, Action(ACTCMDTYPE_WAIT, {})};
  cEdCommand add = Item(ITEMCMDTYPE_FLOW_CHANGE, {FLOWCHANGE_ADD, 0});
  add.m_vFlows = {f, f};
  const cCommandList list{add, Item(ITEMCMDTYPE_GET_ITEM, {0, 1})};
  cEdChara giver;
  cEdFlow gives = f;
  gives.m_nId = 0;
  giver.m_vFlows.push_back(gives);
  static cSceneStageData scene;
  CurStage = &scene;
  double longestMs = 0;
  int flows = 0;
  int queued = 0;
  int64_t held = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetUpStage(scene, list);
    BeginStageExpansion("bench");
    CharaList.clear();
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
    longestMs = 0;
    for (int frame = 1; frame <= kFeedingFrames; ++frame) {
      const auto start = std::chrono::steady_clock::now();
      scene.m_nFrameCount = frame;
      for (cCharaBase* c : charas) c->ResetStepTriggers();
      for (cCharaBase* c : charas) {
        c->FireTrigger(FLOWTRIGGER_ALWAYS);
        scene.m_lpCurChara = c;
        c->RunFlows(0);
      }
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      longestMs = std::max(longestMs, ms);
    }
    state.PauseTiming();
    flows = Player[0].m_vFlows.Size();
    queued = Player[0].m_vQueuedFlowChanges.Size();
    held = StageExpansionHeld();
    ClearStage(scene);
    state.ResumeTiming();
  }
  CurStage = nullptr;
  char label[200];
  std::snprintf(label, sizeof label, "%d frames: %d flows, %d changes waiting (reference %.0f ms a frame, %lld MiB held)",
                kFeedingFrames, flows, queued, kFrameMs, static_cast<long long>(ExpansionLimits.nStageBytes >> 20));
  state.SetLabel(label);
  state.counters["longest_frame_ms"] = longestMs;
  state.counters["held_MiB"] = static_cast<double>(held) / (1 << 20);
}

BENCHMARK(ItemListFeedingItself)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithPeakMemory(argc, argv, "200 MB"); }
