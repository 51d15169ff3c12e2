#pragma once
// Flows and the stage's line (game/get_item_waits.h): a flow held behind a
// get-item goes on where it was held once the line gives that get-item,
// and an operation on a held flow waits on the line until the flow has
// gone on, so that each comes in the order play would have it.
#include <cstdint>

#include "game/get_item_waits.h"

class cCharaBase;
class cFlowInstance;

// The flow `flow` names, held behind the get-item of `ticket` that the line
// has just given, goes on as far as the step it was held in would have gone,
// with its character current, and its flow pass's end follows (a character
// gone, or a flow no longer held by that ticket: nothing). A character its
// flow leaves vanished or without HP is seen by the stage's defeat check.
void GoOnHeldFlow(const cGetItemWaits::FLOWREF& flow, int64_t ticket);
// Flow operation `op` on `flow` of `chara` waits at the end of the line
// while the flow is held there, behind a get-item or operations that wait
// already, and holds the flow until it is made, so that the flow's next
// step or start comes after it; unless a turn of the line asks it (what a
// turn does comes before all that waits). 1 when it waits. Without room in
// the stage's budget it is made at once instead.
int WaitBehindHeldFlow(cCharaBase& chara, cFlowInstance& flow, int op);
// A flow operation that waited, in its turn: made on its flow, when the
// character and the flow are still there, and the flow pass's end follows.
void ApplyWaitingFlowOperation(const cGetItemWaits::FLOWREF& flow, int op);
