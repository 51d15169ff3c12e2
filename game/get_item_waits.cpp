// The get-items a frame's share left waiting, with their share of the
// running stage's budget.
#include "game/get_item_waits.h"

#include <algorithm>
#include <utility>

#include "game/flow_loops.h"
#include "game/stage_data.h"

namespace {

constexpr int64_t kBlockBytes = 512;
constexpr int64_t kPerBlock = kBlockBytes / static_cast<int64_t>(sizeof(cGetItemWaits::ASKED));

}  // namespace

int64_t cGetItemWaits::Bytes(int64_t n) {
  // The block map grows by doubling: two pointers a block at most.
  return n == 0 ? 0 : (n / kPerBlock + 1) * (kBlockBytes + 2 * static_cast<int64_t>(sizeof(void*)));
}

int64_t cGetItemWaits::Push(const ASKED& asked, const cCommandList* list, size_t from) {
  const int64_t bytes = Bytes(Size() + 1);
  int64_t copy = 0;
  if (list)
    for (size_t i = from; i < list->size(); ++i) copy += CommandCopyBytes((*list)[i]);
  if (bytes - m_Share.Bytes() + copy > StageExpansionLeft()) return -1;
  m_Waiting.push_back(asked);
  if (list) {
    auto rest = std::make_shared<cCommandList>();
    rest->reserve(list->size() - std::min(from, list->size()));
    for (size_t i = from; i < list->size(); ++i) rest->push_back(list->Slot(i));
    m_Waiting.back().pList = std::move(rest);
    m_Waiting.back().share.Hold(copy);
  }
  if (bytes != m_Share.Bytes()) m_Share.Hold(bytes);
  return m_nPushed++;
}

cGetItemWaits::ASKED cGetItemWaits::Pop() {
  ASKED asked = std::move(m_Waiting.front());
  m_Waiting.pop_front();
  ++m_nPopped;
  const int64_t bytes = Bytes(Size());
  if (bytes != m_Share.Bytes()) m_Share.Hold(bytes);
  return asked;
}

void cGetItemWaits::Clear() {
  std::deque<ASKED>().swap(m_Waiting);
  m_Share.Hold(0);
  m_nPopped = m_nPushed;
  m_bRefused = 0;
  m_nCut = 0;
  m_nHeldInstant = 0;
}

int cGetItemWaits::FirstRefusal() {
  if (m_bRefused) return 0;
  m_bRefused = 1;
  return 1;
}

int cGetItemWaits::FirstCut(int kind) {
  if (m_nCut & kind) return 0;
  m_nCut |= kind;
  return 1;
}

void cGetItemWaits::Frame() {
  const int32_t stage = StageExpansionSerial();
  const int32_t frame = StageData().m_nFrameCount;
  if (m_nStage == stage && m_nFrame == frame) return;
  m_nStage = stage;
  m_nFrame = frame;
  m_nRuns = 0;
  m_bTold = 0;
}

int32_t& cGetItemWaits::FrameRuns() {
  Frame();
  return m_nRuns;
}

int cGetItemWaits::FirstTellOfFrame() {
  Frame();
  if (m_bTold) return 0;
  m_bTold = 1;
  return 1;
}
