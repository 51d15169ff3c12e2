#include "tools/sample/sample_showcase.h"

#include "records/command_vocab.h"
#include "records/common_palette.h"
#include "records/flow.h"
#include "records/palette_ref.h"
#include "tools/sample/sample_definitions.h"
#include "tools/sample/sample_palette.h"

// Inside the stage's own namespace, so that its names (a hero, a star, the
// cells of its layout) never meet those of the other stages in one unit.
namespace showcase {
namespace {

// ---- what the definitions draw and play besides the shared ones (sample_definitions.h) ----

constexpr int kStoneBlock = 18;
constexpr int kPlankBlock = 8;    // wooden planks: the carrier
constexpr int kGunnerGraphic = 6;
constexpr int kGuideGraphic = 9;
constexpr int kBatGraphic = 2;    // bats 2, 5, 8 ...
constexpr int kGemGraphic = 1;    // item sheet: gem, key, potion, star
constexpr int kKeyGraphic = 3;
constexpr int kPotionGraphic = 4;
constexpr int kHeroShotGraphic = 7;   // shot sheet cells: an orb
constexpr int kEnemyShotGraphic = 1;  // a star
constexpr int kAttackAnime = 1;
constexpr int kShotSound = 2;
constexpr int kSword = 0;         // sword type
constexpr int kMapPicture = 1;
constexpr int kWaveScreenEffect = 3;  // AddShowcaseDatabaseEntries

// Entries of the stage's own lists (entry 0 stands for none).
enum { kStageBrick = 1, kStageStone };
enum { kStageHero = 1, kStageGuide, kStageGunner, kStageBat, kStageCarrier };
enum { kStagePotion = 1, kStageGem, kStageKey, kStageStar };

// Key-condition inputs of the buttons 2 and 3.
constexpr int kKeyButton2 = 12;
constexpr int kKeyButton3 = 13;

constexpr int kFlowIdShot = 1;  // "A": the flow the gem adds

// "ようこそ！" / "Ｘキーで剣、Ｚキーでジャンプ。"
const char kWelcome[] =
    "\x82\xE6\x82\xA4\x82\xB1\x82\xBB\x81\x49\n"
    "\x82\x77\x83\x4C\x81\x5B\x82\xC5\x8C\x95\x81\x41\x82\x79\x83\x4C\x81\x5B\x82\xC5\x83\x57\x83\x83\x83\x93"
    "\x83\x76\x81\x42";
// "ゆけ！"
const char kGo[] = "\x82\xE4\x82\xAF\x81\x49";

// ---- commands ----

cEdCommand Command(int type, int useTime = 0) {
  cEdCommand c;
  c.m_nType = static_cast<uint8_t>(type);
  c.m_vParams.assign(static_cast<size_t>(CommandParamCount(0, type)), 0);
  c.m_nUseTime = static_cast<int16_t>(useTime);
  return c;
}

cEdCommand ItemCommand(int type) {
  cEdCommand c;
  c.m_bItemCommand = 1;
  c.m_nType = static_cast<uint8_t>(type);
  c.m_vParams.assign(static_cast<size_t>(CommandParamCount(1, type)), 0);
  return c;
}

cEdCommand Move(int type, int dirCode, int speed, int useTime) {
  cEdCommand c = Command(type, useTime);
  CreateEdMove(c.m_spMove);
  c.m_spMove->m_nDirCode = static_cast<uint8_t>(dirCode);
  c.m_spMove->m_nSpeed = static_cast<int16_t>(speed);
  return c;
}

// A shot record of the user's side that hits with the hit effect.
cEdShot& ShotRecord(cEdCommand& c, int power) {
  CreateEdShot(c.m_spShot);
  cEdShot& s = *c.m_spShot;
  s.m_nCount = 1;
  s.m_nPower = power;
  s.m_nHitEffect = kEffectHit;
  return s;
}

cEdCommand Shot(int graphic, int speed, int form, int count, bool aim) {
  cEdCommand c = Command(ACTCMDTYPE_SHOT, 1);  // one volley
  cEdShot& s = ShotRecord(c, 1);
  s.m_nForm = static_cast<uint8_t>(form);
  s.m_nCount = static_cast<uint8_t>(count);
  s.m_nDirCode = DIRCODE_FRONT;
  s.m_bAim = aim ? 1 : 0;
  s.m_nGraphic = static_cast<int16_t>(graphic);
  s.m_nSpeed = static_cast<int16_t>(speed);
  c.m_nSe = kShotSound;
  return c;
}

cEdCommand FlowOp(int op, int target) {
  cEdCommand c = Command(ACTCMDTYPE_FLOW_OPERATION);
  c.m_vParams.At(0) = op;
  c.m_vParams.At(1) = target;
  return c;
}

// A message: p0 placement, p6 how long it stays, p7 its time, p8 the game
// stops; framed (p14), the text refreshed each frame (p16).
template <class C>
void SetMessage(C& c, const char* text, int placement, int display, int tenths, int stops) {
  c.m_strText = text;
  c.m_vParams.At(0) = placement;
  c.m_vParams.At(6) = display;
  c.m_vParams.At(7) = tenths;
  c.m_vParams.At(8) = stops;
  c.m_vParams.At(10) = placement == 0 ? 1 : 0;  // fixed on the screen
  c.m_vParams.At(14) = 1;
  c.m_vParams.At(16) = 1;
}

// The hero's own status (the item's "主人公"): `status` `op` `value`.
cEdCommand StatusOp(int status, int op, int value) {
  cEdCommand c = ItemCommand(ITEMCMDTYPE_STATUS_OP);
  c.m_vParams.At(0) = VALUEKIND_STATUS;
  c.m_vParams.At(3) = SUBJECT_SELF;
  c.m_vParams.At(4) = status;
  c.m_vParams.At(5) = op;
  c.m_vParams.At(6) = OPERAND_CONST;
  c.m_vParams.At(7) = value;
  c.m_vParams.At(16) = 1;  // the gauge shows the change
  return c;
}

// ---- flows ----

// Runs while the key is held (bRepeat) or once per press.
cEdFlow KeyFlow(int key, bool bRepeat) {
  cEdFlow f;
  f.m_nTrigger = FLOWTRIGGER_ALWAYS;
  f.m_bKeyRepeat = bRepeat ? 1 : 0;
  f.m_vKeyConditions.push_back(HeldKey(key));
  return f;
}

cEdFlow Triggered(int trigger) {
  cEdFlow f;
  f.m_nTrigger = static_cast<uint8_t>(trigger);
  return f;
}

// The hero within `halfBlocks` across of the character.
cEdCondition HeroWithin(int halfBlocks) {
  cEdCondition c;
  c.m_nType = CONDTYPE_DISTANCE;
  c.m_nSubject = 0;  // the hero
  c.m_nConst = halfBlocks;  // the runtime reads half blocks here and dots in m_nOperandIndex
  c.m_nCompare = 0;  // within
  c.m_nAxis = DISTAXIS_HORIZONTAL;
  return c;
}

cEdFlow Walk(int key, int dirCode) {
  cEdFlow f = KeyFlow(key, true);
  f.m_vCommands.push_back(Move(ACTCMDTYPE_MOVE_STRAIGHT, dirCode, 30, 1));
  return f;
}

cEdFlow Jump() {
  cEdFlow f = KeyFlow(kKeyButton1, false);
  cEdCommand jump = Command(ACTCMDTYPE_JUMP);
  CreateEdMove(jump.m_spMove);
  jump.m_vParams = {1, 0, kJumpHalfBlocks, 0, 0};  // the key adjusts the height
  jump.m_nSe = kJumpSound;
  jump.m_nAnime = kJumpAnime;
  f.m_vCommands.push_back(jump);
  return f;
}

cEdFlow Sword() {
  cEdFlow f = KeyFlow(kKeyButton2, false);
  cEdCommand sword = Command(ACTCMDTYPE_SWORD);  // its use time is its frames'
  ShotRecord(sword, 1).m_nPath = kSword;
  sword.m_nAnime = kAttackAnime;
  f.m_vCommands.push_back(sword);
  return f;
}

// The flow the gem adds: a shot ahead on each press of button 3.
cEdFlow HeroShot() {
  cEdFlow f = KeyFlow(kKeyButton3, false);
  f.m_nId = kFlowIdShot;
  cEdCommand shot = Shot(kHeroShotGraphic, 80, SHOTFORM_STRAIGHT_A, 1, false);
  shot.m_nAnime = kAttackAnime;
  f.m_vCommands.push_back(shot);
  return f;
}

// The guide, once the hero is near: a message until a key, then a pop-up
// over the hero for two seconds; never again.
cEdFlow Greeting() {
  cEdFlow f = Triggered(FLOWTRIGGER_ALWAYS);
  f.m_vConditions.push_back(HeroWithin(6));
  cEdCommand welcome = Command(ACTCMDTYPE_MESSAGE);
  SetMessage(welcome, kWelcome, 0, 0, 0, 1);
  f.m_vCommands.push_back(welcome);
  cEdCommand go = Command(ACTCMDTYPE_MESSAGE);
  SetMessage(go, kGo, 4, 2, 20, 0);
  f.m_vCommands.push_back(go);
  f.m_vCommands.push_back(FlowOp(FLOWOP_STOP_FOREVER, FLOWOPTARGET_THIS));
  return f;
}

// Walks on, turning back at ledges.
cEdFlow Patrol() {
  cEdFlow f = Triggered(FLOWTRIGGER_ALWAYS);
  f.m_vCommands.push_back(Move(ACTCMDTYPE_MOVE_GROUND_TURN, DIRCODE_FRONT, 15, 10));
  return f;
}

// An aimed shot every two seconds while the hero is within eight blocks.
cEdFlow AimedFire() {
  cEdFlow f = Triggered(FLOWTRIGGER_ALWAYS);
  f.m_vConditions.push_back(HeroWithin(16));
  f.m_vCommands.push_back(Shot(kEnemyShotGraphic, 30, SHOTFORM_STRAIGHT_A, 1, true));
  f.m_vCommands.push_back(Command(ACTCMDTYPE_WAIT, 20));
  return f;
}

// Into a wall: it turns away from it and shoots three shots spread 25
// degrees apart, aimed at the hero.
cEdFlow WallSpread() {
  cEdFlow f = Triggered(FLOWTRIGGER_BLOCK_SIDE);
  cEdCommand turn = Command(ACTCMDTYPE_TURN, 1);
  turn.m_vParams.At(0) = 5;  // away from the wall last hit
  f.m_vCommands.push_back(turn);
  cEdCommand spread = Shot(kEnemyShotGraphic, 25, SHOTFORM_SPREAD, 3, true);
  spread.m_spShot->m_nFormParam[0] = 25;
  f.m_vCommands.push_back(spread);
  f.m_vCommands.push_back(Command(ACTCMDTYPE_WAIT, 10));
  return f;
}

// The bat drifts left a dot a step while another flow swings it up and down
// two blocks each way every two seconds: together a wave.
cEdFlow Drift() {
  cEdFlow f = Triggered(FLOWTRIGGER_ALWAYS);
  f.m_vCommands.push_back(Move(ACTCMDTYPE_MOVE_STRAIGHT, DIRCODE_LEFT, 10, 10));
  return f;
}

cEdFlow Bob() {
  cEdFlow f = Triggered(FLOWTRIGGER_ALWAYS);
  cEdCommand bob = Move(ACTCMDTYPE_MOVE_CIRCLE, 0, 10, 20);
  cEdMove& m = *bob.m_spMove;
  m.m_nHomingLag = 4;  // the radius in half blocks
  m.m_nAngle = 0;      // from 0 to 360 degrees in the command's time
  m.m_nDistance = 360;
  m.m_bNoMoveX = 1;
  f.m_vCommands.push_back(bob);
  return f;
}

// Six blocks right, then back, two dots a step.
cEdFlow Shuttle() {
  cEdFlow f = Triggered(FLOWTRIGGER_ALWAYS);
  f.m_vCommands.push_back(Move(ACTCMDTYPE_MOVE_STRAIGHT, DIRCODE_RIGHT, 20, 16));
  f.m_vCommands.push_back(Move(ACTCMDTYPE_MOVE_STRAIGHT, DIRCODE_LEFT, 20, 16));
  return f;
}

// The first ride tints the screen the colour of a sunset in a second.
cEdFlow RideTint() {
  cEdFlow f = Triggered(FLOWTRIGGER_RIDDEN_BY_HERO);
  cEdCommand tint = Command(ACTCMDTYPE_SCREEN_COLOR);
  tint.m_vParams.At(0) = kTintRed;
  tint.m_vParams.At(1) = kTintGreen;
  tint.m_vParams.At(2) = kTintBlue;
  tint.m_vParams.At(3) = kTintPercent;
  tint.m_vParams.At(5) = 10;  // tenths of a second
  f.m_vCommands.push_back(tint);
  f.m_vCommands.push_back(FlowOp(FLOWOP_STOP_FOREVER, FLOWOPTARGET_THIS));
  return f;
}

// ---- definitions ----

cEdChara Chara(const char* name, int faction, int graphic, int animeSet, int hp) {
  cEdChara c;
  c.m_strName = name;
  c.m_nOperator = 1;
  c.m_nFaction = static_cast<uint8_t>(faction);
  c.m_nDirection = 0;
  c.m_bFixDirection = 0;
  c.m_nGraphicKind = GRAPHICKIND_CHARA;
  c.m_nGraphic = static_cast<int16_t>(graphic);
  c.m_nAnimeSet = static_cast<int16_t>(animeSet);
  c.m_nMaxHp = hp;
  c.m_nDropItem = -1;
  c.m_vFlows.clear();
  return c;
}

cEdChara ShowcaseHero() {
  cEdChara c = Chara("hero", 0, kHeroGraphic, kHeroAnimeSet, 5);
  c.m_nOperator = 0;
  c.m_nPlayer = 0;
  c.m_nDirection = 1;
  c.m_vFlows.push_back(Walk(kKeyLeft, DIRCODE_LEFT));
  c.m_vFlows.push_back(Walk(kKeyRight, DIRCODE_RIGHT));
  c.m_vFlows.push_back(Jump());
  c.m_vFlows.push_back(Sword());
  return c;
}

cEdChara Guide() {
  cEdChara c = Chara("guide", 0, kGuideGraphic, kEnemyAnimeSet, 1);
  c.m_nDirection = 0;
  c.m_bFixDirection = 1;
  c.m_bInvincible = 1;
  c.m_vFlows.push_back(Greeting());
  return c;
}

cEdChara Enemy(const char* name, int graphic, int hp, int score) {
  cEdChara c = Chara(name, 1, graphic, kEnemyAnimeSet, hp);
  c.m_nPower = 1;  // touching it costs the hero a hit point
  c.m_nHitEffect = kEffectHit;
  c.m_nDeathEffect = kEffectBurst;
  c.m_nScore = score;
  return c;
}

cEdChara Gunner() {
  cEdChara c = Enemy("gunner", kGunnerGraphic, 1, 200);
  c.m_bFixDirection = 1;  // turned by its flows
  c.m_vFlows.push_back(Patrol());
  c.m_vFlows.push_back(AimedFire());
  c.m_vFlows.push_back(WallSpread());
  return c;
}

cEdChara Bat() {
  cEdChara c = Enemy("bat", kBatGraphic, 1, 100);
  c.m_nFlyMode = 1;  // through blocks
  c.m_vFlows.push_back(Drift());
  c.m_vFlows.push_back(Bob());
  return c;
}

cEdChara Carrier() {
  cEdChara c = Chara("carrier", 0, kPlankBlock, kEnemyAnimeSet, 1);
  c.m_nGraphicKind = GRAPHICKIND_BLOCK;
  c.m_bBlockChara = 1;
  c.m_nFlyMode = 1;
  c.m_bFixDirection = 1;
  c.m_bInvincible = 1;
  c.m_nActivityRange = 3;  // moves off screen too
  c.m_vFlows.push_back(Shuttle());
  c.m_vFlows.push_back(RideTint());
  return c;
}

cEdItem Item(const char* name, int graphic) {
  cEdItem item;
  item.m_strName = name;
  item.m_nGraphicKind = GRAPHICKIND_ITEM;
  item.m_nGraphic = static_cast<int16_t>(graphic);
  item.m_nPickupMode = PICKUPMODE_ONCE;
  item.m_nPickupSound = kCoinSound;
  return item;
}

// One more hit point, and an SP gauge of ten, full.
cEdItem Potion() {
  cEdItem item = Item("potion", kPotionGraphic);
  item.m_vCommands.push_back(StatusOp(STATUS_HP, CALCOP_ADD, 1));
  item.m_vCommands.push_back(StatusOp(STATUS_MAX_SP, CALCOP_SET, 10));
  item.m_vCommands.push_back(StatusOp(STATUS_SP, CALCOP_SET, 10));
  return item;
}

// Adds the shot flow to the hero's flows.
cEdItem Gem() {
  cEdItem item = Item("gem", kGemGraphic);
  cEdCommand change = ItemCommand(ITEMCMDTYPE_FLOW_CHANGE);
  change.m_vParams.At(0) = FLOWCHANGE_ADD;
  change.m_vFlows.push_back(HeroShot());
  item.m_vCommands.push_back(change);
  return item;
}

// Past the high wall; the screen waves, the map shows for four seconds and
// the tint fades back.
cEdItem Key() {
  cEdItem item = Item("key", kKeyGraphic);
  cEdCommand warp = ItemCommand(ITEMCMDTYPE_WARP);
  CreateEdMove(warp.m_spMove);
  warp.m_spMove->m_nSpec = 2;       // to a point
  warp.m_spMove->m_nCoordBase = 1;  // a cell of the map
  warp.m_spMove->m_nTargetX = kWarpX;
  warp.m_spMove->m_nTargetY = kGroundRow - 1;
  item.m_vCommands.push_back(warp);
  cEdCommand wave = ItemCommand(ITEMCMDTYPE_SCREEN_EFFECT);
  wave.m_vParams.At(0) = kWaveScreenEffect;
  item.m_vCommands.push_back(wave);
  cEdCommand picture = ItemCommand(ITEMCMDTYPE_SHOW_PICTURE);
  picture.m_vParams.At(0) = kMapPicture;
  picture.m_vParams.At(1) = 0;   // the screen's centre
  picture.m_vParams.At(6) = 1;   // over the characters
  picture.m_vParams.At(7) = 100;  // percent
  picture.m_vParams.At(8) = 2;   // for a time
  picture.m_vParams.At(9) = 40;  // tenths of a second
  picture.m_vParams.At(11) = 1;  // fixed on the screen
  item.m_vCommands.push_back(picture);
  cEdCommand untint = ItemCommand(ITEMCMDTYPE_SCREEN_COLOR);
  untint.m_vParams.At(4) = 1;   // back from the tint
  untint.m_vParams.At(5) = 20;  // in two seconds
  item.m_vCommands.push_back(untint);
  return item;
}

cEdItem ShowcaseStar() {
  cEdItem item = Item("goal", kStarGraphic);
  item.m_vCommands.push_back(ItemCommand(ITEMCMDTYPE_STAGE_CLEAR));
  return item;
}

void AddDatabaseEntries(cEdDatabase& db) {
  // Waves of 16 dots that calm to none over three seconds.
  cEdScrEffect wave;
  wave.m_strName = "wave";
  wave.m_nKind = 6;
  const int params[5] = {30, 16, 0, 3, 2};
  for (int i = 0; i < 5; ++i) wave.m_anParam[i] = params[i];
  db.m_vScrEffect.push_back(wave);
}

void FillStage(cEdStage& stage) {
  stage.Reset();
  stage.m_strName = "Showcase";
  stage.m_nWidth = kWidth;
  stage.m_nHeight = kHeight;
  stage.m_nWidthDots = kWidth * 32;
  stage.m_nHeightDots = kHeight * 32;
  stage.m_nBgm = 2;
  stage.m_bBgmLoop = 1;
  stage.m_bStartBanner = 1;
  stage.SetSpeedLevel(kSpeedLevel);
  stage.m_nHeroInvincibleTime = 60;  // a second after each hit
  stage.m_vBackground.At(0).m_nColor = pal::Shade(pal::SKY, 11);

  stage.m_vPaletteBlock.resize(1);
  stage.m_vPaletteBlock.push_back(Block("brick", kBrickBlock));
  stage.m_vPaletteBlock.push_back(Block("stone", kStoneBlock));
  stage.m_vPaletteChara.resize(1);
  stage.m_vPaletteChara.push_back(ShowcaseHero());
  stage.m_vPaletteChara.push_back(Guide());
  stage.m_vPaletteChara.push_back(Gunner());
  stage.m_vPaletteChara.push_back(Bat());
  stage.m_vPaletteChara.push_back(Carrier());
  stage.m_vPaletteItem.resize(1);
  stage.m_vPaletteItem.push_back(Potion());
  stage.m_vPaletteItem.push_back(Gem());
  stage.m_vPaletteItem.push_back(Key());
  stage.m_vPaletteItem.push_back(ShowcaseStar());

  const cEdCommonPalette& common = CommonPalette;
  auto ground = [&](int x, int row, int entry) {
    stage.m_vPlacedBlock.push_back(Placed(common.m_vPaletteBlock.At(entry), PALETTEKIND_COMMON, entry, x, row));
  };
  auto own = [&](int x, int row, int entry) {
    stage.m_vPlacedBlock.push_back(Placed(stage.m_vPaletteBlock.At(entry), PALETTEKIND_STAGE, entry, x, row));
  };
  for (int x = 0; x < kWidth; ++x) {
    if (x >= kPitX && x < kPitX + kPitW) continue;
    ground(x, kGroundRow, kCommonGrass);
    ground(x, kGroundRow + 1, kCommonEarth);
  }
  // The gunner's arena: walls two blocks high.
  for (int row = kGroundRow - 2; row < kGroundRow; ++row) {
    own(kArenaLeftWall, row, kStageBrick);
    own(kArenaRightWall, row, kStageBrick);
  }
  // The high wall, up to the status bar.
  for (int x = kHighWallX; x < kHighWallX + kHighWallW; ++x)
    for (int row = 1; row < kGroundRow; ++row) own(x, row, kStageStone);

  auto chara = [&](int entry, int x, int row) {
    stage.m_vPlacedChara.push_back(Placed(stage.m_vPaletteChara.At(entry), PALETTEKIND_STAGE, entry, x, row));
  };
  chara(kStageHero, kHeroX, kGroundRow - 1);
  chara(kStageGuide, kGuideX, kGroundRow - 1);
  chara(kStageGunner, kGunnerX, kGroundRow - 1);
  chara(kStageBat, kBatX, kBatRow);
  chara(kStageCarrier, kPitX, kGroundRow);

  auto item = [&](int entry, int x) {
    stage.m_vPlacedItem.push_back(Placed(stage.m_vPaletteItem.At(entry), PALETTEKIND_STAGE, entry, x, kGroundRow - 1));
  };
  item(kStagePotion, kPotionX);
  item(kStageGem, kGemX);
  item(kStageKey, kKeyX);
  item(kStageStar, kStarX);
}

}  // namespace
}  // namespace showcase

void AddShowcaseDatabaseEntries(cEdDatabase& db) { showcase::AddDatabaseEntries(db); }

void FillSampleShowcase(cEdStage& stage) { showcase::FillStage(stage); }
