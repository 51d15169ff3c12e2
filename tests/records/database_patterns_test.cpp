// The step patterns that start-up derives from the animation and effect tables.
#include <gtest/gtest.h>

#include "records/database.h"

namespace {

// One frame put into both tables: cell, time and lock, the lock reaching only the animation frame.
struct F {
  int32_t cell, time, lock;
};
// One step of a built pattern, compared whole by the defaulted ==.
struct S {
  int32_t frame, time, lock;
  bool operator==(const S&) const = default;
};

std::vector<S> Steps(const ANIMEPATTERN& p) {
  std::vector<S> out;
  for (const ANIMESTEP& s : p) out.push_back({s.nFrame, s.nTime, s.bLock});
  return out;
}

class Patterns : public ::testing::Test {
 protected:
  // Database is global; resetting it keeps one test's tables out of the next.
  void TearDown() override { Database.Reset(); }
};

struct PatternCase {
  const char* what;
  std::vector<F> frames;     // of the entry at `index`
  int index;
  std::vector<S> anime;      // the pattern of an animation with these frames
  std::vector<S> effect;     // the pattern of an effect with these frames
};

// Worked case at entry 1: times 1, 2, 3 become 6, 12, 18, and the animation's lock on the second
// frame stays on the third, while effects carry no lock; entry 0 instead zeroes every time, locks
// every step and ends with -2 in place of -4. INT32_MAX times 6 stays INT32_MAX, and INT32_MIN / 2
// times 6 is held at INT32_MIN.
const PatternCase kPatternCases[] = {
    {"entry 0 loops locked zero-time steps", {{3, 5, 0}, {4, 9, 1}}, 0,
     {{3, 0, 1}, {4, 0, 1}, {-2, 0, 1}},
     {{3, 0, 1}, {4, 0, 1}, {-2, 0, 1}}},
    {"a locked frame locks the rest", {{10, 1, 0}, {11, 2, 1}, {12, 3, 0}}, 1,
     {{10, 6, 0}, {11, 12, 1}, {12, 18, 1}, {-4, 0, 0}},
     {{10, 6, 0}, {11, 12, 0}, {12, 18, 0}, {-4, 0, 0}}},
    {"no frames: the end step alone", {}, 1, {{-4, 0, 0}}, {{-4, 0, 0}}},
    {"entry 0 without frames still loops", {}, 0, {{-2, 0, 1}}, {{-2, 0, 1}}},
    {"negative cells pass as codes", {{-1, 2, 0}}, 1, {{-1, 12, 0}, {-4, 0, 0}},
     {{-1, 12, 0}, {-4, 0, 0}}},
    {"times saturate instead of wrapping", {{0, INT32_MAX, 0}, {1, INT32_MIN / 2, 0}}, 1,
     {{0, INT32_MAX, 0}, {1, INT32_MIN, 0}, {-4, 0, 0}},
     {{0, INT32_MAX, 0}, {1, INT32_MIN, 0}, {-4, 0, 0}}},
};

}  // namespace

TEST_F(Patterns, AnimationsAndEffects) {
  for (const PatternCase& c : kPatternCases) {
    SCOPED_TRACE(c.what);
    // Three entries each time; clearing the frames at the index drops what an earlier case left
    // there.
    Database.m_vAnime.resize(3);
    Database.m_vEffect.resize(3);
    Database.m_vAnime[c.index].m_vFrame.clear();
    Database.m_vEffect[c.index].m_vFrame.clear();
    for (F f : c.frames) {
      cEdAnimeFrame a;
      a.m_nCell = f.cell;
      a.m_nTime = f.time;
      a.m_bLock = f.lock;
      Database.m_vAnime[c.index].m_vFrame.push_back(a);
      cEdEffectFrame e;
      e.m_nCell = f.cell;
      e.m_nTime = f.time;
      Database.m_vEffect[c.index].m_vFrame.push_back(e);
    }
    // anime starts with seven entries and effect with none, so the size checks show each build
    // sets its output to the table's size.
    cVector<ANIMEPATTERN> anime(7), effect;
    BuildAnimePatterns(anime);
    BuildEffectPatterns(effect);
    ASSERT_EQ(anime.size(), 3u);
    ASSERT_EQ(effect.size(), 3u);
    EXPECT_EQ(Steps(anime[c.index]), c.anime);
    EXPECT_EQ(Steps(effect[c.index]), c.effect);
  }
}

TEST_F(Patterns, EmptyTablesGiveEmptyRunTables) {
  Database.m_vAnime.clear();
  Database.m_vEffect.clear();
  // Both outputs start non-empty, so empty results show the builds clear them.
  cVector<ANIMEPATTERN> anime(2), effect(2);
  BuildAnimePatterns(anime);
  BuildEffectPatterns(effect);
  EXPECT_TRUE(anime.empty());
  EXPECT_TRUE(effect.empty());
}
