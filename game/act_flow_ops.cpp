// The flow operation (type 16): start, end, pause, resume, delete or stop
// for good the running flow, every other flow of the character, or the
// flows of one ID. A flow it changes while that flow steps (abort) ends its
// step at once.
#include <string>

#include "base/report_log.h"
#include "game/action_commands.h"
#include "game/chara_base.h"
#include "game/flow_instance.h"
#include "game/stage_data.h"
#include "records/command_vocab.h"

namespace {

// Starting a stage-start flow runs its instant commands at once, and those
// may start flows again: the starts that one flow operation sets off, over
// all the levels they reach, make a chain. Flows that start each other
// without end would make it for ever (each level starting every other flow
// again); past FLOWOP_CHAIN_STARTS starts, or FLOWOP_CHAIN_DEPTH levels
// deep, a start the chain makes leaves the flow running from its first
// command instead, for the flow pass to step, so that the chain ends.
struct FLOWCHAIN {
  int nDepth = 0;
  int nStarts = 0;
  int bCut = 0;  // noted in the debug log
};
FLOWCHAIN chain;

// Whether the chain may make one more start (counted), else the cut is told:
// a debug-log line a chain, a report-log line once for the character.
bool ChainGoesOn(cCharaBase& chara, const cFlowInstance& flow) {
  if (chain.nStarts < FLOWOP_CHAIN_STARTS && chain.nDepth <= FLOWOP_CHAIN_DEPTH) {
    ++chain.nStarts;
    return true;
  }
  if (chain.bCut) return false;
  chain.bCut = 1;
  const std::string owner = flow.m_pFlow ? chara.FlowOwner(*flow.m_pFlow, flow.m_nIndex, "flow") : "";
  DebugLogPrintf("ActFlowOperation: %s: flows starting each other cut after %d starts, %d deep", owner.c_str(),
                 chain.nStarts, chain.nDepth);
  if (!chara.m_bChainCutReported) {
    chara.m_bChainCutReported = 1;
    ReportPrintf("ActFlowOperation: %s: flows starting each other cut after %d starts; the flows they start from "
                 "here run from their first commands",
                 owner.c_str(), chain.nStarts);
  }
  return false;
}

void Apply(cCharaBase& chara, cFlowInstance& flow, int op) {
  switch (op) {
    case FLOWOP_START:
      flow.Stop(chara);
      chara.RemoveFlowAnimes(flow.m_nSerial);
      if (ChainGoesOn(chara, flow))
        flow.Start();
      else
        flow.Begin();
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
  // The outermost operation begins a chain.
  if (chain.nDepth == 0) chain = FLOWCHAIN();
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
