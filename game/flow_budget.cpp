// The running stage's budget of expanded commands, and what a character's
// flow changes may build in a frame.
#include "game/flow_budget.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/report_log.h"
#include "game/carried_flow_build.h"
#include "game/chara_base.h"
#include "game/stage_data.h"
#include "records/flow.h"

namespace {

// The running stage's expansions: what they hold, which stage (each set-up
// begins one), whether a cut is in the report log, and the stage's name.
struct STAGEEXPANSION {
  int64_t nHeld = 0;
  int64_t nWarm = 0;  // let go and not taken again since
  int64_t nUncounted = 0;  // room held by builds their count has not sized
  int32_t nStage = 0;
  std::vector<std::string> vTold;  // the kinds of cut in the report log
  std::string strStage;
};
STAGEEXPANSION stageExpansion;

}  // namespace

EXPANSIONLIMITS ExpansionLimits;

void BeginStageExpansion(const std::string& stage) {
  ++stageExpansion.nStage;
  stageExpansion.nHeld = 0;
  stageExpansion.nWarm = 0;
  stageExpansion.nUncounted = 0;
  stageExpansion.vTold.clear();
  stageExpansion.strStage = stage;
}

int32_t StageExpansionSerial() { return stageExpansion.nStage; }

int64_t StageExpansionLeft() { return std::max<int64_t>(0, ExpansionLimits.nStageBytes - stageExpansion.nHeld); }

int64_t StageExpansionHeld() { return stageExpansion.nHeld; }

int64_t StageExpansionWarm() { return stageExpansion.nWarm; }

int64_t StageExpansionLeftForWaits() {
  return std::max<int64_t>(0, ExpansionLimits.nStageBytes - (stageExpansion.nHeld - stageExpansion.nUncounted));
}

void TellStageExpansion(const char* where, const std::string& owner, const char* what) {
  DebugLogPrintf("%s: %s: %s", where, owner.c_str(), what);
  // The first of each kind a start of the stage: a refusal is told though a cut came first.
  std::vector<std::string>& told = stageExpansion.vTold;
  const std::string kind = std::string(where) + ": " + what;
  if (std::find(told.begin(), told.end(), kind) != told.end()) return;
  told.push_back(kind);
  ReportPrintf("%s: stage \"%s\", %s: %s, for the stage's expanded commands may hold %lld bytes", where,
               stageExpansion.strStage.c_str(), owner.c_str(), what,
               static_cast<long long>(ExpansionLimits.nStageBytes));
}

cExpansionShare& cExpansionShare::operator=(const cExpansionShare& other) {
  if (this != &other) {
    Give();
    m_bRoom = other.m_bRoom;
    Take(other.m_nBytes);
  }
  return *this;
}

cExpansionShare& cExpansionShare::operator=(cExpansionShare&& other) noexcept {
  if (this == &other) return *this;
  Give();
  m_nBytes = other.m_nBytes;
  m_nStage = other.m_nStage;
  m_bRoom = other.m_bRoom;
  other.m_nBytes = 0;
  return *this;
}

void cExpansionShare::Take(int64_t bytes) {
  m_nStage = stageExpansion.nStage;
  m_nBytes = bytes;
  stageExpansion.nHeld += bytes;
  if (m_bRoom == ROOM_UNCOUNTED) stageExpansion.nUncounted += bytes;
  // What is taken comes first from what was let go.
  if (!m_bRoom) stageExpansion.nWarm -= std::min(stageExpansion.nWarm, std::max<int64_t>(0, bytes));
}

void cExpansionShare::Give() {
  // What an earlier stage held went with its budget.
  if (m_nStage == stageExpansion.nStage) {
    stageExpansion.nHeld -= m_nBytes;
    if (m_bRoom == ROOM_UNCOUNTED) stageExpansion.nUncounted -= m_nBytes;
    if (!m_bRoom) stageExpansion.nWarm += std::max<int64_t>(0, m_nBytes);
  }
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

void cCharaBase::TellFlowBudget(const cEdFlow& flow, int k, const char* what, int bReport) {
  // A wait and a refusal are noted apart, each once a frame: a wait noted
  // first never hides a refusal.
  FLOWBUDGET& budget = FrameFlowBudget();
  int32_t& told = bReport ? budget.bRefusalTold : budget.bWaitTold;
  if (!told) {
    told = 1;
    DebugLogPrintf("CmdFlowChange: chara %d holds %d flows, %lld commands built and %lld queued by flow changes this "
                   "frame, %s: %s",
                   m_nId, m_Def.m_vFlows.Size(), static_cast<long long>(budget.nCommands),
                   static_cast<long long>(budget.nQueued), FlowOwner(flow, k, "flow change's flow").c_str(), what);
  }
  // The report log hears of a refusal once per character: an item list that
  // feeds itself would otherwise write a line every frame.
  if (!bReport || m_bFlowCapReported) return;
  m_bFlowCapReported = 1;
  ReportPrintf("CmdFlowChange: %s: %s", FlowOwner(flow, k, "flow change's flow").c_str(), what);
}

int cCharaBase::BuildCarriedFlows(const cVector<cEdFlow>& carried, int first, int& at, int bDefer,
                                  cFlowUnderWay& building) {
  FLOWBUDGET& frame = FrameFlowBudget();
  const int64_t share = ExpansionLimits.nFrameCommands;
  // A command built at the cold cost, in commands of the share.
  const int64_t cold = std::max<int64_t>(1, share / std::max<int64_t>(1, ExpansionLimits.nStepCommands));
  cVector<cEdFlow> copies;
  int64_t copied = 0;  // what the copies will hold
  int next = carried.Size();
  for (int k = first; k < carried.Size(); ++k) {
    const int64_t frameLeft = bDefer ? share - frame.nCommands : INT64_MAX;
    if (bDefer && frameLeft <= 0) {
      TellFlowBudget(carried[k], k, "it and what follows it wait for the next frame", 0);
      next = k;
      break;
    }
    if (!building) {
      if (m_vFlows.Size() + copies.Size() >= ExpansionLimits.nMaxFlows) {
        TellFlowBudget(carried[k], k, "it and what follows it not built, for a character holds no more flows", 1);
        break;
      }
      const int64_t stageLeft = StageExpansionLeft() - copied;
      // What is no LOOP stays: a flow that cannot fit is not even copied.
      const EXPANSIONSIZE plain = PlainSize(carried[k].m_vCommands);
      const int64_t plainBytes = FlowPartBytes(carried[k]) + plain.nBytes;
      if (plainBytes > stageLeft) {
        TellStageExpansion("CmdFlowChange", FlowOwner(carried[k], k, "flow change's flow"),
                           "it and what follows it not built");
        break;
      }
      // The commands the frame has room for: in a frame that goes on with
      // what waited, those past the memory let go count at the cold cost.
      int64_t warm = INT64_MAX;
      int64_t fits = frameLeft;
      if (bDefer && frame.bCarried) {
        warm = std::max<int64_t>(0, StageExpansionWarm() - copied) / kExpandedCommandBytes;
        if (frameLeft > warm) fits = warm + (frameLeft - warm) / cold;
      }
      // Within the frame's share the flow builds whole, tried for no more
      // work than the share has left, or waits; else (the stage has room
      // for fewer commands than the frame) as far as the stage's budget holds.
      const bool frameBinds = fits < stageLeft / kExpandedCommandBytes;
      int64_t tried = 0;  // the work of a try that did not fit
      if (!frameBinds || plain.nCommands <= fits) {
        cEdFlow copy = carried[k];
        EXPANSIONSIZE room;
        room.nBytes = stageLeft - plainBytes;
        if (frameBinds) room.nCommands = fits - plain.nCommands;
        cLoopExpansion expansion(std::move(copy.m_vCommands), room, 0, frameBinds);
        expansion.Run(frameBinds ? std::max<int64_t>(0, fits) : INT64_MAX);
        if (expansion.Done() && !expansion.Refused()) {
          if (expansion.Cut() != EXPANSIONCUT_NONE)
            TellStageExpansion("ExpandLoops", FlowOwner(carried[k], k, "flow change's flow"), "LOOPs cut");
          copy.m_vCommands.swap(expansion.Result());
          const int64_t built = static_cast<int64_t>(copy.m_vCommands.size());
          const int64_t fresh = built - std::min(built, warm);
          frame.nCommands += built - fresh + fresh * cold + kFlowWork;
          copied += FlowCopyBytes(copy);
          copies.push_back(std::move(copy));
          continue;
        }
        tried = expansion.Work();
      }
      // Larger than what the frame has left: it waits for the next frame,
      // which it begins (the frame is spent: no later change of the frame
      // tries it again), or, larger than a frame's share, is built over the
      // frames from here on (it is the first this frame builds, so it
      // builds before newer ones), holding what the stage's budget has left
      // for it. The try's work counts either way.
      const bool first = frame.nCommands == 0;
      frame.nCommands += tried;
      if (!first) {
        frame.nCommands = std::max(frame.nCommands, share);
        TellFlowBudget(carried[k], k, "it and what follows it wait for the next frame", 0);
        next = k;
        break;
      }
      building.emplace(carried[k], k, stageLeft);
    }
    // Its work counts at the cold cost: a step of it fills the frame's share.
    frame.nCommands += building->Run(*this, bDefer ? (share - frame.nCommands - kFlowWork) / cold : INT64_MAX) * cold;
    if (!building->Done()) {
      TellFlowBudget(carried[k], k, "it and what follows it wait for the next frame", 0);
      next = k;
      break;
    }
    const int64_t work = m_nFlowWork;
    AddBuiltFlow(*building, at);
    frame.nCommands += kFlowWork + m_nFlowWork - work;
    if (at >= 0) ++at;
    building.reset();
  }
  const int64_t work = m_nFlowWork;
  BuildFlows(copies, 1, at, 1);
  if (bDefer) frame.nCommands += m_nFlowWork - work;
  if (at >= 0) at += copies.Size();
  return next;
}
