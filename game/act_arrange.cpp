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

// Kept for the hero's next item command, up to their bound: they wait
// across lists and frames.
void KeepForHero(cHero& hero, const cEdCommand& command, const cCharaBase& asker) {
  if (ListTakesOne(STAGELIST_ARRANGES, static_cast<int64_t>(hero.m_lPendingArranges.size()), asker))
    hero.m_lPendingArranges.push_back(OperationOf(command));
}

}  // namespace

int CmdArrange(cCharaBase& chara, const cEdCommand& command) {
  if (command.m_bItemCommand == 1) {
    if (!Player.empty()) KeepForHero(Player[0], command, chara);
  } else if (cFlowInstance* flow = StageData().m_lpCurFlow) {
    flow->m_lArranges.push_back(OperationOf(command));
  }
  return 0;
}

int ActArrange(cCharaBase& chara, cCommandInstance& instance) {
  if (instance.Command()) CmdArrange(chara, *instance.Command());
  return 0;
}

// Whatever the record's item flag says, an item list's arrange is the hero's.
int ItemCmdArrange(cHero& hero, const cEdCommand& command) {
  KeepForHero(hero, command, hero);
  return 0;
}
