// A new attached animation at the front of a character's list.
#include "game/attached_anime.h"

#include <iterator>

ATTACHEDANIME& AttachAnime(cList<ATTACHEDANIME>& list, const ANIMEPATTERN& pattern, int bTakeOldest) {
  if (bTakeOldest && !list.empty())
    list.splice(list.begin(), list, std::prev(list.end()));
  else
    list.emplace_front();
  ATTACHEDANIME& anime = list.front();
  anime.m_Anime.m_vPatterns.resize(1);
  anime.m_Anime.m_vPatterns[0] = pattern;
  anime.m_Anime.m_nPattern = 0;
  anime.m_Anime.m_nStep = 0;
  anime.m_Anime.m_nTick = 0;
  return anime;
}
