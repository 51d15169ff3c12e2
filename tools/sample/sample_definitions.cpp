/*
 * Builds two editor definitions for the sample stages: a key condition met while one input is
 * held, and a solid block drawn with a chosen graphic.
 */
#include "tools/sample/sample_definitions.h"

#include "records/command_vocab.h"
#include "records/palette_ref.h"

cEdKeyCondition HeldKey(int input) {
  cEdKeyCondition key;
  key.m_vKeys.At(input) = KEYSTATE_PRESSED;
  key.m_bAnyLength = 1;
  key.m_nMode = KEYMODE_ALL;
  return key;
}

cEdBlock Block(const char* name, int graphic) {
  cEdBlock b;
  b.m_strName = name;
  b.m_nGraphicKind = GRAPHICKIND_BLOCK;
  // The graphic is narrowed to 16 bits, so values outside the int16_t range do not keep their
  // value.
  b.m_nGraphic = static_cast<int16_t>(graphic);
  b.m_nHit = BLOCKHIT_SOLID;
  return b;
}
