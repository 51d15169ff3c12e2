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

void cCharaBase::TellFlowBudget(const char* what, const char* why, const cEdFlow& flow, int k) {
  FLOWBUDGET& budget = FrameFlowBudget();
  if (budget.bTold) return;
  budget.bTold = 1;
  DebugLogPrintf("%s: chara %d holds %d flows, %lld bytes made by flow changes this frame, no more", what,
                 m_nId, m_Def.m_vFlows.Size(), static_cast<long long>(budget.nBytes));
  // The report log hears of it once per character: an item list that feeds
  // itself would otherwise write a line every frame.
  if (m_bFlowCapReported) return;
  m_bFlowCapReported = 1;
  ReportPrintf("%s: %s and what follows it not built: %s", what, FlowOwner(flow, k, "flow change's flow").c_str(),
               why);
}

int64_t HeldFlowBytes(const cVector<cEdFlow>& flows) {
  int64_t n = 0;
  for (const cEdFlow& flow : flows) n += FlowBytes(flow) + static_cast<int64_t>(sizeof(cFlowInstance));
  return n;
}

int cCharaBase::FlowsWithinCap(const cVector<cEdFlow>& flows) {
  FLOWBUDGET& budget = FrameFlowBudget();
  if (budget.nHeld < 0) budget.nHeld = HeldFlowBytes(m_Def.m_vFlows);
  int count = 0;
  for (; count < flows.Size(); ++count) {
    const int64_t bytes = FlowBytes(flows[count]) + static_cast<int64_t>(sizeof(cFlowInstance));
    if (budget.nHeld + bytes > CHARA_MAX_FLOW_BYTES) break;
    budget.nHeld += bytes;
  }
  if (count < flows.Size())
    TellFlowBudget("BuildFlows", "the character's flows hold as much as they may", flows[count], count);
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
  if (flows.Size() < carried.Size())
    TellFlowBudget("CmdFlowChange", "flow changes made as much as a frame may", carried[flows.Size()], flows.Size());
}
