/*
 * Looks up a character by id, heroes before stage characters, skipping gone characters. The
 * get-item work counter is charged for the characters walked past.
 */
#include "game/characters.h"

#include <cstdint>

#include "game/get_item_work.h"

cCharaBase* FindCharaById(int id) {
  if (id == OBJECT_NONE) return nullptr;
  // A frame's get-items weigh the characters their look-ups walk past.
  int64_t walked = 0;
  for (cHero& hero : Player) {
    ++walked;
    if (hero.m_nId != id) continue;
    CountGetItemWork(kLookedUpCharaNs * walked);
    return &hero;
  }
  for (cChara& chara : CharaList) {
    ++walked;
    if (chara.m_nId != id || chara.m_bGone) continue;
    CountGetItemWork(kLookedUpCharaNs * walked);
    return &chara;
  }
  // A miss charges for every hero and character walked.
  CountGetItemWork(kLookedUpCharaNs * walked);
  return nullptr;
}
