// Attacks, defeats and pick-ups on small built stages: which logic steps of
// a frame shots hit on (through the play step), shots against characters,
// bodies against bodies, shots against shots, the defeat check and the
// hero's pick-ups, each by its table of cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/characters.h"
#include "game/gone_objects.h"
#include "records/command_types.h"
#include "records/command_vocab.h"
#include "records/item.h"
#include "records/stage.h"
#include "records/system.h"
#include "stage/scene_stage.h"
#include "support/builders.h"
#include "support/flow_builders.h"
#include "support/game_world.h"
#include "support/recording_renderer.h"

using namespace testsupport;

namespace {

// Each test starts from a fresh small stage built by Build, so the shared lists (CharaList,
// ItemList), the Stage settings and the scene's own lists hold nothing from an earlier case. Cases
// that change SystemData set it back themselves.
class Attacks : public ::testing::Test {
 protected:
  void SetUp() override { Build(1); }
  // Runs in SetUp with one step and again at the top of every table case. It empties the lists
  // first, then builds a 20 x 12 open map and then adds the hero, so a case's objects are the hero
  // plus whatever it adds.
  void Build(int steps) {
    CharaList.clear();
    ItemList.clear();
    scene.m_Shots.clear();
    for (auto& group : scene.m_CharaGroups) group.clear();
    for (auto& group : scene.m_ShotGroups) group.clear();
    // The cases treat the speed level as the count of logic steps in a frame: the first test
    // expects the body trigger once per step, for `steps` steps.
    Stage.SetSpeedLevel(steps);
    MapBuilder(std::vector<std::string>(12, std::string(20, '.'))).BuildForPlay(scene);
    scene.m_nStepInFrame = 1;
    Stage.m_bHitOnScreen = 0;
    Stage.m_nHitChecks = 0;
    // Level 0 gives every step of the frame, as the case {3, 0, {1, 2, 3}} shows. A test that
    // wants another level must rebuild this list as well as set Stage.m_nHitChecks.
    scene.m_vHitSteps = MakeHitSteps(Stage.StepsPerFrame(), 0);
    // The hero stands at cell {0, 0}, so a character added there touches it from the start.
    hero = &world.AddHero(CharaDef().PlayerOperated(), {0, 0});
    hero->m_bPresent = 1;
  }
  // The default cell {5, 5} is away from the hero, so only what a case puts there meets the
  // character.
  cChara& Add(const cEdChara& def, Cell at = {5, 5}) {
    cChara& c = world.AddChara(def, at);
    c.m_bPresent = 1;
    return c;
  }
  // A still shot of `group` over `target`.
  cShot& ShotAt(const cCharaBase& target, int group, cEdShot def) {
    // The shot's group comes from its definition's side, set on a copy of `def`. It sits at the
    // top-left of the target's hit box and does not move, so it overlaps the target on the first
    // pass. The hero is its owner.
    def.m_bUserSide = 0;
    def.m_nSide = static_cast<uint8_t>(group);
    SHOTSPAWN sp;
    sp.nX = static_cast<int32_t>(target.m_rcHit.dLeft);
    sp.nY = static_cast<int32_t>(target.m_rcHit.dTop);
    cShot built;
    // The serial goes up once per shot, so two shots of one case never share an id.
    built.Init(scene.m_nShotSerial++, *hero, SHOTMAKER_SHOT, def, sp);
    return scene.AddShot(built);
  }
  // A default shot definition with only its power set.
  static cEdShot Power(int power) {
    cEdShot def;
    def.m_nPower = power;
    return def;
  }
  // The texts of the sound events, in the order they were recorded.
  std::vector<std::string> Sounds() { return world.events.Texts(EventKind::Sound); }
  // Counts the trigger events whose text is the trigger number, a space and the character's id.
  // For trigger 5 on character 12, it counts the events reading "5 12".
  int Fired(int trigger, const cCharaBase& c) {
    const std::string text = std::to_string(trigger) + " " + std::to_string(c.m_nId);
    const std::vector<std::string> all = world.events.Texts(EventKind::Trigger);
    return static_cast<int>(std::count(all.begin(), all.end(), text));
  }
  // An item whose command list clears the stage.
  static cEdItem ClearingItem() {
    // Graphic 1 gives the item something to show. It has one item command of the stage-clear type.
    cEdItem item;
    item.m_nGraphic = 1;
    cEdCommand command;
    command.m_bItemCommand = 1;
    command.m_nType = ITEMCMDTYPE_STAGE_CLEAR;
    // The parameters are sized to that type's count, but never fewer than one zero. For example, a
    // count of 0 still yields one parameter.
    command.m_vParams.assign(static_cast<size_t>(std::max(CommandParamCount(1, ITEMCMDTYPE_STAGE_CLEAR), 1)), 0);
    item.m_vCommands.push_back(command);
    return item;
  }

  cSceneStage scene;
  // Records the triggers and sounds that the scene sends, which the helpers above read.
  GameWorld world{scene};
  RecordingRenderer renderer;
  cHero* hero = nullptr;
};

}  // namespace

// For each case, one frame of play (scene.Play) is run. The shot's trigger records the logic step
// it came on, and the body's trigger is only counted. For {10, 2, {1, 6}}, ten steps at level 2
// give shot hits on steps 1 and 6, and body hits on all ten steps.
TEST_F(Attacks, ShotsHitOnTheLogicStepsTheHitCheckLevelChoosesAndBodiesOnEvery) {
  struct Case {
    int steps, level;
    std::vector<int> shotSteps;
  } cases[] = {
      {1, 0, {1}}, {3, 0, {1, 2, 3}}, {3, 1, {1}}, {3, 2, {1, 2}}, {10, 2, {1, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.steps) + " steps, level " + std::to_string(c.level));
    Build(c.steps);
    Stage.m_nHitChecks = c.level;
    scene.m_vHitSteps = MakeHitSteps(c.steps, c.level);
    // A harmless still shot and a harmless body on a walker of group 2.
    cChara& enemy = Add(CharaDef().Group(2), {0, 0});
    ShotAt(enemy, 1, cEdShot());
    // Drops the events of the setup, so only those of the played frame are looked at.
    world.events.Clear();
    scene.Play();
    std::vector<int> shotSteps;
    int bodySteps = 0;
    for (const GameEvent& e : world.events.All()) {
      if (e.kind != EventKind::Trigger) continue;
      if (e.text == std::to_string(FLOWTRIGGER_HIT_SHOT) + " " + std::to_string(enemy.m_nId)) shotSteps.push_back(e.step);
      if (e.text == std::to_string(FLOWTRIGGER_HIT_CHARA) + " " + std::to_string(enemy.m_nId)) ++bodySteps;
    }
    EXPECT_EQ(shotSteps, c.shotSteps);
    EXPECT_EQ(bodySteps, c.steps);
  }
}

// One target of group 2 with 10 HP. For example, in "a plain hit" power 4 leaves 6 HP, sound "7"
// plays and the shot is gone. In "a defeat" power 12 takes it to 0 HP, with sound "9".
TEST_F(Attacks, AShotMeetsACharacterByItsCase) {
  enum { SHOT, SWORD };
  struct Case {
    const char* what;
    int shotGroup;
    int kind;
    int power;
    int pierce, pierceBlock;
    int invincibleSetting;  // of the target's definition
    int invincibleSteps;    // counting down
    bool blockChara;
    // expected
    int triggers;
    int hp;
    std::vector<std::string> sounds;
    bool shotGone;
    bool listed;  // in the shot's hit list
  } cases[] = {
      {"a plain hit", 1, SHOT, 4, 0, 0, 0, 0, false, 1, 6, {"7"}, true, false},
      {"its own group", 2, SHOT, 4, 0, 0, 0, 0, false, 0, 10, {}, false, false},
      {"shots pass invincible state 2", 1, SHOT, 4, 0, 0, 2, 0, false, 0, 10, {}, false, false},
      {"invincible for a while: touched only", 1, SHOT, 4, 0, 0, 0, 5, false, 1, 10, {}, false, false},
      {"no power, impact or item: touched only", 1, SHOT, 0, 0, 0, 0, 0, false, 1, 10, {}, false, false},
      {"piercing", 1, SHOT, 4, 1, 0, 0, 0, false, 1, 6, {"7"}, false, true},
      {"piercing characters, not block characters", 1, SHOT, 4, 1, 0, 0, 0, true, 1, 6, {"7"}, true, false},
      {"piercing block characters", 1, SHOT, 4, 0, 1, 0, 0, true, 1, 6, {"7"}, false, true},
      {"a sword", 1, SWORD, 4, 0, 0, 0, 0, false, 1, 6, {"7"}, false, true},
      {"a defeat", 1, SHOT, 12, 0, 0, 0, 0, false, 1, 0, {"9"}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(1);
    // The invincible time a hit gives. The check at 372 expects exactly this after any case whose
    // only sound is "7".
    Stage.m_nCharaInvincibleTime = 30;
    CharaDef def = CharaDef().Group(2).Hp(10).Invincible(c.invincibleSetting);
    // A block character in these cases is also made to fly through.
    if (c.blockChara) def.BlockChara().Fly(FLYMODE_THROUGH);
    cChara& target = Add(def);
    target.m_nInvincible = c.invincibleSteps;
    cEdShot shotDef = Power(c.power);
    shotDef.m_bPierce = static_cast<int8_t>(c.pierce);
    shotDef.m_bPierceBlockChara = static_cast<int8_t>(c.pierceBlock);
    cShot& shot = ShotAt(target, c.shotGroup, shotDef);
    if (c.kind == SWORD) shot.m_nKind = SHOTKIND_SWORD;
    // Kept before the sweep, which can take the shot away. The look-up after the sweep goes by id,
    // never through the reference.
    const int shotId = shot.m_nId;
    world.events.Clear();
    // 0 means nothing ended the pass.
    EXPECT_EQ(scene.ResolveAttacks(CharaList), 0);
    EXPECT_EQ(Fired(FLOWTRIGGER_HIT_SHOT, target), c.triggers);
    EXPECT_EQ(target.m_nHp, c.hp);
    EXPECT_EQ(Sounds(), c.sounds);
    EXPECT_EQ(shot.m_bGone != 0, c.shotGone);
    EXPECT_EQ(std::count(shot.m_HitList.begin(), shot.m_HitList.end(), target.m_nId), c.listed ? 1 : 0);
    if (c.hp == 0) {
      EXPECT_EQ(target.m_bDefeated, 1);
    }
    if (c.sounds == std::vector<std::string>{"7"}) {
      EXPECT_EQ(target.m_nInvincible, 30) << "the stage's time after a hit";
    }
    SweepGoneObjects();
    EXPECT_EQ(scene.FindShotById(shotId) == nullptr, c.shotGone);
    // A shot that stays after a hit lists the target. With the target's invincibility cleared,
    // only that list can keep a second pass from firing the trigger again.
    if (c.listed) {
      // Once per character: the next steps pass it by.
      world.events.Clear();
      target.m_nInvincible = 0;
      scene.ResolveAttacks(CharaList);
      EXPECT_EQ(Fired(FLOWTRIGGER_HIT_SHOT, target), 0);
    }
  }
}

// Group 9 has no group list: the shot stays in m_Shots but stands in no list, and the pass never
// meets it with the target.
TEST_F(Attacks, AShotOfAGroupOutsideTheListsJoinsNoneAndHitsNothing) {
  cChara& target = Add(CharaDef().Group(2).Hp(10));
  cShot& shot = ShotAt(target, 9, Power(4));
  EXPECT_EQ(scene.m_Shots.size(), 1u);
  for (const cList<cShot*>& group : scene.m_ShotGroups) EXPECT_TRUE(group.empty());
  EXPECT_EQ(scene.ResolveAttacks(CharaList), 0);
  EXPECT_EQ(target.m_nHp, 10);
  EXPECT_EQ(shot.m_bGone, 0);
}

// MarkShotGone must take a shot out of whatever list holds it, even after m_nGroup no longer names
// that list. Otherwise the lists would keep a gone shot.
TEST_F(Attacks, AGoneShotLeavesItsGroupListAlsoWhenItsGroupChangedSinceFiled) {
  cChara& target = Add(CharaDef().Group(2).Hp(10));
  cShot& a = ShotAt(target, 3, Power(4));
  cShot& b = ShotAt(target, 3, Power(4));
  cShot& c = ShotAt(target, 5, Power(4));
  MarkShotGone(b);
  EXPECT_EQ(scene.m_ShotGroups[3], (cList<cShot*>{&a}));
  c.m_nGroup = 3;  // no longer the list it stands in
  MarkShotGone(c);
  EXPECT_TRUE(scene.m_ShotGroups[5].empty());
  EXPECT_EQ(scene.m_ShotGroups[3], (cList<cShot*>{&a}));
  a.m_nGroup = 9;  // outside the lists: every list is looked through
  MarkShotGone(a);
  for (const cList<cShot*>& group : scene.m_ShotGroups) EXPECT_TRUE(group.empty());
}

// Item kind 2 with the index of the palette item just added: the clearing item. Power 1 still
// lands first (10 to 9), and then the clear's result ends the pass.
TEST_F(Attacks, AShotsItemWorksOnTheHeroAndItsClearEndsThePass) {
  Stage.m_vPaletteItem.push_back(ClearingItem());
  cChara& target = Add(CharaDef().Group(2).Hp(10));
  cEdShot def = Power(1);
  def.m_nItemKind = 2;
  def.m_nItemIndex = static_cast<int16_t>(Stage.m_vPaletteItem.Size() - 1);
  ShotAt(target, 1, def);
  EXPECT_EQ(scene.ResolveAttacks(CharaList), STAGERESULT_CLEAR);
  EXPECT_EQ(target.m_nHp, 9);
}

// Character A of group 1 and character B, both at 10 HP. In "both ways", A's power 3 leaves B at 7
// and B's 4 leaves A at 6, with a single "7". In "a defeat", B's 12 takes A to 0, with "7" then
// "9".
TEST_F(Attacks, BodiesOfTwoGroupsHurtEachOtherOnceWithOneSound) {
  struct Case {
    const char* what;
    int groupB;
    int powerA, powerB;
    bool blockB;
    int triggers;
    int hpA, hpB;
    std::vector<std::string> sounds;
  } cases[] = {
      {"both ways", 2, 3, 4, false, 1, 6, 7, {"7"}},
      {"one way", 2, 0, 4, false, 1, 6, 10, {"7"}},
      {"no power", 2, 0, 0, false, 1, 10, 10, {}},
      {"the same group", 1, 3, 4, false, 0, 10, 10, {}},
      {"a block character", 2, 3, 4, true, 0, 10, 10, {}},
      {"a defeat", 2, 0, 12, false, 1, 0, 10, {"7", "9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(3);
    CharaDef defA = CharaDef().Group(1).Hp(10);
    defA.Def().m_nPower = c.powerA;
    CharaDef defB = CharaDef().Group(c.groupB).Hp(10);
    defB.Def().m_nPower = c.powerB;
    if (c.blockB) defB.BlockChara().Fly(FLYMODE_THROUGH);
    cChara& a = Add(defA);
    cChara& b = Add(defB);
    world.events.Clear();
    EXPECT_EQ(scene.ResolveAttacks(CharaList), 0);
    EXPECT_EQ(Fired(FLOWTRIGGER_HIT_CHARA, a), c.triggers);
    EXPECT_EQ(Fired(FLOWTRIGGER_HIT_CHARA, b), c.triggers);
    EXPECT_EQ(a.m_nHp, c.hpA);
    EXPECT_EQ(b.m_nHp, c.hpB);
    EXPECT_EQ(Sounds(), c.sounds);
    // Invincible to each other from then on: touching again hurts no more.
    world.events.Clear();
    scene.ResolveAttacks(CharaList);
    EXPECT_EQ(a.m_nHp, c.hpA);
    EXPECT_EQ(b.m_nHp, c.hpB);
    EXPECT_TRUE(Sounds().empty());
  }
}

// Power 1000 on the hero's cell downs the hero. The pass only reports the defeat, and marking it
// defeated is left to the play step.
TEST_F(Attacks, TheHerosDefeatByABodyEndsThePassForThePlayStep) {
  cChara& enemy = Add(CharaDef().Group(2).Hp(10), {0, 0});
  enemy.m_Def.m_nPower = 1000;
  EXPECT_EQ(scene.ResolveAttacks(CharaList), STAGERESULT_DEFEAT);
  EXPECT_EQ(hero->m_bDefeated, 0) << "the play step defeats it";
}

// Two shots on the hero's spot. When both have clash set, the weaker m_nVanish goes and equal
// strengths take both. When only one has clash set, that one goes whatever its strength, as in {1,
// 0, 9, 1}. When neither has it, both stay.
TEST_F(Attacks, OfTwoClashingShotsTheWeakerGoesAndBothWhenEqual) {
  struct Case {
    int clashW, clashV, strengthW, strengthV;
    bool wGone, vGone;
  } cases[] = {
      {1, 1, 5, 5, true, true}, {1, 1, 3, 5, true, false}, {1, 1, 5, 3, false, true},
      {1, 0, 9, 1, true, false}, {0, 1, 1, 9, false, true}, {0, 0, 5, 5, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.clashW) + std::to_string(c.clashV) + " " + std::to_string(c.strengthW) + ":" +
                 std::to_string(c.strengthV));
    Build(1);
    cEdShot w, v;
    w.m_bClash = static_cast<int8_t>(c.clashW);
    w.m_nVanish = static_cast<int8_t>(c.strengthW);
    v.m_bClash = static_cast<int8_t>(c.clashV);
    v.m_nVanish = static_cast<int8_t>(c.strengthV);
    cShot& sw = ShotAt(*hero, 1, w);
    cShot& sv = ShotAt(*hero, 3, v);
    EXPECT_EQ(scene.ResolveAttacks(CharaList), 0);
    EXPECT_EQ(sw.m_bGone != 0, c.wGone);
    EXPECT_EQ(sv.m_bGone != 0, c.vGone);
    // Checked before the sweep: MarkShotGone has already taken each gone shot out of its list.
    for (const cList<cShot*>& group : scene.m_ShotGroups)
      for (const cShot* s : group) EXPECT_FALSE(s->m_bGone) << "a gone shot leaves its group list at once";
    SweepGoneObjects();
    // The sweep leaves two shots, less one for each that went.
    EXPECT_EQ(scene.m_Shots.size(), static_cast<size_t>(2 - c.wGone - c.vGone));
  }
}

// A group 2 enemy is set to 0 HP, or marked vanished, and the defeat check runs once.
// SystemData.m_bDefeatSound decides whether a defeated character is kept for its display. With the
// hero at 0 HP, the check returns 1 with sound "8" and starts no death for the enemy.
TEST_F(Attacks, TheDefeatCheckByCase) {
  struct Case {
    const char* what;
    int showDefeat;
    bool clearingDrop;
    int heroHp;
    bool vanished;
    // expected
    int result;
    std::vector<std::string> sounds;
    bool kept;
    bool cleared;
  } cases[] = {
      {"erased at once", 0, false, 10, false, 0, {}, false, false},
      {"kept for its defeat display", 1, false, 10, false, 0, {"9"}, true, false},
      {"a drop item that clears, erased at once", 0, true, 10, false, 1, {"14"}, false, true},
      {"a drop item that clears, not kept", 1, true, 10, false, 1, {"14"}, false, true},
      {"vanished: gone without a defeat", 1, false, 10, true, 0, {}, false, false},
      {"the hero down first", 0, false, 0, false, 1, {"8"}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(1);
    SystemData.m_bDefeatSound = c.showDefeat;
    hero->m_nHp = c.heroHp;
    cItem drop;
    drop.Init(scene.m_nItemSerial++, ClearingItem(), 1);
    // The drop, when given, is the clearing item. Taking the enemy down then sets the stage's
    // phase to the clear state.
    cChara& enemy = world.AddChara(CharaDef().Group(2).Hp(5), {5, 5}, 0, c.clearingDrop ? &drop : nullptr);
    cChara& watcher = Add(CharaDef().Group(2), {7, 5});
    // The watcher names the enemy, so taking the enemy away can be seen in the watcher's target
    // being reset.
    watcher.SetTarget(enemy);
    const int id = enemy.m_nId;
    if (c.vanished)
      enemy.m_bVanished = 1;
    else
      enemy.m_nHp = 0;
    // Set to play so that a switch to the clear state can be seen.
    scene.m_nPhase = STAGESTATE_PLAY;
    world.events.Clear();
    EXPECT_EQ(scene.CheckDefeats(), c.result);
    EXPECT_EQ(Sounds(), c.sounds);
    EXPECT_EQ(Fired(FLOWTRIGGER_DEATH, enemy), c.vanished || c.heroHp <= 0 ? 0 : 1);
    EXPECT_EQ(scene.m_nPhase, c.cleared ? STAGESTATE_CLEAR : STAGESTATE_PLAY);
    SweepGoneObjects();
    EXPECT_EQ(FindCharaById(id) != nullptr, c.kept);
    if (!c.kept) {
      EXPECT_EQ(watcher.m_nTargetId, OBJECT_NONE) << "nothing names it";
    }
    // A kept enemy shown for its display: the next check returns 0, plays "9" again, starts no
    // second death and keeps it.
    if (c.kept && c.showDefeat) {
      // Staying for its display, its defeat does not start again, but the
      // next check plays its sound again.
      world.events.Clear();
      EXPECT_EQ(scene.CheckDefeats(), 0);
      EXPECT_EQ(Sounds(), std::vector<std::string>{"9"});
      EXPECT_EQ(Fired(FLOWTRIGGER_DEATH, enemy), 0);
      SweepGoneObjects();
      EXPECT_NE(FindCharaById(id), nullptr);
    }
  }
  // SystemData outlives the fixture, so the default is put back for later tests.
  SystemData.m_bDefeatSound = 0;
}

// A shot's defeat marks the enemy but leaves it in place. The next defeat check then decides
// whether it stays, without starting its death.
TEST_F(Attacks, ACharacterDefeatedByAShotIsCheckedAgainAtTheNextDefeatCheck) {
  struct Case {
    const char* what;
    int showDefeat;
    std::vector<std::string> sounds;  // of the check
    bool kept;
  } cases[] = {
      {"defeats not shown: taken away in its display", 0, {}, false},
      {"defeats shown: its sound again, and it stays", 1, {"9"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(1);
    SystemData.m_bDefeatSound = c.showDefeat;
    cChara& enemy = Add(CharaDef().Group(2).Hp(5));
    const int id = enemy.m_nId;
    ShotAt(enemy, 1, Power(12));
    EXPECT_EQ(scene.ResolveAttacks(CharaList), 0);
    ASSERT_EQ(enemy.m_bDefeated, 1);
    SweepGoneObjects();
    ASSERT_NE(FindCharaById(id), nullptr) << "the attack leaves it for its display";
    world.events.Clear();
    EXPECT_EQ(scene.CheckDefeats(), 0);
    EXPECT_EQ(Sounds(), c.sounds);
    EXPECT_EQ(Fired(FLOWTRIGGER_DEATH, enemy), 0) << "its defeat starts once";
    SweepGoneObjects();
    EXPECT_EQ(FindCharaById(id) != nullptr, c.kept);
  }
  SystemData.m_bDefeatSound = 0;
}

// The hero's death flow clears the stage, so the check returns 1. The sounds are the defeat and
// then the clear, and the phase becomes the clear state.
TEST_F(Attacks, TheHerosDefeatThatClearsSwitchesToTheClearState) {
  hero->m_Def.m_vFlows.push_back(FlowDef(FLOWTRIGGER_DEATH).Command(CommandDef(ACTCMDTYPE_STAGE_CLEAR)));
  hero->BuildFlows(hero->m_Def.m_vFlows, 0, 0);
  hero->m_nHp = 0;
  EXPECT_EQ(scene.CheckDefeats(), 1);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"8", "14"})) << "the defeat, then the clear";
  EXPECT_EQ(scene.m_nPhase, STAGESTATE_CLEAR);
}

// The hero touches one item at its own cell. Each case gives the pick-up trigger count, the count
// of sounds (each with its pop-up message) and whether the item is gone. The third argument of
// Init marks the item as held by a character.
TEST_F(Attacks, PickUpsByKind) {
  struct Case {
    const char* what;
    int mode;
    bool held;
    int triggers;
    int sounds;
    bool gone;
  } cases[] = {
      {"consumed", PICKUPMODE_ONCE, false, 1, 1, true},
      {"stays and acts once per touch", PICKUPMODE_ALWAYS, false, 1, 1, false},
      {"never picked up", PICKUPMODE_NEVER, false, 0, 0, false},
      {"held by a character", PICKUPMODE_ONCE, true, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(1);
    cEdItem def;
    def.m_nGraphic = 1;
    def.m_nPickupMode = static_cast<int8_t>(c.mode);
    def.m_nPickupSound = 3;
    cItem item;
    item.Init(scene.m_nItemSerial++, def, c.held ? 1 : 0);
    item.PlaceAtCell(0, 0);
    item.m_bPresent = 1;
    ItemList.push_back(item);
    const size_t messages = scene.m_Messages.size();
    world.events.Clear();
    EXPECT_EQ(scene.CheckItemPickup(*hero), 0);
    EXPECT_EQ(Fired(FLOWTRIGGER_HIT_ITEM, *hero), c.triggers);
    EXPECT_EQ(Sounds().size(), static_cast<size_t>(c.sounds));
    if (c.sounds) {
      EXPECT_EQ(Sounds().front(), "19");
    }
    // Each sound comes with a pop-up message, so the message count grows by the count of sounds.
    EXPECT_EQ(scene.m_Messages.size(), messages + c.sounds) << "its pop-up";
    EXPECT_EQ(ItemList.front().m_bGone != 0, c.gone);
  }
}

// An item that stays acts on the first touch only. Moving the hero 200 away and back lets it act
// again, which gives sounds of 1, 0, 0, 1.
TEST_F(Attacks, AnItemThatStaysActsAgainOnlyAfterTheHeroLeftIt) {
  cEdItem def;
  def.m_nGraphic = 1;
  def.m_nPickupMode = PICKUPMODE_ALWAYS;
  def.m_nPickupSound = 3;
  def.m_bPickupPopup = 0;
  cItem item;
  item.Init(scene.m_nItemSerial++, def, 0);
  item.PlaceAtCell(0, 0);
  item.m_bPresent = 1;
  ItemList.push_back(item);
  const double home = hero->m_rcHit.dLeft;
  std::vector<size_t> sounds;
  for (double x : {home, home, home + 200, home}) {
    world.events.Clear();
    hero->m_rcHit.dLeft = x;
    hero->ClampX(2);
    scene.CheckItemPickup(*hero);
    sounds.push_back(Sounds().size());
  }
  EXPECT_EQ(sounds, (std::vector<size_t>{1, 0, 0, 1}));
}

// Two copies of one clearing item on the hero's cell. The first is marked gone before the clear
// result returns, and the second is never reached.
TEST_F(Attacks, AConsumedItemThatClearsIsGoneBeforeThePassEnds) {
  cEdItem def = ClearingItem();
  cItem item;
  item.Init(scene.m_nItemSerial++, def, 0);
  item.PlaceAtCell(0, 0);
  item.m_bPresent = 1;
  ItemList.push_back(item);
  ItemList.push_back(item);  // a second one, not reached
  EXPECT_EQ(scene.CheckItemPickup(*hero), STAGERESULT_CLEAR);
  EXPECT_EQ(ItemList.front().m_bGone, 1);
  EXPECT_EQ(ItemList.back().m_bGone, 0);
}
