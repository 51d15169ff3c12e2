// LOOP expansion on command indices: what is still to look at is kept as
// runs over positions into the original list, with running sums of their
// bytes and LOOPs beside them, so that a LOOP repeats its range as one run
// however often, a pass costs what it takes up, and a range without LOOPs
// goes out as often as it is repeated in one go. The expanded list shares
// the original's records.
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
  m_vLoopKey.resize(n);
  m_vRange.assign(n, INT64_MAX);
  bool any = false;
  m_nTryAt = kWindowTry;
  m_nTryGap = kWindowTry;
  for (size_t i = 0; i < n; ++i) {
    m_vBytes[i] = CommandCopyBytes(m_Source[i]);
    m_nLeastBytes = i == 0 ? m_vBytes[i] : std::min(m_nLeastBytes, m_vBytes[i]);
    m_nMostBytes = std::max(m_nMostBytes, m_vBytes[i]);
    m_vLoop[i] = static_cast<uint8_t>(IsLoop(m_Source[i]));
    if (m_vLoop[i]) {
      const cVector<int32_t>& p = m_Source[i].m_vParams;
      m_vLoopKey[i] = static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(p.At(0))) << 32 |
                                           static_cast<uint32_t>(p.At(1)));
      if (p.At(0) > 1 && p.At(1) > 0) {
        m_vRange[i] = p.At(1);
        m_nLeastRange = std::min<int64_t>(m_nLeastRange, p.At(1));
      }
    }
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
  m_vPoolAt.reserve(n);
  m_vPoolSame.reserve(n);
  m_vPoolBytes.reserve(n + 1);
  m_vPoolLoops.reserve(n + 1);
  m_vPoolBytes.push_back(0);
  m_vPoolLoops.push_back(0);
  for (size_t i = 0; i < n; ++i) AddToPool(static_cast<int32_t>(i));
  RUN all;
  all.nTo = n;
  all.nLeft = static_cast<int64_t>(n);
  PushRun(all);
}

void cLoopExpansion::Reserve(size_t n, int bMapNow) {
  if (m_bCount) return;
  if (bMapNow)
    m_Expanded.ReserveForWrite(n);
  else
    m_Expanded.reserve(n);
}

void cLoopExpansion::AddToPool(int32_t at) {
  const size_t i = static_cast<size_t>(at);
  m_vPoolBytes.push_back(m_vPoolBytes.back() + m_vBytes[i]);
  m_vPoolLoops.push_back(m_vPoolLoops.back() + m_vLoop[i]);
  int32_t same = m_vLoop[i];
  if (same && !m_vPoolAt.empty() && SameLoop(m_vPoolAt.back(), at))
    same = m_vPoolSame.back() < INT32_MAX ? m_vPoolSame.back() + 1 : INT32_MAX;
  m_vPoolSame.push_back(same);
  m_vPoolAt.push_back(at);
}

// The n pool entries from `from` are all LOOPs like the source's `at`: the
// last one ends a stretch of at least n alike.
bool cLoopExpansion::SameSpan(int32_t at, size_t from, int64_t n) const {
  return SameLoop(m_vPoolAt[from], at) && m_vPoolSame[from + static_cast<size_t>(n) - 1] >= n;
}

// The next n commands are all LOOPs like the source's `at`, a run at a time
// as Span walks them.
bool cLoopExpansion::AllAlike(int32_t at, int64_t n) const {
  for (size_t r = m_vRuns.size(); n > 0 && r > 0;) {
    const RUN& run = m_vRuns[--r];
    const int64_t k = std::min(n, run.nLeft);
    n -= k;
    const int64_t round = static_cast<int64_t>(run.nTo - run.nAt);
    if (!SameSpan(at, run.nAt, std::min(k, round))) return false;
    const int64_t length = static_cast<int64_t>(run.nTo - run.nFrom);
    if (k > round && !SameSpan(at, run.nFrom, std::min(k - round, length))) return false;
  }
  return n == 0;
}

void cLoopExpansion::PushRun(const RUN& run) {
  m_vRuns.push_back(run);
  m_nPending += run.nLeft;
}

// The top run, done or skipped; the pool ends before a slice gathered for it.
void cLoopExpansion::DropRun() {
  const RUN& run = m_vRuns.back();
  if (run.bOwns) {
    m_vPoolAt.resize(run.nFrom);
    m_vPoolSame.resize(run.nFrom);
    m_vPoolBytes.resize(run.nFrom + 1);
    m_vPoolLoops.resize(run.nFrom + 1);
  }
  m_vRuns.pop_back();
}

// The next command's position, taken off the top run.
int32_t cLoopExpansion::TakeNext() {
  RUN& run = m_vRuns.back();
  const int32_t at = m_vPoolAt[run.nAt];
  if (++run.nAt == run.nTo) run.nAt = run.nFrom;
  --m_nPending;
  if (--run.nLeft == 0) DropRun();
  return at;
}

// The next n commands taken off as they stand, a run at a time.
void cLoopExpansion::Skip(int64_t n) {
  while (n > 0) {
    RUN& run = m_vRuns.back();
    if (n >= run.nLeft) {
      n -= run.nLeft;
      m_nPending -= run.nLeft;
      DropRun();
      continue;
    }
    const size_t length = run.nTo - run.nFrom;
    run.nAt = run.nFrom + (run.nAt - run.nFrom + static_cast<size_t>(n)) % length;
    run.nLeft -= n;
    m_nPending -= n;
    n = 0;
  }
}

// The bytes and LOOPs of the next n commands, a run at a time: what is
// left of its slice's round, its whole rounds, and the start of a last one.
void cLoopExpansion::Span(int64_t n, int64_t& bytes, int64_t& loops) const {
  bytes = 0;
  loops = 0;
  auto add = [&](size_t from, size_t to, int64_t times) {
    bytes += times * (m_vPoolBytes[to] - m_vPoolBytes[from]);
    loops += times * (m_vPoolLoops[to] - m_vPoolLoops[from]);
  };
  for (size_t r = m_vRuns.size(); n > 0 && r > 0;) {
    const RUN& run = m_vRuns[--r];
    int64_t k = std::min(n, run.nLeft);
    n -= k;
    const int64_t first = std::min(k, static_cast<int64_t>(run.nTo - run.nAt));
    add(run.nAt, run.nAt + static_cast<size_t>(first), 1);
    k -= first;
    if (k == 0) continue;
    const int64_t length = static_cast<int64_t>(run.nTo - run.nFrom);
    add(run.nFrom, run.nTo, k / length);
    add(run.nFrom, run.nFrom + static_cast<size_t>(k % length), 1);
  }
}

// A LOOP whose range is h LOOPs like it leaves the list as it was a pass
// later, with copies * h - 1 more of them in front, and puts out nothing:
// the passes that the room holds whole are made at once, charged as each
// would be, so that the first cut comes at the same pass. 1 if made so.
int cLoopExpansion::RepeatPasses(int32_t at, int64_t h, int64_t copies) {
  const int64_t commandsLeft = std::max<int64_t>(0, m_Room.nCommands - m_nMadeCommands);
  const int64_t bytesLeft = std::max<int64_t>(0, m_Room.nBytes - m_nMadeBytes);
  const int64_t rangeBytes = h * m_vBytes[static_cast<size_t>(at)];
  const int64_t passes = std::min(commandsLeft / h, bytesLeft / rangeBytes) / copies;
  if (passes < 2 || !AllAlike(at, h)) return 0;
  const int64_t inserted = passes * copies * h;
  m_nMadeCommands += inserted;
  m_nMadeBytes += passes * copies * rangeBytes;
  // Any of them stands for all: one entry, repeated.
  RUN run;
  run.nFrom = m_vRuns.back().nAt;
  run.nTo = run.nFrom + 1;
  run.nAt = run.nFrom;
  run.nLeft = inserted - (passes - 1);
  PushRun(run);
  return 1;
}

// The LOOP just taken off the top: sets up its repetitions. 0, or 1 when
// the list is refused (bWhole).
int cLoopExpansion::OnLoop(int32_t at) {
  // The range is the commands after the LOOP, cut at the end.
  const cEdCommand& c = m_Source[static_cast<size_t>(at)];
  const int64_t times = c.m_vParams.At(0);
  int64_t h = c.m_vParams.At(1);
  if (h >= m_nPending) h = m_nPending;
  int64_t copies = h > 0 && times > 1 ? times - 1 : 0;
  if (copies == 0) return 0;
  // A chain of LOOPs, each repeating the next, never ends as written: it
  // costs what its passes leave, not their number.
  const bool alike = h == c.m_vParams.At(1) && SameLoop(m_vPoolAt[m_vRuns.back().nAt], at);
  if (alike && RepeatPasses(at, h, copies)) return 0;
  // Whole repetitions only, as many as the room left holds. Once the room
  // cannot hold one more copy of the range at the least a command costs
  // and the first cut is known, the range need not be summed (a walk over
  // the runs it lies in): none fits.
  const int64_t bytesLeft = m_Room.nBytes - m_nMadeBytes;
  const int64_t fitCommands = std::max<int64_t>(0, (m_Room.nCommands - m_nMadeCommands) / h);
  int64_t rangeBytes = 0;
  int64_t loops = -1;  // not summed
  int64_t fitBytes = 0;
  if (m_nCut == EXPANSIONCUT_NONE || (fitCommands > 0 && bytesLeft / kExpandedCommandBytes >= h)) {
    Span(h, rangeBytes, loops);
    fitBytes = std::max<int64_t>(0, bytesLeft / rangeBytes);
  }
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
  // A range without LOOPs is final as it stands: a count takes it with its
  // repetitions at once.
  if (m_bCount && loops == 0) {
    m_Out.nCommands += (copies + 1) * h;
    m_Out.nBytes += (copies + 1) * rangeBytes;
    Skip(h);
    return 0;
  }
  if (copies == 0) {
    // No room for this range, nor for any LOOP like it over LOOPs like it:
    // those of the top run before its last h go as this one did, at once
    // (a chain's cut leaves millions waiting).
    if (alike && m_vRuns.back().nLeft > h && AllAlike(at, m_vRuns.back().nLeft)) Skip(m_vRuns.back().nLeft - h);
    return 0;
  }
  // The repetitions go before the range itself: a run over the range where
  // it lies in the top run's slice, or is whole rounds of it from its next
  // entry; else over the range gathered first.
  const RUN& top = m_vRuns.back();
  const int64_t length = static_cast<int64_t>(top.nTo - top.nFrom);
  const int64_t round = static_cast<int64_t>(top.nTo - top.nAt);
  if (h <= top.nLeft && (h <= round || h % length == 0)) {
    RUN run;
    run.nFrom = h <= round ? top.nAt : top.nFrom;
    run.nTo = h <= round ? top.nAt + static_cast<size_t>(h) : top.nTo;
    run.nAt = top.nAt;
    run.nLeft = copies * h;
    run.bPlain = loops == 0;
    PushRun(run);
    return 0;
  }
  GATHER& g = m_Gather;
  g.nRun = m_vRuns.size() - 1;
  g.nAt = top.nAt;
  g.nInRun = top.nLeft;
  g.nLeft = h;
  g.nFrom = m_vPoolAt.size();
  g.nCopies = copies;
  g.bPlain = loops == 0;
  g.bPlainOnly = 0;
  return 0;
}

// Gathers what is left of the range under way; once whole, its
// repetitions' run goes on top.
void cLoopExpansion::GatherSome(int64_t& done, int64_t until) {
  GATHER& g = m_Gather;
  for (; g.nLeft > 0 && done < until; ++done) {
    const RUN& run = m_vRuns[g.nRun];
    const int32_t at = m_vPoolAt[g.nAt];
    if (!g.bPlainOnly || !m_vLoop[static_cast<size_t>(at)]) AddToPool(at);
    if (++g.nAt == run.nTo) g.nAt = run.nFrom;
    if (--g.nLeft > 0 && --g.nInRun == 0) {
      --g.nRun;
      g.nAt = m_vRuns[g.nRun].nAt;
      g.nInRun = m_vRuns[g.nRun].nLeft;
    }
  }
  if (g.nLeft > 0) return;
  if (g.bPlainOnly && m_bCount) {
    // Counted: the rounds' commands need not be put anywhere.
    const size_t n = m_vPoolAt.size() - g.nFrom;
    m_Out.nCommands += g.nCopies * static_cast<int64_t>(n);
    m_Out.nBytes += g.nCopies * (m_vPoolBytes.back() - m_vPoolBytes[g.nFrom]);
    m_vPoolAt.resize(g.nFrom);
    m_vPoolSame.resize(g.nFrom);
    m_vPoolBytes.resize(g.nFrom + 1);
    m_vPoolLoops.resize(g.nFrom + 1);
    return;
  }
  RUN copies;
  copies.nFrom = g.nFrom;
  copies.nTo = m_vPoolAt.size();
  copies.nAt = g.nFrom;
  copies.nLeft = g.nCopies * static_cast<int64_t>(copies.nTo - copies.nFrom);
  copies.bOwns = 1;
  copies.bPlain = g.bPlain;
  PushRun(copies);
}

// What the room left may still hold of a LOOP's range: none of D commands
// or more, at the least a command's copy costs.
int64_t cLoopExpansion::FitReach() const {
  const int64_t bytesLeft = std::max<int64_t>(0, m_Room.nBytes - m_nMadeBytes);
  const int64_t commandsLeft = std::max<int64_t>(0, m_Room.nCommands - m_nMadeCommands);
  return std::min(bytesLeft / m_nLeastBytes, commandsLeft) + 1;
}

// The top run has gone a whole round of its slice without a copy made: its
// next rounds make none either, as long as each LOOP in them sees a range
// like the one its place saw (it lies within the run) or one too long for
// the room (FitReach within the run); a LOOP that repeats nothing reads no
// range, and one that repeats something had cut the room for it already.
// Those rounds go at once but the last one, their plain commands put out
// (gathered from a round first). 1 if so.
int cLoopExpansion::SkipQuietRounds() {
  RUN& run = m_vRuns.back();
  run.nQuietLeft = run.nLeft;
  const int64_t length = static_cast<int64_t>(run.nTo - run.nFrom);
  const int64_t loops = m_vPoolLoops[run.nTo] - m_vPoolLoops[run.nFrom];
  if (loops == 0 && !m_bCount) {
    // Put out as it stands.
    run.bPlain = 1;
    return 1;
  }
  const int64_t reach = loops == 0 || m_nCut == EXPANSIONCUT_NONE ? 1 : std::max<int64_t>(1, FitReach());
  if (run.nLeft <= reach) return 0;
  const int64_t rounds = (run.nLeft - reach) / length;
  if (rounds < 2) return 0;
  run.nLeft -= rounds * length;
  run.nQuietLeft = run.nLeft;
  m_nPending -= rounds * length;
  if (loops == length) return 1;
  if (loops == 0) {
    m_Out.nCommands += rounds * length;
    m_Out.nBytes += rounds * (m_vPoolBytes[run.nTo] - m_vPoolBytes[run.nFrom]);
    return 1;
  }
  GATHER& g = m_Gather;
  g.nRun = m_vRuns.size() - 1;
  g.nAt = run.nAt;
  g.nInRun = length;
  g.nLeft = length;
  g.nFrom = m_vPoolAt.size();
  g.nCopies = rounds;
  g.bPlain = 1;
  g.bPlainOnly = 1;
  return 1;
}

// Past the cut, once the room holds no range any LOOP of the list asks
// for: the LOOPs at the top of the top run up to its next command that is
// no LOOP go at once, as long as the list after each is no shorter than
// what the room could still hold (a range cut at the end might fit). 1 if
// so.
int cLoopExpansion::SkipUnfittingRuns() {
  const int64_t reach = FitReach();
  if (reach > m_nLeastRange) return 0;
  const RUN& run = m_vRuns.back();
  const int64_t most = std::min(run.nLeft, m_nPending - reach);
  if (most < 2 || !m_vLoop[static_cast<size_t>(m_vPoolAt[run.nAt])]) return 0;
  // The entries from its next one up to k are all LOOPs while the LOOPs
  // before k keep up with them: the last such k, by halves.
  const int64_t loopsAt = m_vPoolLoops[run.nAt];
  size_t lo = run.nAt;
  size_t hi = run.nTo;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo + 1) / 2;
    if (m_vPoolLoops[mid] - loopsAt == static_cast<int64_t>(mid - run.nAt))
      lo = mid;
    else
      hi = mid - 1;
  }
  int64_t n = static_cast<int64_t>(lo - run.nAt);
  const bool allLoops = m_vPoolLoops[run.nTo] - m_vPoolLoops[run.nFrom] == static_cast<int64_t>(run.nTo - run.nFrom);
  if (lo == run.nTo && allLoops) n = run.nLeft;
  n = std::min(n, most);
  if (n < 2) return 0;
  Skip(n);
  return 1;
}

// Room in the expanded list for n more commands, growing it by half.
void cLoopExpansion::MakeRoomFor(size_t n) { MakeRoom(m_Expanded, n); }

// The top run, which holds no LOOP, put out as far as `until` allows.
void cLoopExpansion::PutOutPlain(int64_t& done, int64_t until) {
  RUN& run = m_vRuns.back();
  const int64_t n = std::min(run.nLeft, until - done);
  MakeRoom(m_Expanded, static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) {
    const size_t at = static_cast<size_t>(m_vPoolAt[run.nAt]);
    m_Expanded.push_back(m_Source.Slot(at));
    m_Out.nBytes += m_vBytes[at];
    if (++run.nAt == run.nTo) run.nAt = run.nFrom;
  }
  done += n;
  m_Out.nCommands += n;
  m_nPending -= n;
  run.nLeft -= n;
  if (run.nLeft == 0) DropRun();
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
    if (m_Gather.nLeft > 0) {
      GatherSome(done, std::min(work, look));
      continue;
    }
    if (m_Flush.bOn) {
      FlushSome(done, std::min(work, look));
      continue;
    }
    if (m_nOwed > 0) {
      const int64_t paid = std::min(m_nOwed, std::min(work, look) - done);
      m_nOwed -= paid;
      done += paid;
      continue;
    }
    if (m_Window.bOn) {
      WindowStep(done, std::min(work, look));
      continue;
    }
    if (m_vRuns.empty()) break;
    RUN& top = m_vRuns.back();
    if (top.bPlain && !m_bCount) {
      PutOutPlain(done, std::min(work, look));
      continue;
    }
    if (m_nCut != EXPANSIONCUT_NONE && SkipUnfittingRuns()) {
      ++done;
      continue;
    }
    if (top.nQuietMade != m_nMadeCommands) {
      top.nQuietMade = m_nMadeCommands;
      top.nQuietLeft = top.nLeft;
    } else if (top.nQuietLeft - top.nLeft >= static_cast<int64_t>(top.nTo - top.nFrom) && SkipQuietRounds()) {
      ++done;
      continue;
    }
    // A long streak of LOOPs before the room is cut, which grow the list
    // more than they put out: the top is taken out, to be made flat and
    // to see whether its passes recur.
    if (m_nStreak >= m_nTryAt && m_nCut == EXPANSIONCUT_NONE && m_vLoop[static_cast<size_t>(m_vPoolAt[top.nAt])] &&
        m_nMadeCommands - m_nMadeAtTry > m_Out.nCommands - m_nOutAtTry) {
      StartWindow();
      continue;
    }
    const size_t at = static_cast<size_t>(TakeNext());
    ++done;
    if (!m_vLoop[at]) {
      if (!m_bCount) {
        MakeRoom(m_Expanded, 1);
        m_Expanded.push_back(m_Source.Slot(at));
      }
      ++m_Out.nCommands;
      m_Out.nBytes += m_vBytes[at];
      continue;
    }
    ++m_nStreak;
    OnLoop(static_cast<int32_t>(at));
  }
  m_nWork += done;
  return Done();
}
