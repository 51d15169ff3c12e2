// The get-item command (action type 25, item type 10): the hero takes an
// item of a palette as if it had picked it up, without the item itself.
#include <cstdint>
#include <string>

#include "base/report_log.h"
#include "game/flow_budget.h"
#include "game/action_commands.h"
#include "game/characters.h"
#include "game/flow_instance.h"
#include "game/item_commands.h"
#include "game/other_commands.h"
#include "game/stage_data.h"
#include "records/common_palette.h"
#include "records/stage.h"

namespace {

enum GETITEMPALETTE { GETITEM_COMMON, GETITEM_STAGE };

// Get-items running inside one another (an item that gives itself would
// never end), and the lists run below the outermost one (an item that
// gives itself twice would double them at every level).
int giveDepth = 0;
int runs = 0;
bool told = false;  // the refusal is noted once per outermost get-item

// The hero runs the list of item `index` of `palette`, counted in the
// frame's lists; a result other than 0 becomes the stage's.
void GiveItem(cGetItemWaits& waits, int palette, int index) {
  ++runs;
  ++waits.FrameRuns();
  cVector<cEdItem>& items = palette == GETITEM_COMMON ? CommonPalette.m_vPaletteItem : Stage.m_vPaletteItem;
  cEdItem& item = items.At(index);
  ++giveDepth;
  const int result = Player[0].RunItemCommands(item.m_vCommands);
  --giveDepth;
  // A clear or defeat asked for earlier in the step stands.
  if (result != STAGERESULT_NONE) StageData().m_nCommandResult = result;
}

// The character and the flow that asked, for the logs.
std::string Asker(cCharaBase& chara) {
  const cFlowInstance* flow = StageData().m_lpCurFlow;
  return flow && flow->m_pFlow && StageData().m_lpCurChara == &chara
             ? chara.FlowOwner(*flow->m_pFlow, flow->m_nIndex, "flow")
             : "chara " + std::to_string(chara.m_nId) + " \"" + chara.m_Def.m_strName + "\" item list";
}

// The get-item waits behind the others for a later frame (a debug-log line
// a frame); past the stage's budget it is not given, and the report log
// names the first such refusal of a start of the stage.
void WaitForLaterFrame(cCharaBase& chara, cGetItemWaits& waits, const cGetItemWaits::ASKED& asked) {
  if (waits.Push(asked)) {
    if (waits.FirstTellOfFrame())
      DebugLogPrintf("CmdGetItem: %s: %d items given this frame, the others wait", Asker(chara).c_str(),
                     waits.FrameRuns());
    return;
  }
  if (waits.FirstTellOfFrame())
    DebugLogPrintf("CmdGetItem: %s: %lld items wait, no more", Asker(chara).c_str(),
                   static_cast<long long>(waits.Size()));
  if (waits.FirstRefusal())
    ReportPrintf("CmdGetItem: %s: items not given, for the stage's expanded commands and what waits may hold %lld bytes",
                 Asker(chara).c_str(), static_cast<long long>(ExpansionLimits.nStageBytes));
}

}  // namespace

int CmdGetItem(cCharaBase& chara, const cEdCommand& command) {
  const int palette = CmdParam(command, 0);
  if (palette != GETITEM_COMMON && palette != GETITEM_STAGE) return 0;
  if (Player.empty()) return 0;
  cGetItemWaits& waits = StageData().m_GetItemWaits;
  if (giveDepth == 0) {
    runs = 0;
    told = false;
    // Past the frame's share, or behind get-items that wait, it waits too;
    // one begun runs whole, with the get-items of its list.
    if (!waits.Empty() || waits.FrameRuns() >= GETITEM_FRAME_RUNS) {
      WaitForLaterFrame(chara, waits, {palette, CmdParam(command, 1)});
      return 0;
    }
  }
  if (giveDepth >= GETITEM_MAX_DEPTH || runs >= GETITEM_MAX_RUNS) {
    if (!told) DebugLogPrintf("CmdGetItem: items given %d deep, %d in all, no more", giveDepth, runs);
    told = true;
    return 0;
  }
  GiveItem(waits, palette, CmdParam(command, 1));
  return 0;
}

int RunWaitingGetItems() {
  cSceneStageData& stage = StageData();
  cGetItemWaits& waits = stage.m_GetItemWaits;
  // A clear or defeat asked for already ends the stage where it is checked.
  if (waits.Empty() || stage.m_nCommandResult != STAGERESULT_NONE) return STAGERESULT_NONE;
  if (Player.empty()) {
    waits.Clear();
    return STAGERESULT_NONE;
  }
  while (!waits.Empty() && waits.FrameRuns() < GETITEM_FRAME_RUNS && stage.m_nCommandResult == STAGERESULT_NONE) {
    const cGetItemWaits::ASKED asked = waits.Pop();
    runs = 0;
    told = false;
    GiveItem(waits, asked.nPalette, asked.nItem);
  }
  return stage.m_nCommandResult;
}

int ActGetItem(cCharaBase& chara, cCommandInstance& instance) {
  if (instance.Command()) CmdGetItem(chara, *instance.Command());
  return 0;
}

int ItemCmdGetItem(cHero& hero, const cEdCommand& command) {
  CmdGetItem(hero, command);
  return 0;
}
