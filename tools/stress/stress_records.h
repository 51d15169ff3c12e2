#pragma once
// What the stress stages are made of, as an author makes them in the
// editor: commands of a type with their parameters, flows of a trigger,
// items of the stage's own palette, characters placed with flows of their
// own. Each works on the records of a stage loaded from its file; the
// stage's own Save then fits them to the database and the palettes.
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "records/chara.h"
#include "records/command.h"
#include "records/flow.h"
#include "records/item.h"
#include "records/stage.h"

// An action command of `type` with the type's parameters, the first ones
// from `params` and the rest 0; use time 0, so it takes one logic step.
cEdCommand ActionCommand(int type, std::initializer_list<int32_t> params = {}, bool noWait = false);
// An item command of `type`, the same way.
cEdCommand ItemCommand(int type, std::initializer_list<int32_t> params = {});

// LOOP: `times` in all over the `count` commands that follow it.
cEdCommand LoopCommand(int32_t times, int32_t count);
// Get-item of entry `index` of the stage's own item palette: the action
// command, and the item command.
cEdCommand GetStageItem(int index, bool noWait);
cEdCommand ItemGetsStageItem(int index);
// The ground turn-back move of a walker: front, speed 1 dot a frame, a
// second long.
cEdCommand WalkCommand();
// A shot of one bullet straight ahead.
cEdCommand ShotCommand();

// A flow of `trigger` (FLOWTRIGGER) with flow ID `id` (0 none) and `commands`.
cEdFlow MakeFlow(int trigger, int id, std::initializer_list<cEdCommand> commands);

// The item command "flow change": `op` (FLOWCHANGE) on flow ID `id`,
// carrying `flows`.
cEdCommand FlowChange(int op, int id, std::initializer_list<cEdFlow> flows);

// Appends an item to the stage's own item palette; its index there.
int AddStageItem(cEdStage& stage, const char* name, std::initializer_list<cEdCommand> commands);

// The placement stops taking its flows from its palette entry: the flows
// it holds now (the entry's, after a load) become its own.
void OwnFlows(cEdChara& placed);

// Places a copy of `model` (a placed character) at cell (x, model's row),
// facing right, with `flows` as its own and nothing else to do.
void PlaceCopy(cEdStage& stage, const cEdChara& model, int x, std::initializer_list<cEdFlow> flows);

// The first placed character that is not the hero; null when there is none.
const cEdChara* FirstOtherChara(cEdStage& stage);

// Calls `edit` with every flow the stage holds: those of its palette's
// characters and of its placed ones, and those the flow changes of its
// palette's items and of its placed items carry.
void ForEachFlow(cEdStage& stage, const std::function<void(cEdFlow&)>& edit);

// `command` before the flow's first.
void PushFront(cEdFlow& flow, const cEdCommand& command);

// The commands of a flow rebuilt: `edit` gets each command in order and
// appends what stands in its place.
void RebuildCommands(cEdFlow& flow, const std::function<void(const cEdCommand&, cCommandList&)>& edit);
