#pragma once
// What expanded command lists may take, in memory and in time.
//
// Memory: one budget for all the expanded commands the running stage holds
// (what each copy costs, CommandCopyBytes): the flows its characters are
// built with and the ones flow changes give them, and the command lists of
// its items. Past it each LOOP repeats its range only as often as it fits,
// and a flow change builds no more flows; one report-log line a stage names
// the stage, the character and the flow where that first happened.
//
// Time: what one character's flow changes may build in one frame, so that
// an item list that feeds itself (get-items and flow changes over and over)
// does not stall play.
#include <cstdint>
#include <string>

#include "game/flow_loops.h"

// What building expanded commands costs is mostly the memory they take:
// memory the process never touched before costs 3.5 ms a MiB to first
// write on the slowest machine the stages were measured on (a virtual one;
// touch_ms of flows_bench and flow_change_bench; a desktop's costs a
// twentieth of it). A command of a flow takes 40 bytes (CommandCopyBytes),
// written in about 150 ns there with the work that sets it up.
constexpr double kFreshMsPerMiB = 3.5;
constexpr int64_t kBuiltCommandNs = 150;

// Memory: what half a second of building fills, 500 / 3.5 = 142 MiB (3.7
// million commands, 0.9 million of moves, whose movement state is counted
// too), so that a stage whose LOOPs never end starts within about a second
// more than without them and takes well under 400 MB more.
constexpr int64_t STAGE_EXPANSION_BYTES = static_cast<int64_t>(500 / kFreshMsPerMiB) << 20;

// Time: the commands one character's flow changes may build in one frame,
// 40 ms of a 50 ms frame at kBuiltCommandNs (266,666), so that a frame of
// an item list that feeds itself stays under 50 ms. An editor's LOOP
// 10,000 over 7 builds 70,000, three of them 210,000; what does not fit is
// not built, in no later frame either.
constexpr int64_t FLOWCHANGE_FRAME_COMMANDS = 40'000'000 / kBuiltCommandNs;

// The limits in force: STAGE_EXPANSION_BYTES and FLOWCHANGE_FRAME_COMMANDS
// (tests set smaller ones, to reach them with a few commands).
struct EXPANSIONLIMITS {
  int64_t nStageBytes = STAGE_EXPANSION_BYTES;
  int64_t nFrameCommands = FLOWCHANGE_FRAME_COMMANDS;
};
extern EXPANSIONLIMITS ExpansionLimits;

// Each start of a stage (its set-up) begins its budget: what the flows and
// lists of an earlier start held counts no more. `stage` names it in the
// report log, which hears of the first cut of each start.
void BeginStageExpansion(const std::string& stage);
// The bytes the running stage's expansions may still take (0 once full).
int64_t StageExpansionLeft();
// What the running stage's expansions hold.
int64_t StageExpansionHeld();
// A cut for the stage's budget (`what`: LOOPs cut, flows not built) in the
// list `owner` names (the character and the flow, or the item): a line in
// the debug log each time, in the report log the first time in a stage.
void TellStageExpansion(const char* where, const std::string& owner, const char* what);

// The share of the running stage's budget that one holder of expanded
// commands takes (a flow's instance for its flow, an item for its list),
// given back when the holder goes. A copy of the holder takes as much again.
class cExpansionShare {
 public:
  cExpansionShare() = default;
  cExpansionShare(const cExpansionShare& other) { Take(other.m_nBytes); }
  cExpansionShare(cExpansionShare&& other) noexcept : m_nBytes(other.m_nBytes), m_nStage(other.m_nStage) {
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
  int64_t Bytes() const { return m_nBytes; }

 private:
  void Take(int64_t bytes);
  void Give();
  int64_t m_nBytes = 0;
  int32_t m_nStage = 0;  // the stage it was taken from
};

// What one character's flow changes built in the frame it was counted for.
struct FLOWBUDGET {
  int32_t nFrame = -1;
  int64_t nCommands = 0;
  int32_t bTold = 0;  // a cut was noted in this frame
};
