// What a command pays at its start for the arrange operations waiting for
// it (ApplyCharaArranges; a flow's go through the same ApplyArrange): N
// operations that add a stage variable to the speed of the next shot,
// clamped to the row, beside a plain loop that adds N values of an array
// of the operations' size (the reference). Reported: what an operation
// costs (per_op, in seconds), and the hero's bound in force
// (ARRANGE_MAX_PENDING), whose operations one command applies at once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/stage_list_bounds.h"
#include "records/arrange.h"
#include "records/command_types.h"
#include "records/command_vocab.h"

namespace {

constexpr int kShotSpeed = 18;  // the shot row's speed

void ApplyPending(benchmark::State& state) {
  BuildArrangeParamTable();
  const int64_t n = state.range(0);
  cVector<ARRANGEOP> pending;
  for (int64_t i = 0; i < n; ++i) pending.push_back({ACTCMDTYPE_SHOT, kShotSpeed, CALCOP_ADD, VARKIND_STAGE, 1});
  cVector<int32_t> stage;
  stage.push_back(0);
  stage.push_back(1);
  ARRANGEVARS vars;
  vars.pStage = &stage;
  cEdCommand shot;
  shot.m_nType = ACTCMDTYPE_SHOT;
  CreateEdShot(shot.m_spShot);
  for (auto _ : state) {
    shot.m_spShot->m_nSpeed = 0;
    ApplyCharaArranges(shot, vars, pending);
    benchmark::DoNotOptimize(shot.m_spShot->m_nSpeed);
  }
  state.counters["per_op"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["bound"] = ARRANGE_MAX_PENDING;
}

// The reference: as many operations' worth of values, summed.
void PlainLoop(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::vector<ARRANGEOP> values(static_cast<size_t>(n), ARRANGEOP{1, 2, 3, 4, 5});
  for (auto _ : state) {
    int64_t sum = 0;
    for (const ARRANGEOP& v : values) sum += v[4];
    benchmark::DoNotOptimize(sum);
  }
  state.counters["per_op"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(ApplyPending)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20)->Arg(1 << 23)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLoop)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
