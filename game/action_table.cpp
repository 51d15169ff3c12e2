// The dispatch table of the action commands, and the three executors that
// do nothing: NONE, WAIT (the flow waits for the command's duration) and
// LOOP (expanded when the flows are built).
#include "game/action_commands.h"
#include "game/flow_instance.h"

// Indexed by type, so each entry's position is its type number: inserting or reordering entries
// hands commands to other executors. The four moves timed by distance share SetupMoveTiming, the
// circle, homing and jump have their own set-ups, and every other type has none.
ACTIONENTRY ActionTable[ACTCMDTYPE_COUNT] = {
    {ActNone, nullptr},                 // NONE
    {ActWait, nullptr},                 // WAIT
    {ActMoveStraight, SetupMoveTiming}, // MOVE_STRAIGHT
    {ActMoveGroundTurn, SetupMoveTiming},
    {ActMoveCircle, SetupCircleMove},
    {ActMoveCharge, SetupMoveTiming},
    {ActMoveHoming, SetupHomingMove},
    {ActMoveAvoidOffscreen, SetupMoveTiming},
    {ActDisableMove, nullptr},
    {ActTurn, nullptr},
    {ActJump, SetupJump},
    {ActShot, nullptr},
    {ActSword, nullptr},
    {ActSummonBlock, nullptr},
    {ActSummonChara, nullptr},
    {ActSummonItem, nullptr},
    {ActFlowOperation, nullptr},
    {ActStageClear, nullptr},
    {ActGameWait, nullptr},
    {ActMessage, nullptr},
    {ActWarp, nullptr},
    {ActSetTarget, nullptr},
    {ActStatusOp, nullptr},
    {ActStatusOp2, nullptr},
    {ActVanish, nullptr},
    {ActGetItem, nullptr},
    {ActChangeGraphic, nullptr},
    {ActChangeBasicAnimeSet, nullptr},
    {ActPlayAnime, nullptr},
    {ActPlayEffect, nullptr},
    {ActCharaEffect, nullptr},
    {ActScreenEffect, nullptr},
    {ActShowPicture, nullptr},
    {ActScreenColor, nullptr},
    {ActChangeBackground, nullptr},
    {ActPlaySe, nullptr},
    {ActPlayBgm, nullptr},
    {ActRunCode, nullptr},
    {ActArrange, nullptr},
    {ActLoop, nullptr},                 // LOOP
};

namespace {

// Null for a missing command or a type below 0 or at or past ACTCMDTYPE_COUNT, so a bad type in
// the data never indexes outside the table.
const ACTIONENTRY* EntryOf(const cCommandInstance& instance) {
  if (!instance.Command()) return nullptr;
  const int type = instance.Command()->m_nType;
  if (type < 0 || type >= ACTCMDTYPE_COUNT) return nullptr;
  return &ActionTable[type];
}

}  // namespace

int RunActionCommand(cCharaBase& chara, cCommandInstance& instance) {
  const ACTIONENTRY* entry = EntryOf(instance);
  // An entry whose executor is null gives 0, as an unknown type does.
  return entry && entry->pRun ? entry->pRun(chara, instance) : 0;
}

void SetupActionCommand(cCharaBase& chara, cCommandInstance& instance) {
  const ACTIONENTRY* entry = EntryOf(instance);
  // Types without a set-up are skipped and the instance is left as it is.
  if (entry && entry->pSetup) entry->pSetup(chara, instance);
}

int ActNone(cCharaBase&, cCommandInstance&) { return 0; }
// The flow itself holds for WAIT's duration and LOOP is expanded when the flows are built, so both
// return 0 as NONE does.
int ActWait(cCharaBase&, cCommandInstance&) { return 0; }
int ActLoop(cCharaBase&, cCommandInstance&) { return 0; }
