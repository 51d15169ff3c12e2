// A new attached animation at the front of a character's list.
#include "game/attached_anime.h"

#include <iterator>

#include "game/get_item_work.h"

ATTACHEDANIME& AttachAnime(cList<ATTACHEDANIME>& list, const ANIMEPATTERN& pattern, int bTakeOldest) {
  if (bTakeOldest && !list.empty())
    list.splice(list.begin(), list, std::prev(list.end()));
  else
    list.emplace_front();
  ATTACHEDANIME& anime = list.front();
  anime.m_Anime.m_vPatterns.resize(1);
  // Copied whole at once (the container's assignment would grow the copy a
  // step at a time), and weighed by its steps: a record may hold any number.
  anime.m_Anime.m_vPatterns[0].assign(pattern.begin(), pattern.end());
  CountGetItemWork(kAnimeStepNs * static_cast<int64_t>(pattern.size()));
  anime.m_Anime.m_nPattern = 0;
  anime.m_Anime.m_nStep = 0;
  anime.m_Anime.m_nTick = 0;
  return anime;
}
