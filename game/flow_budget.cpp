// The caps of what flow changes build, charged per character and frame.
#include "game/flow_budget.h"

#include <algorithm>
#include <string>

#include "base/report_log.h"
#include "game/chara_base.h"
#include "game/stage_data.h"
#include "records/flow.h"

FLOWBUDGET& cCharaBase::FrameFlowBudget() {
  const int32_t frame = StageData().m_nFrameCount;
  if (m_FlowBudget.nFrame != frame) {
    m_FlowBudget = FLOWBUDGET();
    m_FlowBudget.nFrame = frame;
  }
  return m_FlowBudget;
}

void cCharaBase::TellFlowBudget(const char* what) {
  FLOWBUDGET& budget = FrameFlowBudget();
  if (budget.bTold) return;
  budget.bTold = 1;
  DebugLogPrintf("%s: chara %d holds %d flows, %lld bytes made by flow changes this frame, no more", what,
                 m_nId, m_Def.m_vFlows.Size(), static_cast<long long>(budget.nBytes));
}

int cCharaBase::FlowsWithinCap(const cVector<cEdFlow>& flows) {
  const int count = std::max(0, std::min(flows.Size(), CHARA_MAX_FLOWS - m_Def.m_vFlows.Size()));
  if (count < flows.Size()) TellFlowBudget("BuildFlows");
  return count;
}

void cCharaBase::CopyCarriedFlows(const cVector<cEdFlow>& carried, cVector<cEdFlow>& flows) {
  FLOWBUDGET& budget = FrameFlowBudget();
  flows.clear();
  for (int k = 0; k < carried.Size(); ++k) {
    const int64_t left = FLOWCHANGE_MAX_BYTES - budget.nBytes;
    // What is no LOOP stays: a flow that cannot fit is not even copied.
    if (PlainCommandBytes(carried[k].m_vCommands) > left) break;
    flows.push_back(carried[k]);
    const std::string owner = FlowOwner(carried[k], k, "flow change's flow");
    int64_t bytes = ExpandLoops(flows.back().m_vCommands, owner.c_str(), left);
    if (bytes == 0) bytes = PlainCommandBytes(flows.back().m_vCommands);
    if (bytes < 0) {
      flows.pop_back();
      break;
    }
    budget.nBytes += bytes;
  }
  if (flows.Size() < carried.Size()) TellFlowBudget("CmdFlowChange");
}
