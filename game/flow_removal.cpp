// Removing flows at run time (flow operations, item flow changes) with the
// animations they started, and pausing or resuming those animations.
#include <cstdint>
#include <utility>
#include <vector>

#include "game/chara_base.h"

namespace {

// Stops instance n and drops its animations, counting the work of letting
// it go.
void StopForRemoval(cCharaBase& chara, int n) {
  cFlowInstance& flow = chara.m_vFlows[n];
  flow.Stop(chara);
  chara.RemoveFlowAnimes(flow.m_nSerial);
  chara.m_nFlowWork += kFlowWork + flow.m_vCommands.Size() / kRemovedCommandsPerWork;
}

// Stops instance n, drops its animations, its instance and its record.
void EraseFlow(cCharaBase& chara, int n) {
  StopForRemoval(chara, n);
  if (n < chara.m_Def.m_vFlows.Size()) chara.m_Def.m_vFlows.erase(chara.m_Def.m_vFlows.begin() + n);
  chara.m_vFlows.erase(chara.m_vFlows.begin() + n);
}

// Keeps the elements of `v` whose position is not marked, in order, in one pass.
template <class T>
void KeepUnmarked(cVector<T>& v, const std::vector<uint8_t>& marked) {
  int to = 0;
  for (int i = 0; i < v.Size(); ++i) {
    if (static_cast<size_t>(i) < marked.size() && marked[static_cast<size_t>(i)]) continue;
    if (to != i) v[to] = std::move(v[i]);
    ++to;
  }
  v.erase(v.begin() + to, v.end());
}

}  // namespace

void cCharaBase::RemoveFlowAt(int n) {
  if (n < 0 || n >= m_vFlows.Size()) {
    m_vFlows.At(n);  // reports the bad position
    return;
  }
  EraseFlow(*this, n);
  RebindFlows(n);
}

int cCharaBase::RemoveFlowsById(int id) {
  if (id == 0) {
    for (cFlowInstance& flow : m_vFlows) flow.Stop(*this);
    m_vFlows.clear();
    m_Def.m_vFlows.clear();
    m_lAnimes.clear();  // also those no flow started
    RebindFlows();
    return 0;
  }
  // The flows of the ID stop first, their records still in place; then the
  // others close up in one pass and are pointed at their records once (an
  // erase each would shift and point again all that follows, each time).
  int first = -1;
  std::vector<uint8_t> removed;
  for (int i = 0; i < m_vFlows.Size(); ++i) {
    const cEdFlow* record = m_vFlows[i].m_pFlow;
    if (!record || record->m_nId == 0 || record->m_nId != id) continue;
    if (first < 0) {
      first = i;
      removed.assign(static_cast<size_t>(m_vFlows.Size()), 0);
    }
    removed[static_cast<size_t>(i)] = 1;
    StopForRemoval(*this, i);
  }
  if (first < 0) return -1;
  KeepUnmarked(m_Def.m_vFlows, removed);
  KeepUnmarked(m_vFlows, removed);
  RebindFlows(first);
  return first;
}

void cCharaBase::RemoveFlowAnimes(int key) {
  m_lAnimes.remove_if([key](const ATTACHEDANIME& anime) { return anime.nKey == key; });
}

void cCharaBase::PauseFlowAnimes(int key) {
  for (auto it = m_lAnimes.begin(); it != m_lAnimes.end();) {
    if (it->nKey != key) {
      ++it;
    } else if (static_cast<int64_t>(it->nLength) + it->nHold - 1 < 0) {
      it = m_lAnimes.erase(it);
    } else {
      it->bPaused = 1;
      ++it;
    }
  }
}

void cCharaBase::ResumeFlowAnimes(int key) {
  for (ATTACHEDANIME& anime : m_lAnimes)
    if (anime.nKey == key) anime.bPaused = 0;
}
