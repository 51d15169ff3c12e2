// The bounds of the running stage's lists that the hero's flow fills on a
// harness stage: effects (the effect command and hits), shots and swords
// (one at a time and a volley larger than the room), pictures (by number
// and by the dots of their images) and attached animations. Below a bound
// every entry is made as before; at it the next is refused (an attached
// animation is not: copies that could no longer show end instead; an
// older picture gives way) and the report log says so once a start of the
// stage, naming the character and the flow; an entry that ends makes room
// again. Pictures alike at one place give way silently: the older could no
// longer be seen.
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "display_objects_env.h"
#include "game/display_commands.h"
#include "game/flow_budget.h"
#include "game/gone_objects.h"
#include "game/other_commands.h"
#include "game/shot.h"
#include "game/stage_list_bounds.h"
#include "platform/bmp_bytes.h"
#include "records/sword_type.h"
#include "support/flow_builders.h"
#include "support/flow_recorder.h"
#include "support/list_limits.h"

namespace {

using testsupport::CharaDef;
using testsupport::CommandDef;
using testsupport::FlowDef;
using testsupport::ListBoundFor;
using testsupport::LoopDef;

constexpr int kListBound = 7;

std::string BoundsReportText() {
  std::ifstream in("Report_Game.txt");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// How many lines of the report log hold `text`.
int ReportLinesWith(const std::string& text) {
  std::istringstream in(BoundsReportText());
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(text) != std::string::npos;
  return n;
}

std::shared_ptr<cEdShot> BoundShotRecord(int count, int volleys) {
  auto shot = std::make_shared<cEdShot>();
  shot->m_nCount = static_cast<uint8_t>(count);
  shot->m_nClones = static_cast<uint8_t>(volleys - 1);
  return shot;
}

CommandDef WithShot(int type, std::shared_ptr<cEdShot> shot) {
  CommandDef command(type);
  command.Def().m_spShot = std::move(shot);
  return command.NoWait();
}

class ListBounds : public DisplayObjects {
 protected:
  void SetUp() override {
    DisplayObjects::SetUp();
    ASSERT_TRUE(Start(32));
    SetEffect(1, 16, 16, 0, {0});
    // Sword type 0: one frame.
    Database.m_vSwordType.At(0).m_vFrame.resize(1);
    Database.m_vSwordType.At(0).m_vFrame[0].m_nWidth = 24;
    Database.m_vSwordType.At(0).m_vFrame[0].m_nHeight = 8;
    // Picture 1: an image of 8 x 8.
    const int pitch = (8 * 3 + 3) & ~3;
    std::ofstream("pic.bmp", std::ios::binary)
        << bmpbytes::File(bmpbytes::Info(8, 8, 24), "", std::string(static_cast<size_t>(pitch) * 8, '\x40'));
    Database.m_vPicture.resize(2);
    Database.m_vPicture[1].m_strFile = "pic.bmp";
  }
  void TearDown() override {
    world.Scene().m_Shots.clear();
    for (auto& group : world.Scene().m_ShotGroups) group.clear();
    DisplayObjects::TearDown();
  }

  // The hero of a 40 x 30 map with one ALWAYS flow of `commands`, all
  // no-wait: it runs once a frame.
  cHero& HeroWith(const std::vector<cEdCommand>& commands) {
    testsupport::MapBuilder(std::vector<std::string>(30, std::string(40, '.'))).Build();
    FlowDef flow;
    for (const cEdCommand& c : commands) flow.Command(c);
    CharaDef def = CharaDef().PlayerOperated().Flow(flow);
    def.Def().m_strName = "hero";
    cHero& hero = world.AddHero(def, {5, 5});
    Scroll(320, 320);
    world.UpdatePresence();
    return hero;
  }
};

struct BoundCase {
  const char* what;
  int list;
  std::function<cEdCommand()> command;  // what the flow runs 5 times
  int perRun;                           // entries a run of the flow asks for
  const char* refused;                  // the report line's start, after the list's word
  int told = 1;                         // past the bound the report log says so (not when hidden ones give way)
};

}  // namespace

TEST_F(ListBounds, BelowABoundAllIsMadeAtItTheNextIsRefusedOnceToldAndAnEndMakesRoom) {
  auto& scene = world.Scene();
  const BoundCase cases[] = {
      {"effect", STAGELIST_EFFECTS, [] { return CommandDef(ACTCMDTYPE_PLAY_EFFECT).Param(0, 1).Param(6, 100).NoWait(); },
       5, "Effects: "},
      {"shot", STAGELIST_SHOTS, [] { return WithShot(ACTCMDTYPE_SHOT, BoundShotRecord(1, 1)); }, 5, "Shots: "},
      {"sword", STAGELIST_SHOTS, [] { return WithShot(ACTCMDTYPE_SWORD, BoundShotRecord(1, 1)); }, 5, "Shots: "},
      // Three volleys of three: the room takes what fits, the command stops.
      {"volleys of a shot", STAGELIST_SHOTS, [] { return WithShot(ACTCMDTYPE_SHOT, BoundShotRecord(3, 3)); }, 45,
       "Shots: "},
      {"picture", STAGELIST_PICTURES,
       [] { return CommandDef(ACTCMDTYPE_SHOW_PICTURE).Param(0, 1).Param(7, 100).Param(8, 1).NoWait(); }, 5,
       "Pictures: ", 0},
      // kListBound pictures of 8 x 8 fill the dots.
      {"picture's dots", STAGELIST_PICTURE_DOTS,
       [] { return CommandDef(ACTCMDTYPE_SHOW_PICTURE).Param(0, 1).Param(7, 100).Param(8, 1).NoWait(); }, 5,
       "Pictures: ", 0},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.what);
    BeginStageExpansion("case");
    const int bound = c.list == STAGELIST_PICTURE_DOTS ? kListBound * 64 : kListBound;
    const ListBoundFor limit(c.list, bound);
    cHero& hero = HeroWith({LoopDef(5, 1), c.command()});
    const auto held = [&] {
      switch (c.list) {
        case STAGELIST_EFFECTS: return scene.m_Effects.Size();
        case STAGELIST_SHOTS: return scene.m_Shots.Size();
        default: return scene.m_Pictures.Size();
      }
    };
    const std::string line = std::string(c.refused) + "chara " + std::to_string(hero.m_nId) + " \"hero\" flow 0: ";
    for (int run = 1; run <= 4; ++run) {
      testsupport::PlayFlowFrames(world, 1, {&hero});
      EXPECT_EQ(held(), std::min(run * c.perRun, kListBound)) << "run " << run;
      EXPECT_EQ(ReportLinesWith(line), run * c.perRun > kListBound ? c.told : 0) << "run " << run << "\n"
                                                                                  << BoundsReportText();
    }
    // What ends as play ends it.
    switch (c.list) {
      case STAGELIST_EFFECTS:
        while (!scene.m_Effects.front().Draw(&BackBuffer, 0)) {
        }
        scene.m_Effects.pop_front();
        break;
      case STAGELIST_SHOTS:
        MarkShotGone(scene.m_Shots.front());
        SweepGoneObjects();
        break;
      default:
        scene.RemovePicture(&scene.m_Pictures.front());
        break;
    }
    ASSERT_EQ(held(), kListBound - 1);
    testsupport::PlayFlowFrames(world, 1, {&hero});
    EXPECT_EQ(held(), kListBound) << "room again";
    EXPECT_EQ(ReportLinesWith(line), c.told);
    // A new start of the stage hears of it again.
    BeginStageExpansion("again");
    testsupport::PlayFlowFrames(world, 1, {&hero});
    EXPECT_EQ(held(), kListBound);
    EXPECT_EQ(ReportLinesWith(line), 2 * c.told);
    scene.m_Effects.clear();
    scene.m_Shots.clear();
    for (auto& group : scene.m_ShotGroups) group.clear();
    CmdShowPicture(hero, CommandDef(ACTCMDTYPE_SHOW_PICTURE));
    Player.clear();
  }
}

// A hit's effect past the bound is refused too, the report naming the
// character hit.
TEST_F(ListBounds, AHitsEffectPastTheBoundIsRefused) {
  const ListBoundFor limit(STAGELIST_EFFECTS, kListBound);
  cHero& hero = HeroWith({});
  cChara& biter = world.AddChara(CharaDef(), {6, 5});
  biter.m_Def.m_nHitEffect = 1;
  for (int hit = 1; hit <= kListBound + 3; ++hit) hero.TakeBodyHit(biter);
  EXPECT_EQ(world.Scene().m_Effects.Size(), kListBound);
  EXPECT_EQ(ReportLinesWith("Effects: chara " + std::to_string(hero.m_nId) + " \"hero\" hit: not shown"), 1)
      << BoundsReportText();
}

// An effect its flow waits for shows past the bound, and is waited for:
// the game waits while it plays, so that such effects never pile up.
TEST_F(ListBounds, AnEffectWaitedForShowsPastTheBoundAndIsWaitedFor) {
  const ListBoundFor limit(STAGELIST_EFFECTS, kListBound);
  cHero& hero = HeroWith({});
  auto& scene = world.Scene();
  const auto effect = [](int wait) {
    return CommandDef(ACTCMDTYPE_PLAY_EFFECT).Param(0, 1).Param(6, 100).Param(7, wait).NoWait();
  };
  for (int k = 0; k < kListBound + 1; ++k) CmdPlayEffect(hero, effect(0));
  ASSERT_EQ(scene.m_Effects.Size(), kListBound);
  scene.m_Wait = cModalWait();
  scene.m_Wait.nFrames = -1;
  CmdPlayEffect(hero, effect(1));
  EXPECT_EQ(scene.m_Effects.Size(), kListBound + 1);
  EXPECT_EQ(scene.m_Effects.back().m_bWait, 1);
  EXPECT_EQ(scene.m_Wait.nMode, 2);
  EXPECT_EQ(scene.m_Wait.nFrames, 6) << "a tenth of a second";
  EXPECT_EQ(ReportLinesWith("Effects: "), 1) << "the refusal before it alone\n" << BoundsReportText();
  scene.m_Effects.clear();
}

// Pictures named by an ID give no way: past the bound a new one shows all
// the same, and one that takes the place of one shown by its ID keeps it.
TEST_F(ListBounds, PicturesNamedByAnIdGiveNoWay) {
  const ListBoundFor limit(STAGELIST_PICTURES, 2);
  cHero& hero = HeroWith({});
  const CommandDef byId = CommandDef(ACTCMDTYPE_SHOW_PICTURE).Param(0, 1).Param(7, 100).Param(8, 1).Param(12, 1);
  CmdShowPicture(hero, CommandDef(byId).Param(13, 4));
  CmdShowPicture(hero, CommandDef(byId).Param(13, 5));
  CmdShowPicture(hero, CommandDef(byId).Param(13, 6));
  ASSERT_EQ(world.Scene().m_Pictures.Size(), 3);
  CmdShowPicture(hero, CommandDef(byId).Param(13, 5).Param(7, 50));
  ASSERT_EQ(world.Scene().m_Pictures.Size(), 3);
  EXPECT_EQ(std::next(world.Scene().m_Pictures.begin())->m_nWidth, 4) << "in its place";
  EXPECT_EQ(Off_Picture.size(), 3u);
  EXPECT_EQ(ReportLinesWith("Pictures: "), 0);
}

// A flow's LOOP over one picture at one place until the stage ends: past
// the bound the last picture stands for each new one, alike to it, so
// that no image is loaded for them and nothing is told.
TEST_F(ListBounds, ARunawayOfOnePictureAtOnePlaceLoadsNoMorePastTheBound) {
  for (const int layer : {0, 1}) {
    SCOPED_TRACE(layer);
    const ListBoundFor limit(STAGELIST_PICTURES, kListBound);
    cHero& hero = HeroWith({LoopDef(20000, 1), CommandDef(ACTCMDTYPE_SHOW_PICTURE)
                                                   .Param(0, 1)
                                                   .Param(6, layer)
                                                   .Param(7, 100)
                                                   .Param(8, 1)
                                                   .Param(11, 1)
                                                   .NoWait()});
    const int64_t stood = world.Scene().m_PictureWay.Gave(0);
    testsupport::PlayFlowFrames(world, 1, {&hero});
    EXPECT_EQ(world.Scene().m_Pictures.Size(), kListBound);
    EXPECT_EQ(Off_Picture.size(), static_cast<size_t>(kListBound));
    EXPECT_EQ(world.Scene().m_PictureWay.Gave(0) - stood, 20000 - kListBound);
    EXPECT_EQ(ReportLinesWith("Pictures: "), 0);
    CmdShowPicture(hero, CommandDef(ACTCMDTYPE_SHOW_PICTURE));
    Player.clear();
  }
}

namespace {

// Animation n of the database shows cell 10 + n first: the attached
// animations are known by it, newest first.
std::vector<int> AttachedNumbers(const cCharaBase& chara) {
  std::vector<int> numbers;
  for (const ATTACHEDANIME& anime : chara.m_lAnimes) numbers.push_back(anime.m_Anime.m_vPatterns.At(0).At(0).nFrame - 10);
  return numbers;
}

}  // namespace

// Past a character's bound no attached animation is refused, whether the
// play-anime command or the flow's schedule attaches it: copies that could
// never again decide the frame shown end, and animations that each may
// still decide stay, the list growing past the bound, which the report log
// tells once a start of the stage.
TEST_F(ListBounds, PastACharactersBoundOnlyAttachedAnimationsThatCanNoLongerShowEnd) {
  Database.m_vAnime.resize(10);
  for (int n = 1; n < 10; ++n) {
    cEdAnime& anime = Database.m_vAnime.At(n);
    anime.m_vFrame.resize(1);
    anime.m_vFrame[0].m_nCell = 10 + n;
    anime.m_vFrame[0].m_nTime = 100;
  }
  BuildAnimePatterns(AnimeStepTable);
  for (const bool scheduled : {false, true}) {
    for (const bool copies : {false, true}) {
      SCOPED_TRACE(std::string(scheduled ? "scheduled" : "play-anime") + (copies ? ", copies" : ", nine animations"));
      BeginStageExpansion("case");
      const ListBoundFor limit(STAGELIST_ANIMES, kListBound);
      std::vector<cEdCommand> commands;
      for (int n = 1; n <= 9; ++n) {
        const int number = copies ? 1 : n;
        commands.push_back(scheduled ? CommandDef(ACTCMDTYPE_WAIT).Anime(number).NoWait()
                                     : CommandDef(ACTCMDTYPE_PLAY_ANIME).Param(0, number).NoWait());
      }
      const int told = ReportLinesWith("Animations: ");
      cHero& hero = HeroWith(commands);
      testsupport::PlayFlowFrames(world, 1, {&hero});
      const std::string line =
          "Animations: chara " + std::to_string(hero.m_nId) + " \"hero\" flow 0: one more past the bound of 7";
      if (copies) {
        const std::vector<int> numbers = AttachedNumbers(hero);
        EXPECT_LE(numbers.size(), 7u);
        EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 1), static_cast<long>(numbers.size()));
        EXPECT_EQ(ReportLinesWith("Animations: "), told) << BoundsReportText();
      } else {
        EXPECT_EQ(AttachedNumbers(hero), (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
        EXPECT_EQ(ReportLinesWith("Animations: "), told + 1) << BoundsReportText();
        EXPECT_GE(ReportLinesWith(line), 1) << BoundsReportText();
        testsupport::PlayFlowFrames(world, 1, {&hero});
        EXPECT_EQ(ReportLinesWith("Animations: "), told + 1);
      }
      Player.clear();
    }
  }
}
