#pragma once
// The get-items that a frame's share (GETITEM_FRAME_RUNS) left waiting, in
// the order they were asked for, with the lists of items touched behind
// them, and the item lists the running frame has run. The stage's data
// holds them; the get-item command (act_get_item.cpp) fills and runs them,
// on the game thread.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "records/command_list.h"

#include "game/flow_budget.h"

class cGetItemWaits {
 public:
  // A get-item as it was asked for: palette p0 and item p1; or, with a
  // list, a copy of a touched item's own commands, held in the running
  // stage's budget while it waits and runs.
  struct ASKED {
    int32_t nPalette = 0;
    int32_t nItem = 0;
    std::shared_ptr<cCommandList> pList;
    cExpansionShare share;
  };

  bool Empty() const { return m_Waiting.empty(); }
  int64_t Size() const { return static_cast<int64_t>(m_Waiting.size()); }
  // At the end of the line, its bytes taken from the running stage's
  // budget, with those of a copy of `list` (a touched item's) from command
  // `from` on, when given: its ticket, or -1 (nothing waits, nothing
  // copied) when the budget has no room.
  int64_t Push(const ASKED& asked, const cCommandList* list = nullptr, size_t from = 0);
  // The oldest; only when one waits. Its ticket counts as given from then.
  ASKED Pop();
  // Whether the get-item of `ticket` has been given (taken from the line).
  bool Given(int64_t ticket) const { return ticket < m_nPopped; }
  // Nothing waits, nothing was refused or cut (each start of the stage begins so).
  void Clear();

  // The lists run so far in the running frame (m_nFrameCount) of the
  // running start of the stage; 0 at the first look of a frame.
  int32_t& FrameRuns();
  // 1 the first time a frame asks (a debug-log line a frame).
  int FirstTellOfFrame();
  // 1 the first time since Clear (a report-log line a start of the stage).
  int FirstRefusal();
  // The same for a nesting of get-items cut, by kind (a bit each).
  int FirstCut(int kind);
  // Stage-start flows whose instant work a get-item on the line holds: a
  // count that may run ahead of them (one ended meanwhile), never behind.
  int32_t& HeldInstantWork() { return m_nHeldInstant; }

 private:
  // What `n` waiting take: libstdc++ keeps a deque in 512-byte blocks, each
  // with a pointer in the block map.
  static int64_t Bytes(int64_t n);
  void Frame();

  std::deque<ASKED> m_Waiting;
  cExpansionShare m_Share;
  int32_t m_nStage = -1;
  int32_t m_nFrame = -1;
  int32_t m_nRuns = 0;
  int32_t m_bTold = 0;
  int32_t m_bRefused = 0;
  int32_t m_nCut = 0;
  int32_t m_nHeldInstant = 0;
  // Tickets handed out and given; never reset, so that a ticket of an
  // earlier start of the stage counts as given.
  int64_t m_nPushed = 0;
  int64_t m_nPopped = 0;
};
