// Whole runs of a character's flows, step by step and through its defeat as
// the play step makes it: what a flow that starts itself anew does next,
// which messages continue the flow's chain, and what a flow pass that ends
// on a lost HP leaves to the death pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_test_env.h"
#include "records/command_vocab.h"
#include "records/stage.h"

using namespace cmdtest;

namespace {

// The message command's executor, standing in for the window and the wait:
// it notes whether the flow hands it a continued chain.
class MessageStandIn {
 public:
  explicit MessageStandIn(EventLog& log) : m_saved(ActionTable[ACTCMDTYPE_MESSAGE]) {
    s_log = &log;
    ActionTable[ACTCMDTYPE_MESSAGE].pRun = &MessageStandIn::Run;
  }
  ~MessageStandIn() {
    ActionTable[ACTCMDTYPE_MESSAGE] = m_saved;
    s_log = nullptr;
  }
  MessageStandIn(const MessageStandIn&) = delete;
  MessageStandIn& operator=(const MessageStandIn&) = delete;

 private:
  static int Run(cCharaBase&, cCommandInstance&) {
    const cFlowInstance* flow = StageData().m_lpCurFlow;
    s_log->Add(EventKind::Log, flow && flow->m_bMessageChain ? "message continued" : "message fresh");
    return 0;
  }
  static inline EventLog* s_log = nullptr;
  ACTIONENTRY m_saved;
};

// A message shown until a key (p6 0), stopping the game or not (p8).
CommandDef KeyMessage(int stops) { return Action(ACTCMDTYPE_MESSAGE).Param(6, 0).Param(8, stops); }

CommandDef StartThisFlow() { return Action(ACTCMDTYPE_FLOW_OPERATION, {FLOWOP_START, FLOWOPTARGET_THIS}); }

// Hit points to 0: the hero's by the vanish state, another character's by code.
CommandDef LoseHp(bool hero) {
  if (hero) return Action(ACTCMDTYPE_STATUS_OP2, {0, 0, 0});
  CommandDef code = Action(ACTCMDTYPE_RUN_CODE);
  code.Def().m_strText = "hp = 0";
  return code;
}

// A flow of the death trigger, ID `id`, that plays sound `sound`.
cEdFlow DeathFlow(int id, int sound) { return FlowDef(FLOWTRIGGER_DEATH).Id(id).Command(ActionSound(sound)); }

// Flow 1 deletes DEATH flow 2 (sound 3) without waiting, then loses the HP.
cEdChara DeletesItsDeathFlow(bool hero) {
  const CommandDef deleteIt = Action(ACTCMDTYPE_FLOW_OPERATION, {FLOWOP_DELETE, FLOWOPTARGET_BY_ID, 2}).NoWait();
  CharaDef def = CharaDef()
                     .Flow(FlowDef(FLOWTRIGGER_NONE).Id(1).Command(deleteIt).Command(LoseHp(hero)))
                     .Flow(DeathFlow(2, 3));
  if (hero) def.PlayerOperated();
  return def;
}

// Stage palette item 0 adds DeathFlow (5, 4) to the hero when taken.
void PlaceDeathFlowGiver() {
  cEdItem giver;
  cEdCommand add = Item(ITEMCMDTYPE_FLOW_CHANGE, {FLOWCHANGE_ADD, 0});
  add.m_vFlows.push_back(DeathFlow(5, 4));
  giver.m_vCommands.push_back(add);
  Stage.m_vPaletteItem.clear();
  Stage.m_vPaletteItem.push_back(giver);
}

}  // namespace

TEST(FlowRuns, RestartsMessageChainsAndEarlyEndsFollowTheirRules) {
  // The character's flows of trigger NONE are started before the first
  // frame; a logic step is the ALWAYS trigger and the flow pass, and a pass
  // that reports the end defeats the character (trigger DEATH, death pass).
  struct Case {
    const char* name;
    int level;  // S
    bool hero;  // the hero's flows, else a stage character's
    cEdChara def;
    int frames;
    std::vector<std::string> trace;  // "frame.step sN" sound N, messages, "defeat"
    std::vector<int> ids;            // the flow IDs at the end
  };
  const cEdFlow restartMiddle =
      FlowDef(FLOWTRIGGER_NONE).Id(1).Command(ActionSound(1)).Command(StartThisFlow()).Command(ActionSound(2));
  const Case cases[] = {
      // START on the running flow: Stop, Start, and its own command is then
      // marked done, so the restart skips it and goes on to sound 2.
      {"START in the middle restarts once", 1, false, CharaDef().Flow(restartMiddle), 6,
       {"1.1 s1", "3.1 s1", "4.1 s2"}, {1}},
      {"START in the middle at S 3", 3, false, CharaDef().Flow(restartMiddle), 3, {"1.1 s1", "1.3 s1", "2.1 s2"},
       {1}},
      {"START as the last command ends the flow", 1, false,
       CharaDef().Flow(FlowDef(FLOWTRIGGER_NONE).Id(1).Command(ActionSound(1)).Command(StartThisFlow())), 5,
       {"1.1 s1"}, {1}},
      // Without waiting its done mark stays, and the flow never gets past it.
      {"a no-wait START restarts up to itself", 1, false,
       CharaDef().Flow(FlowDef(FLOWTRIGGER_NONE)
                           .Id(1)
                           .Command(ActionSound(1))
                           .Command(StartThisFlow().NoWait())
                           .Command(ActionSound(2))),
       6, {"1.1 s1", "3.1 s1"}, {1}},
      // A key-display message continues the flow's next message whether or
      // not it stopped the game; one shown for a time continues nothing.
      {"a key message that lets play go on continues the next", 1, false,
       CharaDef().Flow(FlowDef(FLOWTRIGGER_NONE).Command(KeyMessage(0)).Command(KeyMessage(1))), 2,
       {"1.1 message fresh", "2.1 message continued"}, {0}},
      {"a key message that stops play continues the next", 1, false,
       CharaDef().Flow(FlowDef(FLOWTRIGGER_NONE).Command(KeyMessage(1)).Command(KeyMessage(1))), 2,
       {"1.1 message fresh", "2.1 message continued"}, {0}},
      {"a timed message continues nothing", 1, false,
       CharaDef().Flow(
           FlowDef(FLOWTRIGGER_NONE).Command(KeyMessage(1).Param(6, 2)).Command(KeyMessage(1))),
       2, {"1.1 message fresh", "2.1 message fresh"}, {0}},
      // The pass that loses the HP ends there: a DEATH flow deleted in it is
      // still there for the death pass, and leaves at that pass's end.
      {"the hero's deleted DEATH flow still runs", 1, true, DeletesItsDeathFlow(true), 2, {"1.1 defeat", "1.1 s3"},
       {1}},
      {"a character's deleted DEATH flow still runs", 1, false, DeletesItsDeathFlow(false), 2,
       {"1.1 defeat", "1.1 s3"}, {1}},
      // ... and a DEATH flow an item adds in it comes after the death pass.
      {"the hero's added DEATH flow comes too late", 1, true,
       CharaDef()
           .PlayerOperated()
           .Flow(FlowDef(FLOWTRIGGER_NONE)
                     .Id(1)
                     .Command(Action(ACTCMDTYPE_GET_ITEM, {1, 0}).NoWait())
                     .Command(LoseHp(true))),
       2, {"1.1 defeat"}, {1, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld world(c.level);
    BuildRoom();
    PlaceDeathFlowGiver();
    MessageStandIn messages(world.events);
    cCharaBase& chara = c.hero ? static_cast<cCharaBase&>(world.AddHero(c.def, {2, 5}))
                               : static_cast<cCharaBase&>(world.AddChara(c.def, {5, 5}));
    Settle(world);
    for (cFlowInstance& flow : chara.m_vFlows) {
      if (flow.Trigger() != FLOWTRIGGER_NONE) continue;
      world.Scene().m_lpCurChara = &chara;
      flow.Start();
    }
    world.events.Clear();
    bool defeated = false;
    for (int f = 0; f < c.frames; ++f) {
      chara.ResetStepTriggers();
      world.RunFrame([&](int) {
        if (defeated || !StepFlows(chara)) return;
        defeated = true;
        world.events.Add(EventKind::Log, "defeat");
        chara.Defeat();
      });
    }
    std::vector<std::string> trace;
    for (const GameEvent& e : world.events.All()) {
      const std::string at = std::to_string(e.frame) + "." + std::to_string(e.step) + " ";
      if (e.kind == EventKind::Sound)
        trace.push_back(at + "s" + std::to_string(std::stoi(e.text) - 16));
      else if (e.kind == EventKind::Log && (e.text.rfind("message", 0) == 0 || e.text == "defeat"))
        trace.push_back(at + e.text);
    }
    EXPECT_EQ(trace, c.trace);
    EXPECT_EQ(FlowIds(chara), c.ids);
  }
}
