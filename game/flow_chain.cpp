// The state of the one chain that can be open: chains run on the game
// thread, one inside the other's scope at most.
#include "game/flow_chain.h"

#include "game/action_commands.h"

namespace {

struct FLOWCHAIN {
  int nOpen = 0;
  int nDepth = 0;
  int nStarts = 0;
  int64_t nCommands = 0;
  int bCut = 0;
};
FLOWCHAIN chain;

}  // namespace

cFlowChainScope::cFlowChainScope(int bOperation) {
  if (chain.nOpen == 0) chain = FLOWCHAIN();
  ++chain.nOpen;
  if (bOperation) ++chain.nDepth;
  m_bOperation = bOperation;
}

cFlowChainScope::~cFlowChainScope() {
  if (m_bOperation) --chain.nDepth;
  --chain.nOpen;
}

int FlowChainDepth() { return chain.nDepth; }
int FlowChainStarts() { return chain.nStarts; }
bool FlowChainCut() { return chain.nOpen > 0 && chain.bCut; }

void ChargeFlowChain(int64_t commands) { chain.nCommands += commands; }

int TakeFlowChainStart() {
  if (chain.bCut) return -1;
  const int64_t ns = static_cast<int64_t>(chain.nStarts + 1) * kChainStartNs + chain.nCommands * kChainCommandNs;
  if (ns <= kChainBoundNs && chain.nDepth <= FLOWOP_CHAIN_DEPTH) {
    ++chain.nStarts;
    return 1;
  }
  chain.bCut = 1;
  return 0;
}
