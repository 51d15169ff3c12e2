#pragma once
// What flow changes may build on a character: a flow change copies the
// flows it carries, each expanded up to the LOOP cap, so an item list that
// repeats such changes (through get-items, or queued while the hero's flows
// step) could build millions of commands in one frame.
#include <cstdint>

#include "game/flow_loops.h"

// The memory a character's flows may hold (FlowBytes of each, with its
// instance): four flows at the LOOP cap, or some 70,000 flows of ten plain
// commands. Only item lists that add flows over and over for minutes come
// near it; a change past it builds no more flows.
constexpr int64_t CHARA_MAX_FLOW_BYTES = 4 * LOOP_MAX_BYTES;
// Bytes (CommandBytes) the flow changes of one frame may make for one
// character: the commands of every carried flow copied and expanded for
// it (then moved into its flows, or into its queue and from there into its
// flows). Each costs a record copy (with its move and shot records), so
// this bounds the frame's time and memory against item lists that feed
// themselves; what does not fit is not built, in no later frame either. It
// holds a flow at the LOOP cap, so that no single flow reaches it.
constexpr int64_t FLOWCHANGE_MAX_BYTES = LOOP_MAX_BYTES;

// What one character's flow changes made in the frame it was counted for.
struct FLOWBUDGET {
  int32_t nFrame = -1;
  int64_t nBytes = 0;
  int64_t nHeld = -1;  // what its flows hold, counted at the frame's first insert
  int32_t bTold = 0;   // a cut was noted in this frame
};
