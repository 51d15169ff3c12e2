// The hero's set-up, fly mode, boxes, box markers, touch list and the flow
// changes its item commands queue.
#include <utility>

#include "base/checked_convert.h"
#include "game/characters.h"
#include "game/item_commands.h"
#include "media/input.h"
#include "records/stage.h"

namespace {

// The product is taken in 64 bits and saturated, so a huge scale gives the int limit rather than a
// wrapped value.
int32_t HeroScaled(int scale, int32_t value) { return SaturateToInt(static_cast<int64_t>(scale) * value); }

// A w × h box centred in the 32-dot cell of the graphic, relative to the hit box.
void CentreInCell(HITBOX& box, int w, int h, int hitOffX, int hitOffY) {
  // Base and current values are set alike, and scaling later rewrites only the current ones. For
  // example, w 20 with hitOffX 6 gives 16 − 10 − 6 = 0, the hit box's own left edge.
  box.nBaseOffsetX = box.nOffsetX = 16 - w / 2 - hitOffX;
  box.nBaseOffsetY = box.nOffsetY = 16 - h / 2 - hitOffY;
  box.nBaseWidth = box.nWidth = w;
  box.nBaseHeight = box.nHeight = h;
}

void ScaleHeroBox(HITBOX& box, int n) {
  box.nOffsetX = HeroScaled(n, box.nBaseOffsetX);
  box.nOffsetY = HeroScaled(n, box.nBaseOffsetY);
  box.nWidth = HeroScaled(n, box.nBaseWidth);
  box.nHeight = HeroScaled(n, box.nBaseHeight);
}

void PlaceHeroBoxX(HITBOX& box, double x) {
  // The position is converted to int before the offset is added, so every box sits on whole dots
  // even when the hit box does not. Edges are inclusive.
  box.rc.dLeft = static_cast<double>(static_cast<int64_t>(ToIntChecked(x)) + box.nOffsetX);
  box.rc.dRight = box.rc.dLeft + box.nWidth - 1;
}

void PlaceHeroBoxY(HITBOX& box, double y) {
  box.rc.dTop = static_cast<double>(static_cast<int64_t>(ToIntChecked(y)) + box.nOffsetY);
  box.rc.dBottom = box.rc.dTop + box.nHeight - 1;
}

// The hero's hit box for walking or flying: w × h, offsets in the cell.
void HeroHitBox(int bFlying, int& w, int& h, int& offX, int& offY) {
  w = bFlying ? Stage.m_nHeroHitFlyW : Stage.m_nHeroHitW;
  h = bFlying ? Stage.m_nHeroHitFlyH : Stage.m_nHeroHitH;
  const int bottom = bFlying ? Stage.m_bHeroHitFlyBottom : Stage.m_bHeroHitBottom;
  // For example, w 20 and h 24 give offX 6, and offY 8 when bottom-aligned or 4 when centred.
  offX = (32 - w) / 2;
  offY = bottom ? 32 - h : (32 - h) / 2;
}

BOXMARKER Marker(int anchor, int mode, int colour, const HITBOX* box, int w, int h) {
  BOXMARKER m;
  m.nAnchor = anchor;
  m.nMode = mode;
  // Colour n maps to 208 + 4n, saturated.
  m.nColor = SaturateToInt(208 + 4 * static_cast<int64_t>(colour));
  m.nWidth = box ? box->nWidth : w;
  m.nHeight = box ? box->nHeight : h;
  return m;
}

}  // namespace

void cHero::SetUp(int id, const cEdChara& def, double x, double y) {
  m_nId = id;
  Reset(&def, x, y, 0);
  // A scale below 1 is raised to 1 before SetScale reads it.
  if (m_Def.m_nScale < 1) m_Def.m_nScale = 1;
  const int flying = def.m_nFlyMode != FLYMODE_WALK;
  int w, h, offX, offY;
  HeroHitBox(flying, w, h, offX, offY);
  // The base set-up is given the walking mode and the cell sizes; SetFlyMode then applies the
  // definition's own mode and hero boxes.
  cGameObject::SetUp(id, m_Def.m_nOperator, m_Def.m_nPlayer, m_Def.m_nFaction, m_Def.m_nGraphic, nullptr, 0, offX,
                     offY, w, h, 32, 32, 1, FLYMODE_WALK, 0);
  m_pInput = &InputOfPlayer(m_Def.m_nPlayer);
  SetFlyMode(m_Def.m_nFlyMode, 0);
  SetScale(m_Def.m_nScale, 1);
  m_nDirection = m_nPrevDirection = m_Def.m_nDirection;
  m_bJumpLock = m_bJumpForced = m_nJumpHold = 0;
  m_bJumpReady = 1;
  m_nGroundEffect = 0;
  m_dGroundEffect = 0;
  m_nGroundEffectSteps = 0;
  m_nBlockItemWait = 0;
  m_dGroundAccel = 4 / Stage.m_dSteps;
  // The markers are rebuilt here after SetScale, so their sizes are read from the boxes as they
  // stand then.
  BuildBoxMarkers();
  m_lTouched.clear();
  BuildFlows(m_Def.m_vFlows, 0, -1);
}

void cHero::SetFlyMode(int mode, int bScaled) {
  const int wasFlying = m_bNoGravity;
  m_Def.m_nFlyMode = static_cast<uint8_t>(mode);
  cGameObject::SetFlyMode(mode);
  const int flying = m_bNoGravity;
  // Switching between flying and walking gives two steps of crush grace, which Run counts down.
  if (flying != wasFlying) m_nCrushGrace = 2;
  // Leaving flight stops all motion and inertia.
  if (wasFlying && !flying) m_dVx = m_dVy = m_dInertiaX = m_dInertiaY = 0;

  int w, h, offX, offY;
  HeroHitBox(flying, w, h, offX, offY);
  m_nBaseOffsetX = m_nOffsetX = offX;
  m_nBaseOffsetY = m_nOffsetY = offY;
  m_nBaseHitWidth = m_nHitWidth = w;
  m_nBaseHitHeight = m_nHitHeight = h;
  m_nBaseGfxWidth = m_nGfxWidth = 32;
  m_nBaseGfxHeight = m_nGfxHeight = 32;

  switch (m_Def.m_nHitBoxMode) {
    case 0:
      if (flying)
        SetContactBox(Stage.m_bHeroContactFlyBottom, Stage.m_nHeroContactFlyW, Stage.m_nHeroContactFlyH);
      else
        SetContactBox(Stage.m_bHeroContactBottom, Stage.m_nHeroContactW, Stage.m_nHeroContactH);
      break;
    case 1:
      SetContactBox(0, Stage.m_nHeroShotContactW, Stage.m_nHeroShotContactH);
      break;
    case 2:
      SetContactBox(0, Stage.m_nHeroShotBoxW, Stage.m_nHeroShotBoxH);
      break;
    case 3:
      SetContactBox(0, 32, 32);
      break;
    // Other modes leave the contact box as it was.
    default:
      break;
  }
  // The shot contact and pickup boxes are re-centred against the new hit offsets on every mode
  // change, undoing any earlier scale until the branch below.
  CentreInCell(m_ShotContact, Stage.m_nHeroShotContactW, Stage.m_nHeroShotContactH, offX, offY);
  CentreInCell(m_PickupBox, Stage.m_nHeroPickupW, Stage.m_nHeroPickupH, offX, offY);

  // Without bScaled, the current sizes stay equal to the base ones set above.
  if (bScaled) {
    const int s = m_Def.m_nScale;
    m_nOffsetX = HeroScaled(s, m_nBaseOffsetX);
    m_nOffsetY = HeroScaled(s, m_nBaseOffsetY);
    m_nHitWidth = HeroScaled(s, m_nBaseHitWidth);
    m_nHitHeight = HeroScaled(s, m_nBaseHitHeight);
    m_nGfxWidth = HeroScaled(s, m_nBaseGfxWidth);
    m_nGfxHeight = HeroScaled(s, m_nBaseGfxHeight);
    ScaleHitBox(s);
  }
  BuildBoxMarkers();
}

void cHero::BuildBoxMarkers() {
  m_vMarkers.clear();
  m_vMarkers.push_back(
      Marker(BOXANCHOR_HIT, Stage.m_nShowHitBox, Stage.m_nHitBoxColor, nullptr, m_nHitWidth, m_nHitHeight));
  m_vMarkers.push_back(Marker(BOXANCHOR_PICKUP, Stage.m_nShowPickupBox, Stage.m_nPickupBoxColor, &m_PickupBox, 0, 0));
  m_vMarkers.push_back(
      Marker(BOXANCHOR_CONTACT, Stage.m_nShowContactBox, Stage.m_nContactBoxColor, &m_Contact, 0, 0));
  m_vMarkers.push_back(Marker(BOXANCHOR_SHOT, Stage.m_nShowShotBox, Stage.m_nShotBoxColor, &m_ShotContact, 0, 0));
  // Largest first, so that the smaller boxes show over it; equal areas keep their order.
  auto area = [](const BOXMARKER& m) { return static_cast<int64_t>(m.nWidth) * m.nHeight; };
  // This is an insertion sort with a strict compare, so it is stable: boxes of equal area keep the
  // order they were pushed in.
  for (int i = 1; i < m_vMarkers.Size(); ++i)
    for (int j = i; j > 0 && area(m_vMarkers[j - 1]) < area(m_vMarkers[j]); --j)
      std::swap(m_vMarkers[j - 1], m_vMarkers[j]);
}

void cHero::ScaleHitBox(int nScale) {
  ScaleHeroBox(m_Contact, nScale);
  ScaleHeroBox(m_ShotContact, nScale);
  ScaleHeroBox(m_PickupBox, nScale);
}

void cHero::HitBoxX() {
  PlaceHeroBoxX(m_Contact, m_rcHit.dLeft);
  PlaceHeroBoxX(m_ShotContact, m_rcHit.dLeft);
  PlaceHeroBoxX(m_PickupBox, m_rcHit.dLeft);
}

void cHero::HitBoxY() {
  PlaceHeroBoxY(m_Contact, m_rcHit.dTop);
  PlaceHeroBoxY(m_ShotContact, m_rcHit.dTop);
  PlaceHeroBoxY(m_PickupBox, m_rcHit.dTop);
}

int cHero::IsNewItemTouch(const cItem& item) const {
  for (int32_t id : m_lTouched)
    if (id == item.m_nId) return 0;
  return 1;
}

void cHero::ForgetItemTouch(const cItem& item) {
  const int32_t id = item.m_nId;
  // Every entry with this id is removed, duplicates included.
  m_lTouched.remove(id);
}

void cHero::ApplyQueuedFlowChanges() { MakeQueuedFlowChanges(*this); }
