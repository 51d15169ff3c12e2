// LOOP expansion on command indices: the list is kept as positions into the
// original records (a stack whose top is the next command to look at, behind
// the commands already final), with running sums of their bytes beside it,
// so a pass costs what it copies, and each record is copied once at the end.
#include "game/flow_loops.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/report_log.h"
#include "game/flow_instance.h"
#include "records/command.h"
#include "records/flow.h"

namespace {

// A shared record made by make_shared lives behind its counts.
constexpr int64_t kSharedBlock = 16;

int IsLoop(const cEdCommand& c) {
  return c.m_bItemCommand ? c.m_nType == ITEMCMDTYPE_LOOP : c.m_nType == ACTCMDTYPE_LOOP;
}

int64_t TextBytes(const std::string& text) {
  static const size_t inPlace = std::string().capacity();
  return text.size() > inPlace ? static_cast<int64_t>(text.size()) + 1 : 0;
}


// The positions still to look at, the next one last, with the bytes of
// everything up to each (all commands, and those that are no LOOP).
struct cPending {
  std::vector<int32_t> vAt;
  std::vector<int64_t> vAll;
  std::vector<int64_t> vPlain;

  void Push(int32_t at, int64_t bytes, bool loop) {
    vAll.push_back((vAll.empty() ? 0 : vAll.back()) + bytes);
    vPlain.push_back((vPlain.empty() ? 0 : vPlain.back()) + (loop ? 0 : bytes));
    vAt.push_back(at);
  }
  // Room for n entries, growing by at least half again, so that passes that
  // each add a little do not copy the stack each time.
  void Reserve(size_t n) {
    if (n <= vAt.capacity()) return;
    n = std::max(n, vAt.capacity() + vAt.capacity() / 2);
    vAt.reserve(n);
    vAll.reserve(n);
    vPlain.reserve(n);
  }
  void Pop() {
    vAt.pop_back();
    vAll.pop_back();
    vPlain.pop_back();
  }
  // Bytes of the entries from .. to − 1.
  static int64_t Span(const std::vector<int64_t>& sums, size_t from, size_t to) {
    return sums[to - 1] - (from > 0 ? sums[from - 1] : 0);
  }
};

}  // namespace

int64_t FlowBytes(const cEdFlow& flow) {
  int64_t n = sizeof(cEdFlow) + TextBytes(flow.m_strName);
  n += static_cast<int64_t>(flow.m_vConditions.size() * sizeof(cEdCondition));
  n += static_cast<int64_t>(flow.m_vKeyConditions.size() * sizeof(cEdKeyCondition));
  for (const cEdCommand& c : flow.m_vCommands) n += CommandBytes(c);
  return n;
}

int64_t CommandBytes(const cEdCommand& command) {
  int64_t n = sizeof(cEdCommand) + sizeof(cCommandInstance);
  n += static_cast<int64_t>(command.m_vParams.size() * sizeof(int32_t));
  n += TextBytes(command.m_strText);
  if (command.m_spMove) n += sizeof(cEdMove) + kSharedBlock;
  if (command.m_spShot) n += sizeof(cEdShot) + kSharedBlock;
  for (const cEdFlow& flow : command.m_vFlows) n += FlowBytes(flow);
  return n;
}

int64_t PlainCommandBytes(const cCommandList& commands) {
  int64_t n = 0;
  for (const cEdCommand& c : commands) n += IsLoop(c) ? 0 : CommandBytes(c);
  return n;
}

int64_t ExpandLoops(cCommandList& commands, const char* owner, int64_t limit) {
  bool any = false;
  for (const cEdCommand& c : commands) any = any || IsLoop(c);
  if (!any) return 0;

  std::vector<int64_t> bytes(commands.size());
  for (size_t i = 0; i < commands.size(); ++i) bytes[i] = CommandBytes(commands[i]);
  std::vector<int32_t> done;  // final, in list order
  done.reserve(commands.size());
  cPending rest;
  rest.Reserve(commands.size());
  for (int i = commands.Size() - 1; i >= 0; --i) rest.Push(i, bytes[i], IsLoop(commands[i]));

  // Commands that are no LOOP are never removed: their bytes bound the
  // result from below, so a refusal is known before much is copied.
  int64_t plain = rest.vPlain.back();
  if (plain > limit) return -1;
  int64_t made = rest.vAll.back();
  bool cut = false;
  while (!rest.vAt.empty()) {
    const int32_t top = rest.vAt.back();
    const cEdCommand& c = commands[top];
    if (!IsLoop(c)) {
      done.push_back(top);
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
    const int64_t rangeAll = cPending::Span(rest.vAll, from, to);
    const int64_t rangePlain = cPending::Span(rest.vPlain, from, to);
    // Whole repetitions only, as many as the memory left holds.
    const int64_t fit = made < LOOP_MAX_BYTES ? (LOOP_MAX_BYTES - made) / rangeAll : 0;
    if (fit < copies) {
      copies = fit;
      cut = true;
    }
    made += copies * rangeAll;
    plain += copies * rangePlain;
    if (plain > limit) return -1;
    rest.Reserve(to + static_cast<size_t>(copies) * (to - from));
    for (int64_t k = 0; k < copies; ++k)
      for (size_t i = from; i < to; ++i) {
        const int32_t at = rest.vAt[i];
        rest.Push(at, bytes[at], IsLoop(commands[at]));
      }
  }
  if (cut)
    ReportPrintf("ExpandLoops: %s: LOOPs cut after %lld bytes, %d commands; each LOOP past that repeats its range "
                 "only as often as it fits",
                 owner ? owner : "", static_cast<long long>(made), static_cast<int>(done.size()));

  cCommandList expanded;
  expanded.reserve(done.size());
  for (int32_t i : done) expanded.push_back(commands.Slot(static_cast<size_t>(i)));
  commands.swap(expanded);
  return plain;
}
