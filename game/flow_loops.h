#pragma once
// LOOP expansion. A LOOP command (action type 39, item type 24) repeats the
// commands after it: parameter 0 is the number of times in all, parameter 1
// the number of commands. Flows and item command lists are expanded once,
// when they are built, so that no LOOP is left to run.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "records/command_list.h"

class cEdFlow;

// What one more copy of a command costs once it stands in an expanded flow:
// its place in the flow record's list and the instance the flow builds for
// it (40 bytes on a 64-bit build, kExpandedCommandBytes), with the entry of
// the command animation schedule it may come with and the place where a
// charge's run leaves its velocity to the next (CARRIEDMOVE). The record
// itself is shared by all its copies and costs nothing more for each. Item
// lists are counted alike.
int64_t CommandCopyBytes(const cEdCommand& command);

// What a movement state takes (a move's or a jump's), counted by itself
// while it lives: the copies of a record share the first one's set-up
// state, and a run's own lives while the run does (cCommandInstance::Moving),
// of every kind of move.
int64_t MoveStateBytes();

// CommandCopyBytes of every command of a list.
int64_t ListCopyBytes(const cCommandList& commands);

// What a copy of a flow costs a character: its record's own parts (name,
// conditions, key conditions) with its instance, and ListCopyBytes.
int64_t FlowPartBytes(const cEdFlow& flow);
int64_t FlowCopyBytes(const cEdFlow& flow);

// What a copy of a flow change held in a queue takes: the command record
// with its carried flows' records, whose commands it shares.
int64_t CarriedCopyBytes(const cEdCommand& change);

// Commands counted in bytes (CommandCopyBytes) and in number: the room an
// expansion has for the copies it inserts, or what a list holds.
struct EXPANSIONSIZE {
  int64_t nBytes = INT64_MAX;
  int64_t nCommands = INT64_MAX;
};

// The commands of a list that are no LOOP: what the list holds at least,
// once expanded.
EXPANSIONSIZE PlainSize(const cCommandList& commands);

// Which room a LOOP was cut for first.
enum EXPANSIONCUT { EXPANSIONCUT_NONE, EXPANSIONCUT_BYTES, EXPANSIONCUT_COMMANDS };

// Expands the LOOPs of `commands` in place, the first LOOP of the list
// first, so that a LOOP inside a repeated range is copied with it and each
// copy expanded later; a range reaching past the end repeats what exists.
// The copies share their records. Once the copies it inserts (LOOP copies
// too, which a later pass removes) would pass `room`, each LOOP inserts only
// as many whole repetitions of its range as still fit (none once nothing
// fits) and is removed, so that no LOOP is dropped with its range; two
// LOOPs that copy each other, which never end as written, end there. The
// EXPANSIONCUT of the first LOOP cut so, if any: the caller names the list
// in the report log. With bWhole a list that does not fit in `room` is left
// as it is, LOOPs and all, and the EXPANSIONCUT returned: the caller tries
// again later (a flow change a frame has no room left for). Called by
// cCharaBase::BuildFlows and by the item set-up (the flow change's carried
// flows use cLoopExpansion, below).
int ExpandLoops(cCommandList& commands, EXPANSIONSIZE room, int bWhole = 0);

// ExpandLoops taken up in steps, for a list too long to expand within one
// frame: the same expansion, made as far as each call's work allows, going
// on where the last call stopped. Work is counted in commands, of every
// kind alike: those a call takes up or puts out, and the places of a range
// it gathers or of the list's top it takes out and puts back; the passes
// of a chain of LOOPs that repeat each other, made at once, count as one,
// and so do the repetitions of a chain's passes that recur. Places copied,
// summed, compared or looked over as a block count a command a line of
// them (kFlatPerWork); what a call did at once beyond its work is counted
// in the calls after it, which Done waits for. bCount:
// nothing is put out, only counted (a range without LOOPs at once), which
// gives the size of the list the expansion with the same room makes, its
// cut included, for less work.
class cLoopExpansion {
 public:
  cLoopExpansion() = default;
  // `commands` is taken (Source gives it back, but a list without LOOPs,
  // which is at once its own Result unless counted); bWhole as ExpandLoops.
  cLoopExpansion(cCommandList commands, EXPANSIONSIZE room, int bCount = 0, int bWhole = 0);
  // Goes on for about `work` commands more; 1 once done (or, bWhole, refused).
  int Run(int64_t work);
  int Done() const { return m_bRefused || (m_vRuns.empty() && !m_Window.bOn && !m_Flush.bOn && m_nOwed == 0); }
  // bWhole: the list did not fit in the room and was not expanded.
  int Refused() const { return m_bRefused; }
  // The EXPANSIONCUT of the first LOOP cut (or, refused, that would be).
  int Cut() const { return m_nCut; }
  // The expanded list's commands and bytes, so far.
  EXPANSIONSIZE Made() const { return m_Out; }
  // The copies inserted so far, LOOP copies too, as the room counts them.
  EXPANSIONSIZE Charged() const { return EXPANSIONSIZE{m_nMadeBytes, m_nMadeCommands}; }
  // The work of every call so far, in commands.
  int64_t Work() const { return m_nWork; }
  // Room in the expanded list for n commands (what a count gave). bMapNow:
  // its memory is mapped at once, for an expansion made in one go; one made
  // over frames leaves each page to fault in as a step writes it, the cost
  // its steps are sized for.
  void Reserve(size_t n, int bMapNow = 0);
  // Run looks now and then whether the program is closing, and then stops
  // as a refused list does (the source kept, unexpanded).
  void StopWhenClosing() { m_bStopWhenClosing = 1; }
  // The expanded list once done; the list as it was given.
  cCommandList& Result() { return m_Expanded; }
  cCommandList& Source() { return m_Source; }

 private:
  // What is still to look at is a stack of runs, the next command at the
  // top. A run goes round its slice of the pool, from its next entry, for
  // the entries it has left: a LOOP's repetitions are one run over its
  // range, however many. The pool holds positions in the source with the
  // bytes and LOOPs of all before each: the source's own first, then each
  // range that lay over more than one slice, gathered once for its run; the
  // pool ends before it again once that run is done. Beside each entry, how
  // many LOOPs alike end there, so that a chain of LOOPs repeating each
  // other is seen in one look and its passes made at once.
  struct RUN {
    size_t nFrom = 0;  // its slice of the pool
    size_t nTo = 0;
    size_t nAt = 0;     // its next entry
    int64_t nLeft = 0;  // the entries still to come
    int bOwns = 0;      // its slice was gathered for it
    int bPlain = 0;     // no LOOP in its slice
    // nLeft when the copies made last stood at nQuietMade: a whole round
    // of its slice taken since without a copy made, the rounds after it
    // make none either (rounds it skips).
    int64_t nQuietLeft = 0;
    int64_t nQuietMade = -1;
  };
  // A range being gathered at the end of the pool, the runs walked from the
  // top down, for the run of a LOOP's repetitions.
  struct GATHER {
    size_t nRun = 0;      // the run the walk is in
    size_t nAt = 0;       // its entry the walk is at
    int64_t nInRun = 0;   // the entries of that run still to walk
    int64_t nLeft = 0;    // the entries still to gather
    size_t nFrom = 0;     // where the range begins in the pool
    int64_t nCopies = 0;  // the repetitions it makes
    int bPlain = 0;
    int bPlainOnly = 0;   // only the commands that are no LOOP (rounds skipped)
  };
  // The top of the list taken out of the runs (the next command last) and
  // expanded there flat, pass by pass: a pass copies its range as a block
  // of positions, so that it costs what it copies, and passes that recur
  // are seen. When the top `depth` entries stand as they stood `since`
  // passes before and no pass since touched anything below them, each
  // further round of those passes does the same again, leaving the same
  // block below them (rounds made at once, as many as the room holds). The
  // entries as they stood at the mark are read where no pass wrote since,
  // and kept as the top went below them. Past the cut it goes on to the
  // end of what it holds, dropping the LOOPs that can copy nothing more.
  struct WINDOW {
    int bOn = 0;
    // The top at [nBase, nEnd) of a buffer of nCap entries (not cleared:
    // each is written before it is read), room below it for what is
    // pulled from the runs.
    std::unique_ptr<int32_t[]> pBuf;
    size_t nCap = 0;
    size_t nBase = 0;
    size_t nEnd = 0;
    int64_t nLow = 0;  // the place of pBuf[nBase], counted up from the bottom
    // Places from these up hold only LOOPs, and only commands at the least
    // a copy costs: what a range read there holds is known at once.
    int64_t nPlainTop = 0;
    int64_t nHeavyTop = 0;
    int bLooking = 0;         // for passes that recur (until the cut)
    int64_t nMarkedHigh = 0;  // the place above the top when marked
    int64_t nTouched = 0;     // the lowest place a pass read since
    int64_t nLowestTop = 0;   // the lowest the top stood since
    std::vector<int32_t> vSaved;  // the entries from nMarkedHigh down to nLowestTop as they stood
    int64_t nSince = 0;       // passes since
    int64_t nPower = 1;       // marked again after this many
    int bClamped = 0;         // a range since was cut at the end of the list
    int64_t nMadeBytes = 0;   // the copies made, when marked
    int64_t nMadeCommands = 0;
    // The pass under way: summing its range (places nFirst up, nRange of
    // them), then copying it on top, nCopyLeft entries still to put.
    int nPhase = 0;
    int64_t nFirst = 0;
    int64_t nRange = 0;
    int64_t nCopies = 0;
    int64_t nSummed = 0;
    int64_t nRangeBytes = 0;
    int64_t nCopyLeft = 0;
    // Rounds made at once: the block they leave, vRepeat's entries at
    // places nRepeatAt up (its bottom first), stands nRepeatLeft times more
    // right below itself. Each more is put there as the top comes down to
    // it or a range reads into it, unless it can make nothing more.
    int64_t nRepeatAt = 0;
    int64_t nRepeatLeft = 0;
    std::vector<int32_t> vRepeat;
    std::vector<int32_t> vRepeatPlain;  // its commands that are no LOOP, the next first
    int64_t nRepeatPlainBytes = 0;
    int bRepeatHeavy = 0;
    int64_t nRepeatLeast = INT64_MAX;  // the shortest range a LOOP of it that repeats asks for
    int64_t nRepeatMade = -1;          // the copies made when one was last put
    int64_t Size() const { return static_cast<int64_t>(nEnd - nBase); }
    int64_t High() const { return nLow + Size(); }
    int32_t& At(int64_t place) { return pBuf[nBase + static_cast<size_t>(place - nLow)]; }
  };
  enum { PASS_NONE, PASS_SUM, PASS_COPY };
  // The top put back into the pool as a run, its places from nHigh down
  // to nLow (nPos the one it is at), the pool from nFrom on.
  struct FLUSH {
    int bOn = 0;
    int64_t nHigh = 0;
    int64_t nLow = 0;
    int64_t nPos = 0;
    size_t nFrom = 0;
  };
  // The top is taken out once the runs have taken a streak of kWindowTry
  // LOOPs (longer after each try that gave it back) that copied more than
  // was put out. It is given back when a pass would repeat its range more
  // than kWindowCopies times, more than kWindowPass commands and more than
  // the top holds (huge repetitions, which the runs make as one), or past
  // kWindowEntries; rounds are looked for down to kWindowDepth entries. A
  // unit of work copies, sums or compares kFlatPerWork entries, a line of
  // them.
  static constexpr int64_t kWindowTry = 32;
  static constexpr int64_t kWindowCopies = 64;
  static constexpr int64_t kWindowPass = 4096;
  static constexpr int64_t kWindowEntries = int64_t{1} << 25;
  static constexpr int64_t kWindowDepth = 8192;
  static constexpr int64_t kFlatPerWork = 16;
  void AddToPool(int32_t at);
  void PushRun(const RUN& run);
  void DropRun();
  int32_t TakeNext();
  void Skip(int64_t n);
  void Span(int64_t n, int64_t& bytes, int64_t& loops) const;
  // Two source commands a pass treats alike: LOOPs of one count, range and cost.
  bool SameLoop(int32_t a, int32_t b) const {
    const size_t i = static_cast<size_t>(a);
    const size_t j = static_cast<size_t>(b);
    return m_vLoop[i] && m_vLoop[j] && m_vLoopKey[i] == m_vLoopKey[j] && m_vBytes[i] == m_vBytes[j];
  }
  bool SameSpan(int32_t at, size_t from, int64_t n) const;
  bool AllAlike(int32_t at, int64_t n) const;
  int RepeatPasses(int32_t at, int64_t h, int64_t copies);
  int OnLoop(int32_t at);
  void GatherSome(int64_t& done, int64_t until);
  void PutOutPlain(int64_t& done, int64_t until);
  int64_t FitReach() const;
  int SkipQuietRounds();
  int SkipUnfittingRuns();
  void StartWindow();
  void WindowStep(int64_t& done, int64_t until);
  void WindowEvent(int64_t& done, int64_t until);
  void WindowRoom(size_t below, size_t above);
  void PullIntoWindow(int64_t n);
  void PopWindow();
  void PutOutWindowTop();
  void PutOutWindowPlain(int64_t& done, int64_t until);
  void MakeRoomFor(size_t n);
  int SkipUnfitting(int64_t& done, int64_t until);
  void SumSome(int64_t& done, int64_t until);
  void MakeWindowPass();
  void CopySome(int64_t& done, int64_t until);
  void MarkWindow();
  int32_t MarkedAt(int64_t place);
  void AfterWindowPass();
  void RepeatWindowRounds(int64_t depth);
  int64_t RepeatedBelow() const;
  void PutRepeatBelow(int64_t& done);
  void AtRepeat(int64_t& done);
  void EndWindow();
  void GaveBack();
  void FlushSome(int64_t& done, int64_t until);
  void LetGoOfWindow();

  cCommandList m_Source;
  std::vector<int64_t> m_vBytes;  // CommandCopyBytes of each source command
  std::vector<uint8_t> m_vLoop;   // each source command is a LOOP
  std::vector<int64_t> m_vLoopKey;  // a LOOP's count and range, side by side
  std::vector<int64_t> m_vRange;    // the range a LOOP that repeats asks for (INT64_MAX: none)
  int64_t m_nLeastBytes = 1;  // what the cheapest command's copy costs
  int64_t m_nMostBytes = 0;   // and the dearest's
  int64_t m_nLeastRange = INT64_MAX;  // the shortest range a LOOP that repeats asks for
  cCommandList m_Expanded;
  std::vector<int32_t> m_vPoolAt;
  std::vector<int32_t> m_vPoolSame;  // the LOOPs alike that end at each entry (0: no LOOP)
  std::vector<int64_t> m_vPoolBytes;  // before each entry, and after the last
  std::vector<int64_t> m_vPoolLoops;
  std::vector<RUN> m_vRuns;
  int64_t m_nPending = 0;  // the entries of every run
  GATHER m_Gather;
  WINDOW m_Window;
  FLUSH m_Flush;
  int64_t m_nStreak = 0;  // LOOPs the runs took since the top was last given back
  int64_t m_nTryAt = 0;   // the streak that takes the top out next
  int64_t m_nTryGap = 0;  // how much longer the streak must grow after each try
  int64_t m_nMadeAtTry = 0;  // the copies made and commands put out when the top was given back
  int64_t m_nOutAtTry = 0;
  EXPANSIONSIZE m_Room;
  int64_t m_nMadeBytes = 0;  // the copies inserted so far, as the room counts them
  int64_t m_nMadeCommands = 0;
  EXPANSIONSIZE m_Out{0, 0};
  int64_t m_nWork = 0;
  int64_t m_nOwed = 0;  // work done at once beyond a call's, counted in the calls after it
  int m_nCut = 0;
  int m_bCount = 0;
  int m_bWhole = 0;
  int m_bRefused = 0;
  int m_bStopWhenClosing = 0;
};
