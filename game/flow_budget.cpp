// The running stage's budget of expanded commands, and what a character's
// flow changes may build in a frame.
#include "game/flow_budget.h"

#include <algorithm>
#include <string>

#include "base/report_log.h"
#include "game/chara_base.h"
#include "game/stage_data.h"
#include "records/flow.h"

namespace {

// The running stage's expansions: what they hold, which stage (each set-up
// begins one), whether a cut is in the report log, and the stage's name.
struct STAGEEXPANSION {
  int64_t nHeld = 0;
  int32_t nStage = 0;
  int32_t bTold = 0;
  std::string strStage;
};
STAGEEXPANSION stageExpansion;

}  // namespace

EXPANSIONLIMITS ExpansionLimits;

void BeginStageExpansion(const std::string& stage) {
  ++stageExpansion.nStage;
  stageExpansion.nHeld = 0;
  stageExpansion.bTold = 0;
  stageExpansion.strStage = stage;
}

int64_t StageExpansionLeft() { return std::max<int64_t>(0, ExpansionLimits.nStageBytes - stageExpansion.nHeld); }

int64_t StageExpansionHeld() { return stageExpansion.nHeld; }

void TellStageExpansion(const char* where, const std::string& owner, const char* what) {
  DebugLogPrintf("%s: %s: %s", where, owner.c_str(), what);
  if (stageExpansion.bTold) return;
  stageExpansion.bTold = 1;
  ReportPrintf("%s: stage \"%s\", %s: %s, for the stage's expanded commands may hold %lld bytes", where,
               stageExpansion.strStage.c_str(), owner.c_str(), what,
               static_cast<long long>(ExpansionLimits.nStageBytes));
}

cExpansionShare& cExpansionShare::operator=(const cExpansionShare& other) {
  if (this != &other) Hold(other.m_nBytes);
  return *this;
}

cExpansionShare& cExpansionShare::operator=(cExpansionShare&& other) noexcept {
  if (this == &other) return *this;
  Give();
  m_nBytes = other.m_nBytes;
  m_nStage = other.m_nStage;
  other.m_nBytes = 0;
  return *this;
}

void cExpansionShare::Take(int64_t bytes) {
  m_nStage = stageExpansion.nStage;
  m_nBytes = bytes;
  stageExpansion.nHeld += bytes;
}

void cExpansionShare::Give() {
  // What an earlier stage held went with its budget.
  if (m_nStage == stageExpansion.nStage) stageExpansion.nHeld -= m_nBytes;
  m_nBytes = 0;
}

FLOWBUDGET& cCharaBase::FrameFlowBudget() {
  const int32_t frame = StageData().m_nFrameCount;
  if (m_FlowBudget.nFrame != frame) {
    m_FlowBudget = FLOWBUDGET();
    m_FlowBudget.nFrame = frame;
  }
  return m_FlowBudget;
}

void cCharaBase::TellFlowBudget(const cEdFlow& flow, int k, const char* what) {
  FLOWBUDGET& budget = FrameFlowBudget();
  if (budget.bTold) return;
  budget.bTold = 1;
  DebugLogPrintf("CmdFlowChange: chara %d holds %d flows, %lld commands built by flow changes this frame, no more",
                 m_nId, m_Def.m_vFlows.Size(), static_cast<long long>(budget.nCommands));
  // The report log hears of it once per character: an item list that feeds
  // itself would otherwise write a line every frame.
  if (m_bFlowCapReported) return;
  m_bFlowCapReported = 1;
  ReportPrintf("CmdFlowChange: %s: %s, for flow changes built as much as a frame may",
               FlowOwner(flow, k, "flow change's flow").c_str(), what);
}

void cCharaBase::CopyCarriedFlows(const cVector<cEdFlow>& carried, cVector<cEdFlow>& flows) {
  FLOWBUDGET& frame = FrameFlowBudget();
  int64_t bytesLeft = StageExpansionLeft();
  flows.clear();
  for (int k = 0; k < carried.Size(); ++k) {
    // What is no LOOP stays: a flow that cannot fit is not even copied.
    const EXPANSIONSIZE plain = PlainSize(carried[k].m_vCommands);
    if (frame.nCommands + plain.nCommands > ExpansionLimits.nFrameCommands) {
      TellFlowBudget(carried[k], k, "it and what follows it not built");
      break;
    }
    if (FlowPartBytes(carried[k]) + plain.nBytes > bytesLeft) {
      TellStageExpansion("CmdFlowChange", FlowOwner(carried[k], k, "flow change's flow"),
                         "it and what follows it not built");
      break;
    }
    flows.push_back(carried[k]);
    cEdFlow& copy = flows.back();
    const EXPANSIONSIZE room{bytesLeft - FlowPartBytes(copy) - plain.nBytes,
                             ExpansionLimits.nFrameCommands - frame.nCommands - plain.nCommands};
    const int cut = ExpandLoops(copy.m_vCommands, room);
    if (cut == EXPANSIONCUT_BYTES)
      TellStageExpansion("ExpandLoops", FlowOwner(carried[k], k, "flow change's flow"), "LOOPs cut");
    else if (cut == EXPANSIONCUT_COMMANDS)
      TellFlowBudget(carried[k], k, "LOOPs cut");
    frame.nCommands += copy.m_vCommands.Size();
    bytesLeft -= FlowCopyBytes(copy);
  }
}
