#pragma once
// LOOP expansion. A LOOP command (action type 39, item type 24) repeats the
// commands after it: parameter 0 is the number of times in all, parameter 1
// the number of commands. Flows and item command lists are expanded once,
// when they are built, so that no LOOP is left to run.
#include <cstdint>

#include "base/container.h"

class cCommandList;
class cEdCommand;
class cEdFlow;

// What a command costs once it stands in an expanded flow: its record with
// everything the record owns (parameters, text, move and shot records,
// carried flows) and the instance a flow builds for it. A plain command
// costs about 340 bytes on a 64-bit build, one with a shot record about 530.
int64_t CommandBytes(const cEdCommand& command);

// What a flow record costs: the record, its name, conditions and key
// conditions, and its commands (CommandBytes, instances included).
int64_t FlowBytes(const cEdFlow& flow);

// The bytes of the commands that are no LOOP: what the list takes, at
// least, once expanded (all of it when it holds no LOOP).
int64_t PlainCommandBytes(const cCommandList& commands);

// The memory one expansion may make: what the list held and every copy it
// inserts (LOOP copies too, which a later pass removes). A list of plain
// commands holds about 195,000 of them, one of shots about 127,000. Two
// LOOPs that copy each other never end as written; this ends them.
constexpr int64_t LOOP_MAX_BYTES = int64_t{64} << 20;

// Expands the LOOPs of `commands` in place, the first LOOP of the list
// first, so that a LOOP inside a repeated range is copied with it and each
// copy expanded later; a range reaching past the end repeats what exists.
// Once what the expansion has made would pass LOOP_MAX_BYTES, each LOOP
// inserts only as many whole repetitions of its range as still fit (none
// once nothing fits) and is removed, so no LOOP is dropped with its range,
// and a report-log line names `owner` (the character and the flow, or the
// item). Called by cCharaBase::BuildFlows for each flow, by the flow change
// for its carried flows and by the item set-up. Returns the bytes of the
// expanded list (CommandBytes; 0 when there was no LOOP), or -1 with the
// list unchanged when they would be more than `limit`.
int64_t ExpandLoops(cCommandList& commands, const char* owner, int64_t limit = INT64_MAX);
