// LOOP expansion on command indices: what is still to look at is kept as
// positions into the original list (a stack whose top is the next command),
// with running sums of their bytes and LOOPs beside it, so that a pass
// costs what it copies, and a range without LOOPs goes out at once as often
// as it is repeated. The expanded list shares the original's records.
#include "game/flow_loops.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/window_messages.h"
#include "game/flow_instance.h"
#include "records/command.h"
#include "records/command_list.h"
#include "records/flow.h"

namespace {

// A shared value lives beside its count.
constexpr int64_t kSharedCount = 8;

// The work between two looks at a close (StopWhenClosing): about a
// millisecond's.
constexpr int64_t kCloseLookWork = int64_t{1} << 20;

int IsLoop(const cEdCommand& c) {
  return c.m_bItemCommand ? c.m_nType == ITEMCMDTYPE_LOOP : c.m_nType == ACTCMDTYPE_LOOP;
}

int64_t TextBytes(const std::string& text) {
  static const size_t inPlace = std::string().capacity();
  return text.size() > inPlace ? static_cast<int64_t>(text.size()) + 1 : 0;
}

// Room for n more commands in the expanded list, growing by at least half again.
void MakeRoom(cCommandList& list, size_t n) {
  const size_t need = list.size() + n;
  if (need > list.capacity()) list.reserve(std::max(need, list.capacity() + list.capacity() / 2));
}

}  // namespace

int64_t CommandCopyBytes(const cEdCommand& command) {
  static_assert(sizeof(cCommandSlot) + sizeof(cCommandInstance) == kExpandedCommandBytes);
  int64_t n = kExpandedCommandBytes;
  if (command.m_nAnime != 0) n += sizeof(FLOWANIMEENTRY);
  if (CarriesMove(command)) n += sizeof(CARRIEDMOVE);
  return n;
}

int64_t ListCopyBytes(const cCommandList& commands) {
  int64_t n = 0;
  for (const cEdCommand& c : commands) n += CommandCopyBytes(c);
  return n;
}

EXPANSIONSIZE PlainSize(const cCommandList& commands) {
  EXPANSIONSIZE size{0, 0};
  for (const cEdCommand& c : commands) {
    if (IsLoop(c)) continue;
    size.nBytes += CommandCopyBytes(c);
    ++size.nCommands;
  }
  return size;
}

int64_t FlowPartBytes(const cEdFlow& flow) {
  int64_t n = sizeof(cEdFlow) + sizeof(cFlowInstance) + TextBytes(flow.m_strName);
  n += static_cast<int64_t>(flow.m_vConditions.size() * sizeof(cEdCondition));
  return n + static_cast<int64_t>(flow.m_vKeyConditions.size() * (sizeof(cEdKeyCondition) + sizeof(cEdKeyCondition*)));
}

int64_t FlowCopyBytes(const cEdFlow& flow) { return FlowPartBytes(flow) + ListCopyBytes(flow.m_vCommands); }

int64_t MoveStateBytes() { return sizeof(HELDMOVE) + kSharedCount; }

int64_t CarriedCopyBytes(const cEdCommand& change) {
  int64_t n = sizeof(cEdCommand) + static_cast<int64_t>(change.m_vParams.size() * sizeof(int32_t));
  for (const cEdFlow& flow : change.m_vFlows)
    n += FlowPartBytes(flow) - static_cast<int64_t>(sizeof(cFlowInstance)) +
         static_cast<int64_t>(flow.m_vCommands.size() * sizeof(cCommandSlot));
  return n;
}

int ExpandLoops(cCommandList& commands, EXPANSIONSIZE room, int bWhole) {
  bool any = false;
  for (const cEdCommand& c : commands) any = any || IsLoop(c);
  if (!any) return EXPANSIONCUT_NONE;
  // Counted first, so that the expanded list is made at its size: grown as
  // it goes, it would be moved on the way, held twice while it moves.
  int64_t size = 0;
  {
    cLoopExpansion count(std::move(commands), room, 1, bWhole);
    count.StopWhenClosing();
    count.Run(INT64_MAX);
    commands.swap(count.Source());
    if (count.Refused()) return count.Cut();
    size = count.Made().nCommands;
  }
  cLoopExpansion expansion(std::move(commands), room, 0, bWhole);
  expansion.Reserve(static_cast<size_t>(size), 1);
  expansion.StopWhenClosing();
  expansion.Run(INT64_MAX);
  commands.swap(expansion.Refused() ? expansion.Source() : expansion.Result());
  return expansion.Cut();
}

cLoopExpansion::cLoopExpansion(cCommandList commands, EXPANSIONSIZE room, int bCount, int bWhole)
    : m_Source(std::move(commands)), m_Room(room), m_bCount(bCount), m_bWhole(bWhole) {
  const size_t n = m_Source.size();
  m_vBytes.resize(n);
  m_vLoop.resize(n);
  bool any = false;
  for (size_t i = 0; i < n; ++i) {
    m_vBytes[i] = CommandCopyBytes(m_Source[i]);
    m_vLoop[i] = static_cast<uint8_t>(IsLoop(m_Source[i]));
    any = any || m_vLoop[i];
    m_Out.nBytes += m_vBytes[i];
  }
  if (!any) {
    // Nothing to expand: the list is what it makes (a count keeps it as its source).
    m_Out.nCommands = static_cast<int64_t>(n);
    if (!bCount) m_Expanded.swap(m_Source);
    return;
  }
  m_Out.nBytes = 0;
  Reserve(m_Rest, n);
  for (size_t i = n; i > 0; --i) Push(static_cast<int32_t>(i - 1));
}

void cLoopExpansion::Reserve(size_t n, int bMapNow) {
  if (m_bCount) return;
  if (bMapNow)
    m_Expanded.ReserveForWrite(n);
  else
    m_Expanded.reserve(n);
}

void cLoopExpansion::Push(int32_t at) {
  PENDING& r = m_Rest;
  r.vBytes.push_back((r.vBytes.empty() ? 0 : r.vBytes.back()) + m_vBytes[static_cast<size_t>(at)]);
  r.vLoops.push_back((r.vLoops.empty() ? 0 : r.vLoops.back()) + m_vLoop[static_cast<size_t>(at)]);
  r.vAt.push_back(at);
}

void cLoopExpansion::Pop() {
  m_Rest.vAt.pop_back();
  m_Rest.vBytes.pop_back();
  m_Rest.vLoops.pop_back();
}

// Room for n entries, growing by at least half again, so that passes that
// each add a little do not copy the stack each time.
void cLoopExpansion::Reserve(PENDING& rest, size_t n) {
  if (n <= rest.vAt.capacity()) return;
  n = std::max(n, rest.vAt.capacity() + rest.vAt.capacity() / 2);
  rest.vAt.reserve(n);
  rest.vBytes.reserve(n);
  rest.vLoops.reserve(n);
}

// The LOOP just taken off the top: sets up its repetitions. 0, or 1 when
// the list is refused (bWhole).
int cLoopExpansion::OnLoop(const cEdCommand& c) {
  PENDING& rest = m_Rest;
  // The range is the commands after the LOOP, cut at the end.
  const int64_t after = static_cast<int64_t>(rest.vAt.size());
  const int64_t times = c.m_vParams.At(0);
  int64_t h = c.m_vParams.At(1);
  if (h >= after) h = after;
  int64_t copies = h > 0 && times > 1 ? times - 1 : 0;
  if (copies == 0) return 0;
  const size_t to = rest.vAt.size();
  const size_t from = to - static_cast<size_t>(h);
  const int64_t rangeBytes = rest.vBytes[to - 1] - (from > 0 ? rest.vBytes[from - 1] : 0);
  // Whole repetitions only, as many as the room left holds.
  const int64_t fitBytes = std::max<int64_t>(0, (m_Room.nBytes - m_nMadeBytes) / rangeBytes);
  const int64_t fitCommands = std::max<int64_t>(0, (m_Room.nCommands - m_nMadeCommands) / h);
  if (std::min(fitBytes, fitCommands) < copies) {
    const int cut = fitCommands < fitBytes ? EXPANSIONCUT_COMMANDS : EXPANSIONCUT_BYTES;
    if (m_nCut == EXPANSIONCUT_NONE) m_nCut = cut;
    if (m_bWhole) {
      m_bRefused = 1;
      return 1;
    }
    copies = std::min(fitBytes, fitCommands);
  }
  m_nMadeBytes += copies * rangeBytes;
  m_nMadeCommands += copies * h;
  m_nFrom = from;
  m_nTo = to;
  m_nNext = 0;
  const int32_t loops = rest.vLoops[to - 1] - (from > 0 ? rest.vLoops[from - 1] : 0);
  // A range without LOOPs is final as it stands: it goes out as often as it
  // is repeated (counted at once). Else its copies are kept to look at.
  m_bOut = loops == 0;
  if (m_bOut && m_bCount) {
    m_Out.nCommands += (copies + 1) * h;
    m_Out.nBytes += (copies + 1) * rangeBytes;
    for (int64_t i = 0; i < h; ++i) Pop();
    return 0;
  }
  if (m_bOut) {
    m_nLeft = (copies + 1) * h;
    MakeRoom(m_Expanded, static_cast<size_t>(m_nLeft));
  } else {
    m_nLeft = copies * h;
    Reserve(rest, to + static_cast<size_t>(m_nLeft));
  }
  return 0;
}

int cLoopExpansion::Run(int64_t work) {
  int64_t done = 0;
  int64_t look = m_bStopWhenClosing ? kCloseLookWork : INT64_MAX;
  while (!m_bRefused) {
    if (done >= look) {
      look = done + kCloseLookWork;
      if (ProgramClosing()) {
        m_bRefused = 1;
        break;
      }
    }
    if (done >= work) break;
    if (m_nLeft > 0) {
      // The LOOP's repetitions, from where the last call stopped (or looked
      // at a close).
      const size_t h = m_nTo - m_nFrom;
      const int64_t until = std::min(work, look);
      for (; m_nLeft > 0 && done < until; --m_nLeft) {
        const size_t k = m_nNext;
        if (++m_nNext == h) m_nNext = 0;
        if (m_bOut) {
          const int32_t at = m_Rest.vAt[m_nTo - 1 - k];
          m_Expanded.push_back(m_Source.Slot(static_cast<size_t>(at)));
          ++done;
          ++m_Out.nCommands;
          m_Out.nBytes += m_vBytes[static_cast<size_t>(at)];
        } else {
          const int32_t at = m_Rest.vAt[m_nFrom + k];
          Push(at);
          ++done;
        }
      }
      if (m_nLeft == 0 && m_bOut)
        for (size_t i = 0; i < h; ++i) Pop();
      continue;
    }
    if (m_Rest.vAt.empty()) break;
    const int32_t top = m_Rest.vAt.back();
    const size_t at = static_cast<size_t>(top);
    ++done;
    Pop();
    if (!m_vLoop[at]) {
      if (!m_bCount) {
        MakeRoom(m_Expanded, 1);
        m_Expanded.push_back(m_Source.Slot(at));
      }
      ++m_Out.nCommands;
      m_Out.nBytes += m_vBytes[at];
      continue;
    }
    OnLoop(m_Source[at]);
  }
  m_nWork += done;
  return Done();
}
