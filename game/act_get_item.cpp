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

// The lists get-items ran in one frame of one start of a stage: flows that
// each get an item whose list gives the hero more such flows (a list that
// feeds itself) would run more every frame. The report log hears of the
// first refusal of a start.
struct GETITEMFRAME {
  int32_t nStage = -1;
  int32_t nFrame = -1;
  int32_t nRuns = 0;
  int32_t nToldStage = -1;
};
GETITEMFRAME frameRuns;

// 1 when the frame may run one more list; a refusal is told.
int FrameRunAllowed(cCharaBase& chara) {
  const int32_t stage = StageExpansionSerial();
  const int32_t frame = StageData().m_nFrameCount;
  if (frameRuns.nStage != stage || frameRuns.nFrame != frame) {
    frameRuns.nStage = stage;
    frameRuns.nFrame = frame;
    frameRuns.nRuns = 0;
  }
  if (frameRuns.nRuns < GETITEM_FRAME_RUNS) {
    ++frameRuns.nRuns;
    return 1;
  }
  if (frameRuns.nToldStage != stage) {
    frameRuns.nToldStage = stage;
    const cFlowInstance* flow = StageData().m_lpCurFlow;
    const std::string owner = flow && flow->m_pFlow && StageData().m_lpCurChara == &chara
                                  ? chara.FlowOwner(*flow->m_pFlow, flow->m_nIndex, "flow")
                                  : "chara " + std::to_string(chara.m_nId) + " \"" + chara.m_Def.m_strName + "\" item list";
    ReportPrintf("CmdGetItem: %s: items not given past %d a frame", owner.c_str(), GETITEM_FRAME_RUNS);
  }
  return 0;
}

}  // namespace

int CmdGetItem(cCharaBase& chara, const cEdCommand& command) {
  const int palette = CmdParam(command, 0);
  if (palette != GETITEM_COMMON && palette != GETITEM_STAGE) return 0;
  if (Player.empty()) return 0;
  if (giveDepth == 0) {
    runs = 0;
    told = false;
  }
  if (giveDepth >= GETITEM_MAX_DEPTH || runs >= GETITEM_MAX_RUNS) {
    if (!told) DebugLogPrintf("CmdGetItem: items given %d deep, %d in all, no more", giveDepth, runs);
    told = true;
    return 0;
  }
  if (!FrameRunAllowed(chara)) return 0;
  ++runs;
  cVector<cEdItem>& items = palette == GETITEM_COMMON ? CommonPalette.m_vPaletteItem : Stage.m_vPaletteItem;
  cEdItem& item = items.At(CmdParam(command, 1));
  ++giveDepth;
  const int result = Player[0].RunItemCommands(item.m_vCommands);
  --giveDepth;
  // A clear or defeat asked for earlier in the step stands.
  if (result != STAGERESULT_NONE) StageData().m_nCommandResult = result;
  return 0;
}

int ActGetItem(cCharaBase& chara, cCommandInstance& instance) {
  if (instance.Command()) CmdGetItem(chara, *instance.Command());
  return 0;
}

int ItemCmdGetItem(cHero& hero, const cEdCommand& command) {
  CmdGetItem(hero, command);
  return 0;
}
