// The stage's line of what waits, with its share of the running stage's budget.
#include "game/get_item_waits.h"

#include <algorithm>
#include <utility>

#include "game/flow_loops.h"
#include "game/stage_data.h"

namespace {

constexpr int64_t kBlockBytes = 512;
constexpr int64_t kPerBlock = kBlockBytes / static_cast<int64_t>(sizeof(cGetItemWaits::ASKED));

}  // namespace

// Empty takes nothing; otherwise n / kPerBlock + 1 blocks, so exactly kPerBlock entries already
// count two blocks.
int64_t cGetItemWaits::Bytes(int64_t n) {
  // The block map grows by doubling: two pointers a block at most.
  return n == 0 ? 0 : (n / kPerBlock + 1) * (kBlockBytes + 2 * static_cast<int64_t>(sizeof(void*)));
}

void cGetItemWaits::HoldBytes() {
  const int64_t bytes = Bytes(Size());
  // Hold runs only when the figure changes, so pushes inside one block call nothing.
  if (bytes != m_Share.Bytes()) m_Share.Hold(bytes);
}

int64_t cGetItemWaits::Push(ASKED asked, const cCommandList* list, size_t from) {
  const int64_t bytes = Bytes(Size() + 1);
  int64_t copy = 0;
  if (list)
    for (size_t i = from; i < list->size(); ++i) copy += CommandCopyBytes((*list)[i]);
  // Only the growth over what is held, plus the copy, is checked; refusal comes before any copy or
  // ticket.
  if (bytes - m_Share.Bytes() + copy > StageExpansionLeftForWaits()) return -1;
  if (list) {
    auto rest = std::make_shared<cCommandList>();
    // min keeps the reserve from wrapping when `from` lies past the list's end.
    rest->reserve(list->size() - std::min(from, list->size()));
    for (size_t i = from; i < list->size(); ++i) rest->push_back(list->Slot(i));
    asked.pList = std::move(rest);
    asked.share.Hold(copy);
  }
  asked.nTicket = m_nTickets++;
  const int64_t ticket = asked.nTicket;
  if (m_bTurn)
    m_Waiting.insert(m_Waiting.begin() + m_nFront++, std::move(asked));
  else
    m_Waiting.push_back(std::move(asked));
  HoldBytes();
  return ticket;
}

cGetItemWaits::ASKED cGetItemWaits::BeginTurn() {
  ASKED asked = std::move(m_Waiting.front());
  m_Waiting.pop_front();
  m_bTurn = 1;
  // The turn's own pushes start at the very front.
  m_nFront = 0;
  HoldBytes();
  return asked;
}

void cGetItemWaits::Clear() {
  // Swapping with an empty deque releases its blocks, matching the zero hold.
  std::deque<ASKED>().swap(m_Waiting);
  m_Share.Hold(0);
  m_bTurn = 0;
  m_nFront = 0;
  m_bRefused = 0;
  m_bBoundCut = 0;
  m_SelfGets.clear();
}

int cGetItemWaits::FirstRefusal() {
  if (m_bRefused) return 0;
  m_bRefused = 1;
  return 1;
}

int cGetItemWaits::FirstSelfGet(int palette, int index) {
  // Palette fills the high half, index the low; the cast keeps a negative index out of the
  // palette's bits.
  return m_SelfGets.insert(int64_t{palette} << 32 | static_cast<uint32_t>(index)).second ? 1 : 0;
}

int cGetItemWaits::FirstBoundCut() {
  if (m_bBoundCut) return 0;
  m_bBoundCut = 1;
  return 1;
}

void cGetItemWaits::Frame() {
  const int32_t stage = StageExpansionSerial();
  const int32_t frame = StageData().m_nFrameCount;
  // Work and the told flag reset at the first look in a new frame or stage start.
  if (m_nStage == stage && m_nFrame == frame) return;
  m_nStage = stage;
  m_nFrame = frame;
  m_nWork = 0;
  m_bTold = 0;
}

// By reference, so callers add straight into the frame's total.
int64_t& cGetItemWaits::FrameWork() {
  Frame();
  return m_nWork;
}

int cGetItemWaits::FirstTellOfFrame() {
  Frame();
  if (m_bTold) return 0;
  m_bTold = 1;
  return 1;
}
