// The item command that adds, replaces or deletes flows of the hero (item
// type 1), with the flows it carries.
#include <cstdint>

#include "game/characters.h"
#include "game/flow_budget.h"
#include "game/item_commands.h"
#include "game/other_commands.h"
#include "game/stage_data.h"
#include "records/command_vocab.h"

namespace {

// The change p0 makes with p1's flows: `build` builds the new flows at the
// position it is given (-1 at the end).
template <class BUILD>
void ChangeFlows(cCharaBase& chara, const cEdCommand& command, BUILD build) {
  const int id = static_cast<uint8_t>(CmdParam(command, 1));
  const int op = CmdParam(command, 0);
  if (op != FLOWCHANGE_ADD && op != FLOWCHANGE_REPLACE) {
    if (op == FLOWCHANGE_DELETE) chara.RemoveFlowsById(id);
    return;
  }
  build(op == FLOWCHANGE_REPLACE ? chara.RemoveFlowsById(id) : -1);
}

}  // namespace

int CmdFlowChange(cCharaBase& chara, const cEdCommand& command, int bForced) {
  // The hero's flows are being stepped: its flow pass makes the change once they have run.
  if (!bForced && !Player.empty() && StageData().m_lpCurChara == &Player[0]) {
    cHero& hero = Player[0];
    // The copy's flows are expanded here, so that the queue holds them once.
    cVector<cEdFlow> flows;
    hero.CopyCarriedFlows(command.m_vFlows, flows);
    hero.m_vQueuedFlowChanges.push_back(command);
    hero.m_vQueuedFlowChanges.back().m_vFlows.swap(flows);
    return 0;
  }
  // The command's own flows stay as they are and lend their copies.
  ChangeFlows(chara, command, [&](int at) {
    cVector<cEdFlow> copies;
    chara.CopyCarriedFlows(command.m_vFlows, copies);
    chara.BuildFlows(copies, 1, at, 1);
  });
  return 0;
}

void MakeQueuedFlowChange(cCharaBase& chara, cEdCommand& queued) {
  // Its flows are expanded copies already, and move in.
  ChangeFlows(chara, queued, [&](int at) { chara.BuildFlows(queued.m_vFlows, 1, at, 1); });
}

int ItemCmdFlowChange(cHero& hero, const cEdCommand& command) {
  CmdFlowChange(hero, command, 0);
  return 0;
}
