// The flow operation (type 16): start, end, pause, resume, delete or stop
// for good the running flow, every other flow of the character, or the
// flows of one ID. A flow it changes while that flow steps (abort) ends its
// step at once.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/report_log.h"
#include "base/window_messages.h"
#include "game/action_commands.h"
#include "game/chara_base.h"
#include "game/flow_chain.h"
#include "game/flow_instance.h"
#include "game/set_up_close.h"
#include "game/stage_data.h"
#include "game/waiting_flows.h"
#include "records/command_vocab.h"

namespace {

// Whether the chain (game/flow_chain.h) may start `flow` with its instant
// work, else the cut is told: a debug-log line a chain, a report-log line
// once a start of the stage. A chain that comes back to a flow it is still
// starting never ends (each time round starts it again, a level deeper)
// and is cut at its bound; the flow that meets the cut starts idle, and
// what is left of the chain returns at once. The chain's end forgets the
// cut: a later start of its flows runs them whole, and one that comes back
// to them for ever is cut again.
bool ChainGoesOn(cCharaBase& chara, const cFlowInstance& flow) {
  if (!flow.StartsAtOnce()) return true;
  if (ChainClosing()) return false;
  const int taken = TakeFlowChainStart();
  if (taken != 0) return taken > 0;
  const std::string owner = flow.m_pFlow ? chara.FlowOwner(*flow.m_pFlow, flow.m_nIndex, "flow") : "";
  DebugLogPrintf("ActFlowOperation: %s: flows starting each other cut after %d starts, %d deep", owner.c_str(),
                 FlowChainStarts(), FlowChainDepth());
  cSceneStageData& stage = StageData();
  if (!stage.m_bChainCutReported) {
    stage.m_bChainCutReported = 1;
    ReportPrintf("ActFlowOperation: %s: flows starting each other cut after %d starts; what was left of the "
                 "chain ran no command",
                 owner.c_str(), FlowChainStarts());
  }
  return false;
}

// `animes`, when given, takes the serials of the flows whose animations the
// operation changes, for one walk of the character's list once all its
// flows are done (AnimesOfFlows); a flow that starts with instant work has
// them removed first, for that work may attach new ones.
void Apply(cCharaBase& chara, cFlowInstance& flow, int op, std::vector<int32_t>* animes = nullptr) {
  const auto later = [&](int batchable) {
    if (!animes || !batchable) return false;
    animes->push_back(flow.m_nSerial);
    return true;
  };
  switch (op) {
    case FLOWOP_START:
      flow.Stop(chara);
      if (!later(!flow.StartsAtOnce())) chara.RemoveFlowAnimes(flow.m_nSerial);
      if (ChainGoesOn(chara, flow))
        flow.Start();
      else
        flow.StartIdle(chara);
      flow.m_bAbort = 1;
      break;
    case FLOWOP_END:
      flow.Stop(chara);
      if (!later(1)) chara.RemoveFlowAnimes(flow.m_nSerial);
      flow.m_bAbort = 1;
      break;
    case FLOWOP_PAUSE:
      flow.Pause();
      if (!later(1)) chara.PauseFlowAnimes(flow.m_nSerial);
      flow.m_bAbort = 1;
      break;
    case FLOWOP_RESUME:
      flow.Resume();
      if (!later(1)) chara.ResumeFlowAnimes(flow.m_nSerial);
      break;
    case FLOWOP_DELETE:
      flow.m_bDeleted = 1;
      chara.m_bFlowRemoval = 1;
      flow.m_bAbort = 1;
      break;
    case FLOWOP_STOP_FOREVER:
      flow.StopForever(chara);
      if (!later(1)) chara.RemoveFlowAnimes(flow.m_nSerial);
      flow.m_bAbort = 1;
      break;
    default:
      break;
  }
}

// What operation `op` does to the animations of the flows `serials` names.
void AnimesOfFlows(cCharaBase& chara, std::vector<int32_t>& serials, int op) {
  std::sort(serials.begin(), serials.end());
  if (op == FLOWOP_PAUSE)
    chara.PauseFlowAnimes(serials);
  else if (op == FLOWOP_RESUME)
    chara.ResumeFlowAnimes(serials);
  else
    chara.RemoveFlowAnimes(serials);
}

}  // namespace

int ActFlowOperation(cCharaBase& chara, cCommandInstance& instance) {
  const int op = instance.Param(0);
  const int target = instance.Param(1);
  const int id = instance.Param(2);
  if (op < 0 || op >= FLOWOP_COUNT || target < 0 || target >= FLOWOPTARGET_COUNT) return 0;
  // What is left of a cut chain does nothing.
  if (FlowChainCut()) return 0;
  // The outermost operation begins a chain; the sounds its starts play
  // start together at its end.
  cFlowChainScope level(1);
  cSeBatch sounds;
  // A flow started here may run commands of its own at once; the running
  // flow and command are this one's again afterwards.
  cSceneStageData& stage = StageData();
  cFlowInstance* const current = stage.m_lpCurFlow;
  cCommandInstance* const command = stage.m_lpCurCommand;
  if (target == FLOWOPTARGET_THIS) {
    if (current) Apply(chara, *current, op);
  } else {
    // However many flows it takes, the animations are walked once.
    std::vector<int32_t> animes;
    int i = 0;
    for (; i < chara.m_vFlows.Size() && !FlowChainCut(); ++i) {
      cFlowInstance& flow = chara.m_vFlows[i];
      const bool chosen = target == FLOWOPTARGET_OTHERS
                              ? &flow != current
                              : flow.m_pFlow && flow.m_pFlow->m_nId != 0 && flow.m_pFlow->m_nId == id;
      // A flow held behind a get-item that waits takes it once it has gone on.
      if (chosen && !WaitBehindHeldFlow(chara, flow, op)) Apply(chara, flow, op, &animes);
    }
    AnimesOfFlows(chara, animes, op);
    ChargeFlowChain(i);
  }
  stage.m_lpCurFlow = current;
  stage.m_lpCurCommand = command;
  return 0;
}

void ApplyFlowOperation(cCharaBase& chara, cFlowInstance& flow, int op) {
  if (op < 0 || op >= FLOWOP_COUNT) return;
  cFlowChainScope level(1);
  cSeBatch sounds;
  cSceneStageData& stage = StageData();
  stage.m_lpCurChara = &chara;
  Apply(chara, flow, op);
  stage.ClearCurrent();
}
