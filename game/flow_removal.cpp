// Removing flows at run time (flow operations, item flow changes) with the
// animations they started, and pausing or resuming those animations.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/chara_base.h"
#include "game/get_item_work.h"

namespace {

// Stops instance n for its removal, counting the work of letting it go.
void StopForRemoval(cCharaBase& chara, int n) {
  cFlowInstance& flow = chara.m_vFlows[n];
  flow.Stop(chara);
  chara.m_nFlowWork += kFlowWork + flow.m_vCommands.Size() / kRemovedCommandsPerWork;
}

// Marks and stops, in order, the flows that `leaves` picks; the position of
// the first one, -1 when none was.
template <class Pred>
int StopLeavingFlows(cCharaBase& chara, std::vector<uint8_t>& marked, Pred leaves) {
  int first = -1;
  for (int i = 0; i < chara.m_vFlows.Size(); ++i) {
    if (!leaves(chara.m_vFlows[i])) continue;
    if (first < 0) {
      first = i;
      marked.assign(static_cast<size_t>(chara.m_vFlows.Size()), 0);
    }
    marked[static_cast<size_t>(i)] = 1;
    StopForRemoval(chara, i);
  }
  return first;
}

// Keeps the elements of `v` whose position is not marked, in order, in one
// pass from `first` on.
template <class T>
void KeepUnmarked(cVector<T>& v, const std::vector<uint8_t>& marked, int first) {
  int to = first;
  for (int i = first; i < v.Size(); ++i) {
    if (static_cast<size_t>(i) < marked.size() && marked[static_cast<size_t>(i)]) continue;
    if (to != i) v[to] = std::move(v[i]);
    ++to;
  }
  if (to < v.Size()) v.erase(v.begin() + to, v.end());
}

}  // namespace

int32_t FLOWPLACEMOVE::Moved(int32_t place) const {
  if (place < 0) return place;
  if (pLeft) {
    if (pLeft->empty()) return 0;
    const size_t before = std::min(static_cast<size_t>(place), pLeft->size());
    place -= static_cast<int32_t>(std::count(pLeft->begin(), pLeft->begin() + static_cast<ptrdiff_t>(before), 1));
  }
  if (nCame > 0 && nAt < place) place += nCame;
  return place;
}

void cCharaBase::EraseFlows(const std::vector<uint8_t>& marked, int first) {
  if (marked.empty()) {
    m_vFlows.clear();
    m_Def.m_vFlows.clear();
    m_lAnimes.clear();  // also those no flow started
  } else {
    // The animations of all of them in one look at the list: one a flow
    // would walk it as often as flows go.
    std::vector<int32_t> serials;
    for (int i = first; i < m_vFlows.Size() && static_cast<size_t>(i) < marked.size(); ++i)
      if (marked[static_cast<size_t>(i)]) serials.push_back(m_vFlows[i].m_nSerial);
    std::sort(serials.begin(), serials.end());
    RemoveFlowAnimes(serials);
    // The others close up once and are pointed at their records once (an
    // erase each would shift and point again all that follows, each time).
    KeepUnmarked(m_Def.m_vFlows, marked, first);
    KeepUnmarked(m_vFlows, marked, first);
    // Those after the first that went moved: a frame's get-items weigh them.
    CountGetItemWork(kMovedFlowNs * (m_vFlows.Size() - first));
  }
  RebindFlows(first);
  FLOWPLACEMOVE move;
  move.pLeft = &marked;
  FlowPlacesMoved(move);
}

void cCharaBase::RemoveFlowAt(int n) {
  if (n < 0 || n >= m_vFlows.Size()) {
    m_vFlows.At(n);  // reports the bad position
    return;
  }
  std::vector<uint8_t> marked(static_cast<size_t>(n) + 1, 0);
  marked[static_cast<size_t>(n)] = 1;
  StopForRemoval(*this, n);
  EraseFlows(marked, n);
}

int cCharaBase::RemoveFlowsById(int id) {
  if (id == 0) {
    for (cFlowInstance& flow : m_vFlows) flow.Stop(*this);
    EraseFlows({}, 0);
    return 0;
  }
  // The flows of the ID stop first, their records still in place.
  std::vector<uint8_t> marked;
  const int first = StopLeavingFlows(*this, marked, [id](const cFlowInstance& flow) {
    return flow.m_pFlow && flow.m_pFlow->m_nId != 0 && flow.m_pFlow->m_nId == id;
  });
  if (first >= 0) EraseFlows(marked, first);
  return first;
}

void cCharaBase::RemoveDeletedFlows() {
  // Every flow is looked at: a frame's get-items and line weigh them.
  CountGetItemWork(kRemovalFlowNs * m_vFlows.Size());
  std::vector<uint8_t> marked;
  const int first = StopLeavingFlows(*this, marked, [](const cFlowInstance& flow) { return flow.m_bDeleted != 0; });
  if (first >= 0) EraseFlows(marked, first);
}

void cCharaBase::RemoveFlowAnimes(int key) { RemoveFlowAnimes(std::vector<int32_t>{key}); }

void cCharaBase::RemoveFlowAnimes(const std::vector<int32_t>& keys) {
  if (keys.empty()) return;
  m_lAnimes.remove_if(
      [&keys](const ATTACHEDANIME& anime) { return std::binary_search(keys.begin(), keys.end(), anime.nKey); });
}

void cCharaBase::PauseFlowAnimes(int key) { PauseFlowAnimes(std::vector<int32_t>{key}); }

void cCharaBase::PauseFlowAnimes(const std::vector<int32_t>& keys) {
  if (keys.empty()) return;
  for (auto it = m_lAnimes.begin(); it != m_lAnimes.end();) {
    if (!std::binary_search(keys.begin(), keys.end(), it->nKey)) {
      ++it;
    } else if (static_cast<int64_t>(it->nLength) + it->nHold - 1 < 0) {
      it = m_lAnimes.erase(it);
    } else {
      it->bPaused = 1;
      ++it;
    }
  }
}

void cCharaBase::ResumeFlowAnimes(int key) { ResumeFlowAnimes(std::vector<int32_t>{key}); }

void cCharaBase::ResumeFlowAnimes(const std::vector<int32_t>& keys) {
  if (keys.empty()) return;
  for (ATTACHEDANIME& anime : m_lAnimes)
    if (std::binary_search(keys.begin(), keys.end(), anime.nKey)) anime.bPaused = 0;
}
