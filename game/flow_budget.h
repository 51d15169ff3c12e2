#pragma once
// What flow changes may build on a character: a flow change copies the
// flows it carries, each expanded up to the LOOP cap, so an item list that
// repeats such changes (through get-items, or queued while the hero's flows
// step) could build millions of commands in one frame.
#include <cstdint>

#include "game/flow_loops.h"

// Flows a character may hold; a change past it builds no more flows.
constexpr int CHARA_MAX_FLOWS = 1024;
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
  int32_t bTold = 0;  // a cut was noted in this frame
};
