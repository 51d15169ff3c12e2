/*
 * Carries out the deferred erasure that the header describes. The Mark functions unlink an object
 * at once and set m_bGone, and SweepGoneObjects, at the end of a pass, erases every marked
 * character, item and shot from its list. A character leaves every group list of the running stage
 * as it is marked. A shot leaves the stage's filing as it is marked, but it leaves the aimed lists
 * of its target only at the sweep, in one batch with the other shots. Marking a character or a
 * shot a second time does nothing.
 */
#include "game/gone_objects.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/aimed_shots.h"
#include "game/block_charas.h"
#include "game/characters.h"
#include "game/get_item_work.h"
#include "game/shot.h"
#include "game/stage_data.h"

void MarkCharaGone(cChara& chara) {
  // A second mark returns here, so references are forgotten and the group lists are walked only
  // once for each character.
  if (chara.m_bGone) return;
  chara.ForgetReferences();
  cCharaBase* const entry = &chara;
  for (cList<cCharaBase*>& list : StageData().m_CharaGroups) list.remove(entry);
  chara.m_bGone = 1;
}

void MarkCharasGone(const std::vector<cChara*>& charas) {
  // One character takes the single path, which needs no sort and no search.
  if (charas.size() == 1) {
    MarkCharaGone(*charas[0]);
    return;
  }
  std::vector<cCharaBase*> going;
  for (cChara* chara : charas)
    if (!chara->m_bGone) going.push_back(chara);
  const std::less<cCharaBase*> before;
  // Sorting and deduplicating by pointer order means a character listed twice is handled once. It
  // also lets each group entry be tested by binary search, so every list is walked once for all
  // goers.
  std::sort(going.begin(), going.end(), before);
  going.erase(std::unique(going.begin(), going.end()), going.end());
  // Every listed character was gone already, so there is nothing to walk.
  if (going.empty()) return;
  cCharaBase::ForgetReferencesOf(going);
  // By address alone, as one goer's unlinking compares its entries.
  const auto goes = [&going, before](cCharaBase* entry) {
    return std::binary_search(going.begin(), going.end(), entry, before);
  };
  for (cList<cCharaBase*>& list : StageData().m_CharaGroups) list.remove_if(goes);
  for (cCharaBase* chara : going) chara->m_bGone = 1;
}

void MarkItemGone(cItem& item) { item.m_bGone = 1; }

void MarkShotGone(cShot& shot) {
  if (shot.m_bGone) return;
  StageData().UnfileShot(shot);
  shot.m_bGone = 1;
}

void SweepGoneObjects() {
  const size_t charas = CharaList.size();
  CharaList.remove_if([](const cChara& c) { return c.m_bGone != 0; });
  // The block-character set hears of a change only when a character was actually erased.
  if (CharaList.size() != charas) cBlockCharas::Changed();
  ItemList.remove_if([](const cItem& i) { return i.m_bGone != 0; });
  // The shots aimed at a character leave its m_vShots together, rather than
  // each looking it up and walking its list as it is destroyed.
  std::vector<AIMEDSHOT> leaving;
  StageData().m_Shots.remove_if([&leaving](cShot& s) {
    if (!s.m_bGone) return false;
    if (s.m_nTargetId != OBJECT_NONE) leaving.push_back({s.m_nId, s.m_nTargetId});
    // The target link is cleared on the shot, and the id pair in `leaving` carries it to
    // LeaveAimedLists.
    s.m_nTargetId = OBJECT_NONE;
    return true;
  });
  if (!leaving.empty()) LeaveAimedLists(leaving);
}

int OverlapsBlockChara(const cGameObject& object) {
  int64_t looked = 0;
  int over = 0;
  for (const cChara* block : cBlockCharas::Get()) {
    ++looked;
    const cChara& c = *block;
    if (c.m_bGone || !c.m_Def.m_bBlockChara || c.m_bDefeated || !c.m_bPresent || c.m_nId == object.m_nId) continue;
    if (!c.m_rcHit.Overlaps(object.m_rcHit)) continue;
    over = 1;
    break;
  }
  // The cost is one kTestedBlockNs for each character looked at, counting the one that ended the
  // search. Nothing is counted when the set was empty.
  if (looked) CountGetItemWork(kTestedBlockNs * looked);
  return over;
}
