// A character's attached animations past their bound: the ones that give
// way are ones that could never again decide the frame shown. Twin
// characters play the same thing side by side, one under the bound and one
// with it lifted, and must show the same frame every frame: random long runs
// of the list's own operations under a bound of 4, a command animation held
// 10 s beside a play-animation started every frame, and the runaways of a
// LOOP over either kind, which collapse.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/characters.h"
#include "game/other_commands.h"
#include "game/stage_data.h"
#include "game/stage_list_bounds.h"
#include "records/database.h"
#include "support/builders.h"
#include "support/flow_builders.h"
#include "support/flow_recorder.h"
#include "support/game_world.h"
#include "support/list_limits.h"

using testsupport::CharaDef;
using testsupport::CommandDef;
using testsupport::FlowDef;
using testsupport::GameWorld;
using testsupport::ListBoundFor;
using testsupport::LoopDef;
using testsupport::MapBuilder;

namespace {

constexpr int kTwinBound = 4;

bool SameSteps(const ANIMEPATTERN& a, const ANIMEPATTERN& b) {
  if (a.Size() != b.Size()) return false;
  for (int i = 0; i < a.Size(); ++i)
    if (a[i].nFrame != b[i].nFrame || a[i].nTime != b[i].nTime || a[i].bLock != b[i].bLock) return false;
  return true;
}

bool SameAttachedEntry(const ATTACHEDANIME& a, const ATTACHEDANIME& b) {
  if (a.bScheduled != b.bScheduled || a.nLength != b.nLength || a.nHold != b.nHold || a.nKey != b.nKey ||
      a.bPaused != b.bPaused || a.m_Anime.m_nPattern != b.m_Anime.m_nPattern ||
      a.m_Anime.m_nStep != b.m_Anime.m_nStep || a.m_Anime.m_nTick != b.m_Anime.m_nTick ||
      a.m_Anime.m_vPatterns.Size() != b.m_Anime.m_vPatterns.Size())
    return false;
  for (int i = 0; i < a.m_Anime.m_vPatterns.Size(); ++i)
    if (!SameSteps(a.m_Anime.m_vPatterns[i], b.m_Anime.m_vPatterns[i])) return false;
  return true;
}

// Whether `part` is `whole` with entries taken out, the rest in order.
bool AttachedSubsequence(const cList<ATTACHEDANIME>& part, const cList<ATTACHEDANIME>& whole) {
  auto w = whole.begin();
  for (const ATTACHEDANIME& a : part) {
    while (w != whole.end() && !SameAttachedEntry(a, *w)) ++w;
    if (w == whole.end()) return false;
    ++w;
  }
  return true;
}

std::string BoundReportText() {
  std::ifstream in("Report_Game.txt");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The pattern table the random runs draw from: patterns that end, loop,
// hold, jump, and carry an action step that a hold lengthens.
cVector<ANIMEPATTERN> TwinPatterns() {
  const ANIMESTEP loop{ANIMECODE_LOOP, 0, 0}, end{ANIMECODE_END, 0, 0}, hold{ANIMECODE_HOLD, 0, 0};
  cVector<ANIMEPATTERN> table;
  table.push_back({{30, 0, 1}, {31, 0, 1}, loop});              // locked zero-time steps that loop
  table.push_back({{40, 1, 0}, {41, 2, 0}, end});               // short
  table.push_back({{50, 2, 0}, {51, 3, 1}, {52, 2, 1}, end});   // an action step
  table.push_back({{60, 2, 0}, {61, 1, 0}, hold});              // holds its last step
  table.push_back({{70, 1, 0}, {71, 3, 1}});                    // no closing code: holds
  table.push_back({{80, 2, 0}, {81, 1, 0}, {ANIMECODE_JUMP, 0, 0}});  // jumps to itself
  table.push_back({{90, 1, 0}, {ANIMECODE_JUMP, 7, 0}});        // to a pattern it lacks: holds
  table.push_back({{100, 40, 1}, {101, 40, 0}, end});           // long
  return table;
}

class AttachedAnimesBound : public ::testing::Test {
 protected:
  void SetUp() override { MapBuilder({"........", "........"}).Build(); }

  // Twin characters of `def`: the first plays under a bound, the other
  // with the bound lifted.
  void MakeTwins(const cEdChara& def) {
    mostHeld = mostLifted = 0;
    bounded = &world.AddChara(def, {1, 0});
    lifted = &world.AddChara(def, {5, 0});
    for (int k = 0; k < bounded->m_vFlows.Size(); ++k)
      ASSERT_EQ(bounded->m_vFlows[k].m_nSerial, lifted->m_vFlows[k].m_nSerial);
  }

  // `what` on each twin under its own bound.
  void OnTwins(int32_t bound, const std::function<void(cCharaBase&)>& what) {
    {
      const ListBoundFor limit(STAGELIST_ANIMES, bound);
      what(*bounded);
    }
    const ListBoundFor none(STAGELIST_ANIMES, INT32_MAX);
    what(*lifted);
  }

  // A frame of play of the twins' flows, then the frame each shows; the
  // first differing frame fails the test.
  void PlayTwinFrames(int frames, int32_t bound, std::vector<int>* shown = nullptr) {
    for (int f = 0; f < frames; ++f) {
      bounded->ResetStepTriggers();
      lifted->ResetStepTriggers();
      world.RunFrame([&](int) { OnTwins(bound, [](cCharaBase& c) { testsupport::StepFlows(c); }); });
      const int a = bounded->UpdateAttachedAnimes(0);
      const int b = lifted->UpdateAttachedAnimes(0);
      ASSERT_EQ(a, b) << "frame " << f << ", " << bounded->m_lAnimes.Size() << " entries under the bound, "
                      << lifted->m_lAnimes.Size() << " without";
      if (shown) shown->push_back(a);
      mostHeld = std::max(mostHeld, bounded->m_lAnimes.Size());
      mostLifted = std::max(mostLifted, lifted->m_lAnimes.Size());
    }
  }

  GameWorld world;
  cCharaBase* bounded = nullptr;
  cCharaBase* lifted = nullptr;
  int mostHeld = 0;
  int mostLifted = 0;
};

}  // namespace

// The list's own operations at random, the same on both twins: the
// play-anime command and a flow's command animations (alone and by the
// dozen, by flow and outside flows), pause, resume and removal by key, and
// frames, a few of them frozen. Every frame both show the same, the
// bounded list is the other with entries taken out, and it holds more than
// the bound only while more than half of it could not give way.
TEST_F(AttachedAnimesBound, RandomRunsShowTheSameFrameAsWithoutTheBound) {
  MakeTwins(CharaDef().Flow(FlowDef()).Flow(FlowDef()).Flow(FlowDef()));
  AnimeStepTable = TwinPatterns();
  const int kinds = AnimeStepTable.Size();
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // 1, or a burst as a LOOP makes.
    auto copies = [&] { return pick(0, 3) == 0 ? pick(2, 40) : 1; };
    mostHeld = mostLifted = 0;
    for (int op = 0; op < 4000; ++op) {
      const int flow = pick(-1, 2);  // -1: an item list's, outside flows
      const int key = flow < 0 ? -1 : bounded->m_vFlows[flow].m_nSerial;
      const int roll = pick(0, 99);
      if (roll < 30) {
        const int frozen = pick(0, 9) == 0;
        const int a = bounded->UpdateAttachedAnimes(frozen);
        const int b = lifted->UpdateAttachedAnimes(frozen);
        ASSERT_EQ(a, b) << "op " << op << ", " << bounded->m_lAnimes.Size() << " entries under the bound, "
                        << lifted->m_lAnimes.Size() << " without";
      } else if (roll < 55) {
        const CommandDef play = CommandDef(ACTCMDTYPE_PLAY_ANIME).Param(0, pick(0, kinds - 1));
        const int n = copies();
        OnTwins(kTwinBound, [&](cCharaBase& c) {
          world.Scene().m_lpCurChara = &c;
          world.Scene().m_lpCurFlow = flow < 0 ? nullptr : &c.m_vFlows[flow];
          for (int i = 0; i < n; ++i) CmdPlayAnime(c, play);
          world.Scene().ClearCurrent();
        });
      } else if (roll < 75) {
        cVector<FLOWANIMEENTRY> schedule;
        for (int e = pick(1, 3); e > 0; --e) {
          FLOWANIMEENTRY entry;
          entry.nAnime = pick(1, kinds - 1);
          entry.nLength = pick(-3, 12);
          const int holds[] = {0, 1, 6, 13};
          entry.nHold = holds[pick(0, 3)];
          entry.bHold = pick(0, 1);
          entry.nSkip = pick(0, 1) * pick(0, 4);
          for (int n = copies(); n > 0; --n) schedule.push_back(entry);
        }
        OnTwins(kTwinBound, [&](cCharaBase& c) {
          cFlowInstance& instance = c.m_vFlows[std::max(flow, 0)];
          instance.m_bRunning = 1;
          instance.m_vAnimeSchedule = schedule;
          c.StartScheduledAnimes();
          instance.m_vAnimeSchedule.clear();
          instance.m_bRunning = 0;
        });
      } else if (roll < 85) {
        OnTwins(kTwinBound, [key](cCharaBase& c) { c.PauseFlowAnimes(key); });
      } else if (roll < 95) {
        OnTwins(kTwinBound, [key](cCharaBase& c) { c.ResumeFlowAnimes(key); });
      } else {
        OnTwins(kTwinBound, [key](cCharaBase& c) { c.RemoveFlowAnimes(key); });
      }
      ASSERT_TRUE(AttachedSubsequence(bounded->m_lAnimes, lifted->m_lAnimes)) << "op " << op;
      ASSERT_LE(bounded->m_lAnimes.Size(), std::max<int64_t>(kTwinBound, 2 * bounded->m_nAnimesKept)) << "op " << op;
      mostHeld = std::max(mostHeld, bounded->m_lAnimes.Size());
      mostLifted = std::max(mostLifted, lifted->m_lAnimes.Size());
    }
    EXPECT_LT(mostHeld * 2, mostLifted) << "the bound took nothing away";
    OnTwins(kTwinBound, [](cCharaBase& c) { c.m_lAnimes.clear(); });
  }
}

// A play-animation attached while its flow's older one is paused can end
// before it: it runs ahead once both run, or runs on while the older stays
// paused. The older one then shows after it, so that it must not give way
// to it at the bound, whichever the pass sees.
TEST_F(AttachedAnimesBound, APlayAnimationThatMayEndFirstLeavesAnOlderOneOfItsFlowInPlace) {
  AnimeStepTable = TwinPatterns();
  auto play = [this](int flow, int anime) {
    OnTwins(kTwinBound, [&](cCharaBase& c) {
      world.Scene().m_lpCurChara = &c;
      world.Scene().m_lpCurFlow = &c.m_vFlows[flow];
      CmdPlayAnime(c, CommandDef(ACTCMDTYPE_PLAY_ANIME).Param(0, anime));
      world.Scene().ClearCurrent();
    });
  };
  auto pause = [this](int flow, bool paused) {
    OnTwins(kTwinBound, [&](cCharaBase& c) {
      if (paused)
        c.PauseFlowAnimes(c.m_vFlows[flow].m_nSerial);
      else
        c.ResumeFlowAnimes(c.m_vFlows[flow].m_nSerial);
    });
  };
  auto frames = [this](int n) {
    std::vector<int> shown;
    for (int f = 0; f < n; ++f) {
      shown.push_back(bounded->UpdateAttachedAnimes(0));
      EXPECT_EQ(shown.back(), lifted->UpdateAttachedAnimes(0)) << "frame " << f;
    }
    return shown;
  };
  // Paused ones of flow 1 fill the list to the bound, and the next makes a pass.
  auto fillToPass = [&] {
    play(1, 3);
    play(1, 4);
    pause(1, true);
    play(1, 5);
    pause(1, true);
    EXPECT_EQ(bounded->m_lAnimes.Size(), 5);
  };
  {
    SCOPED_TRACE("ahead once both run");
    MakeTwins(CharaDef().Flow(FlowDef()).Flow(FlowDef()));
    play(0, 1);
    pause(0, true);
    play(0, 1);
    frames(1);
    pause(0, false);
    fillToPass();
    EXPECT_EQ(frames(3), (std::vector<int>{41, 41, 0}));
  }
  {
    SCOPED_TRACE("running on while the older is paused");
    MakeTwins(CharaDef().Flow(FlowDef()).Flow(FlowDef()));
    play(0, 2);
    frames(2);
    pause(0, true);
    play(0, 2);
    fillToPass();
    frames(4);
    pause(0, false);
    EXPECT_EQ(frames(5), (std::vector<int>{52, 52, 52, 52, 0}));
  }
}

// A flow's 10 s wait naming animation 1 (its action frame, held for the
// wait), beside an ALWAYS flow that plays animation 2, 300 frames long,
// every frame: some 300 of those live at once, and animation 1 shows for
// the whole 10 s, frame for frame as without the bound.
TEST_F(AttachedAnimesBound, AHeldCommandAnimationShowsBesideAPlayAnimationStartedEveryFrame) {
  Database.m_vAnime.resize(3);
  Database.m_vAnime[1].m_vFrame.resize(1);
  Database.m_vAnime[1].m_vFrame[0].m_nCell = 11;
  Database.m_vAnime[1].m_vFrame[0].m_nTime = 1;
  Database.m_vAnime[1].m_vFrame[0].m_bLock = 1;
  Database.m_vAnime[2].m_vFrame.resize(50);
  for (int f = 0; f < 50; ++f) {
    Database.m_vAnime[2].m_vFrame[f].m_nCell = 20 + f % 2;
    Database.m_vAnime[2].m_vFrame[f].m_nTime = 1;
  }
  BuildAnimePatterns(AnimeStepTable);
  MakeTwins(CharaDef()
                .Flow(FlowDef().Command(CommandDef(ACTCMDTYPE_WAIT).UseTime(100).Anime(1)))
                .Flow(FlowDef().Command(CommandDef(ACTCMDTYPE_PLAY_ANIME).Param(0, 2))));
  std::vector<int> shown;
  PlayTwinFrames(700, CHARA_MAX_ANIMES, &shown);
  EXPECT_EQ(std::count(shown.begin(), shown.begin() + 600, 11), 600);
  EXPECT_GE(mostLifted, 290);
  EXPECT_LE(mostHeld, CHARA_MAX_ANIMES);
  EXPECT_EQ(BoundReportText().find("Animations:"), std::string::npos) << BoundReportText();
}

// A flow's LOOP over a no-wait play-animation, or over a no-wait wait that
// names an animation (the flow attaches one for each copy, all at once),
// leaves tens of thousands a run without the bound; under it they collapse
// to the few that may still show, the frame shown the same. (The
// animation's first frame is its action frame, so that the command's copies
// start on it rather than cut to their end.)
TEST_F(AttachedAnimesBound, RunawaysOfEitherKindCollapse) {
  Database.m_vAnime.resize(2);
  Database.m_vAnime[1].m_vFrame.resize(2);
  for (int f = 0; f < 2; ++f) {
    Database.m_vAnime[1].m_vFrame[f].m_nCell = 11 + f;
    Database.m_vAnime[1].m_vFrame[f].m_nTime = 3;
  }
  Database.m_vAnime[1].m_vFrame[0].m_bLock = 1;
  BuildAnimePatterns(AnimeStepTable);
  struct Case {
    const char* what;
    cEdCommand copied;
  };
  const Case cases[] = {
      {"play-animation", CommandDef(ACTCMDTYPE_PLAY_ANIME).Param(0, 1).NoWait()},
      {"command animation", CommandDef(ACTCMDTYPE_WAIT).Anime(1).NoWait()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeTwins(CharaDef().Flow(FlowDef().Command(LoopDef(20000, 1)).Command(c.copied).Command(CommandDef().UseTime(1))));
    PlayTwinFrames(40, CHARA_MAX_ANIMES);
    EXPECT_GE(mostLifted, 40000);
    EXPECT_LE(mostHeld, CHARA_MAX_ANIMES);
    EXPECT_EQ(BoundReportText().find("Animations:"), std::string::npos) << BoundReportText();
  }
}
