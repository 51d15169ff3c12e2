// The flow operation in running flows: which flows each operation reaches
// (the running one, all others, those of one ID), what it does to them and
// to their attached animations, and how it cuts the running flow's step.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command_test_env.h"
#include "game/action_commands.h"
#include "records/command_vocab.h"

using namespace cmdtest;

namespace {

// A flow's state as letters: R running, P paused, S stopped for good, D to
// be deleted; "-" idle.
std::string State(const cFlowInstance& flow) {
  std::string s;
  if (flow.m_bRunning) s += 'R';
  if (flow.m_bPaused) s += 'P';
  if (flow.m_bStopped) s += 'S';
  if (flow.m_bDeleted) s += 'D';
  return s.empty() ? "-" : s;
}

// The attached animations of flow serial `key`: "a" running, "p" paused, "" none.
std::string Animes(const cCharaBase& chara, int key) {
  std::string s;
  for (const ATTACHEDANIME& a : chara.m_lAnimes)
    if (a.nKey == key) s += a.bPaused ? 'p' : 'a';
  return s;
}

void Attach(cCharaBase& chara, int key, int length, int hold = 0) {
  chara.m_lAnimes.push_front(ATTACHEDANIME());
  chara.m_lAnimes.front().nKey = key;
  chara.m_lAnimes.front().nLength = length;
  chara.m_lAnimes.front().nHold = hold;
}

}  // namespace

TEST(FlowOperations, EachOperationReachesItsFlowsAndTheirAnimations) {
  // Flow 0 (ID 1) runs the operation without waiting and then sound 5;
  // flow 1 (ID 2) runs, flow 2 (ID 2) is paused, flow 3 (ID 0) runs.
  // Flows 1 and 2 have an animation within its length, flow 3 one past it.
  struct Case {
    const char* name;
    int op, target, id;
    std::vector<std::string> states;  // flows 1..3 after the step
    std::vector<std::string> animes;  // of flows 1..3
    bool sound;                       // flow 0 went on to its next command
  } cases[] = {
      {"start by ID", FLOWOP_START, FLOWOPTARGET_BY_ID, 2, {"R", "RP", "R"}, {"", "", "a"}, true},
      {"end the others", FLOWOP_END, FLOWOPTARGET_OTHERS, 0, {"-", "P", "-"}, {"", "", ""}, true},
      {"pause the others", FLOWOP_PAUSE, FLOWOPTARGET_OTHERS, 0, {"RP", "RP", "RP"}, {"p", "p", ""}, true},
      {"resume by ID", FLOWOP_RESUME, FLOWOPTARGET_BY_ID, 2, {"R", "R", "R"}, {"a", "a", "a"}, true},
      {"delete by ID", FLOWOP_DELETE, FLOWOPTARGET_BY_ID, 2, {"RD", "RPD", "R"}, {"a", "p", "a"}, true},
      {"stop the others for good", FLOWOP_STOP_FOREVER, FLOWOPTARGET_OTHERS, 0, {"RS", "RPS", "RS"},
       {"", "", ""}, true},
      {"ID 0 names no flow", FLOWOP_END, FLOWOPTARGET_BY_ID, 0, {"R", "RP", "R"}, {"a", "p", "a"}, true},
      {"an unknown operation", 6, FLOWOPTARGET_OTHERS, 0, {"R", "RP", "R"}, {"a", "p", "a"}, true},
      {"an unknown target", FLOWOP_END, 3, 0, {"R", "RP", "R"}, {"a", "p", "a"}, true},
      {"end this flow", FLOWOP_END, FLOWOPTARGET_THIS, 0, {"R", "RP", "R"}, {"a", "p", "a"}, false},
      {"pause this flow", FLOWOP_PAUSE, FLOWOPTARGET_THIS, 0, {"R", "RP", "R"}, {"a", "p", "a"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld world;
    BuildRoom();
    const cEdFlow waiting = FlowDef(FLOWTRIGGER_NONE).Command(Action(ACTCMDTYPE_WAIT).UseTime(10));
    cEdFlow id2 = waiting, id0 = waiting;
    id2.m_nId = 2;
    cChara& chara = world.AddChara(
        CharaDef()
            .Flow(FlowDef().Id(1).Command(Action(ACTCMDTYPE_FLOW_OPERATION, {c.op, c.target, c.id}).NoWait())
                      .Command(ActionSound(5)))
            .Flow(id2)
            .Flow(id2)
            .Flow(id0),
        {5, 5});
    Settle(world);
    for (int i = 1; i <= 3; ++i) chara.m_vFlows[i].Start();
    chara.m_vFlows[2].Pause();
    Attach(chara, chara.m_vFlows[1].m_nSerial, 10);
    Attach(chara, chara.m_vFlows[2].m_nSerial, 10);
    chara.m_lAnimes.front().bPaused = 1;
    Attach(chara, chara.m_vFlows[3].m_nSerial, -5, 3);  // −5 + 3 − 1 < 0: its time is over
    const int serials[] = {chara.m_vFlows[1].m_nSerial, chara.m_vFlows[2].m_nSerial, chara.m_vFlows[3].m_nSerial};
    world.events.Clear();
    // The step itself: trigger and flow pass, without the removal at its end.
    chara.FireTrigger(FLOWTRIGGER_ALWAYS);
    world.Scene().m_lpCurChara = &chara;
    chara.m_vFlows[0].Step();
    std::vector<std::string> states, animes;
    for (int i = 1; i <= 3; ++i) {
      states.push_back(State(chara.m_vFlows[i]));
      animes.push_back(Animes(chara, serials[i - 1]));
    }
    EXPECT_EQ(states, c.states);
    EXPECT_EQ(animes, c.animes);
    EXPECT_EQ(SoundsAt(world).size(), c.sound ? 1u : 0u);
  }
}

TEST(FlowOperations, DeletedFlowsLeaveAtTheEndOfTheFlowPassWithTheirAnimations) {
  // The flows of ID 2, one of them running with switch letter 4, leave; the
  // others close up in order, bound to their records, with their animations
  // and the one no flow started.
  GameWorld world;
  BuildRoom();
  const CommandDef wait = Action(ACTCMDTYPE_WAIT).UseTime(10);
  cChara& chara = world.AddChara(
      CharaDef()
          .Flow(FlowDef().Id(1).Command(Action(ACTCMDTYPE_FLOW_OPERATION, {FLOWOP_DELETE, FLOWOPTARGET_BY_ID, 2})))
          .Flow(FlowDef().Id(2).Switch(4).Command(wait))
          .Flow(FlowDef(FLOWTRIGGER_NONE).Id(3).Command(wait))
          .Flow(FlowDef(FLOWTRIGGER_NONE).Id(2))
          .Flow(FlowDef(FLOWTRIGGER_NONE).Id(5).Command(wait).Command(wait)),
      {5, 5});
  Settle(world);
  for (int i = 1; i <= 3; ++i) Attach(chara, chara.m_vFlows[i].m_nSerial, 10);
  Attach(chara, -1, 10);
  const int kept = chara.m_vFlows[2].m_nSerial;
  PlayFlowFrames(world, 1, {&chara});
  EXPECT_EQ(FlowIds(chara), (std::vector<int>{1, 3, 5}));
  std::vector<int> keys;
  for (const ATTACHEDANIME& a : chara.m_lAnimes) keys.push_back(a.nKey);
  EXPECT_EQ(keys, (std::vector<int>{-1, kept}));
  EXPECT_EQ(chara.m_vSwitchTaken[4], 0) << "the letter of the running flow that left is free";
  EXPECT_EQ(chara.m_bFlowRemoval, 0);
  for (int i = 0; i < chara.m_vFlows.Size(); ++i) {
    const cFlowInstance& flow = chara.m_vFlows[i];
    EXPECT_EQ(flow.m_nIndex, i);
    ASSERT_EQ(flow.m_pFlow, &chara.m_Def.m_vFlows[i]);
    ASSERT_EQ(flow.m_vCommands.Size(), flow.m_pFlow->m_vCommands.Size());
    for (int j = 0; j < flow.m_vCommands.Size(); ++j)
      EXPECT_EQ(flow.m_vCommands[j].Command(), &flow.m_pFlow->m_vCommands[j]);
  }
}

TEST(FlowOperations, StartingTheRunningFlowRestartsItFromItsFirstCommandOnTheNextStep) {
  // Sound 1, restart, sound 2: the restart runs sound 1 again, skips the
  // START that is marked done after it, and ends with sound 2.
  for (int level : {1, 3}) {
    SCOPED_TRACE("S " + std::to_string(level));
    GameWorld world(level);
    BuildRoom();
    cChara& chara = world.AddChara(
        CharaDef().Flow(FlowDef()
                            .Command(ActionSound(1))
                            .Command(Action(ACTCMDTYPE_FLOW_OPERATION, {FLOWOP_START, FLOWOPTARGET_THIS}))
                            .Command(ActionSound(2))),
        {5, 5});
    Settle(world);
    world.events.Clear();
    // Steps of one flow pass each, the ALWAYS trigger once at the start.
    chara.FireTrigger(FLOWTRIGGER_ALWAYS);
    for (int step = 0; step < 6; ++step) {
      world.Scene().m_lpCurChara = &chara;
      chara.RunFlows(0);
    }
    EXPECT_EQ(world.events.Texts(EventKind::Sound), (std::vector<std::string>{Slot(1), Slot(1), Slot(2)}));
    EXPECT_EQ(chara.m_vFlows[0].m_bRunning, 0);
  }
}

TEST(FlowOperations, EndingTheRunningFlowRunsNothingMoreOfItAndItsTriggerStartsItAgain) {
  for (int level : {1, 3}) {
    SCOPED_TRACE("S " + std::to_string(level));
    GameWorld world(level);
    BuildRoom();
    cChara& chara = world.AddChara(
        CharaDef().Flow(FlowDef()
                            .Command(ActionSound(1).NoWait())
                            .Command(Action(ACTCMDTYPE_FLOW_OPERATION, {FLOWOP_END, FLOWOPTARGET_THIS}).NoWait())
                            .Command(ActionSound(2))),
        {5, 5});
    Settle(world);
    world.events.Clear();
    PlayFlowFrames(world, 2, {&chara});
    // Once a frame: the ALWAYS trigger tries a flow once per frame.
    EXPECT_EQ(SoundsAt(world), (std::vector<std::string>{"1.1 " + Slot(1), "2.1 " + Slot(1)}));
  }
}

TEST(FlowOperations, AStageStartFlowThatStartsItselfEndsItsChain) {
  GameWorld world;
  BuildRoom();
  cChara& chara = world.AddChara(
      CharaDef().Flow(FlowDef(FLOWTRIGGER_STAGE_START)
                          .Id(4)
                          .Command(ActionSound(1).NoWait())
                          .Command(Action(ACTCMDTYPE_FLOW_OPERATION, {FLOWOP_START, FLOWOPTARGET_BY_ID, 4}).NoWait())),
      {5, 5});
  Settle(world);
  world.events.Clear();
  chara.FireTrigger(FLOWTRIGGER_STAGE_START);
  EXPECT_EQ(world.events.Texts(EventKind::Sound).size(), static_cast<size_t>(1 + FLOWOP_CHAIN_DEPTH))
      << "the first start and the nested ones the chain's depth allows";
  EXPECT_EQ(LogLines(world, "ActFlowOperation").size(), 1u);
  EXPECT_EQ(chara.m_vFlows[0].m_bRunning, 0);
  EXPECT_EQ(world.Scene().m_lpCurChara, nullptr);

  // Started again, it runs as written: its chain comes back to it for ever
  // and is cut again, at the same depth, without a second report line.
  world.events.Clear();
  chara.ResetStepTriggers();
  chara.FireTrigger(FLOWTRIGGER_STAGE_START);
  EXPECT_EQ(world.events.Texts(EventKind::Sound).size(), static_cast<size_t>(1 + FLOWOP_CHAIN_DEPTH));
  EXPECT_EQ(LogLines(world, "ActFlowOperation").size(), 1u);
  EXPECT_EQ(chara.m_vFlows[0].m_bRunning, 0);
}

TEST(FlowOperations, PausedAnimationsStopAdvancingUntilResumed) {
  GameWorld world;
  BuildRoom();
  cChara& chara = world.AddChara(CharaDef(), {5, 5});
  Attach(chara, 7, 10);
  Attach(chara, 7, 0, 1);  // 0 + 1 − 1 = 0: not over yet
  Attach(chara, 7, 0, 0);  // over
  Attach(chara, 8, -4);
  chara.PauseFlowAnimes(7);
  EXPECT_EQ(Animes(chara, 7), "pp");
  EXPECT_EQ(Animes(chara, 8), "a");
  chara.ResumeFlowAnimes(7);
  EXPECT_EQ(Animes(chara, 7), "aa");
}

namespace {

std::string ReportLogText() {
  std::ifstream in("Report_Game.txt");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The sound of the waiting command that ends every Starter, which a
// stage-start flow never runs.
constexpr int kWaitingSound = 99;

// A stage-start flow of ID `id` that starts flows at once (START on
// `target`, ID `startId`), then plays sound `sound`, and then waits on
// kWaitingSound.
cEdFlow Starter(int id, int target, int startId, int sound) {
  return FlowDef(FLOWTRIGGER_STAGE_START)
      .Id(id)
      .Command(Action(ACTCMDTYPE_FLOW_OPERATION, {FLOWOP_START, target, startId}).NoWait())
      .Command(ActionSound(sound).NoWait())
      .Command(ActionSound(kWaitingSound));
}

size_t WaitingSounds(GameWorld& world) {
  const std::vector<std::string> sounds = world.events.Texts(EventKind::Sound);
  return static_cast<size_t>(std::count(sounds.begin(), sounds.end(), Slot(kWaitingSound)));
}

// A character with `flows` on an empty room whose stage-start trigger fires
// with the real flow operation and sound, every operation noted.
struct StartedFlows {
  explicit StartedFlows(const std::vector<cEdFlow>& flows) {
    BuildRoom();
    CharaDef def;
    for (const cEdFlow& f : flows) def.Flow(f);
    chara = &world.AddChara(def, {5, 5});
    Settle(world);
    recorder.OnRun(ACTCMDTYPE_FLOW_OPERATION, [](cCharaBase& ch, cCommandInstance& i) { ActFlowOperation(ch, i); });
    recorder.OnRun(ACTCMDTYPE_PLAY_SE, [](cCharaBase& ch, cCommandInstance& i) { ActPlaySe(ch, i); });
    world.events.Clear();
    chara->FireTrigger(FLOWTRIGGER_STAGE_START);
  }
  GameWorld world;
  FlowRecorder recorder;
  cChara* chara = nullptr;
};

}  // namespace

// Stage-start flows that each start all the others at once would start one
// another for ever. The starts one flow operation, or one stage-start flow
// at set-up, sets off make a chain; FLOWOP_CHAIN_DEPTH levels deep it is
// cut, and what is left of it runs nothing more: none of its flows plays
// the sound after its operation. One report-log line names the character
// and the flow where the first chain was cut. The first two flows start
// each other; each flow the trigger reaches after them, not started yet,
// sets off a chain of its own, cut alike without another line. None is
// left running, so no later step runs a command of theirs; started again,
// they make their chains again.
TEST(FlowOperations, StageStartFlowsStartingEachOtherEndAtTheChainsBound) {
  for (int n : {3, 5, 8, 16}) {
    SCOPED_TRACE(std::to_string(n) + " flows");
    std::vector<cEdFlow> flows;
    for (int i = 0; i < n; ++i) flows.push_back(Starter(0, FLOWOPTARGET_OTHERS, 0, i + 1));
    StartedFlows started(flows);
    GameWorld& world = started.world;
    FlowRecorder& recorder = started.recorder;
    cChara& chara = *started.chara;
    const int chains = n - 1;
    EXPECT_EQ(recorder.Count(ACTCMDTYPE_FLOW_OPERATION), chains * (1 + FLOWOP_CHAIN_DEPTH));
    EXPECT_TRUE(world.events.Texts(EventKind::Sound).empty());
    for (const cFlowInstance& f : chara.m_vFlows) {
      EXPECT_EQ(f.m_bStarted, 1) << f.m_nIndex;
      EXPECT_EQ(f.m_bRunning, 0) << f.m_nIndex;
    }
    const std::string line = "ActFlowOperation: chara " + std::to_string(chara.m_nId) +
                             " \"\" flow ";
    const std::string cut = ": flows starting each other cut after ";
    EXPECT_EQ(Occurrences(ReportLogText(), cut), 1u);
    EXPECT_NE(ReportLogText().find(line), std::string::npos);
    EXPECT_EQ(LogLines(world, "ActFlowOperation").size(), static_cast<size_t>(chains));

    // Later frames run none of their commands.
    recorder.Clear();
    world.events.Clear();
    PlayFlowFrames(world, 2, {&chara});
    EXPECT_EQ(recorder.Count(ACTCMDTYPE_FLOW_OPERATION), 0);
    EXPECT_TRUE(world.events.Texts(EventKind::Sound).empty());

    // The trigger once more: the same chains, cut again.
    chara.ResetStepTriggers();
    chara.FireTrigger(FLOWTRIGGER_STAGE_START);
    EXPECT_EQ(recorder.Count(ACTCMDTYPE_FLOW_OPERATION), chains * (1 + FLOWOP_CHAIN_DEPTH));
    PlayFlowFrames(world, 2, {&chara});
    EXPECT_TRUE(world.events.Texts(EventKind::Sound).empty());
    EXPECT_EQ(Occurrences(ReportLogText(), cut), 1u);
  }
}

// Two flows of each ID 1..k, each starting both of the next ID and then
// playing a sound: the first of ID 1 would set off 2^k - 2 starts.
std::vector<cEdFlow> StarterTree(int k) {
  std::vector<cEdFlow> tree;
  for (int id = 1; id <= k; ++id)
    for (int j = 0; j < 2; ++j) tree.push_back(Starter(id, FLOWOPTARGET_BY_ID, id < k ? id + 1 : 0, 1));
  return tree;
}

// A chain so wide that it would end only after more than its bound of
// work is cut there, at about FLOWOP_CHAIN_STARTS starts (each also costs
// the instances it visits), with one report-log line, and what it leaves
// runs no command later.
TEST(FlowOperations, AChainPastItsBoundOfStartsIsCutThere) {
  int k = 1;
  while ((int64_t{1} << k) - 2 <= FLOWOP_CHAIN_STARTS) ++k;
  ASSERT_LE(k, 26);
  StartedFlows started(StarterTree(k));
  GameWorld& world = started.world;
  // The first flow's chain is cut at the bound; the second of ID 1, which
  // the trigger starts next, starts the flows of ID 2 again, its chain
  // within the bound again.
  const int operations = started.recorder.Count(ACTCMDTYPE_FLOW_OPERATION);
  EXPECT_GE(operations, FLOWOP_CHAIN_STARTS * 9 / 10);
  EXPECT_LE(operations, 2 * (1 + FLOWOP_CHAIN_STARTS));
  EXPECT_EQ(Occurrences(ReportLogText(), ": flows starting each other cut after "), 1u);
  for (const cFlowInstance& f : started.chara->m_vFlows) EXPECT_EQ(f.m_bRunning, 0) << f.m_nIndex;
  PlayFlowFrames(world, 2, {started.chara});
  EXPECT_EQ(WaitingSounds(world), 0u);
}

// A cut marks only the chain it cuts: once the set-up's chains of the tree
// of 16 IDs are over, an ordinary flow that starts the flows of one ID
// later runs the whole tree below it, a sound a start, and no new line is
// written.
TEST(FlowOperations, AFlowACutChainReachedRunsWholeWhenStartedLater) {
  struct Case {
    int id;
    size_t sounds;  // 2 + 4 + ... + 2^(17 - id)
  } cases[] = {{10, 254}, {16, 2}, {15, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE("ID " + std::to_string(c.id));
    std::vector<cEdFlow> flows = StarterTree(16);
    flows.push_back(FlowDef()
                        .Command(Action(ACTCMDTYPE_FLOW_OPERATION, {FLOWOP_START, FLOWOPTARGET_BY_ID, c.id}).NoWait())
                        .Command(Action(ACTCMDTYPE_WAIT).UseTime(100)));
    StartedFlows started(flows);
    GameWorld& world = started.world;
    const std::string cut = ": flows starting each other cut after ";
    ASSERT_EQ(Occurrences(ReportLogText(), cut), 1u) << "the set-up's chain is cut";
    world.events.Clear();
    PlayFlowFrames(world, 1, {started.chara});
    EXPECT_EQ(world.events.Texts(EventKind::Sound).size(), c.sounds);
    EXPECT_EQ(WaitingSounds(world), 0u);
    EXPECT_EQ(Occurrences(ReportLogText(), cut), 1u);
  }
}

// Stage-start flows that LOOP over a sound and a START of the next ID
// (1..26 in turn), then START all others: each chain comes back to the
// flows it is still starting and is cut 64 deep, and what is left of it,
// the LOOP's remaining starts at every level and the START OTHERS, runs
// nothing. The first chain reaches the first flow of each ID; each flow
// after those sets off one chain of its own.
TEST(FlowOperations, ACutChainOfLoopingFlowsLeavesTheRestOfItsLoopsUnrun) {
  std::vector<cEdFlow> flows;
  for (int k = 0; k < 64; ++k)
    flows.push_back(FlowDef(FLOWTRIGGER_STAGE_START)
                        .Id(k % 26 + 1)
                        .Command(Action(ACTCMDTYPE_LOOP, {2000, 2}))
                        .Command(ActionSound(1).NoWait())
                        .Command(Action(ACTCMDTYPE_FLOW_OPERATION, {FLOWOP_START, FLOWOPTARGET_BY_ID, (k + 1) % 26 + 1})
                                     .NoWait())
                        .Command(Action(ACTCMDTYPE_FLOW_OPERATION, {FLOWOP_START, FLOWOPTARGET_OTHERS}).NoWait()));
  StartedFlows started(flows);
  const int chains = 1 + 64 - 26;
  EXPECT_EQ(started.recorder.Count(ACTCMDTYPE_FLOW_OPERATION), chains * (1 + FLOWOP_CHAIN_DEPTH));
  EXPECT_EQ(started.world.events.Texts(EventKind::Sound).size(), static_cast<size_t>(chains * (1 + FLOWOP_CHAIN_DEPTH)));
  for (const cFlowInstance& f : started.chara->m_vFlows) {
    EXPECT_EQ(f.m_bStarted, 1) << f.m_nIndex;
    EXPECT_EQ(f.m_bRunning, 0) << f.m_nIndex;
    EXPECT_LE(f.m_nTouched, 2) << "only the sound and the first START ran";
  }
}

// Chains that end by themselves run as written, however many starts they
// make: each flow plays its sound once its operation's starts are done,
// and every flow is idle again afterwards. No line is written.
TEST(FlowOperations, StageStartFlowsThatStartOthersOnceRunWhole) {
  struct Case {
    const char* name;
    std::vector<cEdFlow> flows;
    int operations;
    std::vector<std::string> sounds;
  };
  // A line: the flow of ID k starts ID k + 1, the last (ID 20) no flow.
  std::vector<cEdFlow> line;
  for (int id = 1; id <= 20; ++id) line.push_back(Starter(id, FLOWOPTARGET_BY_ID, id < 20 ? id + 1 : 0, id));
  std::vector<std::string> lineSounds;
  for (int id = 20; id >= 1; --id) lineSounds.push_back(Slot(id));
  // A tree: two flows of each ID 1..10, each starting both of the next ID.
  // The trigger starts both of ID 1; each sets off 2 + 4 + ... + 512 = 1,022
  // starts, 2,046 starts and operations in all.
  std::vector<cEdFlow> tree;
  for (int id = 1; id <= 10; ++id)
    for (int k = 0; k < 2; ++k) tree.push_back(Starter(id, FLOWOPTARGET_BY_ID, id < 10 ? id + 1 : 0, id));
  const Case cases[] = {
      {"a line of 20", line, 20, lineSounds},
      {"a tree of 10 levels", tree, 2046, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartedFlows started(c.flows);
    GameWorld& world = started.world;
    const cChara& chara = *started.chara;
    EXPECT_EQ(started.recorder.Count(ACTCMDTYPE_FLOW_OPERATION), c.operations);
    if (!c.sounds.empty()) {
      EXPECT_EQ(world.events.Texts(EventKind::Sound), c.sounds);
    }
    // A sound a start.
    EXPECT_EQ(world.events.Texts(EventKind::Sound).size(), static_cast<size_t>(c.operations));
    for (const cFlowInstance& f : chara.m_vFlows) EXPECT_EQ(f.m_bRunning, 0) << f.m_nIndex;
    EXPECT_TRUE(LogLines(world, "ActFlowOperation").empty());
    EXPECT_EQ(ReportLogText().find("ActFlowOperation"), std::string::npos);
    PlayFlowFrames(world, 2, {started.chara});
    EXPECT_EQ(WaitingSounds(world), 0u);
  }
}
