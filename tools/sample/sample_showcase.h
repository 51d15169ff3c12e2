#pragma once
// The showcase stage of the sample: about a minute of play that runs the
// engine's range, each thing set up as a game author sets it up, from the
// stage's own palette with flows, conditions, key conditions, action and
// item commands:
//   - a guide whose flow, once the hero comes near, shows a message that
//     stops the game until a key and then a pop-up that does not;
//   - a gunner that walks between two walls, turning at them, and shoots at
//     the hero: an aimed shot on a timer, an aimed spread each time it runs
//     into a wall (a block trigger);
//   - the hero's sword (button 2), and its shot (button 3) that a gem's item
//     command adds to the hero's flows; both hit with the hit effect, and
//     the enemies they defeat burst with their defeat effect;
//   - a potion whose item commands raise the hero's HP and fill its SP
//     gauge on the status bar;
//   - a bat that flies a wave: a straight drift and a vertical circle move
//     in two flows at once;
//   - a carrier, a block character that shuttles over a pit and carries the
//     hero; riding it tints the screen (a colour tone);
//   - a key that warps the hero past a high wall, plays a wave screen effect,
//     shows a picture for a few seconds and fades the tint back;
//   - the goal star that clears the stage.
// Its file is default\stg4\x01-1.stg4_000: the title's free play reaches it
// through the stage-file dialog.
#include "records/database.h"
#include "records/stage.h"

// Appends the database entries the showcase plays (after the sample's own,
// so that every other entry keeps its number): the wave screen effect.
void AddShowcaseDatabaseEntries(cEdDatabase& db);

// A new stage, then the showcase. Reads CommonPalette (the ground blocks),
// which must hold the sample's.
void FillSampleShowcase(cEdStage& stage);

// Where the showcase puts things, in cells (column, row), for the tests that
// play it.
namespace showcase {
constexpr int kWidth = 66;
constexpr int kHeight = 15;
constexpr int kGroundRow = 13;
constexpr int kHeroX = 2;
constexpr int kGuideX = 7;
constexpr int kArenaLeftWall = 11;   // the gunner walks between these walls
constexpr int kArenaRightWall = 21;
constexpr int kGunnerX = 19;
constexpr int kPotionX = 24;
constexpr int kGemX = 26;
constexpr int kBatX = 35;
constexpr int kBatRow = 12;
constexpr int kPitX = 38;            // the pit's first column
constexpr int kPitW = 7;
constexpr int kKeyX = 48;
constexpr int kHighWallX = 51;       // the wall the key warps past
constexpr int kHighWallW = 3;
constexpr int kWarpX = 56;           // where the key puts the hero
constexpr int kStarX = 62;
// The colour the carrier's first ride tints the screen with, and how strongly.
constexpr int kTintRed = 255;
constexpr int kTintGreen = 96;
constexpr int kTintBlue = 0;
constexpr int kTintPercent = 40;
}  // namespace showcase
