// The hero's logic step: camera, moves, the flow step and the jump.
#include <cmath>

#include "base/checked_convert.h"
#include "base/window_messages.h"
#include "game/characters.h"
#include "game/flow_instance.h"
#include "game/stage_data.h"
#include "records/stage.h"
#include "records/system.h"

namespace {

// The view keeps the hero centred, within [min, max − view].
void Follow(cScrollAxis& axis, double pos) {
  axis.m_dPos = pos;
  if (axis.m_dPos < axis.m_nMin) {
    axis.m_dPos = axis.m_nMin;
  } else if (axis.m_dPos > static_cast<double>(axis.m_nMax) - axis.m_nView) {
    axis.m_dPos = static_cast<double>(axis.m_nMax) - axis.m_nView;
    if (axis.m_dPos < axis.m_nMin) axis.m_dPos = axis.m_nMin;
  }
}

}  // namespace

int cHero::ConfineX() {
  cScrollAxis& axis = StageData().m_ScrollX;
  // The view's edge is set 320 − half the hit width before the hit box's left edge. For example,
  // dLeft 1000 with width 32 gives 696, which puts the box's middle at 1016, 320 dots into the
  // view. Under auto-scroll the view is left alone and only the hero is clamped.
  if (!axis.m_bAutoScroll) Follow(axis, m_rcHit.dLeft - (320 - m_nHitWidth / 2));
  return ClampX(m_bNoGravity ? 0 : 1);
}

int cHero::ConfineY() {
  cScrollAxis& axis = StageData().m_ScrollY;
  if (!axis.m_bAutoScroll) Follow(axis, m_rcHit.dTop - (240 - m_nHitHeight / 2));
  return ClampY(m_bNoGravity ? 0 : 1);
}

void cHero::UpdateScreenRect() {
  const cSceneStageData& stage = StageData();
  const cScrollAxis& ax = stage.m_ScrollX;
  const cScrollAxis& ay = stage.m_ScrollY;
  int64_t left, top;
  // Under auto-scroll, the hero's and the view's positions are each converted to int and then
  // subtracted in 64 bits. Otherwise the double difference is converted once. The two can differ
  // when both positions have fractions.
  if (ax.m_bAutoScroll)
    left = static_cast<int64_t>(ToIntChecked(m_rcHit.dLeft)) - ToIntChecked(ax.m_dPos) - m_nOffsetX;
  else
    left = ToIntChecked(m_rcHit.dLeft - ax.m_dPos - m_nOffsetX);
  if (ay.m_bAutoScroll)
    top = static_cast<int64_t>(ToIntChecked(m_rcHit.dTop)) - ToIntChecked(ay.m_dPos) - m_nOffsetY;
  else
    top = ToIntChecked(m_rcHit.dTop - ay.m_dPos - m_nOffsetY);
  // The right and bottom edges are inclusive, summed in 64 bits and saturated, so a far-off
  // graphic cannot wrap.
  m_rcScreen.nLeft = SaturateToInt(left);
  m_rcScreen.nTop = SaturateToInt(top);
  m_rcScreen.nRight = SaturateToInt(static_cast<int64_t>(m_rcScreen.nLeft) + m_nGfxWidth - 1);
  m_rcScreen.nBottom = SaturateToInt(static_cast<int64_t>(m_rcScreen.nTop) + m_nGfxHeight - 1);
}

int cHero::MoveX() {
  // A knock-back speed replaces the step's speed outright. Inertia and the slide strength apply
  // only when there is no knock-back.
  if (m_dKnockX != 0) {
    m_dVx = m_dKnockX;
  } else if (m_dInertiaX != 0) {
    ApplyFriction(m_dInertiaX, m_bFrictionX);
    if (m_nGroundEffect == 3 && m_nGroundEffectSteps != 0) {
      // A slide strength above 1 speeds the slide up, one below 1 slows it.
      const double d = SpeedPerStep(m_dGroundAccel) * (m_dGroundEffect - 1);
      if (m_dInertiaX > 0) {
        m_dInertiaX += d;
        // A slow-down stops at zero and never reverses the slide.
        if (m_dInertiaX < 0) m_dInertiaX = 0;
      } else {
        m_dInertiaX -= d;
        if (m_dInertiaX > 0) m_dInertiaX = 0;
      }
    }
    m_dVx += m_dInertiaX;
  }
  CapSpeed(m_dVx);
  m_rcHit.dLeft += m_dVx;
  ConfineX();
  return 0;
}

int cHero::MoveY() {
  ApplyKnockbackY();
  if (m_dKnockY == 0 && m_bNoGravity) {
    ApplyFriction(m_dInertiaY, m_bFrictionY);
    m_dVy += m_dInertiaY;
  }
  // On foot, StepY results 5 and 6 are both reported as 7.
  const int flying = m_bNoGravity;
  const int r = StepY(flying ? 0 : 2);
  ConfineY();
  if (!flying && (r == 5 || r == 6)) return 7;
  return r;
}

int cHero::Run(int bDeathPass) {
  cSceneStageData& stage = StageData();
  // This is set first, so the flows run below see the hero as the current character.
  stage.m_lpCurChara = this;
  stage.m_bDefeatCheck = 0;

  const int flying = m_bNoGravity;
  // This chooses the base speed the moves add to. A flying hero gets the scroll speed on both axes
  // when the scroll is in the moves or the hero is scroll-synced, and is otherwise still. A walker
  // gets the scroll speed horizontally only when synced without scroll-in-moves. A walker's m_dVy
  // is never reset here, so its vertical speed carries over between steps.
  if (SystemData.bScrollInMoves()) {
    // The moves add the auto-scroll themselves.
    if (flying) {
      m_dVx = stage.m_ScrollX.MoveSpeed();
      m_dVy = stage.m_ScrollY.MoveSpeed();
    } else {
      m_dVx = 0;
    }
  } else if (m_bScrollSync) {
    m_dVx = stage.m_ScrollX.MoveSpeed();
    if (flying) m_dVy = stage.m_ScrollY.MoveSpeed();
  } else {
    m_dVx = 0;
    if (flying) m_dVy = 0;
  }

  m_bMoveDisabled = 0;
  m_bFrictionX = m_bFrictionY = 1;
  m_bMoved = 0;
  m_bJumpThisStep = 0;
  // The grace that SetFlyMode sets to 2 runs down one a step.
  if (m_nCrushGrace > 0) --m_nCrushGrace;

  // When the flows end the step, the jump state below is left as they set it.
  if (RunFlows(bDeathPass)) return 1;

  // The fly mode as the flows left it.
  if (!m_bMoved && m_dInertiaX == 0 && m_dInertiaY == 0) m_Anime.ChangePattern(m_bNoGravity ? 2 : 0, 1);
  // In a step where no Jump command ran, the hold is cleared, so the next jump starts a fresh
  // hold.
  if (!m_bJumpThisStep) {
    m_nJumpHold = 0;
    m_bJumpReady = 1;
    m_bJumpLock = 0;
  }
  return m_nHp <= 0 ? 1 : 0;
}

int cHero::Jump(cCommandInstance& instance) {
  if (m_bNoGravity || m_bJumpThisStep) return 0;
  const cSceneStageData& stage = StageData();
  const int mode = instance.Param(0);

  // The key of the flow's last key condition, held now.
  const cFlowInstance* flow = stage.m_lpCurFlow;
  // Only the last key condition of the current flow counts. With no flow or no condition, a key
  // mode reads as not held.
  const cEdKeyCondition* key = flow && !flow->m_vKeyConds.empty() ? flow->m_vKeyConds.back() : nullptr;
  const int hasKeys = key != nullptr;
  int held = 1;
  if (mode != 0) held = key && m_pInput && CheckKeyNow(*m_pInput, *key);

  if (mode == 2) {
    // The height follows the run speed between B (height p4) and A (height p2).
    const double S = Stage.m_dSteps;
    const double v = std::fabs(m_dInertiaX);
    const double A = instance.Param(1) / (10 * S);
    const double B = instance.Param(3) / (10 * S);
    const int p2 = instance.Param(2);
    const int p4 = instance.Param(4);
    int h;
    // For example, S 2, p1 40, p3 10, p2 5, p4 1 and a run speed of 1 give A 2 and B 0.5. That is
    // the middle case: (5 − 1) × 1 / 2 + 1 = 3. Note that the interpolation divides by A, not A −
    // B.
    if (v >= A)
      h = p2;
    else if (v <= B)
      h = p4;
    else
      h = ToIntChecked((static_cast<double>(p2) - p4) * v / A + p4);
    instance.Moving().m_dSpeed = JumpSpeedForHeightDots(static_cast<double>(static_cast<int64_t>(h) * 16));
  }

  // A release in a key mode, or a forced state, ends the hold and readies the next press.
  if ((mode != 0 && !held) || m_bJumpForced) {
    // A release before the full height cuts the rise.
    if (m_nJumpHold > 0 && m_nJumpHold < instance.m_nDuration && !m_bJumping && !m_bJumpLock && !m_bJumpForced &&
        !m_bKnockback) {
      m_bRiding = 0;
      // The rise is cut to 30% and the jump marked as done, which gives a lower jump.
      if (m_dVy < 0) m_dVy *= 0.3;
      m_bJumping = 1;
    }
    m_nJumpHold = 0;
    m_bJumpReady = 1;
    m_bJumpLock = 0;
  } else {
    // The count is capped, so an endless hold cannot overflow.
    if (m_nJumpHold < INT32_MAX) ++m_nJumpHold;
    const int free = !m_bJumping || m_bRiding;
    if (m_nJumpHold >= instance.m_nDuration && m_bJumpReady && !m_bJumpLock && free && (m_dVy < 0 || m_bRiding)) {
      // Held to the end: the jump is at its full height.
      m_bJumping = 1;
      m_bJumpReady = 0;
    } else if (!m_bAirborne && m_nJumpHold <= Stage.m_nStepsPerFrame && free && m_bJumpReady && !m_bJumpLock &&
               !m_bKnockback && !instance.m_bBegun) {
      m_bJumped = 1;
      bool launched = false;
      if (!m_bRiding) {
        m_dVy = instance.Look().m_dSpeed;
        launched = true;
      } else if (stage.m_nStepInFrame == Stage.m_nStepsPerFrame) {
        // A carrier has moved for the whole frame only in its last step.
        m_bRiding = 0;
        m_dVy = instance.Look().m_dSpeed * 1.0199999809265137;
        launched = true;
      }
      if (launched) {
        instance.m_bBegun = 1;
        if (instance.Command()) PlayUserSe(instance.Command()->m_nSe);
      }
    }
  }

  // On landing, a keyless jump resets everything, m_bBegun included, so it can launch again. With
  // keys, the reset waits for a release and restarts the command's timer rather than clearing
  // m_bBegun.
  if (IsOnGround() && m_dVy >= 0) {
    if (!hasKeys) {
      m_nJumpHold = 0;
      m_bJumpReady = 1;
      m_bJumpLock = 0;
      m_bKnockback = 0;
      instance.m_bBegun = 0;
    } else if (!held) {
      m_nJumpHold = 0;
      m_bJumpReady = 1;
      m_bJumpLock = 0;
      m_bKnockback = 0;
      instance.m_nTimer = 0;
    }
  }
  // This is the flag that Run reads to keep the hold, and a second Jump in the same step returns
  // at once on it.
  m_bJumpThisStep = 1;
  return 0;
}
