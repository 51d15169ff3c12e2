// The shot, sword and summon commands (types 11 to 15). A volley or summon
// goes out on the command's first step and then every tenth of a second
// while the command runs; a sword is swung once per run of the command.
#include <climits>

#include "game/action_commands.h"
#include "game/chara_base.h"
#include "game/flow_instance.h"
#include "game/other_commands.h"
#include "game/shot.h"
#include "game/shot_emitter.h"
#include "game/stage_data.h"
#include "game/stage_list_bounds.h"
#include "records/database.h"
#include "records/stage.h"
#include "records/sword_type.h"

namespace {

using EMITTER = void (*)(cCharaBase& owner, cCommandInstance& cmd, cEdShot& def);

void Shoot(cCharaBase& owner, cCommandInstance& cmd, cEdShot& def) {
  ShootShots(StageData().m_Shots, owner, cmd, def);
}

// The command's shot record as the emitters take it. The one write they
// make to it is a scale of 0 raised to 1 (cShot::Init): such a record is
// made this copy's own first; any other they only read, so it stays shared.
cEdShot* ShotRecordOf(cCommandInstance& instance) {
  const cEdShot* shot = instance.Command()->m_spShot.get();
  if (shot && shot->m_nScale == 0) return instance.EditCommand().m_spShot.get();
  return const_cast<cEdShot*>(shot);
}

// m_nCount counts the steps of the current tenth of a second.
int EveryTenth(cCharaBase& chara, cCommandInstance& instance, EMITTER emit) {
  if (!instance.Command()) return 0;
  if (instance.m_nCount == 0) {
    PlayCommandSe(chara, *instance.Command());
    if (cEdShot* def = ShotRecordOf(instance)) emit(chara, instance, *def);
  }
  const int steps = Stage.StepsPerFrame();
  if (++instance.m_nCount >= 6 * steps) instance.m_nCount = 0;
  return 0;
}

}  // namespace

int ActShot(cCharaBase& chara, cCommandInstance& instance) { return EveryTenth(chara, instance, Shoot); }
int ActSummonBlock(cCharaBase& chara, cCommandInstance& instance) { return EveryTenth(chara, instance, SummonBlocks); }
int ActSummonChara(cCharaBase& chara, cCommandInstance& instance) { return EveryTenth(chara, instance, SummonCharas); }
int ActSummonItem(cCharaBase& chara, cCommandInstance& instance) { return EveryTenth(chara, instance, SummonItems); }

int ActSword(cCharaBase& chara, cCommandInstance& instance) {
  if (!instance.Command()) return 0;
  cEdShot* def = ShotRecordOf(instance);
  if (instance.m_nCount == 0) PlayCommandSe(chara, *instance.Command());
  cSceneStageData& stage = StageData();
  // Past the stage's bound of shots and swords the swing is refused.
  if (instance.m_nCount == 0 && def && ListTakesOne(STAGELIST_SHOTS, stage.m_Shots.Size(), chara)) {
    // A bad sword type or one without frames is reported here, at the swing.
    const cEdSwordType& type = Database.m_vSwordType.At(def->m_nPath);
    (void)type.FrameAt(0);
    const SHOTSPAWN spawn{};
    cShot built;
    built.Init(stage.m_nShotSerial, chara, SHOTMAKER_SWORD, *def, spawn);
    cShot& added = stage.AddShot(built);
    stage.m_nShotSerial = stage.m_nShotSerial == INT_MAX ? 0 : stage.m_nShotSerial + 1;
    added.m_nTargetId = OBJECT_NONE;
  }
  if (instance.m_nCount < INT_MAX) ++instance.m_nCount;
  return 0;
}
