// A carried flow built over frames: its count, its expansion and the
// stage's budget it holds meanwhile (the set-up of its instance is in
// flow_build.cpp, beside the one-go set-up).
#include "game/carried_flow_build.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "game/chara_base.h"

namespace {

// What a built command's work counts for in each step, as the memory each
// writes, most of its cost: its expansion its place in the list, its set-up
// its instance (a count, what the expansion does without writing the list,
// as much as the expansion).
constexpr int64_t kExpandParts = sizeof(cCommandSlot);
constexpr int64_t kBuildParts = kExpandedCommandBytes;
static_assert(kBuildParts == sizeof(cCommandSlot) + sizeof(cCommandInstance));

// Room as the one-go build gives it: what the stage left beside the plain commands.
EXPANSIONSIZE RoomFor(const cEdFlow& flow, int64_t stageLeft) {
  EXPANSIONSIZE room;
  room.nBytes = stageLeft - FlowPartBytes(flow) - PlainSize(flow.m_vCommands).nBytes;
  return room;
}

}  // namespace

cCarriedFlowBuild::cCarriedFlowBuild(const cEdFlow& flow, int k, int64_t stageLeft)
    : m_Flow(flow),
      m_nCarried(k),
      m_Room(RoomFor(flow, stageLeft)),
      m_Expansion(flow.m_vCommands, m_Room, 1),
      m_Reserve(std::max<int64_t>(0, stageLeft), cExpansionShare::ROOM_UNCOUNTED) {}

cCarriedFlowBuild::cCarriedFlowBuild(const cCarriedFlowBuild& other)
    : m_Flow(other.m_Flow), m_nCarried(other.m_nCarried), m_Room(other.m_Room), m_Reserve(other.m_Reserve) {
  if (other.m_nPhase >= PHASE_SET_UP) {
    // Expanded already: only its set-up starts over.
    m_nPhase = PHASE_SET_UP;
    m_nCut = other.m_nCut;
    m_nBytes = other.m_nBytes;
  } else {
    m_Expansion = cLoopExpansion(m_Flow.m_vCommands, m_Room, 1);
  }
}

int64_t cCarriedFlowBuild::Run(cCharaBase& chara, int64_t work) {
  // In parts: what is left of the call's work.
  const int64_t budget = work > INT64_MAX / kBuildParts ? INT64_MAX : std::max<int64_t>(0, work) * kBuildParts;
  int64_t done = 0;
  if (m_nPhase == PHASE_COUNT || m_nPhase == PHASE_EXPAND) {
    const int64_t before = m_Expansion.Work();
    m_Expansion.Run((budget - done) / kExpandParts);
    done += (m_Expansion.Work() - before) * kExpandParts;
    if (m_Expansion.Done() && m_nPhase == PHASE_COUNT) {
      // Sized: the budget held is what the flow will take.
      const EXPANSIONSIZE size = m_Expansion.Made();
      m_nBytes = FlowPartBytes(m_Flow) + size.nBytes;
      m_Reserve.Sized(m_nBytes);
      // The cut is known from here on, and told as the one-go build tells it.
      m_nCut = m_Expansion.Cut();
      if (m_nCut != EXPANSIONCUT_NONE)
        TellStageExpansion("ExpandLoops", chara.FlowOwner(m_Flow, m_nCarried, "flow change's flow"), "LOOPs cut");
      m_Expansion = cLoopExpansion(std::move(m_Expansion.Source()), m_Room);
      m_Expansion.Reserve(static_cast<size_t>(size.nCommands));
      m_nPhase = PHASE_EXPAND;
      const int64_t was = m_Expansion.Work();
      m_Expansion.Run((budget - done) / kExpandParts);
      done += (m_Expansion.Work() - was) * kExpandParts;
    }
    if (m_Expansion.Done() && m_nPhase == PHASE_EXPAND) {
      m_Flow.m_vCommands.swap(m_Expansion.Result());
      m_Expansion = cLoopExpansion();
      m_nPhase = PHASE_SET_UP;
    }
  }
  if (m_nPhase == PHASE_SET_UP) {
    done += SetUpSome(chara, (budget - done) / (kBuildParts - kExpandParts)) * (kBuildParts - kExpandParts);
    if (m_Instance.m_vCommands.size() == m_Flow.m_vCommands.size()) m_nPhase = PHASE_DONE;
  }
  const int64_t bytes = (done + kBuildParts - 1) / kBuildParts;
  m_nWork += bytes;
  return bytes;
}
