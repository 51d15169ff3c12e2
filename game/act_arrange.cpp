// The arrange command (action type 38, item type 23): one operation that
// changes a parameter of a later command, kept until that command starts.
#include "game/action_commands.h"
#include "game/characters.h"
#include "game/flow_instance.h"
#include "game/item_commands.h"
#include "game/other_commands.h"
#include "game/stage_list_bounds.h"
#include "game/stage_data.h"

namespace {

ARRANGEOP OperationOf(const cEdCommand& command) {
  return {CmdParam(command, 0), CmdParam(command, 1), CmdParam(command, 2), CmdParam(command, 3),
          CmdParam(command, 4)};
}

// Kept for the next command, up to the operations it may apply in a
// frame's share.
void Keep(cVector<ARRANGEOP>& pending, const cEdCommand& command, const cCharaBase& chara) {
  if (ListTakesOne(STAGELIST_ARRANGES, static_cast<int64_t>(pending.size()), chara))
    pending.push_back(OperationOf(command));
}

}  // namespace

int CmdArrange(cCharaBase& chara, const cEdCommand& command) {
  if (command.m_bItemCommand == 1) {
    if (!Player.empty()) Keep(Player[0].m_lPendingArranges, command, chara);
  } else if (cFlowInstance* flow = StageData().m_lpCurFlow) {
    Keep(flow->m_lArranges, command, chara);
  }
  return 0;
}

int ActArrange(cCharaBase& chara, cCommandInstance& instance) {
  if (instance.Command()) CmdArrange(chara, *instance.Command());
  return 0;
}

// Whatever the record's item flag says, an item list's arrange is the hero's.
int ItemCmdArrange(cHero& hero, const cEdCommand& command) {
  Keep(hero.m_lPendingArranges, command, hero);
  return 0;
}
