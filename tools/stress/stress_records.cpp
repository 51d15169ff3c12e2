/*
 * Builds the pieces the stress stages are made of: commands sized to their type's parameter count
 * with the given values written over zeros, flows of a trigger and ID, items appended to the
 * stage's own palette, and placed characters that hold flows of their own by clearing an inherit
 * flag. ForEachFlow reaches the flows of characters and, through EachCarried, the flows that
 * items' commands carry; PushFront and RebuildCommands then edit those flows in place.
 */
#include "tools/stress/stress_records.h"

#include <algorithm>

#include "records/command_types.h"
#include "records/command_vocab.h"

namespace {

// Get-item p0: 0 the common palette, 1 the stage's own.
constexpr int32_t kGetItemStagePalette = 1;

cEdCommand WithParams(int bItem, int type, std::initializer_list<int32_t> params) {
  cEdCommand c;
  c.m_bItemCommand = static_cast<uint8_t>(bItem);
  c.m_nType = static_cast<uint8_t>(type);
  // A negative count from CommandParamCount gives no parameters; values past the count are dropped
  // and missing ones stay 0, so a type of two parameters given {5} gets {5, 0}.
  c.m_vParams.assign(static_cast<size_t>(std::max(CommandParamCount(bItem, type), 0)), 0);
  size_t i = 0;
  for (int32_t p : params)
    if (i < c.m_vParams.size()) c.m_vParams[i++] = p;
  return c;
}

// The inherit flag of `group` cleared, the flag list long enough to hold it.
void OwnGroup(cEdChara& placed, int group) {
  // The resize fills new entries with 0, so any groups between the old size and `group` also stop
  // inheriting.
  if (placed.m_vInherit.Size() <= group) placed.m_vInherit.resize(static_cast<size_t>(group) + 1, 0);
  placed.m_vInherit[group] = 0;
}

void EachCarried(cCommandList& commands, const std::function<void(cEdFlow&)>& edit) {
  for (int i = 0; i < commands.Size(); ++i) {
    // Edit is called only on commands that carry flows; the rest are read through the const index
    // and left as they are.
    if (commands[i].m_vFlows.empty()) continue;
    for (cEdFlow& f : commands.Edit(i).m_vFlows) edit(f);
  }
}

}  // namespace

cEdCommand ActionCommand(int type, std::initializer_list<int32_t> params, bool noWait) {
  cEdCommand c = WithParams(0, type, params);
  c.m_bNoWait = noWait ? 1 : 0;
  return c;
}

cEdCommand ItemCommand(int type, std::initializer_list<int32_t> params) { return WithParams(1, type, params); }

cEdCommand LoopCommand(int32_t times, int32_t count) { return ActionCommand(ACTCMDTYPE_LOOP, {times, count}); }

cEdCommand GetStageItem(int index, bool noWait) {
  return ActionCommand(ACTCMDTYPE_GET_ITEM, {kGetItemStagePalette, index}, noWait);
}

cEdCommand ItemGetsStageItem(int index) { return ItemCommand(ITEMCMDTYPE_GET_ITEM, {kGetItemStagePalette, index}); }

cEdCommand WalkCommand() {
  cEdCommand c = ActionCommand(ACTCMDTYPE_MOVE_GROUND_TURN);
  CreateEdMove(c.m_spMove);
  c.m_spMove->m_nDirCode = DIRCODE_FRONT;
  c.m_spMove->m_nSpeed = 10;
  c.m_nUseTime = 10;
  return c;
}

cEdCommand ShotCommand() {
  cEdCommand c = ActionCommand(ACTCMDTYPE_SHOT);
  CreateEdShot(c.m_spShot);
  c.m_spShot->m_nCount = 1;
  c.m_spShot->m_nDirCode = DIRCODE_FRONT;
  c.m_spShot->m_nSpeed = 40;
  return c;
}

cEdFlow MakeFlow(int trigger, int id, std::initializer_list<cEdCommand> commands) {
  cEdFlow f;
  f.m_nTrigger = static_cast<uint8_t>(trigger);
  f.m_nId = static_cast<uint8_t>(id);
  for (const cEdCommand& c : commands) f.m_vCommands.push_back(c);
  return f;
}

cEdCommand FlowChange(int op, int id, std::initializer_list<cEdFlow> flows) {
  cEdCommand c = ItemCommand(ITEMCMDTYPE_FLOW_CHANGE, {op, id});
  for (const cEdFlow& f : flows) c.m_vFlows.push_back(f);
  return c;
}

int AddStageItem(cEdStage& stage, const char* name, std::initializer_list<cEdCommand> commands) {
  cEdItem item;
  item.m_strName = name;
  for (const cEdCommand& c : commands) item.m_vCommands.push_back(c);
  stage.m_vPaletteItem.push_back(item);
  // The new entry is the last one, so its index is Size() - 1; SelfFeeding predicts it as Size()
  // before the call.
  return stage.m_vPaletteItem.Size() - 1;
}

void OwnFlows(cEdChara& placed) { OwnGroup(placed, CHARAGROUP_FLOWS); }

void PlaceCopy(cEdStage& stage, const cEdChara& model, int x, std::initializer_list<cEdFlow> flows) {
  cEdChara copy = model;
  copy.m_nX = static_cast<int16_t>(x);
  // The direction group is made the copy's own, so the facing set on the next line is not taken
  // from the palette entry.
  OwnGroup(copy, CHARAGROUP_DIRECTION);
  copy.m_nDirection = 1;
  OwnFlows(copy);
  // The flows are cleared after the group is owned, so the copy runs only `flows`.
  copy.m_vFlows.clear();
  for (const cEdFlow& f : flows) copy.m_vFlows.push_back(f);
  stage.m_vPlacedChara.push_back(copy);
}

const cEdChara* FirstOtherChara(cEdStage& stage) {
  // When FindHero finds no hero (a negative index), the first placed character is returned.
  const int hero = stage.FindHero();
  for (int i = 0; i < stage.m_vPlacedChara.Size(); ++i)
    if (i != hero) return &stage.m_vPlacedChara[i];
  return nullptr;
}

void ForEachFlow(cEdStage& stage, const std::function<void(cEdFlow&)>& edit) {
  // Palette entries hold the flows their placements inherit, so both lists are walked.
  for (cVector<cEdChara>* list : {&stage.m_vPaletteChara, &stage.m_vPlacedChara})
    for (cEdChara& c : *list)
      for (cEdFlow& f : c.m_vFlows) edit(f);
  for (cVector<cEdItem>* list : {&stage.m_vPaletteItem, &stage.m_vPlacedItem})
    for (cEdItem& item : *list) EachCarried(item.m_vCommands, edit);
}

// Each call goes before the last one, so LoopsInFront pushes its outermost LOOP last.
void PushFront(cEdFlow& flow, const cEdCommand& command) { flow.m_vCommands.insert(flow.m_vCommands.begin(), command); }

void RebuildCommands(cEdFlow& flow, const std::function<void(const cEdCommand&, cCommandList&)>& edit) {
  cCommandList rebuilt;
  // The edit fills a fresh list and the flow's own is replaced only afterwards, so it reads the
  // original commands even while it appends several per command.
  for (const cEdCommand& c : flow.m_vCommands) edit(c, rebuilt);
  flow.m_vCommands = std::move(rebuilt);
}
