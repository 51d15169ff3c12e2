/*
 * Keeps the list of block characters taken from CharaList. Get rebuilds it on every call unless a
 * cKeep is alive and nothing has called Changed since the last rebuild.
 */
#include "game/block_charas.h"

#include "game/characters.h"
#include "game/get_item_work.h"

namespace {

std::vector<cChara*> g_vBlockCharas;
bool g_bKept = false;
bool g_bValid = false;

}  // namespace

const std::vector<cChara*>& cBlockCharas::Get() {
  if (g_bKept && g_bValid) return g_vBlockCharas;
  g_vBlockCharas.clear();
  for (cChara& c : CharaList)
    if (c.m_Def.m_bBlockChara) g_vBlockCharas.push_back(&c);
  // Taken afresh, the list walks every character.
  CountGetItemWork(kTestedBlockNs * static_cast<int64_t>(CharaList.size()));
  // Marked valid only within a cKeep's life.
  g_bValid = g_bKept;
  return g_vBlockCharas;
}

void cBlockCharas::Changed() { g_bValid = false; }

cBlockCharas::cKeep::cKeep() {
  g_bKept = true;
  g_bValid = false;
}

cBlockCharas::cKeep::~cKeep() {
  g_bKept = false;
  g_bValid = false;
}
