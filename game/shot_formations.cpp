// The six formations: rows across or up from the owner, a fan, a strike
// from the view's edge, a ring from the owner's centre and a circle closing
// in on an object.
#include <cmath>

#include "base/checked_convert.h"
#include "game/chara_base.h"
#include "game/characters.h"
#include "game/shot_emitter.h"
#include "game/stage_data.h"
#include "records/shot.h"

// Indexed by the record's m_nForm, the six formations place one volley. Each fills the start
// point, the row and column steps and the velocity through a Start routine, then sets sp.nX and
// sp.nY for every object and calls SpawnOne. A 0 from SpawnOne returns 0 at once, which keeps the
// objects already made but ends the shot command in ShootShots. Lightning and surround need a form
// object; without one they fire nothing and return 1.
const SHOTFORMROUTINE ShotFormRoutines[SHOTFORM_COUNT] = {
    FormStraightA, FormStraightB, FormSpread, FormLightning, FormExplosion, FormSurround,
};

namespace {

// A saturating add, so stepping a position never overflows.
int Add(int32_t a, int32_t b) { return SaturateToInt(static_cast<int64_t>(a) + b); }

// The object the lightning and surround formations work around: 0 the
// owner's target, 1 the hero, 2 the owner; null when there is none (or for
// any other value): the formation then fires nothing.
const cCharaBase* FormObject(cCharaBase& owner, const cEdShot& def) {
  switch (def.m_nFormCentre) {
    case 0: return owner.Target();
    case 1: return Hero();
    case 2: return &owner;
    default: return nullptr;
  }
}

// n objects along the row from the start point.
int SpawnRow(cList<cShot>* list, cCharaBase& owner, cCommandInstance& cmd, cEdShot& def, SHOTSPAWN& sp) {
  // For example, start (100, 50), step (16, 0) and count 3 place objects at x 100, 116 and 132. A
  // count of 0 or less places nothing and returns 1.
  sp.nX = sp.nStartX;
  sp.nY = sp.nStartY;
  for (int i = 0; i < def.m_nCount; ++i) {
    if (!SpawnOne(list, sp, owner, cmd, def)) return 0;
    sp.nX = Add(sp.nX, sp.nStepX);
    sp.nY = Add(sp.nY, sp.nStepY);
  }
  return 1;
}

}  // namespace

int FormStraightA(cList<cShot>* list, cCharaBase& owner, cCommandInstance& cmd, cEdShot& def, SHOTSPAWN& sp) {
  // The plain start is used only when the volley has no angle and the record does not aim.
  if (sp.nAngle == 0 && !def.m_bAim)
    StartStraightA(owner, def, sp);
  else
    StartStraightAAngled(owner, def, sp);
  return SpawnRow(list, owner, cmd, def, sp);
}

int FormStraightB(cList<cShot>* list, cCharaBase& owner, cCommandInstance& cmd, cEdShot& def, SHOTSPAWN& sp) {
  if (sp.nAngle == 0 && !def.m_bAim)
    StartStraightB(owner, def, sp);
  else
    StartStraightBAngled(owner, def, sp);
  return SpawnRow(list, owner, cmd, def, sp);
}

int FormSpread(cList<cShot>* list, cCharaBase& owner, cCommandInstance& cmd, cEdShot& def, SHOTSPAWN& sp) {
  // The number of degrees between neighbouring shots of the fan.
  const int b = def.m_nFormParam[0];
  if (sp.nAngle == 0 && !def.m_bAim)
    StartSpread(owner, sp);
  else
    StartSpreadAngled(owner, def, sp);
  // Aiming starts from the centre of the first object's box and may also replace sp.dSpeed with
  // the intercept speed.
  const double c = def.m_bAim ? AimAngle(Add(sp.nStartX, sp.nWidth >> 1), Add(sp.nStartY, sp.nHeight >> 1), owner,
                                         def, sp)
                              : ShotDirAngle(sp.nDirCode);
  const int n = def.m_nCount;
  // An odd count puts the middle shot on the base direction; an even one straddles it.
  double theta = n % 2 != 0 ? c + sp.nAngle - static_cast<double>(b) * (n >> 1)
                            : c + sp.nAngle - b * ((n >> 1) - 0.5);
  // Every shot of the fan starts at the same point; only the velocity differs.
  sp.nX = sp.nStartX;
  sp.nY = sp.nStartY;
  for (int i = 0; i < n; ++i) {
    SetShotVelocity(sp, theta, sp.dSpeed);
    if (!SpawnOne(list, sp, owner, cmd, def)) return 0;
    theta += b;
  }
  return 1;
}

int FormLightning(cList<cShot>* list, cCharaBase& owner, cCommandInstance& cmd, cEdShot& def, SHOTSPAWN& sp) {
  const cCharaBase* object = FormObject(owner, def);
  if (!object) return 1;
  // Lightning's angled start depends only on the volley angle, not on the aim flag.
  if (sp.nAngle == 0)
    StartLightning(*object, def, sp);
  else
    StartLightningAngled(*object, def, sp);
  sp.nX = sp.nStartX;
  sp.nY = sp.nStartY;
  for (int row = 0; row < def.m_nCount; ++row) {
    // Each row starts its columns from the row's own point: m_nCount rows of m_nFormParam[1]
    // columns each.
    SHOTSPAWN column = sp;
    for (int c = 0; c < def.m_nFormParam[1]; ++c) {
      if (!SpawnOne(list, column, owner, cmd, def)) return 0;
      column.nX = Add(column.nX, column.nColStepX);
      column.nY = Add(column.nY, column.nColStepY);
    }
    sp.nX = Add(sp.nX, sp.nStepX);
    sp.nY = Add(sp.nY, sp.nStepY);
  }
  return 1;
}

int FormExplosion(cList<cShot>* list, cCharaBase& owner, cCommandInstance& cmd, cEdShot& def, SHOTSPAWN& sp) {
  StartCentre(owner, sp);
  sp.nX = sp.nStartX;
  sp.nY = sp.nStartY;
  const int n = def.m_nCount;
  double theta = ShotDirAngle(sp.nDirCode) + sp.nAngle;
  for (int i = 0; i < n; ++i) {
    SetShotVelocity(sp, theta, sp.dSpeed);
    if (!SpawnOne(list, sp, owner, cmd, def)) return 0;
    // For example, count 4 starting from 0 fires at 0, 90, 180 and 270. A count of 0 never reaches
    // this division.
    theta += 360.0 / n;
  }
  return 1;
}

int FormSurround(cList<cShot>* list, cCharaBase& owner, cCommandInstance& cmd, cEdShot& def, SHOTSPAWN& sp) {
  const cCharaBase* object = FormObject(owner, def);
  if (!object) return 1;
  StartCentre(owner, sp);
  const double sx = StageData().m_ScrollX.m_dPos, sy = StageData().m_ScrollY.m_dPos;
  const int64_t PL = object->m_rcScreen.nLeft, PT = object->m_rcScreen.nTop;
  const int64_t PW = object->m_nGfxWidth, PH = object->m_nGfxHeight;
  // The top-left of a box centred on the object: its screen centre plus the scroll, less half an
  // object, plus the volley offsets.
  const int cx = ToIntChecked(static_cast<double>(PL + (PW >> 1)) + sx - (sp.nWidth >> 1) + sp.nOffsetX);
  const int cy = ToIntChecked(static_cast<double>(PT + (PH >> 1)) + sy - (sp.nHeight >> 1) + sp.nOffsetY);
  // The radius is in 16-dot units: a parameter of 3 gives 48 dots.
  const double rho = def.m_nFormParam[0] * 16;
  const int n = def.m_nCount;
  double theta = ShotDirAngle(sp.nDirCode) + sp.nAngle;
  for (int i = 0; i < n; ++i) {
    const double radians = theta * ShotDegToRad;
    sp.nX = Add(ToIntChecked(rho * std::cos(radians) + 0.5), cx);
    sp.nY = Add(ToIntChecked(rho * std::sin(radians) + 0.5), cy);
    // Each shot flies toward the centre. At θ 0 it stands at (cx + ρ, cy) with velocity (−s, 0);
    // at θ 90 it stands at (cx, cy + ρ), below the centre, and moves up.
    SetShotVelocity(sp, theta, sp.dSpeed);
    if (!SpawnOne(list, sp, owner, cmd, def)) return 0;
    theta += 360.0 / n;
  }
  return 1;
}
