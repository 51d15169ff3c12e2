/*
 * Test hooks that swap global function pointers for as long as an object lives. FlowRecorder
 * points every command type's run function in ActionTable at Record, which logs where the call
 * happened and then runs any action given to OnRun. ScriptedGate points FlowConditionGate at a
 * test function. Both destructors put back the saved pointers. The static hooks find the live
 * object through file-scope pointers, so only one of each may exist at a time. StepFlows and
 * PlayFlowFrames drive characters' flows frame by frame.
 */
#include "support/flow_recorder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/flow_conditions.h"
#include "game/stage_data.h"
#include "records/command.h"
#include "support/game_world.h"
#include "support/scripted_input.h"

namespace testsupport {

namespace {

// The static hooks carry no object, so they reach the live one through these pointers; each is
// null when none exists.
FlowRecorder* activeRecorder = nullptr;
ScriptedGate* activeGate = nullptr;

}  // namespace

FlowRecorder::FlowRecorder() {
  EXPECT_EQ(activeRecorder, nullptr) << "one FlowRecorder at a time";
  activeRecorder = this;
  for (int t = 0; t < ACTCMDTYPE_COUNT; ++t) {
    m_saved[t] = ActionTable[t];
    ActionTable[t].pRun = &FlowRecorder::Record;
  }
}

FlowRecorder::~FlowRecorder() {
  for (int t = 0; t < ACTCMDTYPE_COUNT; ++t) ActionTable[t] = m_saved[t];
  activeRecorder = nullptr;
}

void FlowRecorder::OnRun(int type, std::function<void(cCharaBase&, cCommandInstance&)> action) {
  m_actions[type] = std::move(action);
}

int FlowRecorder::Record(cCharaBase& chara, cCommandInstance& instance) {
  FlowRecorder* self = activeRecorder;
  // With no live recorder or no command, nothing is logged and the command reports 0.
  if (!self || !instance.Command()) return 0;
  const cSceneStageData& stage = StageData();
  FlowCall call;
  call.frame = stage.m_nFrameCount;
  call.step = stage.m_nStepInFrame;
  call.chara = chara.m_nId;
  call.type = instance.Command()->m_nType;
  if (const cFlowInstance* flow = stage.m_lpCurFlow) {
    call.flow = flow->m_nIndex;
    // The command index is found by comparing addresses with the current flow's instances.
    // call.command is set only when one of them matches.
    for (int i = 0; i < flow->m_vCommands.Size(); ++i)
      if (&flow->m_vCommands[i] == &instance) call.command = i;
  }
  self->m_calls.push_back(call);
  // The range check keeps an out-of-range type from indexing m_actions.
  if (call.type >= 0 && call.type < ACTCMDTYPE_COUNT && self->m_actions[call.type])
    self->m_actions[call.type](chara, instance);
  return 0;
}

std::vector<std::string> FlowRecorder::Texts() const {
  std::vector<std::string> texts;
  // Each call is written as frame.step, then f and the flow index, then c and the command index.
  // For example, frame 3, step 2, flow 0, command 1 gives "3.2 f0c1".
  for (const FlowCall& c : m_calls)
    texts.push_back(std::to_string(c.frame) + "." + std::to_string(c.step) + " f" + std::to_string(c.flow) + "c" +
                    std::to_string(c.command));
  return texts;
}

int FlowRecorder::Count(int type) const {
  int n = 0;
  for (const FlowCall& c : m_calls) n += c.type == type;
  return n;
}

ScriptedGate::ScriptedGate(std::function<int(cFlowInstance&, cCharaBase&)> gate) : m_gate(std::move(gate)) {
  EXPECT_EQ(activeGate, nullptr) << "one ScriptedGate at a time";
  activeGate = this;
  m_saved = FlowConditionGate;
  FlowConditionGate = &ScriptedGate::Call;
}

ScriptedGate::~ScriptedGate() {
  FlowConditionGate = m_saved;
  activeGate = nullptr;
}

int ScriptedGate::Call(cFlowInstance& flow, cCharaBase& chara) {
  // With no live gate, or a gate holding no function, every flow passes (1).
  return activeGate && activeGate->m_gate ? activeGate->m_gate(flow, chara) : 1;
}

int StepFlows(cCharaBase& chara, int bDeathPass) {
  // The ALWAYS trigger is fired and the current character is set in the stage data before the
  // flows run.
  chara.FireTrigger(FLOWTRIGGER_ALWAYS);
  StageData().m_lpCurChara = &chara;
  return chara.RunFlows(bDeathPass);
}

void PlayFlowFrames(GameWorld& world, int frames, std::initializer_list<cCharaBase*> charas, ScriptedInput* keys) {
  const std::vector<cCharaBase*> list(charas);
  for (int f = 0; f < frames; ++f) {
    // Keys are fed once per frame, before any of that frame's steps.
    if (keys) keys->Feed();
    // Step triggers are cleared once per frame, not once per step.
    for (cCharaBase* c : list) c->ResetStepTriggers();
    world.RunFrame([&](int) {
      for (cCharaBase* c : list) StepFlows(*c);
    });
  }
}

}  // namespace testsupport
