// The get-item command (action type 25, item type 10): the hero takes an
// item of a palette as if it had picked it up, without the item itself.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/report_log.h"
#include "base/window_messages.h"
#include "game/flow_budget.h"
#include "game/action_commands.h"
#include "game/characters.h"
#include "game/flow_instance.h"
#include "game/get_item_work.h"
#include "game/item_commands.h"
#include "game/other_commands.h"
#include "game/stage_data.h"
#include "game/waiting_flows.h"
#include "records/common_palette.h"
#include "records/stage.h"

namespace {

enum GETITEMPALETTE { GETITEM_COMMON, GETITEM_STAGE };
constexpr int kTouched = -1;  // the palette of a touched item's own list

// The items being given, outermost first (an item that gets itself is found
// here), and the lists run below the outermost one.
struct GIVING {
  int32_t nPalette = 0;
  int32_t nItem = 0;
};
std::vector<GIVING> giving;
int runs = 0;
// Set while a turn of the line runs: what it does beside a list (the
// look-ups of the held flow's character, a flow operation's walk) counts in
// the frame's work as a list's commands do.
int bTurnCounts = 0;

// The hero runs `list` as item `who`, counted in the frame's work (its
// commands count themselves as they run) and, below an outermost one, in
// its bound; a result other than 0 becomes the stage's.
void RunList(cGetItemWaits& waits, cCommandList& list, GIVING who) {
  if (Player.empty()) return;
  if (!giving.empty()) ++runs;
  waits.FrameWork() += kGetItemListNs;
  giving.push_back(who);
  const int result = Player[0].RunItemCommands(list);
  giving.pop_back();
  // A clear or defeat asked for earlier in the step stands.
  if (result != STAGERESULT_NONE) StageData().m_nCommandResult = result;
}

void GiveItem(cGetItemWaits& waits, int palette, int index) {
  cVector<cEdItem>& items = palette == GETITEM_COMMON ? CommonPalette.m_vPaletteItem : Stage.m_vPaletteItem;
  RunList(waits, items.At(index).m_vCommands, {palette, index});
}

// A get-item inside the lists of others that is not given: of an item being
// given further out (it would never end; each such item named once a start
// of the stage), or past the bounds.
bool Cut(cGetItemWaits& waits, int palette, int index) {
  for (const GIVING& outer : giving) {
    if (outer.nPalette != palette || outer.nItem != index) continue;
    if (waits.FirstSelfGet(palette, index))
      ReportPrintf("CmdGetItem: %s palette item %d gets itself: not given again inside itself",
                   palette == GETITEM_COMMON ? "common" : "stage", index);
    return true;
  }
  if (static_cast<int>(giving.size()) < GETITEM_MAX_DEPTH && runs < GETITEM_MAX_RUNS) return false;
  if (waits.FirstBoundCut())
    ReportPrintf("CmdGetItem: items given %d deep, %d below one get-item: no more", static_cast<int>(giving.size()),
                 runs);
  return true;
}

// The character and the flow that asked, for the logs.
std::string Asker(cCharaBase& chara) {
  const cFlowInstance* flow = StageData().m_lpCurFlow;
  return flow && flow->m_pFlow && StageData().m_lpCurChara == &chara
             ? chara.FlowOwner(*flow->m_pFlow, flow->m_nIndex, "flow")
             : "chara " + std::to_string(chara.m_nId) + " \"" + chara.m_Def.m_strName + "\" item list";
}

// The get-item waits behind the others for a later frame (a debug-log line
// a frame), and the flow that asked, when one did, waits with it; past the
// stage's budget it is not given, and the report log names the first such
// refusal of a start of the stage.
void WaitForLaterFrame(cCharaBase& chara, cGetItemWaits& waits, int palette, int index, cFlowInstance* flow) {
  cGetItemWaits::ASKED asked;
  asked.nPalette = palette;
  asked.nItem = index;
  if (flow) asked.flow = {chara.m_nId, flow->m_nSerial, flow->m_nIndex};
  const int64_t ticket = waits.Push(std::move(asked));
  if (ticket >= 0) {
    if (flow) flow->HoldForGetItem(ticket);
    if (waits.FirstTellOfFrame())
      DebugLogPrintf("CmdGetItem: %s: items given this frame for %lld ns of work, the others wait",
                     Asker(chara).c_str(), static_cast<long long>(waits.FrameWork()));
    return;
  }
  if (waits.FirstTellOfFrame())
    DebugLogPrintf("CmdGetItem: %s: %lld items wait, no more", Asker(chara).c_str(),
                   static_cast<long long>(waits.Size()));
  if (waits.FirstRefusal())
    ReportPrintf("CmdGetItem: %s: items not given, for the stage's expanded commands and what waits may hold %lld bytes",
                 Asker(chara).c_str(), static_cast<long long>(ExpansionLimits.nStageBytes));
}

// `instance`: the flow command whose get-item this is (null for an item
// list's); its flow is held while it waits.
int GetItem(cCharaBase& chara, const cEdCommand& command, const cCommandInstance* instance) {
  const int palette = CmdParam(command, 0);
  if (palette != GETITEM_COMMON && palette != GETITEM_STAGE) return 0;
  if (Player.empty()) return 0;
  // A closing program gives no more, nested or not: the frame ends at once.
  if (ProgramClosing()) return 0;
  cGetItemWaits& waits = StageData().m_GetItemWaits;
  const int index = CmdParam(command, 1);
  if (giving.empty()) {
    runs = 0;
    // Past the frame's share, or behind what waits ahead of it, it waits
    // too; one begun runs whole, with the get-items of its list.
    if (waits.Ahead() || waits.FrameWork() >= GETITEM_FRAME_WORK) {
      WaitForLaterFrame(chara, waits, palette, index, instance ? chara.FlowHolding(*instance) : nullptr);
      return 0;
    }
  } else if (Cut(waits, palette, index)) {
    return 0;
  }
  GiveItem(waits, palette, index);
  return 0;
}

// Its turn on the line: the get-item given and the flow held behind it gone
// on, the touched list run, or the operation on a held flow made.
void TakeTurn(cGetItemWaits::ASKED& asked) {
  runs = 0;
  switch (asked.nKind) {
    case cGetItemWaits::WAIT_LIST:
      RunList(StageData().m_GetItemWaits, *asked.pList, {kTouched, 0});
      break;
    case cGetItemWaits::WAIT_FLOW_OP:
      StageData().m_GetItemWaits.FrameWork() += kFlowOpTurnNs;
      ApplyWaitingFlowOperation(asked.flow, asked.nOp);
      break;
    default:
      GiveItem(StageData().m_GetItemWaits, asked.nPalette, asked.nItem);
      if (asked.flow.nChara >= 0) GoOnHeldFlow(asked.flow, asked.nTicket);
      break;
  }
}

}  // namespace

int CmdGetItem(cCharaBase& chara, const cEdCommand& command) { return GetItem(chara, command, nullptr); }

void CountGetItemWork(int64_t ns) {
  if (!giving.empty() || bTurnCounts) StageData().m_GetItemWaits.FrameWork() += ns;
}

void CountItemCommandWork(const cEdCommand& command) {
  if (!giving.empty()) StageData().m_GetItemWaits.FrameWork() += ItemCommandWork(command);
}

int WaitBehindGetItems(const cCommandList& list, size_t from) {
  cGetItemWaits& waits = StageData().m_GetItemWaits;
  if (!waits.Ahead() || !giving.empty() || from >= list.size()) return 0;
  // Past the stage's budget for its copy it runs now rather than not at all.
  cGetItemWaits::ASKED asked;
  asked.nKind = cGetItemWaits::WAIT_LIST;
  return waits.Push(std::move(asked), &list, from) >= 0;
}

int RunWaitingGetItems() {
  cSceneStageData& stage = StageData();
  cGetItemWaits& waits = stage.m_GetItemWaits;
  if (waits.Empty()) return STAGERESULT_NONE;
  // In order, up to the frame's share of work, flow operations counted as
  // the rest: one left for the next frame keeps its flow held until its
  // turn. What a turn puts back in front of the line (its get-items past
  // the share) goes first next time.
  while (!waits.Empty() && !ProgramClosing() && waits.FrameWork() < GETITEM_FRAME_WORK) {
    // A list's copy is held until the list has run.
    cGetItemWaits::ASKED asked = waits.BeginTurn();
    bTurnCounts = 1;
    TakeTurn(asked);
    bTurnCounts = 0;
    waits.EndTurn();
  }
  // A clear or defeat ends the stage once all that waited is given.
  if (stage.m_nCommandResult == STAGERESULT_NONE) return STAGERESULT_NONE;
  return waits.Empty() ? stage.m_nCommandResult : STAGERESULT_ITEMS_WAIT;
}

int StageEndWaits(int result) {
  if (result != STAGERESULT_CLEAR && result != STAGERESULT_DEFEAT) return 0;
  cSceneStageData& stage = StageData();
  if (stage.m_GetItemWaits.Empty()) return 0;
  if (stage.m_nCommandResult == STAGERESULT_NONE) stage.m_nCommandResult = result;
  return 1;
}

int ActGetItem(cCharaBase& chara, cCommandInstance& instance) {
  if (instance.Command()) GetItem(chara, *instance.Command(), &instance);
  return 0;
}

int ItemCmdGetItem(cHero& hero, const cEdCommand& command) {
  CmdGetItem(hero, command);
  return 0;
}
