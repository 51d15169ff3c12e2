#pragma once
// A flow that a flow change carries, built over frames when it is larger
// than a frame's share of building (cCharaBase::BuildCarriedFlows): its
// LOOPs are first counted, then expanded, then its instance is set up, each
// step as far as the work a call is given, and it takes effect only once
// whole (cCharaBase::AddBuiltFlow), identical to the flow built in one go.
// From its start it holds the stage's budget it was sized for, the whole
// room left until the count tells what it takes, then exactly that.
#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include "game/flow_budget.h"
#include "game/flow_instance.h"
#include "game/flow_loops.h"
#include "records/flow.h"

class cCharaBase;

// The first instance set up for a record, by the record's address
// (flow_build.cpp shares the set-ups of a record's copies through it).
struct COMMANDSETUPFIRST {
  const cEdCommand* pRecord = nullptr;
  const cCommandInstance* pInstance = nullptr;
};
using COMMANDSETUPTABLE = std::array<COMMANDSETUPFIRST, 512>;

// Where the command-animation schedule of a flow stands after some of its
// commands (flow_build.cpp).
struct ANIMESCHEDULING {
  int64_t nWaited = 0;   // the waiting time of the commands so far
  int64_t nLongest = 0;  // the longest waiting time of the commands from some w up to the last
};

class cCarriedFlowBuild {
 public:
  // Flow k of a change's carried flows (copied), with `stageLeft` bytes of
  // the stage's budget left for it, which it holds from now on.
  cCarriedFlowBuild(const cEdFlow& flow, int k, int64_t stageLeft);
  // A copy starts over, with the same room, and holds as much again.
  cCarriedFlowBuild(const cCarriedFlowBuild& other);
  cCarriedFlowBuild(cCarriedFlowBuild&& other) noexcept = default;
  cCarriedFlowBuild& operator=(const cCarriedFlowBuild& other) {
    if (this != &other) *this = cCarriedFlowBuild(other);
    return *this;
  }
  cCarriedFlowBuild& operator=(cCarriedFlowBuild&& other) noexcept = default;

  // Goes on for about `work` commands of building for `chara` (a built
  // command's work split between its expansion and its set-up); the work
  // done.
  int64_t Run(cCharaBase& chara, int64_t work);
  int Done() const { return m_nPhase == PHASE_DONE; }
  // Its count is done: what it holds of the stage's budget is what it takes
  // (until then, all that was left).
  int Sized() const { return m_nPhase != PHASE_COUNT; }
  int64_t Held() const { return m_Reserve.Bytes(); }
  // The work of every call so far.
  int64_t Work() const { return m_nWork; }
  // Which carried flow it is, and whether its LOOPs were cut.
  int Carried() const { return m_nCarried; }
  int Cut() const { return m_nCut; }
  // What the built flow costs the character (FlowCopyBytes).
  int64_t Bytes() const { return m_nBytes; }
  // The built record and instance, for the character to take once done.
  cEdFlow& Flow() { return m_Flow; }
  cFlowInstance& Instance() { return m_Instance; }

 private:
  enum { PHASE_COUNT, PHASE_EXPAND, PHASE_SET_UP, PHASE_DONE };
  // Sets up the next instances of the commands; the work done
  // (flow_build.cpp).
  int64_t SetUpSome(cCharaBase& chara, int64_t work);

  cEdFlow m_Flow;
  int m_nCarried = 0;
  EXPANSIONSIZE m_Room;
  cLoopExpansion m_Expansion;
  int m_nPhase = PHASE_COUNT;
  int m_nCut = 0;
  int64_t m_nBytes = 0;
  int64_t m_nWork = 0;
  cFlowInstance m_Instance;
  COMMANDSETUPTABLE m_SetUpFirsts{};
  ANIMESCHEDULING m_Schedule;
  size_t m_nCarriers = 0;  // the charge commands set up, whose places the flow takes room for
  cExpansionShare m_Reserve;
};


// A flow under way where a change waits (QUEUEDFLOWCHANGE): held apart, so
// that a change that has none costs its queue no more, and copied with its
// holder.
class cFlowUnderWay {
 public:
  cFlowUnderWay() = default;
  cFlowUnderWay(const cFlowUnderWay& other)
      : m_pBuild(other.m_pBuild ? std::make_unique<cCarriedFlowBuild>(*other.m_pBuild) : nullptr) {}
  cFlowUnderWay(cFlowUnderWay&& other) noexcept = default;
  cFlowUnderWay& operator=(const cFlowUnderWay& other) {
    if (this != &other) *this = cFlowUnderWay(other);
    return *this;
  }
  cFlowUnderWay& operator=(cFlowUnderWay&& other) noexcept = default;

  explicit operator bool() const { return m_pBuild != nullptr; }
  cCarriedFlowBuild* operator->() const { return m_pBuild.get(); }
  cCarriedFlowBuild& operator*() const { return *m_pBuild; }
  template <class... Args>
  void emplace(Args&&... args) {
    m_pBuild = std::make_unique<cCarriedFlowBuild>(std::forward<Args>(args)...);
  }
  void reset() { m_pBuild.reset(); }

 private:
  std::unique_ptr<cCarriedFlowBuild> m_pBuild;
};
