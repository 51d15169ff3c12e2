#pragma once
// What the sample's stages build their definitions from, as an author picks
// them in the editor: a key held, a solid block, a placement of a palette
// entry.
#include <cstdint>

#include "records/block.h"
#include "records/flow.h"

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
