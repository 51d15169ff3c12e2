#pragma once
// What expanded command lists may take, in memory and in time.
//
// Memory: one budget for all the expanded commands the running stage holds
// (what each copy costs, CommandCopyBytes, and each movement state once it
// is made): the flows its characters are built with, the ones flow changes
// give them and the flow changes that wait, and the command lists of its
// items. Past it each LOOP repeats its range only as often as it fits, and
// a flow change builds no more flows; a report-log line a kind of cut and
// start of the stage names the stage, the character and the flow where that
// first happened.
//
// Time: what one character's flow changes may build in one frame. What a
// frame may not build waits, in order, for the next frames; a change is
// refused only past the stage's budget or the flows a character may hold
// (an item list that feeds itself), so that play goes on.
#include <bit>
#include <cstdint>
#include <string>

#include "game/flow_loops.h"

// Memory: what a stage could hold where projects are made to play, a 32-bit
// program (2 GiB of address space at most) whose expanded command is a copy
// of its record, about 200 bytes: no stage playable there expands past
// 2 GiB / 200 B, 10.7 million commands. The budget holds as many of ours
// (kExpandedCommandBytes each, 410 MiB), so every such stage builds whole,
// and one whose LOOPs never end as written takes at most that.
constexpr int64_t kOriginalAddressBytes = int64_t{2} << 30;
constexpr int64_t kOriginalCommandBytes = 200;
constexpr int64_t STAGE_EXPANSION_COMMANDS = kOriginalAddressBytes / kOriginalCommandBytes;
// An expanded command: its place in the flow record's list (8 bytes) and its
// instance (32), checked beside CommandCopyBytes.
constexpr int64_t kExpandedCommandBytes = 40;
constexpr int64_t STAGE_EXPANSION_BYTES = STAGE_EXPANSION_COMMANDS * kExpandedCommandBytes;

// Time: what one character's flow changes may build in one frame, counted
// in expanded commands, of every kind alike (one that names an animation
// costs its schedule entry, a few ns more, not a share of its own), 40 ms
// of a 50 ms frame at the warm cost of a built command measured here
// (flow_change_bench: 28,000 commands a ms, with what sets each up), 1.12
// million: an item carrying an editor's flow changes, up to about a million
// commands, builds them all in its frame. What does not fit waits, in
// order, for the frames that follow.
constexpr int64_t kBuiltCommandsPerMs = 28000;
constexpr int64_t FLOWCHANGE_FRAME_COMMANDS = 40 * kBuiltCommandsPerMs;
// A flow larger than that is built over the frames that follow, into
// memory the process never had (each page faulted in and cleared), at the
// cold cost measured here (flow_change_bench, LOOP 2^31-1 built a share a
// frame: 1,166 ms for 1.12 million, 960 commands a ms on a busy machine,
// as long as first writing 45 MB takes there): a frame's step of it is 40
// ms of that, and counts as the frame's whole share. So does what waited
// from an earlier frame: a frame that goes on with it counts each command
// it builds past the memory the stage has let go (StageExpansionWarm) at
// the cold cost, so that a frame past the first of a list of changes
// larger than the share stays within the 40 ms however fresh its memory.
constexpr int64_t kColdBuiltCommandsPerMs = 1000;
constexpr int64_t FLOWCHANGE_STEP_COMMANDS = 40 * kColdBuiltCommandsPerMs;

// What a flow change costs beside the commands it builds, counted in the
// frame's share as built commands at the warm cost (flow_change_bench,
// changes of 2-command flows, change_as_commands: an ADD 18 to 27 commands'
// worth, a REPLACE of two such flows by two 33 to 34): the change made,
// each flow built or removed (its record, instance and schedule made or
// dropped), each flow moved in the character's lists or pointed at its
// record again (when an insert or an erase shifts those after it, or the
// lists grow), and the commands removed (an instance and a shared record
// let go: in the game, the REPLACE that feeds itself lets go of its flows'
// commands in two fifths of the time it builds them).
constexpr int64_t kFlowChangeWork = 8;
constexpr int64_t kFlowWork = 6;
constexpr int64_t kFlowMoveWork = 1;
constexpr int64_t kRemovedCommandsPerWork = 2;

// Work: the flows one character may hold once flow changes add to them.
// Each held flow costs its trigger and flow-pass work every frame
// (flow_change_bench, Release): a flow of the item list that feeds itself,
// which gets an item every other frame, 79 ns, and 375 ns with the
// machine's cores three times over busy; an ALWAYS flow of one wait 40 to
// 50 ns, one that never starts 22 to 30 ns. At the busy figure 106,666
// flows step in 40 ms of a 50 ms frame. Growing to them costs more: the
// frame whose flow change takes a character past a power of two of flows
// moves them all (44 ms into 65,536, 84 ms into 131,072), so the cap is the
// power of two below that count. An editor's character holds a few dozen.
// Past it a flow change builds and queues no more flows, once reported.
constexpr int64_t kHeldFlowNs = 375;
constexpr int32_t FLOWCHANGE_MAX_FLOWS = static_cast<int32_t>(std::bit_floor(uint64_t{40'000'000 / kHeldFlowNs}));

// The limits in force: STAGE_EXPANSION_BYTES, FLOWCHANGE_FRAME_COMMANDS and
// FLOWCHANGE_STEP_COMMANDS (tests set smaller ones, to reach them with a few commands).
struct EXPANSIONLIMITS {
  int64_t nStageBytes = STAGE_EXPANSION_BYTES;
  int64_t nFrameCommands = FLOWCHANGE_FRAME_COMMANDS;
  int64_t nStepCommands = FLOWCHANGE_STEP_COMMANDS;
  int32_t nMaxFlows = FLOWCHANGE_MAX_FLOWS;
};
extern EXPANSIONLIMITS ExpansionLimits;

// Each start of a stage (its set-up) begins its budget: what the flows and
// lists of an earlier start held counts no more. `stage` names it in the
// report log, which hears of the first cut of each start.
void BeginStageExpansion(const std::string& stage);
// Which start of a stage is running (each set-up begins a new one).
int32_t StageExpansionSerial();
// The bytes the running stage's expansions may still take (0 once full).
int64_t StageExpansionLeft();
// What the running stage's expansions hold.
int64_t StageExpansionHeld();
// What work that waits (the line of get-items, a queued flow change) may
// still take: the room a flow under way holds until its count tells its
// size (all that was left then) counts as free, so that such a flow never
// refuses what the stage has room for (if the flow takes it after all, the
// budget is passed by what waits, never by more).
int64_t StageExpansionLeftForWaits();
// What the running stage's holders have let go since anything took it again:
// the heap keeps those blocks, warm, for what is built next (the REPLACE
// that rebuilds its flows builds into them); past it a build faults in
// memory the process never had. Room held ahead of a build is not counted.
int64_t StageExpansionWarm();
// A cut for the stage's budget (`what`: LOOPs cut, flows not built) in the
// list `owner` names (the character and the flow, or the item): a line in
// the debug log each time, in the report log the first time of each kind
// (`where` and `what`) in a start of the stage.
void TellStageExpansion(const char* where, const std::string& owner, const char* what);

// The share of the running stage's budget that one holder of expanded
// commands takes (a flow's instance for its flow, an item for its list),
// given back when the holder goes. A copy of the holder takes as much again.
class cExpansionShare {
 public:
  cExpansionShare() = default;
  explicit cExpansionShare(int64_t bytes) { Take(bytes); }
  // Room held ahead of a build (`bRoom`: ROOM_AHEAD, or ROOM_UNCOUNTED for
  // all that was left, held until the build's count sizes it): budget, not
  // memory written yet.
  enum { ROOM_NONE, ROOM_AHEAD, ROOM_UNCOUNTED };
  cExpansionShare(int64_t bytes, int bRoom) : m_bRoom(bRoom) { Take(bytes); }
  cExpansionShare(const cExpansionShare& other) : m_bRoom(other.m_bRoom) { Take(other.m_nBytes); }
  cExpansionShare(cExpansionShare&& other) noexcept
      : m_nBytes(other.m_nBytes), m_nStage(other.m_nStage), m_bRoom(other.m_bRoom) {
    other.m_nBytes = 0;
  }
  cExpansionShare& operator=(const cExpansionShare& other);
  cExpansionShare& operator=(cExpansionShare&& other) noexcept;
  ~cExpansionShare() { Give(); }

  // Holds `bytes` of the running stage's budget in place of what it held;
  // what is built is held, past the budget too.
  void Hold(int64_t bytes) {
    Give();
    Take(bytes);
  }
  // Room held until counted becomes the room its count sized.
  void Sized(int64_t bytes) {
    Give();
    m_bRoom = ROOM_AHEAD;
    Take(bytes);
  }
  int64_t Bytes() const { return m_nBytes; }

 private:
  void Take(int64_t bytes);
  void Give();
  int64_t m_nBytes = 0;
  int32_t m_nStage = 0;  // the stage it was taken from
  int32_t m_bRoom = 0;   // room held ahead of a build
};

// What one character's flow changes did in the frame it was counted for,
// in commands: those they built (the work of their expansion and set-up),
// and those of the copies they queued (places of records, not counted in
// the share: a change is never refused for the frame).
struct FLOWBUDGET {
  int32_t nFrame = -1;
  int64_t nCommands = 0;
  int64_t nQueued = 0;
  int32_t bWaitTold = 0;     // a wait was noted in the debug log in this frame
  int32_t bRefusalTold = 0;  // a refusal was
  int32_t bCarried = 0;      // it goes on with changes that waited from an earlier frame
};
