#pragma once
// A chain of instant work: the starts that one outermost flow operation, or
// one stage-start flow started at set-up, sets off over all the levels they
// reach (a stage-start flow runs its instant commands at once, and those
// may start flows again). The chain counts what it costs as it goes: each
// start of such a flow, and each command instance a start, a stop or an
// instant run visits or clears. Past its bound it is cut; from then on
// what is left of it returns at once, until the outermost scope ends and
// the chain with it.
#include <cstdint>

// A level of the chain: the outermost opens it afresh. bOperation: a flow
// operation, which counts one level deeper.
class cFlowChainScope {
 public:
  explicit cFlowChainScope(int bOperation);
  ~cFlowChainScope();
  cFlowChainScope(const cFlowChainScope&) = delete;
  cFlowChainScope& operator=(const cFlowChainScope&) = delete;

 private:
  int m_bOperation = 0;
};

// The open chain's levels of flow operations (0 outside a chain).
int FlowChainDepth();
// The open chain's starts of stage-start flows so far.
int FlowChainStarts();
// Whether the open chain is cut.
bool FlowChainCut();
// Counts `commands` instances visited or cleared in the open chain.
void ChargeFlowChain(int64_t commands);
// Counts a start of a stage-start flow in the open chain when the chain is
// within its bound; else cuts it. 1 taken, 0 refused now, -1 cut before.
int TakeFlowChainStart();
