#pragma once
// The bodies of the action commands from the stage clear onward that flows
// and item lists share: stage clear, set target, status operation 2,
// vanish, get item, graphic, basic animation set, play animation,
// background, sound effect, music and arrange. Each takes the character and
// the command record; a flow's executor (action_commands.h) passes its
// running command's record, an item executor (item_commands.h) the hero and
// the item's command. They run on the game thread inside a logic step, on
// every step of a flow command's duration.
//
// Parameters are read as the command holds them, p0, p1, ...; one the
// vector does not hold reads as 0.
#include <cstdint>

#include "game/command_params.h"
#include "records/command.h"
#include "records/command_list.h"

class cCharaBase;

// The command's sound unless it plays only on screen and the character is
// off screen.
void PlayCommandSe(const cCharaBase& chara, const cEdCommand& command);

// Stage clear: the next area or stage file for the stage scene (p0: 0 the
// next area, 1 area p1, 2 the stage file of the text, 3 the world cleared),
// the world-map position (p2: cell p3, p4, kept inside the map) and the
// next area's hero start (p5: cell p6, p7, facing p8, 2 the hero's facing
// now) in the progress record. Returns 1.
int CmdStageClear(cCharaBase& chara, const cEdCommand& command);
// The character's target by p0 (0 the hero, 1 itself, 2 the nearest, 3 the
// first found) in character group p1 (p2 every group) with the search
// filters p3..p9; none found leaves it without one. The targeted-by lists
// of the old and the new target follow.
int CmdSetTarget(cCharaBase& chara, const cEdCommand& command);
// State p1 of object p0 (0 itself, 1 its target, 2 the system) becomes p2:
// vanish, transparent, fixed facing, fly mode, invincibility, scale (kept
// within 1..127), scroll sync; the system's horizontal and vertical
// auto-scroll.
int CmdStatusOp2(cCharaBase& chara, const cEdCommand& command);
// Every present character (p0 0) or shot (p0 1) of group p1, on screen
// unless p2 is 1, vanishes.
int CmdVanish(cCharaBase& chara, const cEdCommand& command);
// The hero runs the command list of item p1 of the common (p0 0) or the
// stage (p0 1) palette; a result other than 0 becomes the stage's command
// result. Other palettes run nothing. A get-item inside the list of an item
// being given runs whole, but not that of an item being given further out
// (it gets itself, and would never end), nor one nested deeper than
// GETITEM_MAX_DEPTH or past GETITEM_MAX_RUNS below one outermost get-item:
// the first cut of each kind in a start of the stage is in the report log.
// An outermost get-item once the frame's get-items have done their share of
// work (GETITEM_FRAME_WORK, get_item_work.h), or behind others that wait,
// waits for the frames that follow (RunWaitingGetItems); what waits takes from the stage's budget of
// expanded commands, and past it a get-item is not given: the first such
// cut of a stage's start names the character and the flow in the report
// log. A flow's own get-item that waits holds the flow there (ActGetItem):
// nothing after it in the flow runs before it is given.
int CmdGetItem(cCharaBase& chara, const cEdCommand& command);
// A nested get-item cost 13 µs of processor time a list for an editor's
// [status, sound] (27 to 29 µs on the wall clock) while each list's sound
// waited for the main window alone; the sounds of the lists below one
// get-item now go together, and such a list costs 0.1 to 0.2 µs, as
// [status] alone does (flow_change_bench, NestedGetItems, Release, the
// machine's cores busy). The bound keeps the dearer figure: below one
// get-item, 0.1 s of lists at that cost, as a chain of flow starts has
// (FLOWOP_CHAIN_STARTS), but never fewer than 10,000: one get-item at the
// bound takes some 2 ms once. An item list that ends by itself nests no
// deeper than the palettes' items, each at most once; 64 levels hold any
// an editor makes.
constexpr int kNestedGetItemNs = 13000;
constexpr int GETITEM_MAX_DEPTH = 64;
constexpr int GETITEM_MAX_RUNS =
    100'000'000 / kNestedGetItemNs < 10'000 ? 10'000 : 100'000'000 / kNestedGetItemNs;
// A touched item's list, behind get-items that wait, waits with them (a
// copy), and runs in its turn; 1 when it waits, 0 when it is to run now.
// From `from`: the rest of a list that is running, once a get-item of its
// own waits, waits behind it the same way.
int WaitBehindGetItems(const cCommandList& list, size_t from = 0);
// The get-items that earlier frames left waiting, oldest first, while the
// frame's get-items have work left in their share; called by the stage's play once a frame, before its
// objects step, and so before any newer get-item; a flow held behind one
// goes on once it is given, and an operation that waited for that flow is
// made in its turn. A clear or defeat (theirs, or one that waited) is
// returned once nothing waits (STAGERESULT_ITEMS_WAIT until then: the frame
// ends, nothing else steps).
int RunWaitingGetItems();
// A clear or defeat (`result`) that the stage's rules reach while work
// waits on the line (get-items, the flows held behind them, operations on
// those): it becomes the stage's command result (one asked for earlier
// stands), which RunWaitingGetItems gives once all that waits is done, so
// that the stage ends behind it. 1 when it waits, 0 when it takes effect now.
int StageEndWaits(int result);
// Graphic kind p0, number p1 and offset p2 of the character.
int CmdChangeGraphic(cCharaBase& chara, const cEdCommand& command);
// The character's basic animation set becomes p0 (nothing when it is already).
int CmdChangeBasicAnimeSet(cCharaBase& chara, const cEdCommand& command);
// Animation p0 attached in front of the character's own, tagged with the
// character's running flow.
int CmdPlayAnime(cCharaBase& chara, const cEdCommand& command);
// The stage's background p0 (1-based) shown (p1 0), hidden (1) or toggled (2).
int CmdChangeBackground(cCharaBase& chara, const cEdCommand& command);
// Project sound p0, with the command's on-screen rule.
int CmdPlaySe(cCharaBase& chara, const cEdCommand& command);
// The stage music p0 with loop flag p1 (cSceneStageData::RequestStageBgm).
int CmdPlayBgm(cCharaBase& chara, const cEdCommand& command);
// p0..p4 as one pending arrange operation: an item command's for the hero's
// next item commands, a flow command's for the next command its flow starts.
int CmdArrange(cCharaBase& chara, const cEdCommand& command);
