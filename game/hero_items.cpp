// What items do to the hero: their command lists, the pick-up pop-up, and
// the whole effect of a taken item.
#include "base/window_messages.h"
#include "game/characters.h"
#include "game/get_item_work.h"
#include "game/item_commands.h"
#include "game/item_effect.h"
#include "game/other_commands.h"
#include "game/stage_data.h"
#include "records/save_data.h"

int cHero::RunItemCommands(cCommandList& commands) {
  // Behind get-items that wait, the list waits too, for the frames that
  // follow (a list run in its turn on the line never waits).
  if (WaitBehindGetItems(commands)) return STAGERESULT_NONE;
  cSceneStageData& stage = StageData();
  // The list's sounds, and those of the lists its get-items run, start
  // together at the end of the outermost.
  cSeBatch sounds;
  // One that runs ahead of them (no room for its copy) runs whole.
  const bool mayWait = stage.m_GetItemWaits.Empty();
  stage.m_bItemMessage = 0;
  ARRANGEVARS vars;
  vars.pCommon = &PlayData.m_vCommonVar;
  vars.pStage = &stage.m_vStageVars;
  vars.pChara = &m_vVars;
  for (size_t i = 0; i < commands.size(); ++i) {
    // A closing program runs no more of it: a long list ends at once.
    if (ProgramClosing()) return STAGERESULT_NONE;
    // An arrange command leaves the pending operations to the commands after
    // it; the others take them, into this list's record alone.
    if (commands[i].m_nType != ITEMCMDTYPE_ARRANGE) {
      if (ArrangesReach(commands[i], m_lPendingArranges))
        ApplyCharaArranges(commands.Slot(i).Edit(), vars, m_lPendingArranges);
      m_lPendingArranges.clear();
    }
    // Held while it runs: a command it runs may write to this list's copy.
    const cCommandSlot command = commands.Slot(i);
    CountItemCommandWork(command.Get());
    const int result = RunItemCommand(*this, command.Get());
    if (m_nHp <= 0) return STAGERESULT_DEFEAT;
    if (result != 0) return result;
    // The rest of the list waits behind a get-item of its own that waits.
    if (mayWait && WaitBehindGetItems(commands, i + 1)) return STAGERESULT_NONE;
  }
  return m_nHp <= 0 ? STAGERESULT_DEFEAT : STAGERESULT_NONE;
}

void cHero::ShowPickupPopup(int kind, int16_t number, int16_t param) {
  // Above the hero (placement 4), where it first showed.
  StageData().m_Messages.emplace_back(MESSAGEMODE_PICKUP, nullptr, kind, number, param, 4, 0, 0, 0, 0, 0, 1,
                                      MESSAGEDISPLAY_TIME, 30, 0, m_nId, 0, 0, 0, 0, 0, 0, 0);
}

int ApplyItemEffect(cItem* item, cHero& hero) {
  if (!item || item->m_nGraphic == 0 || item->m_Def.m_nPickupMode == PICKUPMODE_NEVER || !item->m_bPresent)
    return STAGERESULT_NONE;
  if (item->m_Def.m_bPickupPopup)
    hero.ShowPickupPopup(item->m_Def.m_nGraphicKind, item->m_Def.m_nGraphic, item->m_Def.m_nGraphicFrame);
  cSeBatch sounds;  // the pick-up sound goes with those of the list
  PlayUserSe(item->m_Def.m_nPickupSound);
  return hero.RunItemCommands(item->m_Def.m_vCommands);
}
