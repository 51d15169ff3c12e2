// What stays in the stage's lists when shots and characters go: vanishes,
// shots that end, defeats, lifetimes and the off-screen rule, alone and
// several in one step, each case by the order and contents of the group
// lists, the targets and targeted-by lists, the aimed shots and the object
// lists afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "game/characters.h"
#include "game/gone_objects.h"
#include "game/other_commands.h"
#include "records/command_types.h"
#include "records/command_vocab.h"
#include "records/stage.h"
#include "records/system.h"
#include "stage/scene_stage.h"
#include "support/builders.h"
#include "support/flow_builders.h"
#include "support/game_world.h"

using namespace testsupport;

namespace {

class GoneLists : public ::testing::Test {
 protected:
  void SetUp() override {
    CharaList.clear();
    scene.m_Shots.clear();
    for (auto& group : scene.m_CharaGroups) group.clear();
    for (auto& group : scene.m_ShotGroups) group.clear();
    Stage.SetSpeedLevel(1);
    std::vector<std::string> rows(11, std::string(20, '.'));
    rows.push_back(std::string(20, '#'));
    MapBuilder(rows).BuildForPlay(scene);
    scene.m_nStepInFrame = 1;
    Stage.m_bHitOnScreen = 0;
    Stage.m_nHitChecks = 0;
    scene.m_vHitSteps = MakeHitSteps(Stage.StepsPerFrame(), 0);
    SystemData.m_bDefeatSound = 0;
  }
  void TearDown() override { SystemData.m_bDefeatSound = 0; }

  // A shot of `group` (id `serial`), present, on screen or not, at rest
  // inside the stage.
  cShot& AddShotOf(int serial, int group, bool onScreen) {
    cShot built;
    built.m_nId = serial;
    built.m_nGroup = group;
    built.m_bPresent = 1;
    built.m_bOnScreen = onScreen ? 1 : 0;
    built.m_rcHit = {100, 100, 115, 115};
    built.m_Box.rc = built.m_rcHit;
    return scene.AddShot(built);
  }
  // A shot that the emitter aimed at `target`, listed in its m_vShots.
  cShot& AimedShot(int serial, cCharaBase& target) {
    cShot& shot = AddShotOf(serial, 7, true);
    shot.m_nTargetId = target.m_nId;
    target.m_vShots.push_back(serial);
    return shot;
  }
  // `chara` targets `target` as the set-target command makes it.
  static void Aim(cCharaBase& chara, cCharaBase& target) {
    if (cCharaBase* old = chara.Target()) old->m_vTargetedBy.Remove(chara.m_nId);
    chara.m_nTargetId = OBJECT_NONE;
    chara.SetTarget(target);
  }
  // The ids in each shot group list that holds any, "g[ids]".
  std::string ShotGroups() const {
    std::string text;
    for (int g = 0; g < STAGE_GROUP_COUNT; ++g) {
      if (scene.m_ShotGroups[g].empty()) continue;
      text += std::to_string(g) + "[";
      for (const cShot* s : scene.m_ShotGroups[g]) text += std::to_string(s->m_nId) + " ";
      text.back() = ']';
      text += " ";
    }
    return text;
  }
  std::string ShotIds() const {
    std::string text;
    for (const cShot& s : scene.m_Shots) text += std::to_string(s.m_nId) + (s.m_bGone ? "x " : " ");
    return text;
  }

  // The cases' steps reach them through the fixture.
 public:
  cSceneStage scene;
  GameWorld world{scene};
};

TEST_F(GoneLists, VanishesAndShotEndsKeepTheOrderOfWhatStays) {
  // Shots 0..7: group 2 off screen (0, 1, 5) and on screen (2, 4, 6), group
  // 3 (3) and group 5 (7), filed in that order.
  const auto vanish = [](int group, int everywhere) {
    return [group, everywhere](cSceneStage&) {
      cEdCommand command;
      command.m_bItemCommand = 1;
      command.m_nType = ITEMCMDTYPE_VANISH;
      command.m_vParams.assign(static_cast<size_t>(std::max(CommandParamCount(1, ITEMCMDTYPE_VANISH), 3)), 0);
      command.m_vParams[0] = 1;
      command.m_vParams[1] = group;
      command.m_vParams[2] = everywhere;
      CmdVanish(Player[0], command);
    };
  };
  const auto ending = [](std::vector<int> serials) {
    return [serials](cSceneStage& scene) {
      for (cShot& s : scene.m_Shots)
        for (int serial : serials)
          if (s.m_nId == serial) {
            s.m_ShotDef.m_bLifeLimit = 1;
            s.m_nLifeSteps = 0;
          }
      scene.StepShots(1);
    };
  };
  struct Case {
    const char* what;
    std::vector<std::function<void(cSceneStage&)>> steps;
    std::string groups;  // at once
    std::string shots;   // after the sweep
  } cases[] = {
      {"a vanish on screen: the off-screen shots ahead stay", {vanish(2, 0)}, "2[0 1 5] 3[3] 5[7] ", "0 1 3 5 7 "},
      {"a vanish everywhere", {vanish(2, 1)}, "3[3] 5[7] ", "3 7 "},
      {"a vanish of a group with none", {vanish(4, 1)}, "2[0 1 2 4 5 6] 3[3] 5[7] ", "0 1 2 3 4 5 6 7 "},
      {"shots that end out of firing order", {ending({6, 1, 4})}, "2[0 2 5] 3[3] 5[7] ", "0 2 3 5 7 "},
      {"the first and the last end", {ending({0, 7})}, "2[1 2 4 5 6] 3[3] ", "1 2 3 4 5 6 "},
      {"repeated vanishes in one step, a shot fired between",
       {vanish(2, 0),
        [](cSceneStage& scene) {
          cShot built;
          built.m_nId = 8;
          built.m_nGroup = 2;
          built.m_bPresent = 1;
          built.m_bOnScreen = 1;
          scene.AddShot(built);
        },
        vanish(2, 0), vanish(2, 0)},
       "2[0 1 5] 3[3] 5[7] ",
       "0 1 3 5 7 "},
      {"a vanish, then shots that end", {vanish(2, 0), ending({0, 5, 3})}, "2[1] 5[7] ", "1 7 "},
      {"shots that end, then a vanish everywhere of another group", {ending({2}), vanish(3, 1)}, "2[0 1 4 5 6] 5[7] ",
       "0 1 4 5 6 7 "},
      {"a shot whose group changed since it was filed goes from the list it stands in",
       {[](cSceneStage& scene) { std::next(scene.m_Shots.begin(), 3)->m_nGroup = 2; }, vanish(3, 1)},
       "2[0 1 2 4 5 6] 5[7] ", "0 1 2 4 5 6 7 "},
      {"... and is not found in the list of its new group",
       {[](cSceneStage& scene) { std::next(scene.m_Shots.begin(), 7)->m_nGroup = 3; }, vanish(3, 1), vanish(5, 1)},
       "2[0 1 2 4 5 6] ", "0 1 2 4 5 6 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    world.AddHero(CharaDef().PlayerOperated(), {2, 2});
    for (int i = 0; i < 8; ++i) AddShotOf(i, i == 3 ? 3 : i == 7 ? 5 : 2, i == 2 || i == 4 || i == 6 || i >= 7);
    std::next(scene.m_Shots.begin(), 3)->m_bOnScreen = 1;
    for (const auto& step : c.steps) step(scene);
    EXPECT_EQ(ShotGroups(), c.groups);
    for (const cList<cShot*>& group : scene.m_ShotGroups)
      for (const cShot* s : group) EXPECT_FALSE(s->m_bGone) << s->m_nId;
    SweepGoneObjects();
    EXPECT_EQ(ShotIds(), c.shots);
    EXPECT_EQ(ShotGroups(), c.groups) << "the sweep leaves the group lists as they are";
  }
}

TEST_F(GoneLists, AimedShotsThatEndLeaveTheirTargetsListInOrder) {
  cHero& hero = world.AddHero(CharaDef().PlayerOperated(), {2, 2});
  cChara& a = world.AddChara(CharaDef().Group(1), {6, 2});
  cChara& b = world.AddChara(CharaDef().Group(1), {9, 2});
  for (int serial = 10; serial < 16; ++serial) AimedShot(serial, serial % 2 ? a : b);
  AimedShot(16, hero);
  a.m_vShots.push_back(12);  // a serial it lists whose shot aims at B
  for (cShot& s : scene.m_Shots)
    if (s.m_nId == 13 || s.m_nId == 10 || s.m_nId == 12 || s.m_nId == 16) MarkShotGone(s);
  EXPECT_EQ(a.m_vShots, (cVector<int32_t>{11, 13, 15, 12})) << "until the sweep";
  SweepGoneObjects();
  EXPECT_EQ(ShotIds(), "11 14 15 ");
  EXPECT_EQ(a.m_vShots, (cVector<int32_t>{11, 15, 12})) << "only its own shot leaves it";
  EXPECT_EQ(b.m_vShots, (cVector<int32_t>{14}));
  EXPECT_TRUE(hero.m_vShots.empty());
  // A shot whose target has gone before it names nobody at its end.
  MarkCharaGone(a);
  for (cShot& s : scene.m_Shots) MarkShotGone(s);
  SweepGoneObjects();
  EXPECT_TRUE(scene.m_Shots.empty());
  EXPECT_TRUE(b.m_vShots.empty());
}

// A hero H and characters A, B, D of group 1 and C, E of group 2 (CharaList
// in the order A B C D E): A and B target C, C targets A, E targets B, D the
// hero; shots 10 and 12 aim at C, 11 at A (C's list names it too, as if it
// had turned to A since), 13 at E and 14 at the hero. B's death flow makes
// the first other character of group 1 its target and that one transparent.
class GoneTogether : public GoneLists {
 protected:
  void Build() {
    SetUp();
    hero = &world.AddHero(CharaDef().PlayerOperated().Group(0), {1, 10});
    const cEdFlow marks = FlowDef(FLOWTRIGGER_DEATH)
                              .Command(CommandDef(ACTCMDTYPE_SET_TARGET).Param(0, 3).Param(1, 1).Param(4, 1).NoWait())
                              .Command(CommandDef(ACTCMDTYPE_STATUS_OP2).Param(0, 1).Param(1, 1).Param(2, 1).NoWait());
    int column = 3;
    for (const char name : std::string("ABCDE")) {
      CharaDef def = CharaDef().Group(name == 'C' || name == 'E' ? 2 : 1).Hp(10);
      if (name == 'B') def.Flow(marks);
      cChara& chara = world.AddChara(def, {column, 10});
      column += 3;
      chara.m_bPresent = chara.m_bActive = chara.m_bOnScreen = 1;
      named[name] = &chara;
      ids[name] = chara.m_nId;
    }
    hero->m_bPresent = hero->m_bOnScreen = 1;
    named['H'] = hero;
    ids['H'] = hero->m_nId;
    Aim(*named['A'], *named['C']);
    Aim(*named['B'], *named['C']);
    Aim(*named['C'], *named['A']);
    Aim(*named['E'], *named['B']);
    AimedShot(10, *named['C']);
    AimedShot(11, *named['A']);
    named['C']->m_vShots.push_back(11);
    AimedShot(12, *named['C']);
    AimedShot(13, *named['E']);
    AimedShot(14, *hero);
    scene.m_nPhase = STAGESTATE_PLAY;
  }
  char NameOf(int id) const {
    for (const auto& [name, known] : ids)
      if (known == id) return name;
    return id == OBJECT_NONE ? '-' : '?';
  }
  // The character groups, then each character left: its name ('*' when
  // defeated), target and targeted-by list, and the serials aimed at it.
  std::string Charas() const {
    std::string text;
    for (int g = 0; g < 3; ++g) {
      text += std::to_string(g) + "[";
      for (const cCharaBase* c : scene.m_CharaGroups[g]) text += NameOf(c->m_nId);
      text += "] ";
    }
    const auto one = [this, &text](const cCharaBase& c) {
      text += NameOf(c.m_nId);
      if (c.m_bDefeated) text += '*';
      text += std::string(">") + NameOf(c.m_nTargetId) + "(";
      for (int32_t id : c.m_vTargetedBy) text += NameOf(id);
      text += ")";
      for (int32_t serial : c.m_vShots) text += " " + std::to_string(serial);
      text += " ";
    };
    one(*hero);
    for (const cChara& c : CharaList) one(c);
    return text;
  }
  // Each shot's target.
  std::string Targets() const {
    std::string text;
    for (const cShot& s : scene.m_Shots) text += std::to_string(s.m_nId) + ">" + NameOf(s.m_nTargetId) + " ";
    return text;
  }
  std::string Transparent() const {
    // Those left: a step's own sweep may have erased the others.
    std::string text;
    if (hero->m_Def.m_bTransparent) text += NameOf(hero->m_nId);
    for (const cChara& c : CharaList)
      if (c.m_Def.m_bTransparent) text += NameOf(c.m_nId);
    std::sort(text.begin(), text.end());
    return text;
  }

  // The cases' steps reach them through the fixture.
 public:
  cHero* hero = nullptr;
  std::map<char, cCharaBase*> named;
  // By id, for what the sweep has erased.
  std::map<char, int32_t> ids;
};

TEST_F(GoneTogether, CharactersThatGoLeaveListsTargetsAndAimedShotsByCase) {
  const auto vanished = [](std::string names) {
    return [names](GoneTogether& t) {
      for (char n : names) t.named[n]->m_bVanished = 1;
      t.scene.CheckDefeats();
    };
  };
  struct Case {
    const char* what;
    std::function<void(GoneTogether&)> action;
    std::string charas;  // after the sweep
    std::string targets;
    std::string transparent = "";
  } cases[] = {
      {"as built", [](GoneTogether&) {},
       "0[H] 1[ABD] 2[CE] H>H(HD) 14 A>C(C) 11 B>C(E) C>A(AB) 10 11 12 D>H() E>B() 13 ",
       "10>C 11>A 12>C 13>E 14>H "},
      {"one vanished, at the defeat check", vanished("C"),
       "0[H] 1[ABD] 2[E] H>H(HD) 14 A>-() 11 B>-(E) D>H() E>B() 13 ", "10>- 11>A 12>- 13>E 14>H "},
      {"three vanished, at one defeat check", vanished("ACE"), "0[H] 1[BD] 2[] H>H(HD) 14 B>-() D>H() ",
       "10>- 11>- 12>- 13>- 14>H "},
      {"a defeat between two vanished: its death flow finds the one before gone and the one after there",
       [](GoneTogether& t) {
         t.named['A']->m_bVanished = 1;
         t.named['B']->m_nHp = 0;
         t.named['D']->m_bVanished = 1;
         t.scene.CheckDefeats();
       },
       "0[H] 1[] 2[CE] H>H(H) 14 C>-() 10 11 12 E>-() 13 ", "10>C 11>- 12>C 13>E 14>H ", "D"},
      {"a defeat kept for its display releases only the shots aimed at it",
       [](GoneTogether& t) {
         SystemData.m_bDefeatSound = 1;
         t.named['C']->m_nHp = 0;
         t.scene.CheckDefeats();
       },
       "0[H] 1[ABD] 2[CE] H>H(HD) 14 A>-() 11 B>-(E) C*>-() D>H() E>B() 13 ", "10>- 11>A 12>- 13>E 14>H "},
      {"a defeat and a vanished one after it in one check",
       [](GoneTogether& t) {
         t.named['D']->m_nHp = 0;
         t.named['E']->m_bVanished = 1;
         t.scene.CheckDefeats();
       },
       "0[H] 1[AB] 2[C] H>H(H) 14 A>C(C) 11 B>C() C>A(AB) 10 11 12 ", "10>C 11>A 12>C 13>- 14>H "},
      {"vanished twice over in one step",
       [](GoneTogether& t) {
         t.named['C']->m_bVanished = 1;
         t.scene.CheckDefeats();
         t.named['A']->m_bVanished = 1;
         t.named['C']->m_bVanished = 1;
         t.scene.CheckDefeats();
       },
       "0[H] 1[BD] 2[E] H>H(HD) 14 B>-(E) D>H() E>B() 13 ", "10>- 11>- 12>- 13>E 14>H "},
      {"lifetimes that end in one step",
       [](GoneTogether& t) {
         for (char n : std::string("ACE")) t.named[n]->m_nLife = 0;
         t.scene.LogicStep(1);
       },
       "0[H] 1[BD] 2[] H>H(HD) 14 B>-() D>H() ", "10>- 11>- 12>- 13>- 14>H "},
      {"the off-screen rule",
       [](GoneTogether& t) {
         t.scene.m_bRemoveCharas = 1;
         for (char n : std::string("BE")) {
           t.named[n]->m_bOnScreen = 0;
           t.named[n]->m_rcHit = {-100, 100, -70, 131};
         }
         t.scene.RemoveOffScreenObjects();
       },
       "0[H] 1[AD] 2[C] H>H(HD) 14 A>C(C) 11 C>A(A) 10 11 12 D>H() ", "10>C 11>A 12>C 13>- 14>H "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build();
    c.action(*this);
    EXPECT_EQ(Transparent(), c.transparent);
    for (const cList<cCharaBase*>& group : scene.m_CharaGroups)
      for (const cCharaBase* chara : group) EXPECT_FALSE(chara->m_bGone) << "a gone character leaves its list at once";
    SweepGoneObjects();
    EXPECT_EQ(Charas(), c.charas);
    EXPECT_EQ(Targets(), c.targets);
  }
}

}  // namespace
