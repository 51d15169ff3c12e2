#pragma once
// What the sample's stages build their definitions from, as an author picks
// them in the editor: a key held, a solid block, a placement of a palette
// entry.
#include <cstdint>

#include "records/block.h"
#include "records/flow.h"

// What the sample's images and database hold that its stages name
// (sample_images.cpp, FillSampleDatabase).
constexpr int kGrassBlock = 15;   // block sheet: grass on earth
constexpr int kEarthBlock = 16;   // earth
constexpr int kBrickBlock = 17;   // bricks
constexpr int kHeroGraphic = 3;   // character sheet rows: humans 0, 3, 6, 9 ...
constexpr int kStarGraphic = 5;   // item sheet: the star
constexpr int kHeroAnimeSet = 0;
constexpr int kEnemyAnimeSet = 1;
constexpr int kJumpAnime = 2;
constexpr int kJumpSound = 1;
constexpr int kCoinSound = 3;
constexpr int kEffectHit = 1;
constexpr int kEffectBurst = 2;  // character effect of a defeat

// Entries of the common palette's block list.
constexpr int kCommonGrass = 1;
constexpr int kCommonEarth = 2;

// Key-condition inputs: direction histories 0..9, then the buttons from 10.
constexpr int kKeyLeft = 1;
constexpr int kKeyRight = 2;
constexpr int kKeyButton1 = 11;

constexpr int kSpeedLevel = 10;
constexpr int kJumpHalfBlocks = 7;  // three and a half blocks: onto a platform three above the ground

// Held for as long as the key is down: any press length counts. `input` is
// a key-condition input (direction histories 0..9, then the buttons from 10).
cEdKeyCondition HeldKey(int input);

// A solid block drawn with block graphic `graphic`.
cEdBlock Block(const char* name, int graphic);

// A placement of a palette entry: the entry's values, its reference, every
// group inherited, and the cell.
template <class T>
T Placed(const T& entry, int kind, int index, int x, int y) {
  T placed = entry;
  placed.m_nPaletteKind = static_cast<int8_t>(kind);
  placed.m_nPaletteIndex = static_cast<int16_t>(index);
  placed.m_vInherit.assign(placed.m_vInherit.size(), 1);
  placed.m_nX = static_cast<int16_t>(x);
  placed.m_nY = static_cast<int16_t>(y);
  return placed;
}
