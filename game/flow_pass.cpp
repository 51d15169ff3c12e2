// Triggers and the flow pass of a character: which idle flows start, and
// the once-per-step run of the running ones.

#include "base/checked_convert.h"
#include "base/report_log.h"
#include "base/window_messages.h"
#include "game/chara_base.h"
#include "game/flow_conditions.h"
#include "game/key_conditions.h"
#include "game/stage_data.h"
#include "media/input.h"

int (*FlowConditionGate)(cFlowInstance& flow, cCharaBase& chara) = CheckFlowConditions;

namespace {

// The input record of a character's player: player-operated characters
// read their own (player 1 when the number has no record), the others
// player 1's.
const cInput& InputOf(const cCharaBase& chara) {
  return InputOfPlayer(chara.m_nController == 0 ? chara.m_Def.m_nPlayer : 0);
}

}  // namespace

cFlowInstance* cCharaBase::FlowHolding(const cCommandInstance& instance) {
  cSceneStageData& stage = StageData();
  if (stage.m_lpCurChara == this && stage.m_lpCurFlow && stage.m_lpCurFlow->IndexOf(instance) >= 0)
    return stage.m_lpCurFlow;
  for (cFlowInstance& flow : m_vFlows)
    if (flow.IndexOf(instance) >= 0) return &flow;
  return nullptr;
}

void cCharaBase::ResetStepTriggers() {
  for (cFlowInstance& flow : m_vFlows) {
    flow.m_bChecked = 0;
    flow.m_bStarted = 0;
  }
  m_vSwitchStarted.Fill(0);
}

void cCharaBase::FireTrigger(int trigger) {
  if (DebugLogEnabled()) DebugLogPrintf("FireTrigger %d %d", trigger, m_nId);
  cSceneStageData& stage = StageData();
  stage.m_lpCurChara = this;
  for (int i = 0; i < m_vFlows.Size(); ++i) {
    cFlowInstance& flow = m_vFlows[i];
    if (!flow.m_pFlow || flow.m_pFlow->m_nTrigger != trigger) continue;
    // Once per frame, whatever the tests below give, also with several logic steps a frame.
    if (flow.m_bChecked) continue;
    flow.m_bChecked = 1;
    // A held flow waits for what the line holds for it first.
    if (flow.m_bRunning || flow.m_bPaused || flow.m_bStopped || flow.m_bStarted || flow.Held()) continue;
    const int letter = flow.SwitchLetter();
    if (trigger == FLOWTRIGGER_ALWAYS && letter != 0 &&
        (m_vSwitchTaken.At(letter) || m_vSwitchStarted.At(letter)))
      continue;
    if (!FlowConditionGate(flow, *this)) continue;
    if (!CheckKeyConditions(m_vFlows[i])) continue;
    cFlowInstance& started = m_vFlows[i];
    started.m_nHeldDir = GetHeldDirection(InputOf(*this));
    started.Start();
  }
  stage.ClearCurrent();
}

void cCharaBase::StartScheduledAnimes() {
  for (const cFlowInstance& flow : m_vFlows) {
    // A held flow's step does not move on: its animations started already.
    if (!flow.m_bRunning || flow.m_bPaused || flow.Held()) continue;
    for (const FLOWANIMEENTRY& entry : flow.m_vAnimeSchedule) {
      if (entry.nStart != flow.m_nStep) continue;
      // A closing program attaches no more of a long run of them: the step ends.
      if (ProgramClosing()) return;
      ATTACHEDANIME& anime = StartAttachedAnime(entry.nAnime, &flow, "flow");
      anime.bScheduled = 1;
      anime.nLength = entry.nLength;
      anime.nHold = entry.nHold;
      anime.nKey = flow.m_nSerial;
      anime.bPaused = 0;
      anime.m_Anime.SetPattern(0, 1);
      if (entry.nSkip != 0) anime.m_Anime.Skip(entry.nSkip);
      if (entry.nHold > 1 && entry.bHold == 1) {
        for (ANIMESTEP& step : anime.m_Anime.m_vPatterns[0]) {
          if (!step.bLock) continue;
          step.nTime = SaturateToInt(static_cast<int64_t>(step.nTime) + entry.nHold - 1);
          anime.nStretch = entry.nHold - 1;
          break;
        }
      }
    }
  }
}

int cCharaBase::RunFlows(int bDeathPass) {
  StartScheduledAnimes();
  for (int i = 0; i < m_vFlows.Size(); ++i) {
    cFlowInstance& flow = m_vFlows[i];
    if (!flow.m_bRunning) continue;
    if (flow.m_vCommands.empty()) {
      flow.Stop(*this);
      continue;
    }
    if (flow.m_bPaused || flow.m_bStopped) continue;
    const int trigger = flow.Trigger();
    if (bDeathPass && trigger != FLOWTRIGGER_DEATH) continue;
    // The commands may have changed the flow list: look the flow up again.
    if (flow.Step() && i < m_vFlows.Size()) m_vFlows[i].Stop(*this);
    // A vanish or a lost HP ends the pass at once: the queued flow changes,
    // removals and releases wait for the next pass (the death pass). The
    // current character and flow are cleared all the same, for nothing may
    // read them once the pass is over.
    if (m_bVanished || (!bDeathPass && trigger != FLOWTRIGGER_DEATH && m_nHp <= 0)) {
      StageData().ClearCurrent();
      return 1;
    }
  }
  StageData().ClearCurrent();
  FinishFlowPass();
  return 0;
}

void cCharaBase::FinishFlowPass() {
  ApplyQueuedFlowChanges();

  if (m_bFlowRemoval) {
    RemoveDeletedFlows();
    m_bFlowRemoval = 0;
  }
  if (m_bSwitchRelease) {
    for (int letter = 0; letter < m_vSwitchReleased.Size(); ++letter) {
      if (!m_vSwitchReleased[letter]) continue;
      m_vSwitchReleased[letter] = 0;
      m_vSwitchTaken.At(letter) = 0;
    }
    m_bSwitchRelease = 0;
  }
}
