// Held flows going on, and operations on them, in their turn on the line.
#include "game/waiting_flows.h"

#include <cstdint>
#include <utility>

#include "game/action_commands.h"
#include "game/characters.h"
#include "game/get_item_work.h"
#include "game/stage_data.h"

namespace {

// The flow `ref` names, where it stood or, moved meanwhile, by its serial,
// the flows that look walks counted in the frame's work.
cFlowInstance* FindWaitingFlow(cCharaBase& chara, const cGetItemWaits::FLOWREF& ref) {
  cVector<cFlowInstance>& flows = chara.m_vFlows;
  if (ref.nIndex >= 0 && ref.nIndex < flows.Size() && flows[ref.nIndex].m_nSerial == ref.nSerial)
    return &flows[ref.nIndex];
  int64_t walked = 0;
  for (cFlowInstance& flow : flows) {
    ++walked;
    if (flow.m_nSerial != ref.nSerial) continue;
    CountGetItemWork(kLookedUpFlowNs * walked);
    return &flow;
  }
  CountGetItemWork(kLookedUpFlowNs * walked);
  return nullptr;
}

// What the flow pass does once a flow's step is over: the end of the pass,
// and a character its flows left vanished or without HP is for the defeat check.
void EndWaitingWork(cCharaBase& chara) {
  chara.FinishFlowPass();
  if (chara.m_bVanished || chara.m_nHp <= 0) StageData().m_bDefeatCheck = 1;
}

}  // namespace

void GoOnHeldFlow(const cGetItemWaits::FLOWREF& ref, int64_t ticket) {
  cCharaBase* chara = FindCharaById(ref.nChara);
  if (!chara || chara->m_bDefeated) return;
  cFlowInstance* flow = FindWaitingFlow(*chara, ref);
  if (!flow || flow->m_nGetItemTicket != ticket) return;
  cSceneStageData& stage = StageData();
  stage.m_lpCurChara = chara;
  const cGetItemWaits::FLOWREF again{ref.nChara, flow->m_nSerial, flow->m_nIndex};
  const int result = flow->GoOn(ticket);
  // Its commands may have moved the flows: look it up again.
  if (result == 1) {
    cFlowInstance* done = FindWaitingFlow(*chara, again);
    if (done) done->Stop(*chara);
  }
  stage.ClearCurrent();
  if (result >= 0) EndWaitingWork(*chara);
}

int WaitBehindHeldFlow(cCharaBase& chara, cFlowInstance& flow, int op) {
  cGetItemWaits& waits = StageData().m_GetItemWaits;
  if (!flow.Held() || waits.InTurn()) return 0;
  cGetItemWaits::ASKED asked;
  asked.nKind = cGetItemWaits::WAIT_FLOW_OP;
  asked.nOp = op;
  asked.flow = {chara.m_nId, flow.m_nSerial, flow.m_nIndex};
  if (waits.Push(std::move(asked)) < 0) return 0;
  ++flow.m_nOpsWaiting;
  return 1;
}

void ApplyWaitingFlowOperation(const cGetItemWaits::FLOWREF& ref, int op) {
  cCharaBase* chara = FindCharaById(ref.nChara);
  if (!chara || chara->m_bDefeated) return;
  cFlowInstance* flow = FindWaitingFlow(*chara, ref);
  if (!flow) return;
  if (flow->m_nOpsWaiting > 0) --flow->m_nOpsWaiting;
  ApplyFlowOperation(*chara, *flow, op);
  EndWaitingWork(*chara);
}
