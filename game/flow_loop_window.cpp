// The top of a list under expansion taken out and expanded flat, pass by
// pass: a chain of LOOPs, each repeating the next ones, grows the list a
// few commands a pass for millions of passes and puts out nothing until
// the room cuts it. There a pass costs what it copies, a block of
// positions, and the passes are watched for rounds that recur: the top
// standing again as it stood a few passes before, with the same block left
// below it. Those rounds are made at once, charged as each pass would be,
// so that the cut comes at the same pass: the block stands once more below
// itself for each, put there only when the top comes down to it or a range
// reads into it while its LOOPs may still copy.
// A chain whose passes never recur is made flat up to its cut, and after
// the cut the LOOPs that can no longer copy anything go at once.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "game/flow_loops.h"
#include "records/command.h"

namespace {

// The entries `units` of work copy, sum or compare.
int64_t FlatEntries(int64_t units, int64_t perWork) {
  return units > INT64_MAX / perWork ? INT64_MAX : units * perWork;
}

}  // namespace

void cLoopExpansion::StartWindow() {
  WINDOW& w = m_Window;
  w.bOn = 1;
  if (w.nCap == 0) {
    // Room for a million entries, or what the room may still copy: a top
    // whose rounds recur stays well within it, and one that grows flat to
    // the cut doubles it.
    const size_t below = static_cast<size_t>(std::min<int64_t>(m_nPending, 1 << 12));
    const size_t above = static_cast<size_t>(std::min<int64_t>(FitReach(), 1 << 20)) + 256;
    w.pBuf.reset(new int32_t[below + above]);
    w.nCap = below + above;
    w.nBase = below;
  } else {
    w.nBase = w.nCap / 4;
  }
  w.nEnd = w.nBase;
  w.nLow = 0;
  w.nPlainTop = 0;
  // A list whose commands all cost alike holds none dearer anywhere.
  w.nHeavyTop = m_nMostBytes == m_nLeastBytes ? INT64_MIN : 0;
  w.nPhase = PASS_NONE;
  w.nRepeatLeft = 0;
  w.bLooking = m_nCut == EXPANSIONCUT_NONE;
  w.nPower = 1;
  MarkWindow();
}

// Room in the buffer for `below` more entries under the top and `above`
// more over it; what is moved keeps its places.
void cLoopExpansion::WindowRoom(size_t below, size_t above) {
  WINDOW& w = m_Window;
  const size_t free = w.nCap - w.nEnd;
  if (w.nBase >= below && free >= above) return;
  const size_t size = w.nEnd - w.nBase;
  const size_t under = w.nBase >= below ? w.nBase : std::max({below, size, size_t{64}});
  const size_t over = free >= above ? free : std::max({above, size, size_t{256}});
  std::unique_ptr<int32_t[]> buf(new int32_t[under + size + over]);
  if (size > 0) std::memcpy(&buf[under], &w.pBuf[w.nBase], size * sizeof(int32_t));
  w.pBuf = std::move(buf);
  w.nCap = under + size + over;
  w.nBase = under;
  w.nEnd = under + size;
}

// The next n commands of the runs, below what the top holds.
void cLoopExpansion::PullIntoWindow(int64_t n) {
  WINDOW& w = m_Window;
  WindowRoom(static_cast<size_t>(n), 0);
  for (int64_t i = 0; i < n; ++i) {
    w.pBuf[--w.nBase] = TakeNext();
    --w.nLow;
  }
}

// The next command taken off the top; while rounds are looked for, kept as
// it stood at the mark when the top goes below where it stood since.
void cLoopExpansion::PopWindow() {
  WINDOW& w = m_Window;
  const int64_t place = w.High() - 1;
  if (w.bLooking && place < w.nLowestTop) {
    w.vSaved.push_back(w.pBuf[w.nEnd - 1]);
    w.nLowestTop = place;
  }
  --w.nEnd;
  w.nPlainTop = std::min(w.nPlainTop, place);
  w.nHeavyTop = std::min(w.nHeavyTop, place);
}

// A command that is no LOOP on top: final, put out. Rounds are counted from
// here on, since those made at once put nothing out.
void cLoopExpansion::PutOutWindowTop() {
  WINDOW& w = m_Window;
  const size_t at = static_cast<size_t>(w.pBuf[w.nEnd - 1]);
  if (!m_bCount) m_Expanded.push_back(m_Source.Slot(at));
  ++m_Out.nCommands;
  m_Out.nBytes += m_vBytes[at];
  PopWindow();
  if (w.bLooking) MarkWindow();
}

// The commands that are no LOOP on top, down to the next LOOP or the
// block rounds left, put out as one: as PutOutWindowTop each, the mark
// set once below the last (nothing reads it between).
void cLoopExpansion::PutOutWindowPlain(int64_t& done, int64_t until) {
  WINDOW& w = m_Window;
  const int64_t floor = w.nRepeatLeft > 0 && w.nRepeatAt < w.High() ? std::max(w.nLow, w.nRepeatAt) : w.nLow;
  const size_t last = w.nEnd - static_cast<size_t>(std::min(w.High() - floor, std::max<int64_t>(until - done, 1)));
  size_t i = w.nEnd;
  while (i > last && !m_vLoop[static_cast<size_t>(w.pBuf[i - 1])]) --i;
  const int64_t n = static_cast<int64_t>(w.nEnd - i);
  if (!m_bCount) MakeRoomFor(static_cast<size_t>(n));
  for (size_t k = w.nEnd; k > i; --k) {
    const size_t at = static_cast<size_t>(w.pBuf[k - 1]);
    if (!m_bCount) m_Expanded.push_back(m_Source.Slot(at));
    m_Out.nBytes += m_vBytes[at];
  }
  m_Out.nCommands += n;
  done += n;
  w.nEnd = i;
  w.nPlainTop = std::min(w.nPlainTop, w.High());
  w.nHeavyTop = std::min(w.nHeavyTop, w.High());
  if (w.bLooking) MarkWindow();
}

// One pass on the top (or one command taken into it or put out), as OnLoop
// makes it: the first LOOP's range, cut at the end of the list, repeated
// right after it as far as the room holds whole repetitions, the LOOP gone.
// A pass far larger than the top goes back to the runs, which repeat a
// range as one run however often.
void cLoopExpansion::WindowStep(int64_t& done, int64_t until) {
  // Step after step while the work lasts and the top stays out.
  do WindowEvent(done, until);
  while (done < until && m_Window.bOn && !m_bRefused && m_nOwed == 0);
}

void cLoopExpansion::WindowEvent(int64_t& done, int64_t until) {
  WINDOW& w = m_Window;
  if (w.nPhase == PASS_SUM) {
    SumSome(done, until);
    return;
  }
  if (w.nPhase == PASS_COPY) {
    CopySome(done, until);
    return;
  }
  if (w.nRepeatLeft > 0 && w.High() == w.nRepeatAt) {
    AtRepeat(done);
    return;
  }
  const int64_t size = w.Size();
  if (size == 0) {
    // Past the cut the runs skip what can make nothing more.
    if (m_vRuns.empty() || m_nCut != EXPANSIONCUT_NONE) {
      w.bOn = 0;
      LetGoOfWindow();
      return;
    }
    PullIntoWindow(1);
    ++done;
    return;
  }
  const size_t at = static_cast<size_t>(w.pBuf[w.nEnd - 1]);
  if (!m_vLoop[at]) {
    PutOutWindowPlain(done, until);
    return;
  }
  if (m_nCut != EXPANSIONCUT_NONE && SkipUnfitting(done, until)) return;
  const int64_t times = static_cast<int32_t>(static_cast<uint64_t>(m_vLoopKey[at]) >> 32);
  const int64_t asked = static_cast<int32_t>(static_cast<uint32_t>(m_vLoopKey[at]));
  const int64_t h = std::min(asked, size - 1 + m_nPending + RepeatedBelow());
  const int64_t copies = h > 0 && times > 1 ? times - 1 : 0;
  if (copies == 0) {
    PopWindow();
    w.nTouched = std::min(w.nTouched, w.High());
    ++done;
    AfterWindowPass();
    return;
  }
  if (w.nRepeatLeft > 0 && w.High() - 1 - h < w.nRepeatAt) {
    PutRepeatBelow(done);
    return;
  }
  if (size - 1 < h) {
    const int64_t n = std::min(h - (size - 1), until - done);
    PullIntoWindow(n);
    done += n;
    return;
  }
  ++done;
  w.nFirst = w.High() - 1 - h;
  w.nRange = h;
  w.nCopies = copies;
  if (h < asked) w.bClamped = 1;
  if (w.nFirst >= w.nHeavyTop) {
    w.nRangeBytes = h * m_nLeastBytes;
    MakeWindowPass();
    return;
  }
  w.nRangeBytes = 0;
  w.nSummed = 0;
  w.nPhase = PASS_SUM;
}

// Past the cut, with the top a LOOP that may have nothing left to copy.
// Above the places where the end of the list could cut a range short of
// what the room holds, only the range a LOOP asks for tells whether it
// can copy: there the commands that are no LOOP are put out and the LOOPs
// that cannot copy dropped, a block at a time, down to one that may copy
// (all at once down to the last command that is no LOOP, once no LOOP of
// the list can). Below, one at a time. 0 when the top may still copy
// (nothing done).
int cLoopExpansion::SkipUnfitting(int64_t& done, int64_t until) {
  WINDOW& w = m_Window;
  const int64_t reach = FitReach();
  const int64_t bottom = w.nLow - m_nPending - RepeatedBelow();
  const int64_t stop = std::max(bottom + reach, w.nRepeatLeft > 0 ? w.nRepeatAt : w.nLow);
  if (reach <= m_nLeastRange) {
    const int64_t plainTop = std::max(stop, w.nPlainTop);
    if (w.High() - plainTop > 1) {
      w.nEnd -= static_cast<size_t>(w.High() - plainTop);
      w.nHeavyTop = std::min(w.nHeavyTop, plainTop);
      ++done;
      return 1;
    }
  }
  if (w.High() > stop) {
    const int64_t n = std::min(w.High() - stop, FlatEntries(until - done, kFlatPerWork));
    const size_t end = w.nEnd - static_cast<size_t>(n);
    size_t i = w.nEnd;
    int64_t out = 0;
    for (; i > end; --i) {
      const size_t at = static_cast<size_t>(w.pBuf[i - 1]);
      if (m_vLoop[at]) {
        if (m_vRange[at] < reach) break;
        continue;
      }
      if (!m_bCount) m_Expanded.push_back(m_Source.Slot(at));
      m_Out.nBytes += m_vBytes[at];
      ++out;
    }
    const int64_t scanned = static_cast<int64_t>(w.nEnd - i);
    if (scanned == 0) return 0;
    m_Out.nCommands += out;
    w.nEnd = i;
    w.nPlainTop = std::min(w.nPlainTop, w.High());
    w.nHeavyTop = std::min(w.nHeavyTop, w.High());
    done += (scanned + kFlatPerWork - 1) / kFlatPerWork;
    m_nOwed += out;
    return 1;
  }
  int did = 0;
  while (w.nEnd > w.nBase && done < until && (w.nRepeatLeft == 0 || w.High() > w.nRepeatAt)) {
    const size_t at = static_cast<size_t>(w.pBuf[w.nEnd - 1]);
    ++done;
    if (!m_vLoop[at]) {
      PutOutWindowTop();
      did = 1;
      continue;
    }
    const int64_t h = std::min<int64_t>(m_Source[at].m_vParams.At(1), w.Size() - 1 + m_nPending + RepeatedBelow());
    if (m_vRange[at] < INT64_MAX && h > 0 && h < reach) {
      --done;
      return did;
    }
    PopWindow();
    did = 1;
  }
  return 1;
}

// The range under way summed, as far as `until` allows.
void cLoopExpansion::SumSome(int64_t& done, int64_t until) {
  WINDOW& w = m_Window;
  const int64_t n = std::min(w.nRange - w.nSummed, FlatEntries(until - done, kFlatPerWork));
  const size_t from = w.nBase + static_cast<size_t>(w.nFirst + w.nSummed - w.nLow);
  int64_t bytes = 0;
  for (size_t i = 0; i < static_cast<size_t>(n); ++i) bytes += m_vBytes[static_cast<size_t>(w.pBuf[from + i])];
  w.nRangeBytes += bytes;
  w.nSummed += n;
  done += (n + kFlatPerWork - 1) / kFlatPerWork;
  if (w.nSummed == w.nRange) MakeWindowPass();
}

// The pass under way, its range summed: charged and begun, or given back
// to the runs.
void cLoopExpansion::MakeWindowPass() {
  WINDOW& w = m_Window;
  w.nPhase = PASS_NONE;
  const int64_t h = w.nRange;
  int64_t copies = w.nCopies;
  int cut = EXPANSIONCUT_NONE;
  // Well within the room (as a pass most often is) no division tells it.
  const int64_t bytesLeft = m_Room.nBytes - m_nMadeBytes;
  const int64_t commandsLeft = m_Room.nCommands - m_nMadeCommands;
  const bool small = copies < (int64_t{1} << 31) && w.nRangeBytes < (int64_t{1} << 31);
  const int64_t fitBytes =
      small && copies * w.nRangeBytes <= bytesLeft ? copies : std::max<int64_t>(0, bytesLeft / w.nRangeBytes);
  const int64_t fitCommands =
      small && copies * h <= commandsLeft ? copies : std::max<int64_t>(0, commandsLeft / h);
  if (std::min(fitBytes, fitCommands) < copies) {
    cut = fitCommands < fitBytes ? EXPANSIONCUT_COMMANDS : EXPANSIONCUT_BYTES;
    copies = std::min(fitBytes, fitCommands);
  }
  const int64_t inserted = copies * h;
  const int64_t size = w.Size();
  const bool huge = (copies > kWindowCopies && inserted > kWindowPass && inserted > size) ||
                    size - 1 + inserted > kWindowEntries;
  if (huge && w.nRepeatLeft == 0) {
    EndWindow();
    return;
  }
  if (cut != EXPANSIONCUT_NONE) {
    if (m_nCut == EXPANSIONCUT_NONE) m_nCut = cut;
    w.bLooking = 0;
    if (m_bWhole) {
      m_bRefused = 1;
      return;
    }
  }
  m_nMadeBytes += copies * w.nRangeBytes;
  m_nMadeCommands += inserted;
  PopWindow();
  w.nTouched = std::min(w.nTouched, w.nFirst);
  if (inserted == 0) {
    AfterWindowPass();
    return;
  }
  WindowRoom(0, static_cast<size_t>(inserted));
  const int64_t high = w.High() + inserted;
  if (w.nFirst < w.nPlainTop) w.nPlainTop = high;
  if (w.nFirst < w.nHeavyTop) w.nHeavyTop = high;
  w.nCopyLeft = inserted;
  w.nPhase = PASS_COPY;
}

// The copies of the pass under way put on top, as far as `until` allows:
// from the range's first entry up the top is the range over and over, so
// that whole ranges below its end repeat on from it.
void cLoopExpansion::CopySome(int64_t& done, int64_t until) {
  WINDOW& w = m_Window;
  int64_t n = std::min(w.nCopyLeft, FlatEntries(until - done, kFlatPerWork));
  done += (n + kFlatPerWork - 1) / kFlatPerWork;
  w.nCopyLeft -= n;
  const size_t first = w.nBase + static_cast<size_t>(w.nFirst - w.nLow);
  const size_t h = static_cast<size_t>(w.nRange);
  while (n > 0) {
    const size_t span = (w.nEnd - first) / h * h;
    const size_t k = std::min(static_cast<size_t>(n), span);
    std::memcpy(&w.pBuf[w.nEnd], &w.pBuf[w.nEnd - span], k * sizeof(int32_t));
    w.nEnd += k;
    n -= static_cast<int64_t>(k);
  }
  if (w.nCopyLeft == 0) {
    w.nPhase = PASS_NONE;
    AfterWindowPass();
  }
}

// The passes are counted from here.
void cLoopExpansion::MarkWindow() {
  WINDOW& w = m_Window;
  w.nMarkedHigh = w.High();
  w.nTouched = w.nMarkedHigh;
  w.nLowestTop = w.nMarkedHigh;
  w.vSaved.clear();
  w.nSince = 0;
  w.bClamped = 0;
  w.nMadeBytes = m_nMadeBytes;
  w.nMadeCommands = m_nMadeCommands;
}

// What stood at `place` when marked: kept, where the top went below it
// since, else still there.
int32_t cLoopExpansion::MarkedAt(int64_t place) {
  WINDOW& w = m_Window;
  if (place >= w.nLowestTop) return w.vSaved[static_cast<size_t>(w.nMarkedHigh - 1 - place)];
  return w.At(place);
}

// A pass made: the top compared with the marked one. The passes recur
// when the entries every pass since touched stand on top again, above as
// many or more: below them, what the passes left, and below that what
// none touched. A range cut at the end reads the list's length, so passes
// with one recur only where the list stands as it stood.
void cLoopExpansion::AfterWindowPass() {
  WINDOW& w = m_Window;
  if (!w.bLooking) return;
  ++w.nSince;
  const int64_t high = w.High();
  const int64_t depth = w.nMarkedHigh - w.nTouched;
  if (depth > kWindowDepth) {
    MarkWindow();
    return;
  }
  if (high >= w.nMarkedHigh && (!w.bClamped || high == w.nMarkedHigh) && m_nMadeCommands > w.nMadeCommands) {
    int64_t same = 0;
    while (same < depth && w.At(high - 1 - same) == MarkedAt(w.nMarkedHigh - 1 - same)) ++same;
    m_nOwed += same / kFlatPerWork;
    if (same == depth) {
      RepeatWindowRounds(depth);
      return;
    }
  }
  if (w.nSince == w.nPower) {
    MarkWindow();
    w.nPower *= 2;
  }
}

// The passes since the mark recur: the top (depth entries) stands on the
// block they left and on what stood below the mark. As many more rounds as
// the room holds whole are made at once, the block standing once more
// below itself for each; when it holds none, the cut comes within this
// round. Either way the cut comes before the next round, and nothing is
// looked for after it.
void cLoopExpansion::RepeatWindowRounds(int64_t depth) {
  WINDOW& w = m_Window;
  const int64_t roundCommands = m_nMadeCommands - w.nMadeCommands;
  const int64_t roundBytes = m_nMadeBytes - w.nMadeBytes;
  const int64_t rounds = std::min(std::max<int64_t>(0, m_Room.nCommands - m_nMadeCommands) / roundCommands,
                                  std::max<int64_t>(0, m_Room.nBytes - m_nMadeBytes) / roundBytes);
  w.bLooking = 0;
  if (rounds == 0) return;
  m_nMadeCommands += rounds * roundCommands;
  m_nMadeBytes += rounds * roundBytes;
  const int64_t block = w.nMarkedHigh - depth;
  const int64_t length = w.High() - depth - block;
  if (length == 0) return;
  w.nRepeatAt = block;
  w.nRepeatLeft = rounds;
  w.vRepeat.assign(&w.At(block), &w.At(block) + length);
  w.vRepeatPlain.clear();
  w.nRepeatPlainBytes = 0;
  w.bRepeatHeavy = 0;
  w.nRepeatLeast = INT64_MAX;
  w.nRepeatMade = -1;
  for (int64_t i = length - 1; i >= 0; --i) {
    const size_t at = static_cast<size_t>(w.vRepeat[static_cast<size_t>(i)]);
    if (!m_vLoop[at]) {
      w.vRepeatPlain.push_back(static_cast<int32_t>(at));
      w.nRepeatPlainBytes += m_vBytes[at];
    } else {
      const cVector<int32_t>& p = m_Source[at].m_vParams;
      if (p.At(0) > 1 && p.At(1) > 0) w.nRepeatLeast = std::min<int64_t>(w.nRepeatLeast, p.At(1));
    }
    w.bRepeatHeavy = w.bRepeatHeavy || m_vBytes[at] > m_nLeastBytes;
  }
  m_nOwed += length / kFlatPerWork;
}

// The entries of the block's repetitions not yet put below it.
int64_t cLoopExpansion::RepeatedBelow() const {
  const WINDOW& w = m_Window;
  return w.nRepeatLeft * static_cast<int64_t>(w.vRepeat.size());
}

// One repetition of the block put right below it, what stands on it moved up.
void cLoopExpansion::PutRepeatBelow(int64_t& done) {
  WINDOW& w = m_Window;
  const size_t length = w.vRepeat.size();
  WindowRoom(0, length);
  const size_t at = w.nBase + static_cast<size_t>(w.nRepeatAt - w.nLow);
  std::memmove(&w.pBuf[at + length], &w.pBuf[at], (w.nEnd - at) * sizeof(int32_t));
  std::memcpy(&w.pBuf[at], w.vRepeat.data(), length * sizeof(int32_t));
  w.nEnd += length;
  --w.nRepeatLeft;
  const int64_t n = static_cast<int64_t>(length);
  if (w.nPlainTop > w.nRepeatAt) w.nPlainTop += n;
  if (!w.vRepeatPlain.empty()) w.nPlainTop = std::max(w.nPlainTop, w.nRepeatAt + n);
  if (w.nHeavyTop > w.nRepeatAt) w.nHeavyTop += n;
  if (w.bRepeatHeavy) w.nHeavyTop = std::max(w.nHeavyTop, w.nRepeatAt + n);
  ++done;
  m_nOwed += static_cast<int64_t>(w.nEnd - at) / kFlatPerWork;
}

// The top come down to the block's repetitions: past the cut, once none of
// their LOOPs can copy anything (none asks for a range the room holds, or
// the last one put made nothing, the list below them being longer than
// what the room holds, so that each reads what the last one read), they go
// at once, putting out what they hold that is no LOOP; else the next is put
// on top.
void cLoopExpansion::AtRepeat(int64_t& done) {
  WINDOW& w = m_Window;
  const int64_t reach = FitReach();
  const int64_t below = w.nRepeatAt - w.nLow + m_nPending;
  if (m_nCut == EXPANSIONCUT_NONE || below < reach ||
      (reach > w.nRepeatLeast && m_nMadeCommands != w.nRepeatMade)) {
    PutRepeatBelow(done);
    w.nRepeatMade = m_nMadeCommands;
    return;
  }
  const int64_t plains = static_cast<int64_t>(w.vRepeatPlain.size());
  if (m_bCount || plains == 0) {
    m_Out.nCommands += w.nRepeatLeft * plains;
    m_Out.nBytes += w.nRepeatLeft * w.nRepeatPlainBytes;
    w.nRepeatLeft = 0;
    ++done;
    return;
  }
  // One repetition's a call.
  for (const int32_t at : w.vRepeatPlain) m_Expanded.push_back(m_Source.Slot(static_cast<size_t>(at)));
  m_Out.nCommands += plains;
  m_Out.nBytes += w.nRepeatPlainBytes;
  --w.nRepeatLeft;
  ++done;
  m_nOwed += plains;
}

// The top goes back as it stands, for the runs to make what comes next;
// the next try waits for a streak twice as long.
void cLoopExpansion::EndWindow() {
  WINDOW& w = m_Window;
  m_Flush.bOn = 1;
  m_Flush.nHigh = w.High();
  m_Flush.nLow = w.nLow;
  m_Flush.nPos = m_Flush.nHigh;
  m_Flush.nFrom = m_vPoolAt.size();
  w.bOn = 0;
  if (m_nTryGap < INT64_MAX / 4) m_nTryGap *= 2;
  GaveBack();
}

// The top is the runs' again: the next try counts from here.
void cLoopExpansion::GaveBack() {
  m_nStreak = 0;
  m_nTryAt = m_nTryGap;
  m_nMadeAtTry = m_nMadeCommands;
  m_nOutAtTry = m_Out.nCommands;
}

// The top put back into the pool from the bottom of the list up, as far
// as `until` allows, then a run of its own (owning its slice), the next
// command first.
void cLoopExpansion::FlushSome(int64_t& done, int64_t until) {
  FLUSH& f = m_Flush;
  WINDOW& w = m_Window;
  const int64_t n = std::min(f.nPos - f.nLow, until - done);
  for (int64_t i = 0; i < n; ++i) AddToPool(w.At(--f.nPos));
  done += n;
  if (f.nPos > f.nLow) return;
  if (f.nHigh > f.nLow) {
    RUN run;
    run.nFrom = f.nFrom;
    run.nTo = m_vPoolAt.size();
    run.nAt = run.nFrom;
    run.nLeft = static_cast<int64_t>(run.nTo - run.nFrom);
    run.bOwns = 1;
    run.bPlain = m_vPoolLoops[run.nTo] == m_vPoolLoops[run.nFrom];
    PushRun(run);
  }
  f.bOn = 0;
  LetGoOfWindow();
}

// The top's buffer let go once it has some size: the next window starts small.
void cLoopExpansion::LetGoOfWindow() {
  WINDOW& w = m_Window;
  if (w.nCap > (size_t{1} << 16)) {
    w.pBuf.reset();
    w.nCap = 0;
  }
  w.nBase = w.nEnd = 0;
  w.vSaved.clear();
  w.vSaved.shrink_to_fit();
  w.vRepeat.clear();
  w.vRepeat.shrink_to_fit();
  w.vRepeatPlain.clear();
  w.vRepeatPlain.shrink_to_fit();
}
