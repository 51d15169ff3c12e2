// The shot and summon emitters, the direction angles, aiming and the
// spawning of one object.
#include "game/shot_emitter.h"

#include <climits>
#include <cmath>

#include "base/checked_convert.h"
#include "base/number_text.h"
#include "game/chara_base.h"
#include "game/characters.h"
#include "game/flow_instance.h"
#include "game/stage_data.h"
#include "game/stage_list_bounds.h"
#include "records/command.h"
#include "records/command_types.h"
#include "records/command_vocab.h"
#include "records/common_palette.h"
#include "records/shot.h"
#include "records/stage.h"

// Turns a shot or summon record into spawned objects. ShootShots loops over the volleys; each
// summon entry point checks its palette entry and runs one volley through Summon. Both fill a
// SHOTSPAWN and hand it to the record's formation in ShotFormRoutines, which calls SpawnOne for
// every object. SpawnOne dispatches on the command's type to the stage's shot list or to its
// block, character or item spawning, and returns 0 when a stage bound refuses the object; that 0
// ends the whole shot command. AimAngle serves the aiming formations. The file keeps no state of
// its own, but it reads the view scroll and advances the stage's shot serial.
const double ShotK = 1.0 / std::sqrt(2.0);

namespace {

// Turns atan2's radians into degrees in AimAngle.
constexpr double kAimDegrees = 57.29577951308232;

// The direction angles by absolute direction code 0..12, held twice as the
// formations read them.
const double kDirAngles[DIRCODE_COUNT] = {0, 0, 0, 180, 0, 0, 90, 270, 45, 315, 135, 225, 0};
const int kDirAnglesInt[DIRCODE_COUNT] = {0, 0, 0, 180, 0, 0, 90, 270, 45, 315, 135, 225, 0};

// Facing 1 is right; any other value counts as left.
bool FacesRight(const cCharaBase& c) { return c.m_nDirection == 1; }

int HeldDirection() {
  const cFlowInstance* flow = StageData().m_lpCurFlow;
  // Gives 0 when no flow is running, so an input-direction code is then resolved from held
  // direction 0.
  return flow ? flow->m_nHeldDir : 0;
}

// Gives -1 when the instance carries no command record, which SpawnOne's switch sends to its
// default: nothing is made and 1 is returned.
int CommandType(const cCommandInstance& cmd) { return cmd.Command() ? cmd.Command()->m_nType : -1; }

// The random spread of a volley's angle.
int32_t Spread(const cEdShot& def, int32_t a) {
  // Each call draws a fresh random offset around the angle it is given, so the spread of one
  // volley does not carry into the next. The int64 sum saturates instead of overflowing, and a
  // spread of 0 skips the draw.
  return def.m_nSpread != 0 ? SaturateToInt(static_cast<int64_t>(a) + RandomRange(-def.m_nSpread, def.m_nSpread))
                            : a;
}

// The emitter's part of a summon, after its own checks.
void Summon(cCharaBase& owner, cCommandInstance& cmd, cEdShot& def, int size, bool blocks) {
  // A summon is one volley at speed 1, angle 0, distance 0 and index 0; its object size comes from
  // the caller and its life stays 0.
  SHOTSPAWN sp;
  sp.nWidth = sp.nHeight = size;
  sp.nDirCode = AbsoluteShotDirCode(def.m_nDirCode, owner.m_nDirection, HeldDirection());
  sp.dSpeed = 1.0;
  sp.nAngle = 0;
  sp.nDistance = 0;
  sp.sIndex = 0;
  // The formation start routines read the owner's view rectangle, so it is refreshed here
  // unconditionally, unlike in ShootShots.
  owner.UpdateScreenRect();
  // A toggle summon changes each cell once.
  if (blocks && def.m_nSummonMode == 2) StageData().m_vToggledCells.clear();
  sp.nOffsetX = ToIntChecked(def.GetOffsetX(0, owner.m_nDirection));
  sp.nOffsetY = ToIntChecked(def.GetOffsetY(0, owner.m_nDirection));
  const int form = def.m_nForm;
  // The list is null, so SpawnOne routes by the command type. The formation's 0 for a full list is
  // ignored, since there is no further volley to stop.
  if (form >= 0 && form < SHOTFORM_COUNT) ShotFormRoutines[form](nullptr, owner, cmd, def, sp);
}

// A palette entry named by the summon record; null at or beyond the palette's end.
template <class T>
const T* SummonEntry(const cVector<T>& palette, const cEdShot& def) {
  const int index = def.m_nSummonIndex;
  // A negative index also gives null, so the caller returns without summoning.
  return index >= 0 && index < palette.Size() ? &palette[index] : nullptr;
}

// For example, scale 2 gives 64 dots per side; the product saturates.
int Scaled32(int scale) { return SaturateToInt(static_cast<int64_t>(scale) * 32); }

}  // namespace

// For example, code 3 gives 180, a velocity of (s, 0) to the right. Codes outside the table give
// 0.
double ShotDirAngle(int code) { return code >= 0 && code < DIRCODE_COUNT ? kDirAngles[code] : 0; }

int ShotDirAngleInt(int code) { return code >= 0 && code < DIRCODE_COUNT ? kDirAnglesInt[code] : 0; }

// FRONT and BACK follow the facing horizontally, and FRONT_Y and BACK_Y vertically. Facing right
// (1), front is RIGHT and front-Y is DOWN; any other facing mirrors both. Absolute codes pass
// through unchanged.
int AbsoluteShotDirCode(int code, int facing, int heldDir) {
  const bool right = facing == 1;
  switch (code) {
    case DIRCODE_FRONT: return right ? DIRCODE_RIGHT : DIRCODE_LEFT;
    case DIRCODE_BACK: return right ? DIRCODE_LEFT : DIRCODE_RIGHT;
    case DIRCODE_FRONT_Y: return right ? DIRCODE_DOWN : DIRCODE_UP;
    case DIRCODE_BACK_Y: return right ? DIRCODE_UP : DIRCODE_DOWN;
    case DIRCODE_INPUT: return ToDirectionCode(heldDir, facing);
    default: return code;
  }
}

void SetShotVelocity(SHOTSPAWN& sp, double degrees, double speed) {
  // For example, 90° at speed 2 gives (−cos 90°·2, −sin 90°·2) ≈ (0, −2), which is up in y-down
  // world dots.
  const double radians = degrees * ShotDegToRad;
  sp.dVx = -std::cos(radians) * speed;
  sp.dVy = -std::sin(radians) * speed;
}

void ShootShots(cList<cShot>& shots, cCharaBase& owner, cCommandInstance& cmd, cEdShot& def) {
  SHOTSPAWN sp;
  // One object is 16 dots × scale on a side, saturated.
  sp.nWidth = sp.nHeight = SaturateToInt(static_cast<int64_t>(def.m_nScale) * 16);
  sp.nDirCode = AbsoluteShotDirCode(def.m_nDirCode, owner.m_nDirection, HeldDirection());
  // The positions below read these view rectangles.
  if (owner.m_nController == 1) owner.UpdateScreenRect();
  cCharaBase* target = owner.Target();
  if (target && target->m_nController == 1) target->UpdateScreenRect();
  // Facing right with the mirror flag reflects every volley angle to 360 − angle. For example,
  // angle 30 with step 5 fires 330, then 325.
  const bool mirror = def.m_bAngleMirror && FacesRight(owner);
  int32_t a = def.m_nAngle;
  // Record speeds are in tenths: 25 gives 2.5 dots per frame.
  double speed = def.m_nSpeed * 0.1;
  if (mirror) a = 360 - def.m_nAngle;
  a = Spread(def, a);
  sp.nDistance = def.m_nRange;
  sp.nLife = def.m_nLife;
  // A form index outside the table spawns nothing, but the volley loop still runs to its end.
  const int form = def.m_nForm;
  // Runs m_nClones + 1 volleys. Each volley's angle is recomputed from the record's base angle and
  // step, so angle 10 with step 5 gives 10, 15 and 20 before spread. Speed, distance and life
  // instead accumulate their steps from the previous volley.
  for (int i = 0; i <= def.m_nClones; ++i) {
    sp.sIndex = static_cast<int16_t>(i);
    sp.dSpeed = speed;
    sp.nAngle = a;
    sp.nOffsetX = ToIntChecked(def.GetOffsetX(i, owner.m_nDirection));
    sp.nOffsetY = ToIntChecked(def.GetOffsetY(i, owner.m_nDirection));
    // Past the stage's bound of shots the rest of the command is refused.
    if (form >= 0 && form < SHOTFORM_COUNT && !ShotFormRoutines[form](&shots, owner, cmd, def, sp)) return;
    speed += def.m_nSpeedStep * 0.1;
    const int32_t grown = def.m_nAngle + def.m_nAngleStep * (i + 1);
    a = mirror ? 360 - def.m_nAngle - def.m_nAngleStep * (i + 1) : grown;
    a = Spread(def, a);
    sp.nDistance = SaturateToInt(static_cast<int64_t>(sp.nDistance) + def.m_nRangeStep);
    sp.nLife = SaturateToInt(static_cast<int64_t>(sp.nLife) + def.m_nLifeStep);
  }
}

void SummonCharas(cCharaBase& owner, cCommandInstance& cmd, cEdShot& def) {
  const cVector<cEdChara>& palette = def.m_nSummonPalette ? Stage.m_vPaletteChara : CommonPalette.m_vPaletteChara;
  const cEdChara* chara = SummonEntry(palette, def);
  if (!chara || chara->m_nOperator != 1) return;
  Summon(owner, cmd, def, Scaled32(chara->m_nScale), false);
}

void SummonItems(cCharaBase& owner, cCommandInstance& cmd, cEdShot& def) {
  const cVector<cEdItem>& palette = def.m_nSummonPalette ? Stage.m_vPaletteItem : CommonPalette.m_vPaletteItem;
  const cEdItem* item = SummonEntry(palette, def);
  if (!item) return;
  Summon(owner, cmd, def, Scaled32(item->m_nScale), false);
}

void SummonBlocks(cCharaBase& owner, cCommandInstance& cmd, cEdShot& def) {
  const cVector<cEdBlock>& palette = def.m_nSummonPalette ? Stage.m_vPaletteBlock : CommonPalette.m_vPaletteBlock;
  if (!SummonEntry(palette, def)) return;
  Summon(owner, cmd, def, 32, true);
}

int AimAngle(int x, int y, cCharaBase& owner, cEdShot& def, SHOTSPAWN& sp) {
  const cCharaBase* target = owner.Target();
  // With no target the shot goes straight ahead: 180 (right) when the owner faces right, else 0
  // (left).
  if (!target) return FacesRight(owner) ? 180 : 0;
  const cSceneStageData& stage = StageData();
  const int64_t sxi = ToIntChecked(stage.m_ScrollX.m_dPos), syi = ToIntChecked(stage.m_ScrollY.m_dPos);
  const bool still = stage.m_ScrollX.MoveSpeed() == 0 && stage.m_ScrollY.MoveSpeed() == 0;
  // Aims directly at the target's graphic centre in world dots when the view is still, when the
  // record asks for direct aim, or when the target does not scroll with the view.
  if (still || def.m_bAimDirect || !target->m_bScrollSync) {
    const int64_t dx = sxi + (target->m_nGfxWidth >> 1) + target->m_rcScreen.nLeft - x;
    const int64_t dy = syi + (target->m_nGfxHeight >> 1) + target->m_rcScreen.nTop - y;
    // Adding 180 to atan2 on a y-down world matches the emitter's angle convention: a target
    // straight to the right gives 0 + 180 = 180, and one straight below gives 90 + 180 = 270.
    return ToIntChecked(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * kAimDegrees + 180 + 0.5);
  }
  // The view carries the target along: aim where a shot at its speed meets it.
  cShot trial;
  trial.Init(0, owner, SHOTMAKER_SHOT, def, sp);
  const double S = Stage.m_dSteps;
  // The per-step speed of this clone. For example, speed 30, step 10, clone 1 and S 2 give (30 +
  // 10) × 0.1 / 2 = 2 dots per step.
  const double v = ((def.m_nSpeed + trial.m_sCloneNo * def.m_nSpeedStep) * 0.1) / S;
  double vx = 0, vy = 0;
  int hint = 0;
  // Works in screen coordinates, with the scroll taken off the start point, against the target's
  // centre.
  trial.VelocityToward(vx, vy, hint, target, static_cast<double>(x - sxi), static_cast<double>(y - syi),
                       target->CentreX(), target->CentreY(), v, 0, 1, 0);
  // Clearing the id keeps the trial's destructor, which leaves its target's m_vShots, off the
  // target's list.
  trial.m_nTargetId = OBJECT_NONE;  // it never registered with the target
  // Converts back to dots per frame; the formation then fires with this intercept speed.
  sp.dSpeed = std::sqrt(vx * vx + vy * vy) * S;
  return ToIntChecked(std::atan2(vy, vx) * kAimDegrees + 180);
}

int SpawnOne(cList<cShot>* list, const SHOTSPAWN& sp, cCharaBase& owner, cCommandInstance& cmd, cEdShot& def) {
  cSceneStageData& stage = StageData();
  const bool reverse = def.m_bSummonReverse != 0;
  switch (CommandType(cmd)) {
    case ACTCMDTYPE_SHOT: {
      // A shot command without a list makes nothing but lets the formation go on.
      if (!list) return 1;
      // Checked before building, so a refused shot takes no serial.
      if (!ListTakesOne(STAGELIST_SHOTS, list->Size(), owner)) return 0;
      cShot built;
      built.Init(stage.m_nShotSerial, owner, SHOTMAKER_SHOT, def, sp);
      // AddShot stores and files its own copy. The returned reference is the live shot, so the
      // target is registered under that shot's id.
      cShot& added = stage.AddShot(built);
      // The serial wraps from INT_MAX to 0 instead of overflowing.
      stage.m_nShotSerial = stage.m_nShotSerial == INT_MAX ? 0 : stage.m_nShotSerial + 1;
      const int path = def.m_nPath;
      // Only the aim-target and home-target paths keep a target. An id that no longer finds a
      // character is cleared to OBJECT_NONE.
      cCharaBase* target = path == SHOTPATH_AIM_TARGET || path == SHOTPATH_HOME_TARGET
                               ? FindCharaById(added.m_nTargetId)
                               : nullptr;
      if (!target) {
        added.m_nTargetId = OBJECT_NONE;
      } else {
        bool listed = false;
        // The id is pushed only if it is not already in the list, so it appears there at most
        // once.
        for (int32_t id : target->m_vShots) listed = listed || id == added.m_nId;
        if (!listed) target->m_vShots.push_back(added.m_nId);
      }
      break;
    }
    case ACTCMDTYPE_SUMMON_BLOCK: {
      const cVector<cEdBlock>& palette =
          def.m_nSummonPalette ? Stage.m_vPaletteBlock : CommonPalette.m_vPaletteBlock;
      // Blocks go through no list bound; PutBlock takes the palette entry directly.
      stage.PutBlock(sp.nX, sp.nY, owner.m_nDirection, def, palette.At(def.m_nSummonIndex));
      break;
    }
    case ACTCMDTYPE_SUMMON_CHARA: {
      // Only characters beyond the placed ones count against the bound: CharaList's size minus
      // m_nPlacedCharas.
      if (!ListTakesOne(STAGELIST_CHARAS, int64_t{CharaList.Size()} - stage.m_nPlacedCharas, owner)) return 0;
      const cVector<cEdChara>& palette =
          def.m_nSummonPalette ? Stage.m_vPaletteChara : CommonPalette.m_vPaletteChara;
      const cEdChara& chara = palette.At(def.m_nSummonIndex);
      // The reverse flag flips the facing: 1 becomes 0, and any other value becomes 1.
      const int facing = reverse ? (owner.m_nDirection == 1 ? 0 : 1) : owner.m_nDirection;
      // Any other source than the three takes the definition's own group.
      int group = chara.m_nFaction;
      if (def.m_nSummonSide == 1)
        group = owner.m_Def.m_nFaction;
      else if (def.m_nSummonSide == 2)
        group = def.m_nSide;
      stage.SpawnChara(CharaList, sp.nX, sp.nY, group, facing, owner.m_nDirection, def, chara, stage.m_nCharaSerial);
      break;
    }
    case ACTCMDTYPE_SUMMON_ITEM: {
      // As for characters, only items beyond the placed ones count against the bound.
      if (!ListTakesOne(STAGELIST_ITEMS, int64_t{ItemList.Size()} - stage.m_nPlacedItems, owner)) return 0;
      const cVector<cEdItem>& palette = def.m_nSummonPalette ? Stage.m_vPaletteItem : CommonPalette.m_vPaletteItem;
      stage.SpawnItem(ItemList, sp.nX, sp.nY, owner.m_nDirection, def, palette.At(def.m_nSummonIndex),
                      stage.m_nItemSerial);
      break;
    }
    default:
      break;
  }
  return 1;
}
