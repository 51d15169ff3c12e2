// Stage-start flows that start each other without end, on every placed
// character and the hero, set up by the stage scene on a real game thread
// while this thread serves the main window their sounds: the set-up cuts
// each chain at its bound, the report log names one of them, and the
// frames of play that follow run none of their commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/action_commands.h"
#include "records/command_vocab.h"
#include "stage/scene_stage.h"
#include "support/builders.h"
#include "support/flow_builders.h"
#include "support/map_builder.h"
#include "support/stage_runner.h"
#include "threads/free_play_stage.h"

using namespace testsupport;

namespace {

// The sound of the waiting command that ends each flow: a stage-start flow
// never runs it.
constexpr int kChainWaitingSound = 99;

// `n` stage-start flows of IDs 1..n, each playing sound ID + 1 and
// starting all the others at once, then waiting on kChainWaitingSound.
CharaDef WithStartingFlows(CharaDef def, int n) {
  for (int id = 1; id <= n; ++id) {
    CommandDef sound(ACTCMDTYPE_PLAY_SE);
    sound.Param(0, id + 1).NoWait().Def().m_bSeOnScreenOnly = 0;
    CommandDef start(ACTCMDTYPE_FLOW_OPERATION);
    start.Param(0, FLOWOP_START).Param(1, FLOWOPTARGET_OTHERS).NoWait();
    CommandDef waiting(ACTCMDTYPE_PLAY_SE);
    waiting.Param(0, kChainWaitingSound).Def().m_bSeOnScreenOnly = 0;
    def.Flow(FlowDef(FLOWTRIGGER_STAGE_START).Id(id).Command(sound).Command(start).Command(waiting));
  }
  return def;
}

size_t ChainCutLines() {
  std::ifstream in("Report_Game.txt");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t n = 0;
  for (size_t at = text.find("flows starting each other cut"); at != std::string::npos;
       at = text.find("flows starting each other cut", at + 1))
    ++n;
  return n;
}

}  // namespace

TEST(StageStartChains, FlowsStartingEachOtherForEverCostTheSetUpBoundedChains) {
  for (int flows : {3, 16}) {
    SCOPED_TRACE(std::to_string(flows) + " flows");
    StageRunner run(GameThreadRunnerOptions());
    MapBuilder map({"..........", "..H..E.E..", "##########"});
    map.Build();
    map.PlaceCharas('H', WithStartingFlows(CharaDef().PlayerOperated(), flows));
    map.PlaceCharas('E', WithStartingFlows(CharaDef(), flows));
    Stage.m_bStartBanner = 0;
    Stage.m_bStartBanner2 = 0;
    run.TakeStage();
    ASSERT_TRUE(run.EnterPlay());
    // The set-up: on each of the three, the first flow's chain starts the
    // first two flows in turn, and each later flow the trigger reaches not
    // started yet sets off a chain of its own that does the same, each cut
    // FLOWOP_CHAIN_DEPTH deep; a sound a start.
    const std::vector<std::string> setUp = run.Events().Texts(EventKind::Sound);
    EXPECT_EQ(setUp.size(), static_cast<size_t>(3 * (flows - 1) * (1 + FLOWOP_CHAIN_DEPTH)));
    EXPECT_EQ(std::count(setUp.begin(), setUp.end(), std::to_string(kChainWaitingSound + 16)), 0);
    EXPECT_EQ(ChainCutLines(), 1u);

    run.Events().Clear();
    run.Frames(30);
    EXPECT_TRUE(run.Events().Texts(EventKind::Sound).empty());
    EXPECT_EQ(ChainCutLines(), 1u);
  }
}
