// Leaving the stage: what it built goes, and so does the memory it took.
#include "game/block_charas.h"
#include "game/characters.h"
#include "platform/heap_reuse.h"
#include "records/map_cell.h"
#include "stage/scene_stage.h"

void cSceneStage::LeaveStage() {
  for (cList<cCharaBase*>& group : m_CharaGroups) group.clear();
  for (cList<cShot*>& group : m_ShotGroups) group.clear();
  m_Shots.clear();
  m_GetItemWaits.Clear();
  Player.clear();
  CharaList.clear();
  cBlockCharas::Changed();
  ItemList.clear();
  cVector<MAPCELL>().swap(MapCell);
  // The heap would keep all of it for this thread's next blocks; the next
  // stage builds its flows in blocks of other sizes (a LOOP's expansion in
  // one of hundreds of megabytes), so it would grow beside it instead.
  plat::GiveBackFreedMemory();
}
