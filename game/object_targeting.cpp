// Finding characters, the velocities of moves and shot paths, the wave and
// the distance window of every game object.
#include <cmath>
#include <cstdlib>

#include "base/checked_convert.h"
#include "game/chara_base.h"
#include "game/flow_instance.h"
#include "game/game_object.h"
#include "game/stage_data.h"
#include "records/stage.h"
#include "records/system.h"

namespace {

// The filters of the FindChara family.
struct CHARAFILTER {
  // Same order as the FindChara arguments.
  int bById, id, bExclude, bSkipInv1, bSkipInv2, bSkipBlock, excludeId;

  bool Passes(const cCharaBase& c) const {
    // Defeated characters never pass.
    if (c.m_bDefeated) return false;
    // id is matched against the definition's m_nCharaId, while excludeId is matched against the
    // instance's m_nId.
    if (bById && c.m_Def.m_nCharaId != id) return false;
    if (bExclude && c.m_nId == excludeId) return false;
    if (bSkipInv1 && c.m_Def.m_bInvincible == 1) return false;
    if (bSkipInv2 && c.m_Def.m_bInvincible == 2) return false;
    if (bSkipBlock && c.m_Def.m_bBlockChara) return false;
    return true;
  }
};

int64_t Distance(const cCharaBase& c, int x, int y) {
  // Manhattan distance: centre (10, 20) against (13, 16) gives 3 + 4 = 7. 64-bit so the sum cannot
  // overflow.
  return std::llabs(static_cast<int64_t>(c.CentreX()) - x) + std::llabs(static_cast<int64_t>(c.CentreY()) - y);
}

// The facing a velocity asks for: 1 left, 2 right, 0 keep.
int HintOf(double vx) { return vx < 0 ? 1 : vx > 0 ? 2 : 0; }

// The auto-scroll velocity that moves take into account.
double ScrollSpeedX() { return StageData().m_ScrollX.MoveSpeed(); }
double ScrollSpeedY() { return StageData().m_ScrollY.MoveSpeed(); }

}  // namespace

cCharaBase* cGameObject::FindChara(int x, int y, const cList<cCharaBase*>& list, int mode, int bById, int id,
                                   int bExclude, int bSkipInv1, int bSkipInv2, int bSkipBlock,
                                   int excludeId) const {
  const CHARAFILTER filter{bById, id, bExclude, bSkipInv1, bSkipInv2, bSkipBlock, excludeId};
  cCharaBase* onScreen = nullptr;
  cCharaBase* offScreen = nullptr;
  int64_t bestOn = 0, bestOff = 0;
  for (cCharaBase* c : list) {
    // Null, absent and filtered-out characters are skipped.
    if (!c || !c->m_bPresent || !filter.Passes(*c)) continue;
    const int64_t d = Distance(*c, x, y);
    // Mode 1 ranks everyone together; the others keep the view apart.
    const bool on = mode == FINDMODE_ALL || c->m_bOnScreen;
    cCharaBase*& best = on ? onScreen : offScreen;
    int64_t& bestD = on ? bestOn : bestOff;
    // The strict < keeps the earliest in list order on a tie.
    if (!best || d < bestD) {
      best = c;
      bestD = d;
    }
  }
  // FINDMODE_ON_SCREEN gives only on-screen characters. Other modes prefer the nearest on screen
  // and fall back to the nearest off it.
  if (mode == FINDMODE_ON_SCREEN) return onScreen;
  return onScreen ? onScreen : offScreen;
}

cCharaBase* cGameObject::FindNearestCharaTo(int x, int y, const cList<cCharaBase*>& list) const {
  const int mode = Stage.m_bHitOnScreen ? FINDMODE_ON_SCREEN : FINDMODE_ON_SCREEN_FIRST;
  // Only the bSkipInv2 filter is on: invincibility 2 is skipped, invincibility 1 is not.
  return FindChara(x, y, list, mode, 0, 0, 0, 0, 1, 0, 0);
}

cCharaBase* cGameObject::FindNearestChara(const cList<cCharaBase*>& list) const {
  return FindNearestCharaTo(CentreX(), CentreY(), list);
}

cCharaBase* cGameObject::FindFirstChara(const cList<cCharaBase*>& list, int bById, int id, int bExclude,
                                        int bSkipInv1, int bSkipInv2, int bSkipBlock, int excludeId) const {
  const CHARAFILTER filter{bById, id, bExclude, bSkipInv1, bSkipInv2, bSkipBlock, excludeId};
  // The first match in list order; unlike FindChara, m_bPresent is not checked.
  for (cCharaBase* c : list)
    if (c && filter.Passes(*c)) return c;
  return nullptr;
}

void cGameObject::OffsetTarget(double& tx, double& ty, const cCommandInstance& instance) const {
  tx = CentreX();
  ty = CentreY();
  const cEdMove* move = instance.Move();
  // When both lock flags are set, the horizontal-only branch wins.
  const bool horizontalOnly = move && move->m_bNoMoveY;
  const bool verticalOnly = move && move->m_bNoMoveX;
  const MOVESTATE& m = instance.Look();
  if (horizontalOnly) {
    tx += m.m_nTargetX;
  } else if (verticalOnly) {
    ty += m.m_nTargetY;
  } else {
    tx += m.m_nTargetX;
    ty += m.m_nTargetY;
  }
}

int cGameObject::VelocityToward(double& vx, double& vy, int& dirHint, const cGameObject* target, double fromX,
                                double fromY, double toX, double toY, double speed, int bOwnSync, int bSigned,
                                int bStopOnArrival) const {
  const double sx = ScrollSpeedX();
  const double sy = ScrollSpeedY();
  const bool scrollInMoves = SystemData.bScrollInMoves() != 0;
  const bool targetSync = target && target->m_bScrollSync;

  if (!bSigned && speed < 0) {
    // Retreat: diagonally away from the point (a tie moves right or down).
    const double k = std::fabs(speed) * 0.7071067811865476;
    vx = fromX < toX ? -k : k;
    vy = fromY < toY ? -k : k;
    if (scrollInMoves) {
      vx += sx;
      vy += sy;
    } else if (target && (bOwnSync != 0) != targetSync) {
      vx -= sx;
      vy -= sy;
    }
    dirHint = HintOf(vx);
    // A retreat never reports arrival.
    return 0;
  }

  const double dx = toX - fromX;
  const double dy = toY - fromY;
  double length = std::sqrt(dx * dx + dy * dy);
  // A zero distance gives a zero velocity rather than a division by zero.
  if (length == 0) length = 1;
  vx = dx / length * speed;
  // For dx 3, dy 4 and speed 2, the velocity is (1.2, 1.6).
  vy = dy / length * speed;

  if (scrollInMoves) {
    vx += sx;
    vy += sy;
  } else if (target && !targetSync) {
    vx -= sx;
    vy -= sy;
  } else if (target && targetSync && !bOwnSync && (sx != 0 || sy != 0)) {
    // Intercept a target that moves with the view: solve on the dominant axis.
    const bool xDominant = std::fabs(dx) > std::fabs(dy);
    const double dd = xDominant ? dx : dy;
    const double dm = xDominant ? dy : dx;
    const double sd = xDominant ? sx : sy;
    const double sm = xDominant ? sy : sx;
    double& ud = xDominant ? vx : vy;
    double& um = xDominant ? vy : vx;
    if (dd == 0) return 0;
    const double v2 = vx * vx + vy * vy;
    // u is the dominant-axis speed that keeps the total speed at √v2 while meeting a target moving
    // by (sd, sm). It uses time t = dd/(u − sd) and um = sm + dm/t, which gives a·u² − Y·u + c =
    // 0.
    const double a = dm * dm / (dd * dd) + 1;
    const double Y = 2 * (sd * (dm * dm) - dm * dd * sm) / (dd * dd);
    const double c = (dm * dm * (sd * sd) + dd * dd * (sm * sm) - 2 * dm * dd * sd * sm) / (dd * dd) - v2;
    const double discriminant = Y * Y - 4 * a * c;
    // A target that outruns the mover cannot be met: the direct velocity stays.
    if (discriminant >= 0) {
      // The larger root is taken, and negated when the target lies on the negative side.
      double u = (Y + std::sqrt(discriminant)) / (2 * a);
      if (dd < 0) u = -u;
      ud = u;
      if (sd - u == 0) return 0;
      const double t = -dd / (sd - u);
      if (t == 0) return 0;
      um = (dm + t * sm) / t;
    }
  }

  dirHint = HintOf(vx);
  // Arrival is within one step on both axes: speed 2 with dx 1.5 and dy −0.5 returns 1.
  if (bStopOnArrival && std::fabs(dx) < std::fabs(speed) && std::fabs(dy) < std::fabs(speed)) return 1;
  return 0;
}

int cGameObject::VelocityTowardX(double& vx, double& vy, int& dirHint, const cGameObject* target, double fromX,
                                 double toX, double speed, int bOwnSync, int bStopOnArrival) const {
  // A tie moves left with facing 1.
  if (fromX >= toX) {
    vx = -speed;
    dirHint = 1;
  } else {
    vx = speed;
    dirHint = 2;
  }
  // Scroll is added only when the setting is on, the target is synced and the mover is not.
  if (!bOwnSync && target && target->m_bScrollSync && SystemData.bScrollInMoves()) vx += ScrollSpeedX();
  vy = 0;
  // Arrival needs the distance strictly under |speed|.
  return bStopOnArrival && std::fabs(speed) > std::fabs(fromX - toX) ? 1 : 0;
}

int cGameObject::VelocityTowardY(double& vx, double& vy, int& dirHint, const cGameObject* target, double fromY,
                                 double toY, double speed, int bOwnSync, int bStopOnArrival) const {
  vy = fromY >= toY ? -speed : speed;
  // A vertical move keeps the facing.
  dirHint = 0;
  if (!bOwnSync && target && target->m_bScrollSync && SystemData.bScrollInMoves()) vy += ScrollSpeedY();
  vx = 0;
  return bStopOnArrival && std::fabs(speed) > std::fabs(fromY - toY) ? 1 : 0;
}

int cGameObject::HomeToward(cCommandInstance& instance, const cGameObject* target, double toX, double toY,
                            int bOwnSync, int bStopOnArrival) {
  MOVESTATE& m = instance.Moving();
  const int arrived = VelocityToward(m.m_dVx, m.m_dVy, m.m_nFacingHint, target, CentreX(),
                                     CentreY(), toX, toY, m.m_dSpeed, bOwnSync, 0, bStopOnArrival);
  // Passing bSigned 0, a negative m_dSpeed retreats and so never arrives. On arrival the centre is
  // snapped to the rounded target.
  if (arrived) SnapCentre(ToIntChecked(toX), ToIntChecked(toY), instance);
  return arrived;
}

int cGameObject::HomeTowardX(cCommandInstance& instance, const cGameObject* target, double toX, int bOwnSync,
                             int bStopOnArrival) {
  MOVESTATE& m = instance.Moving();
  const int arrived = VelocityTowardX(m.m_dVx, m.m_dVy, m.m_nFacingHint, target, CentreX(),
                                      toX, m.m_dSpeed, bOwnSync, bStopOnArrival);
  if (arrived) SnapCentreX(ToIntChecked(toX), instance);
  return arrived;
}

int cGameObject::HomeTowardY(cCommandInstance& instance, const cGameObject* target, double toY, int bOwnSync,
                             int bStopOnArrival) {
  MOVESTATE& m = instance.Moving();
  const int arrived = VelocityTowardY(m.m_dVx, m.m_dVy, m.m_nFacingHint, target, CentreY(),
                                      toY, m.m_dSpeed, bOwnSync, bStopOnArrival);
  if (arrived) SnapCentreY(ToIntChecked(toY), instance);
  return arrived;
}

// For example, 120 with 2 steps gives 1 per step.
double cGameObject::SpeedPerStep(double v) { return v / (60 * Stage.m_dSteps); }

namespace {

constexpr double kPi = 3.141592653589793;

void AdvancePhase(double& phase, double step) {
  const double S = Stage.m_dSteps;
  phase += step;
  // The phase is in degrees times steps: with S = 2 it wraps at 720.
  if (phase >= 360 * S) phase -= 360 * S;
}

}  // namespace

double cGameObject::WaveVelocity(double amplitude, double rate, double& phase, double step, double offset) {
  const double S = Stage.m_dSteps;
  const double w = rate * kPi / 180;
  // The derivative of amplitude·sin(w·(phase/S + offset)) per step, using the phase from before
  // the advance.
  const double v = w * std::cos(w * (phase / S + offset)) * amplitude / S;
  AdvancePhase(phase, step);
  return v;
}

double cGameObject::WaveAcceleration(double amplitude, double rate, double& phase, double step, double offset) {
  const double S = Stage.m_dSteps;
  const double w = rate * kPi / 180;
  // The second derivative, −amplitude·w²·sin(…)/S².
  const double a = -w * std::sin(w * (phase / S + offset)) * (w / S) * amplitude / S;
  AdvancePhase(phase, step);
  return a;
}

int cGameObject::CheckAxisWindow(int pos, int size, int otherStart, int otherEnd, int inset, int back, int front,
                                 int bCentred, int bVertical, const cGameObject& other) {
  const int64_t half = size >> 1;
  const int64_t c = static_cast<int64_t>(pos) + half;
  int64_t lo, hi;
  // With no extents, the window is the object's own span.
  if (bCentred && back == 0 && front == 0) {
    lo = c - half;
    hi = c + half;
  } else {
    // A nonzero extent reaches out from the edge, a zero one from the centre. Pos 100, size 32,
    // back 10 and front 0 give c 116, lo 90 and hi 116.
    lo = (back != 0 ? c - half : c) - back;
    hi = (front != 0 ? c + half : c) + front;
  }
  int64_t firstLimit = static_cast<int64_t>(otherEnd) - inset;
  // Against the top of an object whose hit box is as tall as its graphic the
  // inset is left out, unless the project switches that exception off.
  if (!SystemData.bWindowInsetAlways() && bVertical &&
      static_cast<int64_t>(ToIntChecked(other.m_rcHit.dBottom - other.m_rcHit.dTop)) + inset + 1 >=
          other.m_nGfxHeight)
    firstLimit = otherEnd;
  // The window overlaps the other span trimmed by inset on both ends.
  return lo <= firstLimit && static_cast<int64_t>(otherStart) + inset <= hi ? 1 : 0;
}
