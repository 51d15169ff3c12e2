// A new attached animation at the front of a character's list, and the pass
// that ends those that can never again decide the frame shown.
//
// Why an entry can give way (cCharaBase::UpdateAttachedAnimes has the
// choice). Entries of one key (a flow's serial, -1 for item lists) are
// paused, resumed and removed together, and every entry that is not paused
// advances once each time the list does; so two entries of the same key and
// pause state stay in step for as long as both live.
// - Play-anime entries start alike (the pattern's first step, length left
//   2^31 - 1) and each advance takes one from the length left, so of two
//   with the same key, pause state and pattern the one with more length
//   left is the other some advances behind: it ends no earlier, meets every
//   pause test no worse and is met first in the newest-first walk. An older
//   one with no more length left than a newer one therefore never finds the
//   choice empty, and it could be picked only after its length has run out,
//   by the rule for lengths of 0 or less: 2^31 - 1 frames of play (over a
//   year at 60 frames a second), which the pass takes as never.
// - Command animations that agree in everything (key, pattern and its
//   place, length left, hold, pause state) stay so. Of such copies the
//   newest is picked while lengths are positive and the second may be
//   picked once they have run out; after those two the walk is left as if
//   no third had been there, so the third and older never decide.
// An entry that gave way thus changes neither the frame shown nor the walk.
#include "game/attached_anime.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>
#include <vector>

#include "game/chara_base.h"
#include "game/get_item_work.h"
#include "game/stage_list_bounds.h"
#include "records/database.h"

namespace {

// Entries that gave way keep their memory here for the next new ones: a
// runaway's millions then cost no allocation each.
constexpr size_t kSpareAnimes = 256;
thread_local cList<ATTACHEDANIME> spareAnimes;

// What the walk met of one kind of entry, held by the newest of them, which
// never gives way.
struct ANIMEKIND {
  const ATTACHEDANIME* pNewest = nullptr;
  int32_t nMet = 0;       // command animations: the copies met
  int32_t nMostLeft = 0;  // play-anime ones: the most length left met
};

// The walk's table, kept from one pass to the next unless a large one grew it.
struct SILENTWALK {
  std::vector<ANIMEKIND> vKinds;
  std::vector<uint32_t> vSlots;  // open addressing: index into vKinds + 1, 0 empty
};
thread_local SILENTWALK silentWalk;
constexpr size_t kKeptSlots = size_t{1} << 16;

uint64_t AnimeKindMix(uint64_t h, int64_t v) {
  h ^= static_cast<uint64_t>(v);
  h *= 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

// Play-anime entries of one kind differ only by how far they are behind;
// command animations are of one kind only as exact copies.
uint64_t AnimeKindHash(const ATTACHEDANIME& a) {
  uint64_t h = AnimeKindMix(a.bScheduled ? 1 : 2, a.nKey);
  h = AnimeKindMix(h, a.nAnime);
  h = AnimeKindMix(h, a.nStretch);
  h = AnimeKindMix(h, a.bPaused);
  if (a.bScheduled) {
    h = AnimeKindMix(h, a.nLength);
    h = AnimeKindMix(h, a.nHold);
    h = AnimeKindMix(h, a.m_Anime.m_nPattern);
    h = AnimeKindMix(h, a.m_Anime.m_nStep);
    h = AnimeKindMix(h, a.m_Anime.m_nTick);
  }
  return h;
}

bool SameAnimeKind(const ATTACHEDANIME& a, const ATTACHEDANIME& b) {
  if ((a.bScheduled != 0) != (b.bScheduled != 0) || a.nKey != b.nKey || a.nAnime != b.nAnime ||
      a.nStretch != b.nStretch || a.bPaused != b.bPaused)
    return false;
  if (!a.bScheduled) return true;
  return a.nLength == b.nLength && a.nHold == b.nHold && a.m_Anime.m_nPattern == b.m_Anime.m_nPattern &&
         a.m_Anime.m_nStep == b.m_Anime.m_nStep && a.m_Anime.m_nTick == b.m_Anime.m_nTick;
}

// 1 when `a`, met after the others of its kind, gives way; notes it otherwise.
bool GivesWay(ANIMEKIND& kind, const ATTACHEDANIME& a) {
  if (a.bScheduled) {
    if (kind.nMet >= 2) return true;
    ++kind.nMet;
    return false;
  }
  if (a.nLength <= kind.nMostLeft) return true;
  kind.nMostLeft = a.nLength;
  return false;
}

}  // namespace

ATTACHEDANIME& AttachAnime(cList<ATTACHEDANIME>& list, int anime) {
  if (!spareAnimes.empty())
    list.splice(list.begin(), spareAnimes, spareAnimes.begin());
  else
    list.emplace_front();
  ATTACHEDANIME& entry = list.front();
  entry.m_Anime.m_vPatterns.resize(1);
  // Copied whole at once (the container's assignment would grow the copy a
  // step at a time), and weighed by its steps: a record may hold any number.
  const ANIMEPATTERN& pattern = AnimeStepTable.At(anime);
  entry.m_Anime.m_vPatterns[0].assign(pattern.begin(), pattern.end());
  CountGetItemWork(kAnimeStepNs * static_cast<int64_t>(pattern.size()));
  entry.m_Anime.m_nPattern = 0;
  entry.m_Anime.m_nStep = 0;
  entry.m_Anime.m_nTick = 0;
  // A number outside the table plays its first entry (At), and is known as that.
  const bool inTable = anime >= 0 && anime < AnimeStepTable.Size();
  entry.nAnime = inTable ? anime : (AnimeStepTable.empty() ? -1 : 0);
  entry.nStretch = 0;
  return entry;
}

int64_t EndSilentAnimes(cList<ATTACHEDANIME>& list) {
  SILENTWALK& walk = silentWalk;
  const size_t slots = std::bit_ceil(std::max<size_t>(16, list.size() * 2));
  walk.vKinds.clear();
  walk.vSlots.assign(slots, 0);
  const size_t mask = slots - 1;
  int64_t ended = 0;
  for (auto it = list.begin(); it != list.end();) {
    const ATTACHEDANIME& a = *it;
    if (a.nAnime < 0) {
      ++it;
      continue;
    }
    size_t i = static_cast<size_t>(AnimeKindHash(a)) & mask;
    while (walk.vSlots[i] && !SameAnimeKind(*walk.vKinds[walk.vSlots[i] - 1].pNewest, a)) i = (i + 1) & mask;
    if (!walk.vSlots[i]) {
      walk.vKinds.push_back(ANIMEKIND{&a, 1, a.nLength});
      walk.vSlots[i] = static_cast<uint32_t>(walk.vKinds.size());
      ++it;
      continue;
    }
    if (!GivesWay(walk.vKinds[walk.vSlots[i] - 1], a)) {
      ++it;
      continue;
    }
    const auto next = std::next(it);
    if (spareAnimes.size() < kSpareAnimes)
      spareAnimes.splice(spareAnimes.end(), list, it);
    else
      list.erase(it);
    it = next;
    ++ended;
  }
  if (slots > kKeptSlots) walk = SILENTWALK();
  return ended;
}

ATTACHEDANIME& cCharaBase::StartAttachedAnime(int anime, const cFlowInstance* flow, const char* how) {
  const int64_t held = m_lAnimes.Size();
  const int64_t bound = ListLimits.nMax[STAGELIST_ANIMES];
  // What has ended since the last pass is no longer kept.
  m_nAnimesKept = std::min(m_nAnimesKept, held);
  // A pass costs the entries it looks at: it runs at the bound, or once the
  // list has doubled what the last one kept, so that each costs the entries
  // added since.
  int64_t ended = 0;
  if (held >= bound && held >= 2 * m_nAnimesKept) {
    ended = EndSilentAnimes(m_lAnimes);
    m_nAnimesKept = held - ended;
  }
  TellAttachedAnimes(held - ended, ended, m_nAnimesKept, *this, flow, how);
  return AttachAnime(m_lAnimes, anime);
}
