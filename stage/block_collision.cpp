// Block collision: the map cells along a character's edges push it back,
// stop it on floors and ceilings, or kill it; the hero kept inside an
// auto-scrolling view; the block test of a place.
//
// Cells are named by their index in MapCell, -1 for a place outside the map
// (an empty cell). A scale below 1 samples as 1.
#include <algorithm>
#include <cstdlib>

#include "base/checked_convert.h"
#include "game/characters.h"
#include "game/map_cells.h"
#include "records/command_vocab.h"
#include "records/map_cell.h"
#include "records/stage.h"
#include "records/system.h"
#include "stage/scene_stage.h"

namespace {

// What an edge's cell does to the character.
enum EDGECONTACT { EDGE_NONE, EDGE_DEADLY, EDGE_PUSH };

// Turns a dot position into its cell: both coordinates are shifted right by 5, so cells are 32
// dots wide and tall. The index comes from the cell's offset in MapCell. For example, (70, 40)
// reads cell (2, 1); a place CellAt does not resolve gives -1.
int CellIndexAt(int x, int y) {
  const MAPCELL* cell = CellAt(x >> 5, y >> 5);
  return cell ? static_cast<int>(cell - MapCell.data()) : -1;
}

// The inverse of CellIndexAt, bounds-checked: -1 and any index at or past the end give nullptr,
// and that null pointer is what AttrOf hands to GetHitAttr.
MAPCELL* CellOf(int index) {
  return index >= 0 && index < MapCell.Size() ? &MapCell[static_cast<size_t>(index)] : nullptr;
}

int AttrOf(int index, int group) { return GetHitAttr(CellOf(index), group); }

// The edge tests take this value plus one samples, and the foot test derives its sample count from
// it.
int SampleScale(const cCharaBase& obj) { return std::max<int>(1, obj.m_Def.m_nScale); }

// The common gate: an object that flies through blocks tests none.
bool FliesThrough(const cGameObject& obj) { return obj.m_bNoGravity && obj.m_nBlockMode == BLOCKMODE_PASS; }

// A gravity-free object whose blocks are deadly: any solid or deadly cell it meets returns 2 from
// the edge and floor tests.
bool DeadlyFlier(const cGameObject& obj) { return obj.m_bNoGravity && obj.m_nBlockMode == BLOCKMODE_DEADLY; }

// The deadly rule of every edge: a deadly cell kills a player-operated
// object untouched and is solid to a computer-operated one; a flier whose
// solid blocks are deadly dies on either.
EDGECONTACT DeadlyRule(const cCharaBase& obj, int attr) {
  // Attributes other than solid and deadly never act. A deadly cell kills every object whose
  // controller is not 1. For controller 1 it is pushed back like solid, unless the object is a
  // deadly flier.
  if (attr != BLOCKHIT_SOLID && attr != BLOCKHIT_DEADLY) return EDGE_NONE;
  if (attr == BLOCKHIT_DEADLY && obj.m_nController != 1) return EDGE_DEADLY;
  return DeadlyFlier(obj) ? EDGE_DEADLY : EDGE_PUSH;
}

// A walker moving up passes up through a floor cell unless the project
// lands it while rising.
bool RisesThrough(const cCharaBase& obj) {
  // Upward motion is a negative m_dVy. Both floor routines return before landing when this holds.
  return !SystemData.bLandWhileRising() && !obj.m_bNoGravity && obj.m_dVy < 0;
}

// Edges are read as whole dots through ToIntChecked; every cell lookup below works on these
// integers.
int Left(const cCharaBase& o) { return ToIntChecked(o.m_rcHit.dLeft); }
int Top(const cCharaBase& o) { return ToIntChecked(o.m_rcHit.dTop); }
int Right(const cCharaBase& o) { return ToIntChecked(o.m_rcHit.dRight); }
int Bottom(const cCharaBase& o) { return ToIntChecked(o.m_rcHit.dBottom); }

}  // namespace

// Samples one edge and returns the cell of the sample with the highest attribute. A vertical edge
// (x1 == x2) spaces its samples down from y1 by the base hit height minus 1. A horizontal one (y1
// == y2) spaces them right from x1 by the base width minus 1. The far end only picks the direction
// and the centre. Scale 1 with base height 32 samples y1 and y1 + 31. A diagonal edge returns -1.
int cSceneStage::FindEdgeBlock(cCharaBase& obj, int x1, int y1, int x2, int y2) {
  const int samples = SampleScale(obj) + 1;
  int best = -1;
  int result = -1;
  if (x1 == x2) {
    // Among equal attributes the topmost sample wins.
    const int64_t pitch = int64_t{obj.m_nBaseHitHeight} - 1;
    for (int k = 0; k < samples; ++k) {
      const int index = CellIndexAt(x1, SaturateToInt(y1 + pitch * k));
      const int attr = AttrOf(index, obj.m_nGroup);
      if (attr > best) {
        best = attr;
        result = index;
      }
    }
  } else if (y1 == y2) {
    // Among equal attributes the sample nearest the centre wins, the
    // leftmost at equal distance.
    const int64_t pitch = int64_t{obj.m_nBaseHitWidth} - 1;
    const int64_t centre = (int64_t{x1} + x2) >> 1;
    int64_t bestDistance = 0;
    for (int k = 0; k < samples; ++k) {
      const int x = SaturateToInt(x1 + pitch * k);
      const int index = CellIndexAt(x, y1);
      const int attr = AttrOf(index, obj.m_nGroup);
      const int64_t distance = std::llabs(x - centre);
      if (attr > best || (attr == best && distance < bestDistance)) {
        best = attr;
        result = index;
        bestDistance = distance;
      }
    }
  }
  return result;
}

// Picks the foot cell from more samples: an odd scale takes scale + 2, an even one scale + 1, so
// there are always at least 3 and the step never divides by zero. Width 32 with 3 samples gives a
// step of 16: left, left + 16, then the right edge itself. The last sample is pinned to the right
// edge so rounding never leaves it short.
int cSceneStage::FindFootBlock(cCharaBase& obj) {
  const int scale = SampleScale(obj);
  const int samples = scale % 2 == 1 ? scale + 2 : scale + 1;
  const int left = Left(obj), right = Right(obj), row = Bottom(obj);
  const int step = obj.m_nHitWidth / (samples - 1);
  const int64_t centre = (int64_t{left} + right) >> 1;
  int best = -1, result = -1;
  int64_t bestDistance = 0;
  for (int k = 0; k < samples; ++k) {
    const int x = k == samples - 1 ? right : SaturateToInt(left + int64_t{step} * k);
    const int index = CellIndexAt(x, row);
    const int attr = AttrOf(index, obj.m_nGroup);
    const int64_t distance = std::llabs(x - centre);
    if (attr > best || (attr == best && distance < bestDistance)) {
      best = attr;
      result = index;
      bestDistance = distance;
    }
  }
  return result;
}

// Takes columns and rows, not dots. It tests the corners top-left, top-right, bottom-left,
// bottom-right, and the first with the highest attribute wins.
int cSceneStage::FindCornerBlock(int leftCol, int topRow, int rightCol, int bottomRow, int group) {
  const int corners[4][2] = {{leftCol, topRow}, {rightCol, topRow}, {leftCol, bottomRow}, {rightCol, bottomRow}};
  int best = -1, result = -1;
  for (const auto& c : corners) {
    const MAPCELL* cell = CellAt(c[0], c[1]);
    const int index = cell ? static_cast<int>(cell - MapCell.data()) : -1;
    const int attr = AttrOf(index, group);
    if (attr > best) {
      best = attr;
      result = index;
    }
  }
  return result;
}

// Returns 2 when the left edge's cell kills the object, else 0. Only a push moves it, clears its x
// inertia and fires the block triggers.
int cSceneStage::HitBlockLeft(cCharaBase& obj) {
  if (FliesThrough(obj)) return 0;
  const int cell = FindEdgeBlock(obj, Left(obj), Top(obj), Left(obj), Bottom(obj));
  const EDGECONTACT contact = DeadlyRule(obj, AttrOf(cell, obj.m_nGroup));
  if (contact != EDGE_PUSH) return contact == EDGE_DEADLY ? 2 : 0;
  obj.LRUD[LRUD_LEFT] = 1;
  // To the first dot right of the cell: an edge on a cell boundary moves a whole cell.
  obj.m_rcHit.dLeft += 32 - (Left(obj) & 31);
  obj.m_dInertiaX = 0;
  obj.ConfineX();
  obj.m_nWallTurn = 0;
  obj.FireTrigger(FLOWTRIGGER_HIT_BLOCK);
  obj.FireTrigger(FLOWTRIGGER_BLOCK_SIDE);
  obj.FireTrigger(FLOWTRIGGER_BLOCK_LEFT);
  return 0;
}

int cSceneStage::HitBlockRight(cCharaBase& obj) {
  if (FliesThrough(obj)) return 0;
  const int cell = FindEdgeBlock(obj, Right(obj), Top(obj), Right(obj), Bottom(obj));
  const EDGECONTACT contact = DeadlyRule(obj, AttrOf(cell, obj.m_nGroup));
  if (contact != EDGE_PUSH) return contact == EDGE_DEADLY ? 2 : 0;
  obj.LRUD[LRUD_RIGHT] = 1;
  // Right at dot 100 gives (100 & 31) + 1 = 5: dLeft moves 5 dots left, the distance that takes
  // that edge to 95, the last dot of cell 2.
  obj.m_rcHit.dLeft -= (Right(obj) & 31) + 1;
  obj.m_dInertiaX = 0;
  obj.ConfineX();
  obj.m_nWallTurn = 1;
  obj.FireTrigger(FLOWTRIGGER_HIT_BLOCK);
  obj.FireTrigger(FLOWTRIGGER_BLOCK_SIDE);
  obj.FireTrigger(FLOWTRIGGER_BLOCK_RIGHT);
  return 0;
}

int cSceneStage::HitBlockTop(cCharaBase& obj) {
  if (FliesThrough(obj)) return 0;
  const int cell = FindEdgeBlock(obj, Left(obj), Top(obj), Right(obj), Top(obj));
  const EDGECONTACT contact = DeadlyRule(obj, AttrOf(cell, obj.m_nGroup));
  if (contact != EDGE_PUSH) return contact == EDGE_DEADLY ? 2 : 0;
  obj.HitCeiling();
  return 0;
}

// The foot cell is recorded first and cleared again on empty ground. Each empty step raises the
// counter, saturating at INT32_MAX. Once it reaches Stage.m_nAirborneSteps, the object is
// airborne, unless it is the hero riding.
int cSceneStage::HitBlockBottom(cCharaBase& obj) {
  if (FliesThrough(obj)) return 0;
  const int cell = FindEdgeBlock(obj, Left(obj), Bottom(obj), Right(obj), Bottom(obj));
  obj.m_pFootCell = CellOf(cell);
  const int attr = AttrOf(cell, obj.m_nGroup);
  if (attr == BLOCKHIT_NONE) {
    obj.m_pFootCell = nullptr;
    if (obj.m_bJumpBlocked < INT32_MAX) ++obj.m_bJumpBlocked;
    if (obj.m_bJumpBlocked >= Stage.m_nAirborneSteps && !(obj.m_nController == 0 && obj.m_bRiding)) {
      obj.m_bAirborne = 1;
      if (obj.m_nController == 0 && Hero()) Hero()->m_bJumpReady = 1;
    }
    return 0;
  }
  if (attr == BLOCKHIT_SOLID) {
    if (DeadlyFlier(obj)) return 2;
    if (RisesThrough(obj)) return 0;
    // Only the hero refines its foot cell through the wider FindFootBlock sampling. The ground
    // cell copies the result.
    if (obj.m_nController == 0) obj.m_pFootCell = CellOf(FindFootBlock(obj));
    obj.m_pGroundCell = obj.m_pFootCell;
    obj.LandOnBlock();
    return 0;
  }
  if (attr == BLOCKHIT_DEADLY) {
    // The ground cell is set before the kill check, so a killed object still names the deadly
    // cell.
    obj.m_pGroundCell = CellOf(cell);
    if (obj.m_nController != 1 || DeadlyFlier(obj)) return 2;
    if (RisesThrough(obj)) return 0;
    obj.LandOnBlock();
  }
  return 0;
}

int cSceneStage::HitBlocksX(cCharaBase& obj) {
  if (FliesThrough(obj)) return 0;
  // A stopping flier, or one moving right, tests its right edge first. A 2 from the first side
  // skips the second.
  const bool rightFirst = (obj.m_bNoGravity && obj.m_nBlockMode == BLOCKMODE_STOP) || obj.m_dVx > 0;
  if (rightFirst) return HitBlockRight(obj) == 2 ? 2 : HitBlockLeft(obj);
  return HitBlockLeft(obj) == 2 ? 2 : HitBlockRight(obj);
}

int cSceneStage::HitBlocksXRightFirst(cCharaBase& obj) {
  if (FliesThrough(obj)) return 0;
  return HitBlockRight(obj) == 2 ? 2 : HitBlockLeft(obj);
}

int cSceneStage::HitBlocksY(cCharaBase& obj) {
  if (FliesThrough(obj)) return 0;
  // Cleared first: when the ceiling test kills, the floor test never runs and the foot cell stays
  // null.
  obj.m_pFootCell = nullptr;
  const bool floorFirst = (obj.m_bNoGravity && obj.m_nBlockMode == BLOCKMODE_STOP) || obj.m_dVy > 0;
  if (floorFirst) return HitBlockBottom(obj) == 2 ? 2 : HitBlockTop(obj);
  return HitBlockTop(obj) == 2 ? 2 : HitBlockBottom(obj);
}

// A floor test without the airborne bookkeeping of HitBlockBottom: empty ground changes nothing.
// The ceiling is then tested unless the floor already returned.
int cSceneStage::HitBlocksYBottomFirst(cCharaBase& obj) {
  if (FliesThrough(obj)) return 0;
  const int cell = FindEdgeBlock(obj, Left(obj), Bottom(obj), Right(obj), Bottom(obj));
  const int attr = AttrOf(cell, obj.m_nGroup);
  const auto standOn = [&] {
    obj.m_pFootCell = obj.m_nController == 0 ? CellOf(FindFootBlock(obj)) : CellOf(cell);
    obj.m_pGroundCell = obj.m_pFootCell;
  };
  if (attr == BLOCKHIT_SOLID) {
    if (DeadlyFlier(obj)) return 2;
    if (RisesThrough(obj)) return 0;
    standOn();
    obj.LandOnBlock();
  } else if (attr == BLOCKHIT_DEADLY) {
    standOn();
    if (obj.m_nController != 1 || DeadlyFlier(obj)) return 2;
    if (RisesThrough(obj)) return 0;
    obj.LandOnBlock();
  }
  return HitBlockTop(obj);
}

// Acts only under auto-scroll or for a gravity-free hero, on a view 640 dots wide. Past the right
// side, scroll position 100 and hit width 32 put dLeft at 100 + 640 - 32 - 1 = 707.
int cSceneStage::KeepInScreenX(cHero& hero) {
  if (!m_ScrollX.m_bAutoScroll && !hero.m_bNoGravity) return 0;
  hero.UpdateScreenRect();
  if (int64_t{hero.m_rcScreen.nLeft} + hero.m_nOffsetX < 0) {
    hero.LRUD[LRUD_LEFT] = 1;
    hero.m_rcHit.dLeft = m_ScrollX.m_dPos;
    hero.ConfineX();
  } else if (int64_t{hero.m_rcScreen.nRight} - hero.m_nOffsetX + 1 >= 640) {
    hero.LRUD[LRUD_RIGHT] = 1;
    hero.m_rcHit.dLeft = m_ScrollX.m_dPos + 640 - hero.m_nHitWidth - 1;
    hero.ConfineX();
  }
  return 0;
}

int cSceneStage::KeepInScreenY(cHero& hero) {
  if (!m_ScrollY.m_bAutoScroll && !hero.m_bNoGravity) return 0;
  hero.UpdateScreenRect();
  // Returns after the top push, so one call corrects only one side.
  if (int64_t{hero.m_rcScreen.nTop} + hero.m_nOffsetY < 0) {
    hero.LRUD[LRUD_UP] = 1;
    hero.m_rcHit.dTop = m_ScrollY.m_dPos;
    hero.ConfineY();
    return 0;
  }
  if (int64_t{hero.m_rcScreen.nBottom} - hero.m_nOffsetY + 1 >= 480) {
    hero.LRUD[LRUD_DOWN] = 1;
    hero.m_rcHit.dTop = m_ScrollY.m_dPos + 480 - hero.m_nHitHeight - 1;
    hero.ConfineY();
    // A walking hero pushed out at the bottom falls out of the stage.
    return hero.m_bNoGravity ? 0 : 2;
  }
  return 0;
}

// 1 when any corner cell has a nonzero attribute or the object touches a solid character.
int cSceneStage::IsBlockedAt(const cGameObject& object) {
  if (FliesThrough(object)) return 0;
  const int cell = FindCornerBlock(object.m_nCellLeft, object.m_nCellTop, object.m_nCellRight, object.m_nCellBottom,
                                   object.m_nGroup);
  if (AttrOf(cell, object.m_nGroup)) return 1;
  return TouchesSolidChara(object, CharaList) ? 1 : 0;
}
