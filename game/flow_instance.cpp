// Starting, stopping and stepping a flow, and running its commands.
#include "game/flow_instance.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <functional>

#include "base/boxes.h"
#include "base/window_messages.h"
#include "game/action_commands.h"
#include "game/chara_base.h"
#include "game/flow_chain.h"
#include "game/stage_data.h"
#include "records/save_data.h"

namespace {

// The variables an arrange operand reads: the common, the stage's and the character's.
ARRANGEVARS ArrangeVarsOf(cCharaBase* chara) {
  ARRANGEVARS vars;
  vars.pCommon = &PlayData.m_vCommonVar;
  vars.pStage = &StageData().m_vStageVars;
  if (chara) vars.pChara = &chara->m_vVars;
  return vars;
}

int IsNoWait(const cCommandInstance& c) { return c.Command() && c.Command()->m_bNoWait; }

// A message shown until a key that opens its window (it closes none): its
// end lets the flow's next message continue it, whether or not it stopped
// the game.
int IsKeyWaitMessage(const cCommandInstance& c) {
  const cEdCommand* command = c.Command();
  if (!command || command->m_nType != ACTCMDTYPE_MESSAGE) return 0;
  const cVector<int32_t>& p = command->m_vParams;
  return p.At(15) == 0 && p.At(6) == 0;
}

void ReleaseLetter(const cFlowInstance& flow, cCharaBase* chara) {
  const int letter = flow.SwitchLetter();
  if (letter == 0 || !chara) return;
  chara->m_vSwitchReleased.At(letter) = 1;
  chara->m_bSwitchRelease = 1;
}

// Every command timer 0, every run ended: those of the commands touched are
// all that may be under way.
void ClearTimers(cFlowInstance& flow) {
  const int n = std::min(flow.m_nTouched, flow.m_vCommands.Size());
  for (int i = 0; i < n; ++i) {
    cCommandInstance& c = flow.m_vCommands[i];
    c.m_nTimer = 0;
    c.EndRun();
  }
  ChargeFlowChain(n);
}

void StopFlow(cFlowInstance& flow, cCharaBase* chara) {
  // What a held flow had still to run is dropped with it.
  flow.m_nGetItemTicket = -1;
  flow.m_nResumeAt = -1;
  flow.m_nInstantFrom = -1;
  if (!flow.m_bRunning) return;
  flow.m_bRunning = 0;
  flow.m_lArranges.clear();
  ClearTimers(flow);
  ReleaseLetter(flow, chara);
}

const MOVESTATE kNoMove;

}  // namespace

bool CarriesMove(const cEdCommand& command) {
  return !command.m_bItemCommand && command.m_nType == ACTCMDTYPE_MOVE_CHARGE && command.m_spMove != nullptr;
}

size_t cCarriedMoves::Where(int32_t index) const {
  // The places are made in the order their commands first run: at the end, as a rule.
  if (m_v.empty() || m_v.back().nCommand < index) return m_v.size();
  return static_cast<size_t>(
      std::lower_bound(m_v.begin(), m_v.end(), index, [](const CARRIEDMOVE& e, int32_t i) { return e.nCommand < i; }) -
      m_v.begin());
}

CARRIEDMOVE& cCarriedMoves::Take(int32_t index) {
  const size_t at = Where(index);
  if (at == m_v.size() || m_v[at].nCommand != index) {
    CARRIEDMOVE made;
    made.nCommand = index;
    m_v.insert(m_v.begin() + static_cast<std::ptrdiff_t>(at), made);
  }
  return m_v[at];
}

const CARRIEDMOVE* cCarriedMoves::Find(int32_t index) const {
  const size_t at = Where(index);
  return at < m_v.size() && m_v[at].nCommand == index ? &m_v[at] : nullptr;
}

const MOVESTATE& cCommandInstance::Look() const { return m_Move ? m_Move.Get().state : kNoMove; }

MOVESTATE& cCommandInstance::Moving() {
  if (!m_Move || !m_Move.Get().bRun) {
    HELDMOVE run;
    run.state = Look();
    run.setUp = m_Move;
    run.bRun = 1;
    m_Move = cShared<HELDMOVE>(std::move(run));
  }
  return m_Move.Edit().state;
}

MOVESTATE& cCommandInstance::SetUpMoving() {
  if (!m_Move) m_Move = cShared<HELDMOVE>(HELDMOVE());
  return m_Move.Edit().state;
}

void cCommandInstance::EndRun() {
  if (!m_Move || !m_Move.Get().bRun) return;
  cShared<HELDMOVE> setUp = m_Move.Get().setUp;
  m_Move = std::move(setUp);
}

void cCommandInstance::ShareSetUp(const cCommandInstance& other) {
  m_nDuration = other.m_nDuration;
  m_Move = other.m_Move && other.m_Move.Get().bRun ? other.m_Move.Get().setUp : other.m_Move;
}

void cCommandInstance::Reset() {
  EndRun();
  m_nTimer = m_nDuration;
  m_bDone = 0;
  m_nCount = 0;
  m_bBegun = 0;
  const cEdCommand* command = Command();
  if (!command || command->m_nType == ACTCMDTYPE_ARRANGE) return;
  cSceneStageData& stage = StageData();
  cFlowInstance* flow = stage.m_lpCurFlow;
  if (!flow) return;
  // The change is this copy's alone: the others of its record keep theirs.
  if (ArrangesReach(*command, flow->m_lArranges))
    ApplyFlowArranges(EditCommand(), ArrangeVarsOf(stage.m_lpCurChara), &flow->m_lArranges);
  flow->m_lArranges.clear();
}

int cCommandInstance::Run() {
  cSceneStageData& stage = StageData();
  stage.m_lpCurCommand = this;
  if (stage.m_lpCurChara) RunActionCommand(*stage.m_lpCurChara, *this);
  if (m_nTimer <= 1) {
    m_nTimer = 0;
    EndRun();
    return 1;
  }
  --m_nTimer;
  return 0;
}

void cFlowInstance::Begin() {
  const int n = std::min(m_nTouched, m_vCommands.Size());
  for (int i = 0; i < n; ++i) m_vCommands[i].m_bDone = 0;
  ChargeFlowChain(n);
  // An idle flow's timers are all 0: nothing is set any more.
  if (!m_bRunning) m_nTouched = 0;
  m_bRunning = 1;
  m_nGetItemTicket = -1;
  m_nResumeAt = -1;
  m_nInstantFrom = -1;
  m_nCurrent = 0;
  m_nStep = 0;
  m_bMessageChain = 0;
  m_bStarted = 1;

  cCharaBase* chara = StageData().m_lpCurChara;
  const int letter = SwitchLetter();
  if (Trigger() == FLOWTRIGGER_ALWAYS && letter != 0 && chara) {
    chara->m_vSwitchTaken.At(letter) = 1;
    chara->m_vSwitchStarted.At(letter) = 1;
  }
}

void cFlowInstance::Start() {
  // At set-up a stage-start flow opens the chain of the starts its work sets off.
  const cFlowChainScope chain(0);
  Begin();
  if (!StartsAtOnce()) return;
  // A stage-start flow does its instant work now, during the set-up.
  RunInstantWork(0);
}

void cFlowInstance::RunInstantWork(int from) {
  cSceneStageData& stage = StageData();
  stage.m_lpCurFlow = this;
  m_bAbort = 0;
  m_nInstantFrom = -1;
  int i = from;
  for (; i < m_vCommands.Size() && !FlowChainCut(); ++i) {
    cCommandInstance& c = m_vCommands[i];
    const cEdCommand* command = c.Command();
    if (!command || command->m_nType < ACTCMDTYPE_FLOW_OPERATION || !command->m_bNoWait) continue;
    Touch(i);
    c.Reset();
    if (!c.Run())
      // "使用時間0なので、ここにくることはあり得ないはず！"
      DebugBoxPrintf("\x8E\x67\x97\x70\x8E\x9E\x8A\xD4\x30\x82\xC8\x82\xCC\x82\xC5\x81\x41\x82\xB1\x82\xB1\x82"
                     "\xC9\x82\xAD\x82\xE9\x82\xB1\x82\xC6\x82\xCD\x82\xA0\x82\xE8\x93\xBE\x82\xC8\x82\xA2\x82"
                     "\xCD\x82\xB8\x81\x49");
    if (HeldByGetItem()) {
      // Running, so that no trigger starts it again meanwhile; the line goes on with it.
      m_nInstantFrom = i + 1;
      ChargeFlowChain(i + 1 - from);
      return;
    }
    if (m_bAbort) break;
    c.m_bDone = 1;
  }
  ChargeFlowChain(i - from);
  StopFlow(*this, stage.m_lpCurChara);
}

int cFlowInstance::GoOn(int64_t ticket) {
  if (m_nGetItemTicket < 0 || m_nGetItemTicket != ticket) return -1;
  m_nGetItemTicket = -1;
  if (m_nInstantFrom >= 0) {
    RunInstantWork(m_nInstantFrom);
    return 0;
  }
  if (!m_bRunning || m_bPaused || m_bStopped) return -1;
  StageData().m_lpCurFlow = this;
  m_bAbort = 0;
  const int from = m_nResumeAt;
  m_nResumeAt = -1;
  return RunStepFrom(from);
}

int32_t cFlowInstance::IndexOf(const cCommandInstance& c) const {
  const std::less<const cCommandInstance*> before;
  if (m_vCommands.empty() || before(&c, m_vCommands.data()) || !before(&c, m_vCommands.data() + m_vCommands.Size()))
    return -1;
  return static_cast<int32_t>(&c - m_vCommands.data());
}

CARRIEDMOVE* cFlowInstance::Carried(const cCommandInstance& c) {
  const int32_t index = IndexOf(c);
  return index >= 0 ? &m_Carried.Take(index) : nullptr;
}

const CARRIEDMOVE* cFlowInstance::FindCarried(const cCommandInstance& c) const {
  const int32_t index = IndexOf(c);
  return index >= 0 ? m_Carried.Find(index) : nullptr;
}

void cFlowInstance::HoldForGetItem(int64_t ticket) {
  m_nGetItemTicket = ticket;
  m_bAbort = 1;
}

void cFlowInstance::StartIdle(cCharaBase& chara) {
  Begin();
  StopFlow(*this, &chara);
}

void cFlowInstance::Stop(cCharaBase& chara) { StopFlow(*this, &chara); }

void cFlowInstance::StopForever(cCharaBase& chara) {
  m_bStopped = 1;
  if (!m_bRunning) return;
  ClearTimers(*this);
  ReleaseLetter(*this, &chara);
}

int cFlowInstance::Step() {
  if (Held()) return 0;
  StageData().m_lpCurFlow = this;
  m_bAbort = 0;
  // Given while it was paused: the step it was held in goes on first.
  const int from = m_nResumeAt >= 0 ? m_nResumeAt : 0;
  m_nResumeAt = -1;
  return RunStepFrom(from);
}

int cFlowInstance::RunStepFrom(int from) {
  const int last = m_vCommands.Size() - 1;
  // Held at command i: the step goes on from `at` once given.
  const auto held = [this](int at) {
    m_nResumeAt = at;
    return 0;
  };
  if (m_nCurrent >= 0) {
    // No-wait commands before the current one go on running beside it. A
    // command that started its own flow anew is marked done after that
    // start all the same: the restarted flow skips it, and ends with it when
    // it is the last.
    for (int i = from; i <= m_nCurrent && i <= last; ++i) {
      cCommandInstance& c = m_vCommands[i];
      if (c.m_bDone) continue;
      Touch(i);
      const int noWait = IsNoWait(c);
      if (c.m_nTimer == 0) {
        c.Reset();
        if (!noWait && !IsKeyWaitMessage(c)) m_bMessageChain = 0;
      }
      if (noWait) {
        if (c.Run()) {
          c.m_bDone = 1;
          // Held at its last command, it ends once given.
          if (i == last && !HeldByGetItem()) return 1;
        }
        if (i == m_nCurrent) m_nCurrent = i + 1;  // the next command starts in this same step
        if (m_bAbort) return HeldByGetItem() ? held(i + 1) : 0;
        // A closing program runs no more of a long run of them: the step ends.
        if (ProgramClosing()) return 0;
        continue;
      }
      if (!c.Run()) {
        if (m_bAbort) return HeldByGetItem() ? held(i + 1) : 0;
        continue;
      }
      c.m_bDone = 1;
      if (IsKeyWaitMessage(c)) m_bMessageChain = 1;
      if (i == last && !HeldByGetItem()) return 1;
      ++m_nCurrent;  // the next command starts in the next step
      if (HeldByGetItem()) return held(kStepDone);
      break;
    }
  }
  if (last >= 0 && m_vCommands[last].m_bDone) return 1;
  if (m_nStep < INT_MAX) ++m_nStep;
  return 0;
}
