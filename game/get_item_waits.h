#pragma once
// The stage's line: the work a frame's share of get-items (GETITEM_FRAME_WORK)
// left for later, in the order it comes in play. On it wait the get-items
// past the share, the flows held behind them (each goes on where it was
// held once its get-item is given), the lists of items touched behind them,
// and the flow operations on a held flow, which take effect only once that
// flow has gone on. The stage's end waits until the line is empty. The
// stage's data holds it; the get-item command (act_get_item.cpp, which also
// runs the frame's turns of the line) and the flows it holds
// (waiting_flows.cpp) fill it, on the game thread.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>

#include "records/command_list.h"

#include "game/flow_budget.h"

class cGetItemWaits {
 public:
  enum KIND : int32_t { WAIT_GET_ITEM, WAIT_LIST, WAIT_FLOW_OP };
  // A flow a waiting entry names: its character's object id, its serial,
  // and where it stood (looked at first).
  struct FLOWREF {
    int32_t nChara = -1;
    int32_t nSerial = -1;
    int32_t nIndex = -1;
  };
  // A get-item as it was asked for (palette p0, item p1), with the flow held
  // behind it, if any; a copy of a touched item's list (held in the running
  // stage's budget while it waits and runs); or flow operation nOp on a
  // held flow.
  struct ASKED {
    int32_t nKind = WAIT_GET_ITEM;
    int32_t nPalette = 0;
    int32_t nItem = 0;
    int32_t nOp = 0;
    FLOWREF flow;
    int64_t nTicket = -1;
    std::shared_ptr<cCommandList> pList;
    cExpansionShare share;
  };

  bool Empty() const { return m_Waiting.empty(); }
  // The oldest; only when one waits.
  const ASKED& Front() const { return m_Waiting.front(); }
  int64_t Size() const { return static_cast<int64_t>(m_Waiting.size()); }
  // Whether anything waits ahead of what is asked now: all of the line,
  // or during a turn what the turn put back in front.
  bool Ahead() const { return m_bTurn ? m_nFront > 0 : !m_Waiting.empty(); }
  // Queued in its place: at the end of the line, or during a turn in front
  // of all that waited (behind what the turn put there before), its bytes
  // taken from the running stage's budget, with those of a copy of `list`
  // (a touched item's) from command `from` on, when given. Its ticket, or
  // -1 (nothing queued, nothing copied) when the budget has no room.
  int64_t Push(ASKED asked, const cCommandList* list = nullptr, size_t from = 0);
  // The oldest, taken for its turn (only when one waits): what the turn
  // asks that must wait goes in front of the rest, until EndTurn.
  ASKED BeginTurn();
  void EndTurn() { m_bTurn = 0; }
  bool InTurn() const { return m_bTurn != 0; }
  // Nothing waits, nothing was refused or cut (each start of the stage begins so).
  void Clear();

  // The work of the lists run so far in the running frame (m_nFrameCount)
  // of the running start of the stage, ns (get_item_work.h); 0 at the
  // first look of a frame.
  int64_t& FrameWork();
  // 1 the first time a frame asks (a debug-log line a frame).
  int FirstTellOfFrame();
  // 1 the first time since Clear (a report-log line a start of the stage).
  int FirstRefusal();
  // 1 the first time since Clear that item `index` of `palette` gets itself.
  int FirstSelfGet(int palette, int index);
  // 1 the first time since Clear that a nesting is cut at its bounds.
  int FirstBoundCut();

 private:
  // What `n` waiting take: libstdc++ keeps a deque in 512-byte blocks, each
  // with a pointer in the block map.
  static int64_t Bytes(int64_t n);
  void Frame();
  void HoldBytes();

  std::deque<ASKED> m_Waiting;
  cExpansionShare m_Share;
  int32_t m_bTurn = 0;
  int64_t m_nFront = 0;  // what the running turn put in front
  int32_t m_nStage = -1;
  int32_t m_nFrame = -1;
  int64_t m_nWork = 0;
  int32_t m_bTold = 0;
  int32_t m_bRefused = 0;
  int32_t m_bBoundCut = 0;
  std::set<int64_t> m_SelfGets;  // told: palette and item
  int64_t m_nTickets = 0;  // never reset: a ticket names one entry for good
};
