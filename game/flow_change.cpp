// The item command that adds, replaces or deletes flows of the hero (item
// type 1), with the flows it carries, and the hero's queue of the changes
// that wait: those made while its flows step, and what a frame's share of
// building could not hold, made in order in the frames that follow.
#include <cstdint>
#include <utility>

#include "game/characters.h"
#include "game/flow_budget.h"
#include "game/flow_loops.h"
#include "game/item_commands.h"
#include "game/other_commands.h"
#include "game/stage_data.h"
#include "records/command_vocab.h"

namespace {

// What a queued change holds beside its copy: its list node.
constexpr int64_t kQueueNodeBytes = sizeof(QUEUEDFLOWCHANGE) - sizeof(cEdCommand) + 2 * sizeof(void*);

int64_t QueuedBytes(const cEdCommand& command) { return CarriedCopyBytes(command) + kQueueNodeBytes; }

// The queue's owner when `chara` is the hero.
cHero* QueueOwner(cCharaBase& chara) {
  return !Player.empty() && &chara == &Player[0] ? &Player[0] : nullptr;
}

// The commands of the flows a change carries, as written.
int64_t CarriedCommands(const cEdCommand& command) {
  int64_t n = 0;
  for (const cEdFlow& flow : command.m_vFlows) n += static_cast<int64_t>(flow.m_vCommands.size());
  return n;
}

// A copy of `command` at the end of the hero's queue, held in the stage's
// budget with what it builds at least. Never refused for the frame: what
// the frame cannot build waits for the next ones. Refused (told) only past
// the stage's budget or the flows the hero may hold, so that a list that
// feeds itself does not grow the queue past what the stage could build.
void QueueFlowChange(cHero& hero, const cEdCommand& command) {
  const int64_t bytes = QueuedBytes(command);
  int64_t builds = 0;
  for (const cEdFlow& flow : command.m_vFlows) builds += FlowPartBytes(flow) + PlainSize(flow.m_vCommands).nBytes;
  static const cEdFlow none;
  const cEdFlow& first = command.m_vFlows.empty() ? none : command.m_vFlows[0];
  if (hero.m_vFlows.Size() + hero.m_nQueuedFlows + command.m_vFlows.Size() > ExpansionLimits.nMaxFlows) {
    hero.TellFlowBudget(first, 0, "not queued, for a character holds no more flows", 1);
    return;
  }
  // Not refused for the room a flow under way holds until it is counted
  // (if the flow takes it, the change's flows are told when they come to be built).
  if (bytes + builds > StageExpansionLeftForWaits()) {
    TellStageExpansion("CmdFlowChange", hero.FlowOwner(first, 0, "flow change's flow"), "not queued");
    return;
  }
  hero.FrameFlowBudget().nQueued += CarriedCommands(command);
  hero.m_vQueuedFlowChanges.emplace_back(command);
  hero.m_vQueuedFlowChanges.back().m_Share.Hold(bytes);
  hero.m_nQueuedFlows += command.m_vFlows.Size();
}

// Makes the change from where it stands: its removal when it has not begun,
// then its flows as far as the frame allows. The first flow not built
// (the number of flows when it is done).
int MakeFlowChange(cCharaBase& chara, const cEdCommand& command, int32_t& at, int bDefer,
                   cFlowUnderWay& building) {
  if (at == QUEUEDFLOWCHANGE::kNotBegun) {
    const int id = static_cast<uint8_t>(CmdParam(command, 1));
    const int op = CmdParam(command, 0);
    // A frame whose share is spent begins no change that builds: it waits
    // whole, its removal too, for the next frame.
    if (bDefer && !command.m_vFlows.empty() && chara.FrameFlowBudget().nCommands >= ExpansionLimits.nFrameCommands) {
      chara.TellFlowBudget(command.m_vFlows[0], 0, "it and what follows it wait for the next frame", 0);
      return 0;
    }
    const int64_t work = chara.m_nFlowWork;
    if (op == FLOWCHANGE_DELETE || op == FLOWCHANGE_REPLACE) at = chara.RemoveFlowsById(id);
    if (op != FLOWCHANGE_REPLACE) at = -1;
    // The change and what its removal took count in the frame's share once
    // its flows are tried: a flow larger than the share still begins in
    // the frame the change does.
    const int64_t removal = kFlowChangeWork + chara.m_nFlowWork - work;
    if (op != FLOWCHANGE_ADD && op != FLOWCHANGE_REPLACE) {
      if (bDefer) chara.FrameFlowBudget().nCommands += removal;
      return command.m_vFlows.Size();
    }
    const int next = chara.BuildCarriedFlows(command.m_vFlows, 0, at, bDefer, building);
    if (bDefer) chara.FrameFlowBudget().nCommands += removal;
    return next;
  }
  return chara.BuildCarriedFlows(command.m_vFlows, 0, at, bDefer, building);
}

// Keeps the flows of a begun change from `next` on, to be built later.
void KeepFlowsFrom(cHero& hero, QUEUEDFLOWCHANGE& change, int next) {
  cVector<cEdFlow>& flows = change.m_Command.m_vFlows;
  hero.m_nQueuedFlows -= next;
  flows.erase(flows.begin(), flows.begin() + next);
  change.m_Share.Hold(QueuedBytes(change.m_Command));
}

}  // namespace

QUEUEDFLOWCHANGE::QUEUEDFLOWCHANGE(const cEdCommand& command)
    : m_Command(command), m_nFrame(StageData().m_nFrameCount) {}

int CmdFlowChange(cCharaBase& chara, const cEdCommand& command, int bForced) {
  cHero* hero = QueueOwner(chara);
  if (hero && !bForced) {
    // The hero's flows are being stepped: its flow pass makes the change once
    // they have run. Changes waiting before it go first.
    const bool stepping = StageData().m_lpCurChara == hero;
    if (stepping || !hero->m_vQueuedFlowChanges.empty()) {
      QueueFlowChange(*hero, command);
      if (!stepping) MakeQueuedFlowChanges(*hero);
      return 0;
    }
  }
  int32_t at = QUEUEDFLOWCHANGE::kNotBegun;
  cFlowUnderWay building;
  const int next = MakeFlowChange(chara, command, at, hero != nullptr, building);
  if (next == command.m_vFlows.Size()) return 0;
  // What the frame's share left waits, its removal made: the flows still to
  // build (the first perhaps under way), counted as queued and never refused.
  hero->m_vQueuedFlowChanges.emplace_back(command);
  hero->m_nQueuedFlows += command.m_vFlows.Size();
  QUEUEDFLOWCHANGE& rest = hero->m_vQueuedFlowChanges.back();
  rest.m_nAt = at;
  rest.m_Building = std::move(building);
  KeepFlowsFrom(*hero, rest, next);
  return 0;
}

void MakeQueuedFlowChanges(cHero& hero) {
  cList<QUEUEDFLOWCHANGE>& queue = hero.m_vQueuedFlowChanges;
  while (!queue.empty()) {
    // Making changes queues none: the next one stays first until it is done.
    QUEUEDFLOWCHANGE& change = queue.front();
    // Going on with what waited from an earlier frame, the frame counts the
    // fresh memory it builds into at the cold cost, for the rest of it.
    if (change.m_nFrame != StageData().m_nFrameCount) hero.FrameFlowBudget().bCarried = 1;
    change.m_Share.Hold(0);
    const int next = MakeFlowChange(hero, change.m_Command, change.m_nAt, 1, change.m_Building);
    if (next < change.m_Command.m_vFlows.Size()) {
      KeepFlowsFrom(hero, change, next);
      return;
    }
    hero.m_nQueuedFlows -= change.m_Command.m_vFlows.Size();
    queue.pop_front();
  }
}

void cHero::FlowPlacesMoved(const FLOWPLACEMOVE& move) {
  // Changes begin in order: none behind one that has not begun has.
  for (QUEUEDFLOWCHANGE& change : m_vQueuedFlowChanges) {
    if (change.m_nAt == QUEUEDFLOWCHANGE::kNotBegun) break;
    change.m_nAt = move.Moved(change.m_nAt);
  }
}

int ItemCmdFlowChange(cHero& hero, const cEdCommand& command) {
  CmdFlowChange(hero, command, 0);
  return 0;
}
