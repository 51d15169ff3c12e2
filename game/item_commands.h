#pragma once
// The item commands: a picked-up item's command list runs at once on the
// hero (cHero::RunItemCommands), each command through ItemExecutorTable, one
// entry per ITEMCMDTYPE (records/command_types.h). Types 2 to 24 run the
// bodies of action types 17 to 39 with the hero (other_commands.h,
// display_commands.h, status_commands.h); each executor lives beside its
// body, those of the waits and the display commands in
// item_display_commands.cpp. Only the stage clear returns 1; a type byte
// outside the table runs nothing.
//
// Game thread, inside a logic step; the hero is the stage's current
// character while its own flows run.
#include "records/command_types.h"

class cCharaBase;
class cEdCommand;
class cHero;

// 0 goes on; any other result ends the item list with it (1 stage clear).
using ITEMEXECUTOR = int (*)(cHero& hero, const cEdCommand& command);

// Indexed by the item command's type. Written only by its initialiser (and
// by tests, which put recording executors in and restore the entries).
extern ITEMEXECUTOR ItemExecutorTable[ITEMCMDTYPE_COUNT];

// The executor of the command's type; 0 for a type outside the table.
int RunItemCommand(cHero& hero, const cEdCommand& command);

// Adds, replaces or deletes flows of `chara` (the hero) by the command's p0
// (FLOWCHANGE) and p1 (the flow ID as a byte; 0 every flow) with the flows
// the command carries: ADD appends them, REPLACE puts them where the first
// removed flow stood (at the end when none was), DELETE only removes. New
// flows start idle. Unless bForced, a change made while the hero is the
// stage's current character (its flows are stepping), or while changes
// wait before it, is queued on it (m_vQueuedFlowChanges) and made in order
// by MakeQueuedFlowChanges. What the stage's flows hold and what one frame
// builds and queues are bounded (game/flow_budget.h): what a frame's share
// does not hold waits for the next frames, nothing below the stage's
// budget is lost.
int CmdFlowChange(cCharaBase& chara, const cEdCommand& command, int bForced);
// The hero's waiting flow changes, oldest first, as far as this frame's
// share of building allows; by its flow pass once its flows have stepped
// (cHero::ApplyQueuedFlowChanges), and by a change that comes behind them.
void MakeQueuedFlowChanges(cHero& hero);

// Executors, in table order.
int ItemCmdNone(cHero& hero, const cEdCommand& command);
int ItemCmdFlowChange(cHero& hero, const cEdCommand& command);
int ItemCmdStageClear(cHero& hero, const cEdCommand& command);
int ItemCmdGameWait(cHero& hero, const cEdCommand& command);
int ItemCmdMessage(cHero& hero, const cEdCommand& command);
int ItemCmdWarp(cHero& hero, const cEdCommand& command);
int ItemCmdSetTarget(cHero& hero, const cEdCommand& command);
int ItemCmdStatusOp(cHero& hero, const cEdCommand& command);
int ItemCmdStatusOp2(cHero& hero, const cEdCommand& command);
int ItemCmdVanish(cHero& hero, const cEdCommand& command);
int ItemCmdGetItem(cHero& hero, const cEdCommand& command);
int ItemCmdChangeGraphic(cHero& hero, const cEdCommand& command);
int ItemCmdChangeBasicAnimeSet(cHero& hero, const cEdCommand& command);
int ItemCmdPlayAnime(cHero& hero, const cEdCommand& command);
int ItemCmdPlayEffect(cHero& hero, const cEdCommand& command);
int ItemCmdCharaEffect(cHero& hero, const cEdCommand& command);
int ItemCmdScreenEffect(cHero& hero, const cEdCommand& command);
int ItemCmdShowPicture(cHero& hero, const cEdCommand& command);
int ItemCmdScreenColor(cHero& hero, const cEdCommand& command);
int ItemCmdChangeBackground(cHero& hero, const cEdCommand& command);
int ItemCmdPlaySe(cHero& hero, const cEdCommand& command);
int ItemCmdPlayBgm(cHero& hero, const cEdCommand& command);
int ItemCmdRunCode(cHero& hero, const cEdCommand& command);
int ItemCmdArrange(cHero& hero, const cEdCommand& command);
int ItemCmdLoop(cHero& hero, const cEdCommand& command);
