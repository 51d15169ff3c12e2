// The item command that adds, replaces or deletes flows of the hero (item
// type 1), with the flows it carries.
#include <cstdint>

#include "game/characters.h"
#include "game/flow_budget.h"
#include "game/item_commands.h"
#include "game/other_commands.h"
#include "game/stage_data.h"
#include "records/command_vocab.h"

int CmdFlowChange(cCharaBase& chara, const cEdCommand& command, int bForced) {
  // The hero's flows are being stepped: its flow pass makes the change once they have run.
  if (!bForced && !Player.empty() && StageData().m_lpCurChara == &Player[0]) {
    Player[0].m_vQueuedFlowChanges.push_back(command);
    return 0;
  }
  const int id = static_cast<uint8_t>(CmdParam(command, 1));
  const int op = CmdParam(command, 0);
  if (op != FLOWCHANGE_ADD && op != FLOWCHANGE_REPLACE) {
    if (op == FLOWCHANGE_DELETE) chara.RemoveFlowsById(id);
    return 0;
  }
  const int at = op == FLOWCHANGE_REPLACE ? chara.RemoveFlowsById(id) : -1;
  // The command's own flows stay as they are and lend their copies.
  cVector<cEdFlow> copies;
  chara.CopyCarriedFlows(command.m_vFlows, copies);
  chara.BuildFlows(copies, 1, at, 1);
  return 0;
}

int ItemCmdFlowChange(cHero& hero, const cEdCommand& command) {
  CmdFlowChange(hero, command, 0);
  return 0;
}
