// The top of a list under expansion taken out and expanded in place, pass
// by pass, to find passes that recur: a chain of LOOPs of several kinds,
// each repeating the next ones, grows the list a few commands a pass for
// millions of passes, and the top stands again as it stood a few passes
// before, with the same block left below it. Those rounds are made at once
// (the block one run, repeated), charged as each pass would be, so that
// what is left to the room's cut goes pass by pass as before.
#include <algorithm>
#include <cstdint>

#include "game/flow_loops.h"
#include "records/command.h"

void cLoopExpansion::StartWindow() {
  WINDOW& w = m_Window;
  w.bOn = 1;
  w.top.clear();
  w.nLow = 0;
  w.nPasses = 0;
  w.nPower = 1;
  MarkWindow();
}

// The next command of the runs, below what the top holds.
void cLoopExpansion::PullIntoWindow() {
  WINDOW& w = m_Window;
  w.top.insert(w.top.begin(), TakeNext());
  --w.nLow;
}

// The passes are counted from here: the top entries kept to compare.
void cLoopExpansion::MarkWindow() {
  WINDOW& w = m_Window;
  const int64_t size = static_cast<int64_t>(w.top.size());
  const int64_t n = std::min(size, kWindowDepth);
  w.vMarked.assign(w.top.end() - n, w.top.end());
  w.nMarkedHigh = w.nLow + size;
  w.nTouched = w.nMarkedHigh;
  w.nSince = 0;
  w.bClamped = 0;
  w.nMadeBytes = m_nMadeBytes;
  w.nMadeCommands = m_nMadeCommands;
}

// One pass on the top (or one command taken into it), as OnLoop makes it:
// the first LOOP's range, cut at the end of the list, repeated right after
// it, the LOOP gone. What it cannot make so (a plain command on top, more
// copies than it takes, the room's cut) it leaves to the runs.
void cLoopExpansion::WindowStep() {
  WINDOW& w = m_Window;
  const int64_t size = static_cast<int64_t>(w.top.size());
  if (size == 0) {
    if (m_vRuns.empty()) {
      w.bOn = 0;
      return;
    }
    PullIntoWindow();
    return;
  }
  const size_t at = static_cast<size_t>(w.top.back());
  if (!m_vLoop[at]) {
    EndWindow();
    return;
  }
  const cEdCommand& c = m_Source[at];
  const int64_t times = c.m_vParams.At(0);
  const int64_t asked = c.m_vParams.At(1);
  const int64_t h = std::min(asked, size - 1 + m_nPending);
  const int64_t copies = h > 0 && times > 1 ? times - 1 : 0;
  const int64_t high = w.nLow + size;
  if (copies == 0) {
    w.top.pop_back();
    w.nTouched = std::min(w.nTouched, high - 1);
    AfterWindowPass();
    return;
  }
  if (copies > kWindowCopies || h > kWindowCopies || copies * h > kWindowCopies) {
    EndWindow();
    return;
  }
  if (size - 1 < h) {
    if (size >= kWindowEntries)
      EndWindow();
    else
      PullIntoWindow();
    return;
  }
  if (size - 1 + copies * h > kWindowEntries) {
    EndWindow();
    return;
  }
  const int64_t first = size - 1 - h;  // the range's last command, in the top
  int64_t rangeBytes = 0;
  for (int64_t i = first; i < size - 1; ++i)
    rangeBytes += m_vBytes[static_cast<size_t>(w.top[static_cast<size_t>(i)])];
  const int64_t fitBytes = std::max<int64_t>(0, (m_Room.nBytes - m_nMadeBytes) / rangeBytes);
  const int64_t fitCommands = std::max<int64_t>(0, (m_Room.nCommands - m_nMadeCommands) / h);
  if (std::min(fitBytes, fitCommands) < copies) {
    EndWindow();
    return;
  }
  m_nMadeBytes += copies * rangeBytes;
  m_nMadeCommands += copies * h;
  w.top.pop_back();
  for (int64_t k = 0; k < copies; ++k)
    for (int64_t i = first; i < size - 1; ++i) {
      const int32_t copy = w.top[static_cast<size_t>(i)];
      w.top.push_back(copy);
    }
  w.nTouched = std::min(w.nTouched, w.nLow + first);
  if (h < asked) w.bClamped = 1;
  AfterWindowPass();
}

// A pass made: the top compared with the marked one. The passes recur
// when the entries every pass since touched stand on top again, above as
// many or more: below them, what the passes left, and below that what
// none touched. A range cut at the end reads the list's length, so passes
// with one recur only where the list stands as it stood.
void cLoopExpansion::AfterWindowPass() {
  WINDOW& w = m_Window;
  ++w.nSince;
  ++w.nPasses;
  ++m_nStreak;
  const int64_t high = w.nLow + static_cast<int64_t>(w.top.size());
  const int64_t depth = w.nMarkedHigh - w.nTouched;
  if (depth > static_cast<int64_t>(w.vMarked.size())) {
    MarkWindow();
  } else {
    if (high >= w.nMarkedHigh && (!w.bClamped || high == w.nMarkedHigh)) {
      const size_t marked = w.vMarked.size();
      const size_t top = static_cast<size_t>(high - w.nLow);
      bool same = true;
      for (size_t i = 1; same && i <= static_cast<size_t>(depth); ++i) same = w.top[top - i] == w.vMarked[marked - i];
      if (same) {
        RepeatWindowRounds(depth);
        return;
      }
    }
    if (w.nSince == w.nPower) {
      MarkWindow();
      w.nPower *= 2;
    }
  }
  if (w.nPasses >= kWindowPasses) EndWindow();
}

// The passes since the mark recur: the top (depth entries) stands on the
// block they left and on what stood below the mark. As many more rounds as
// the room holds whole are made at once, the block repeated once for each.
void cLoopExpansion::RepeatWindowRounds(int64_t depth) {
  WINDOW& w = m_Window;
  const int64_t roundCommands = m_nMadeCommands - w.nMadeCommands;
  const int64_t roundBytes = m_nMadeBytes - w.nMadeBytes;
  const int64_t rounds = std::min(std::max<int64_t>(0, m_Room.nCommands - m_nMadeCommands) / roundCommands,
                                  std::max<int64_t>(0, m_Room.nBytes - m_nMadeBytes) / roundBytes);
  m_nMadeCommands += rounds * roundCommands;
  m_nMadeBytes += rounds * roundBytes;
  const int64_t high = w.nLow + static_cast<int64_t>(w.top.size());
  const int64_t block = w.nMarkedHigh - depth;
  m_Flush.parts[0] = FLUSHPART{block, w.nLow, 1};
  m_Flush.parts[1] = FLUSHPART{high - depth, block, rounds + 1};
  m_Flush.parts[2] = FLUSHPART{high, high - depth, 1};
  m_Flush.n = 3;
  m_Flush.nAt = 0;
  m_Flush.nPos = m_Flush.parts[0].nHigh;
  m_Flush.nFrom = m_vPoolAt.size();
  w.bOn = 0;
  m_nTryGap = kWindowTry;
  m_nTryAt = m_nStreak + m_nTryGap;
}

// Nothing found that recurs: the top goes back as it stands,
// and the next try waits for a streak twice as long.
void cLoopExpansion::EndWindow() {
  WINDOW& w = m_Window;
  const int64_t high = w.nLow + static_cast<int64_t>(w.top.size());
  m_Flush.parts[0] = FLUSHPART{high, w.nLow, 1};
  m_Flush.n = 1;
  m_Flush.nAt = 0;
  m_Flush.nPos = high;
  m_Flush.nFrom = m_vPoolAt.size();
  w.bOn = 0;
  if (m_nTryGap < INT64_MAX / 4) m_nTryGap *= 2;
  m_nTryAt = m_nStreak + m_nTryGap;
}

// The top put back into the pool, a part at a time from the bottom of the
// list up, each part a run of its own (owning its slice), the next command
// first in each.
void cLoopExpansion::FlushSome(int64_t& done, int64_t until) {
  FLUSH& f = m_Flush;
  WINDOW& w = m_Window;
  while (f.nAt < f.n && done < until) {
    const FLUSHPART& part = f.parts[f.nAt];
    if (f.nPos > part.nLow) {
      AddToPool(w.top[static_cast<size_t>(f.nPos - 1 - w.nLow)]);
      --f.nPos;
      ++done;
      continue;
    }
    if (part.nHigh > part.nLow) {
      RUN run;
      run.nFrom = f.nFrom;
      run.nTo = m_vPoolAt.size();
      run.nAt = run.nFrom;
      run.nLeft = part.nCopies * static_cast<int64_t>(run.nTo - run.nFrom);
      run.bOwns = 1;
      run.bPlain = m_vPoolLoops[run.nTo] == m_vPoolLoops[run.nFrom];
      PushRun(run);
    }
    if (++f.nAt < f.n) {
      f.nPos = f.parts[f.nAt].nHigh;
      f.nFrom = m_vPoolAt.size();
    }
  }
  if (f.nAt == f.n) {
    f.n = 0;
    w.top.clear();
  }
}
