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

#include "game/flow_instance.h"
#include "records/command.h"
#include "records/command_list.h"
#include "records/flow.h"

namespace {

// A shared value lives beside its count.
constexpr int64_t kSharedCount = 8;

int IsLoop(const cEdCommand& c) {
  return c.m_bItemCommand ? c.m_nType == ITEMCMDTYPE_LOOP : c.m_nType == ACTCMDTYPE_LOOP;
}

int64_t TextBytes(const std::string& text) {
  static const size_t inPlace = std::string().capacity();
  return text.size() > inPlace ? static_cast<int64_t>(text.size()) + 1 : 0;
}

// The positions still to look at, the next one last, with the bytes and the
// LOOPs of everything up to each.
struct cPending {
  std::vector<int32_t> vAt;
  std::vector<int64_t> vBytes;
  std::vector<int32_t> vLoops;

  void Push(int32_t at, int64_t bytes, int loop) {
    vBytes.push_back((vBytes.empty() ? 0 : vBytes.back()) + bytes);
    vLoops.push_back((vLoops.empty() ? 0 : vLoops.back()) + loop);
    vAt.push_back(at);
  }
  // Room for n entries, growing by at least half again, so that passes that
  // each add a little do not copy the stack each time.
  void Reserve(size_t n) {
    if (n <= vAt.capacity()) return;
    n = std::max(n, vAt.capacity() + vAt.capacity() / 2);
    vAt.reserve(n);
    vBytes.reserve(n);
    vLoops.reserve(n);
  }
  void Pop() {
    vAt.pop_back();
    vBytes.pop_back();
    vLoops.pop_back();
  }
  // Bytes and LOOPs of the entries from .. to − 1.
  int64_t Bytes(size_t from, size_t to) const { return vBytes[to - 1] - (from > 0 ? vBytes[from - 1] : 0); }
  int32_t Loops(size_t from, size_t to) const { return vLoops[to - 1] - (from > 0 ? vLoops[from - 1] : 0); }
};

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

  std::vector<int64_t> bytes(commands.size());
  for (size_t i = 0; i < commands.size(); ++i) bytes[i] = CommandCopyBytes(commands[i]);
  cCommandList expanded;
  expanded.reserve(commands.size());
  cPending rest;
  rest.Reserve(commands.size());
  for (int i = commands.Size() - 1; i >= 0; --i)
    rest.Push(i, bytes[static_cast<size_t>(i)], IsLoop(commands[static_cast<size_t>(i)]));

  int64_t madeBytes = 0;
  int64_t madeCommands = 0;
  int cut = EXPANSIONCUT_NONE;
  while (!rest.vAt.empty()) {
    const int32_t top = rest.vAt.back();
    const cEdCommand& c = commands[static_cast<size_t>(top)];
    if (!IsLoop(c)) {
      MakeRoom(expanded, 1);
      expanded.push_back(commands.Slot(static_cast<size_t>(top)));
      rest.Pop();
      continue;
    }
    // The LOOP at position j: the range is the commands after it, cut at the end.
    const int64_t after = static_cast<int64_t>(rest.vAt.size()) - 1;
    const int64_t times = c.m_vParams.At(0);
    int64_t h = c.m_vParams.At(1);
    if (h >= after) h = after;
    int64_t copies = h > 0 && times > 1 ? times - 1 : 0;
    rest.Pop();
    if (copies == 0) continue;
    const size_t to = rest.vAt.size();
    const size_t from = to - static_cast<size_t>(h);
    const int64_t rangeBytes = rest.Bytes(from, to);
    // Whole repetitions only, as many as the room left holds.
    const int64_t fitBytes = std::max<int64_t>(0, (room.nBytes - madeBytes) / rangeBytes);
    const int64_t fitCommands = std::max<int64_t>(0, (room.nCommands - madeCommands) / h);
    if (std::min(fitBytes, fitCommands) < copies) {
      if (bWhole) return fitCommands < fitBytes ? EXPANSIONCUT_COMMANDS : EXPANSIONCUT_BYTES;
      copies = std::min(fitBytes, fitCommands);
      if (cut == EXPANSIONCUT_NONE) cut = fitCommands < fitBytes ? EXPANSIONCUT_COMMANDS : EXPANSIONCUT_BYTES;
    }
    madeBytes += copies * rangeBytes;
    madeCommands += copies * h;
    if (rest.Loops(from, to) == 0) {
      // A range without LOOPs is final as it stands: it goes out as often as it is repeated.
      MakeRoom(expanded, static_cast<size_t>((copies + 1) * h));
      for (int64_t k = 0; k <= copies; ++k)
        for (size_t i = to; i > from; --i) expanded.push_back(commands.Slot(static_cast<size_t>(rest.vAt[i - 1])));
      for (int64_t i = 0; i < h; ++i) rest.Pop();
      continue;
    }
    rest.Reserve(to + static_cast<size_t>(copies) * (to - from));
    for (int64_t k = 0; k < copies; ++k)
      for (size_t i = from; i < to; ++i) {
        const int32_t at = rest.vAt[i];
        rest.Push(at, bytes[static_cast<size_t>(at)], IsLoop(commands[static_cast<size_t>(at)]));
      }
  }
  commands.swap(expanded);
  return cut;
}
