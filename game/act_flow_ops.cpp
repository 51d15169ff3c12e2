// The flow operation (type 16): start, end, pause, resume, delete or stop
// for good the running flow, every other flow of the character, or the
// flows of one ID. A flow it changes while that flow steps (abort) ends its
// step at once.
#include <string>

#include "base/report_log.h"
#include "base/window_messages.h"
#include "game/action_commands.h"
#include "game/chara_base.h"
#include "game/flow_instance.h"
#include "game/set_up_close.h"
#include "game/stage_data.h"
#include "records/command_vocab.h"

namespace {

// Starting a stage-start flow runs its instant commands at once, and those
// may start flows again: the starts that one flow operation sets off, over
// all the levels they reach, make a chain. A chain that ends by itself runs
// whole up to FLOWOP_CHAIN_STARTS starts of such flows, and is far less than
// FLOWOP_CHAIN_DEPTH levels deep. One that comes back to a flow it is still
// starting never ends (each time round starts it again, a level deeper) and
// is cut at the first of those bounds it reaches: the flows it reaches from
// then on start idle, no command run (StartIdle), and so do the flows it was
// starting when it was cut, whenever they are started again, so that no
// later step begins such a chain anew.
struct FLOWCHAIN {
  int nDepth = 0;
  int nStarts = 0;
  int bCut = 0;
};
FLOWCHAIN chain;

// Whether the chain may start `flow` with its instant work (counted), else
// the cut is told: a debug-log line a chain, a report-log line once a start
// of the stage.
bool ChainGoesOn(cCharaBase& chara, const cFlowInstance& flow) {
  if (!flow.StartsAtOnce()) return true;
  if (ChainClosing()) return false;
  if (flow.m_bChainCut) return false;
  if (!chain.bCut && chain.nStarts < FLOWOP_CHAIN_STARTS && chain.nDepth <= FLOWOP_CHAIN_DEPTH) {
    ++chain.nStarts;
    return true;
  }
  if (chain.bCut) return false;
  chain.bCut = 1;
  const std::string owner = flow.m_pFlow ? chara.FlowOwner(*flow.m_pFlow, flow.m_nIndex, "flow") : "";
  DebugLogPrintf("ActFlowOperation: %s: flows starting each other cut after %d starts, %d deep", owner.c_str(),
                 chain.nStarts, chain.nDepth);
  cSceneStageData& stage = StageData();
  if (!stage.m_bChainCutReported) {
    stage.m_bChainCutReported = 1;
    ReportPrintf("ActFlowOperation: %s: flows starting each other cut after %d starts; the flows they start from "
                 "here start without running a command",
                 owner.c_str(), chain.nStarts);
  }
  return false;
}

void Apply(cCharaBase& chara, cFlowInstance& flow, int op) {
  switch (op) {
    case FLOWOP_START:
      flow.Stop(chara);
      chara.RemoveFlowAnimes(flow.m_nSerial);
      if (ChainGoesOn(chara, flow)) {
        flow.Start();
        // It was starting when the chain was cut: part of what never ends.
        if (chain.bCut && flow.StartsAtOnce()) flow.m_bChainCut = 1;
      } else {
        flow.StartIdle(chara);
        flow.m_bChainCut = 1;
      }
      flow.m_bAbort = 1;
      break;
    case FLOWOP_END:
      flow.Stop(chara);
      chara.RemoveFlowAnimes(flow.m_nSerial);
      flow.m_bAbort = 1;
      break;
    case FLOWOP_PAUSE:
      flow.Pause();
      chara.PauseFlowAnimes(flow.m_nSerial);
      flow.m_bAbort = 1;
      break;
    case FLOWOP_RESUME:
      flow.Resume();
      chara.ResumeFlowAnimes(flow.m_nSerial);
      break;
    case FLOWOP_DELETE:
      flow.m_bDeleted = 1;
      chara.m_bFlowRemoval = 1;
      flow.m_bAbort = 1;
      break;
    case FLOWOP_STOP_FOREVER:
      flow.StopForever(chara);
      chara.RemoveFlowAnimes(flow.m_nSerial);
      flow.m_bAbort = 1;
      break;
    default:
      break;
  }
}

}  // namespace

int ActFlowOperation(cCharaBase& chara, cCommandInstance& instance) {
  const int op = instance.Param(0);
  const int target = instance.Param(1);
  const int id = instance.Param(2);
  if (op < 0 || op >= FLOWOP_COUNT || target < 0 || target >= FLOWOPTARGET_COUNT) return 0;
  // The outermost operation begins a chain; the sounds its starts play
  // start together at its end.
  if (chain.nDepth == 0) chain = FLOWCHAIN();
  cSeBatch sounds;
  ++chain.nDepth;
  // A flow started here may run commands of its own at once; the running
  // flow and command are this one's again afterwards.
  cSceneStageData& stage = StageData();
  cFlowInstance* const current = stage.m_lpCurFlow;
  cCommandInstance* const command = stage.m_lpCurCommand;
  if (target == FLOWOPTARGET_THIS) {
    if (current) Apply(chara, *current, op);
  } else {
    for (int i = 0; i < chara.m_vFlows.Size(); ++i) {
      cFlowInstance& flow = chara.m_vFlows[i];
      const bool chosen = target == FLOWOPTARGET_OTHERS
                              ? &flow != current
                              : flow.m_pFlow && flow.m_pFlow->m_nId != 0 && flow.m_pFlow->m_nId == id;
      if (chosen) Apply(chara, flow, op);
    }
  }
  stage.m_lpCurFlow = current;
  stage.m_lpCurCommand = command;
  --chain.nDepth;
  return 0;
}
