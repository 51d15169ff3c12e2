#pragma once
// LOOP expansion. A LOOP command (action type 39, item type 24) repeats the
// commands after it: parameter 0 is the number of times in all, parameter 1
// the number of commands. Flows and item command lists are expanded once,
// when they are built, so that no LOOP is left to run.
#include <cstdint>

class cCommandList;
class cEdCommand;
class cEdFlow;

// What one more copy of a command costs once it stands in an expanded flow:
// its place in the flow record's list and the instance the flow builds for
// it (40 bytes on a 64-bit build, kExpandedCommandBytes), with the entry of
// the command animation schedule it may come with. The record itself is
// shared by all its copies and costs nothing more for each. Item lists are
// counted alike.
int64_t CommandCopyBytes(const cEdCommand& command);

// What a movement state takes (a move's or a jump's), counted by itself when
// it is made: the copies of a record share one until each runs
// (cCommandInstance::Moving).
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
// cCharaBase::BuildFlows, by the flow change for its carried flows and by
// the item set-up.
int ExpandLoops(cCommandList& commands, EXPANSIONSIZE room, int bWhole = 0);
