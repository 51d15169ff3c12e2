#pragma once
// What a frame's get-items may do: the work of the lists they give, each
// command weighed by what it was measured to cost here (Release, one core;
// get_item_share_bench, ItemCommandWork or LineTurns, whose row each weight
// names), with what a command's own size adds (the bytes of a code text or
// a message, the characters a search walks, the flows a change carries),
// and what a command does that only its run tells, counted as it happens
// (the dots of a picture it loads and of a message window's surface, the
// characters a look-up by id walks past, the block characters a warp's
// test looks at, the steps of an animation's pattern, the flows that move,
// the entries of the group's list a vanish looks at).
// The turns of the stage's line that make a flow operation count the same
// way.
// The weights are counts, the same on every machine (a window's dots are
// its text's cells, MessageCellDots, whatever face stands in for the
// font), so that the frames a replay gives its get-items in are the ones
// play gave.
// A frame gives get-items while their work is below GETITEM_FRAME_WORK; a
// begun one runs whole (act_get_item.cpp).
#include <cstdint>

#include "records/command.h"

// 40 ms of a 50 ms frame, as the frame's share of building flows
// (flow_budget.h). At these weights 121,213 get-items of an editor's
// [status, sound] list and 20,619 of ten plain commands (six status
// operations, three sounds, a code of 24 bytes) run whole in their frame
// (get_item_share_bench, FrameAtTheShare, prints the lists and the
// milliseconds of a frame at the share for each list shape).
constexpr int64_t GETITEM_FRAME_WORK = 40'000'000;

// A list given: its item found, its run set up and ended, its sounds'
// batch ("get-item of [none]": 42 ns nested; FrameAtTheShare's [status,
// sound] row, 130 ns of the game thread's a get-item a flow asks for).
constexpr int64_t kGetItemListNs = 100;
// A command that only sets a value or two ("status: stage variable + 1",
// "status 2", "graphic", "background", "arrange", "LOOP": 15 to 25 ns), or
// that finds a window or a picture by its ID through the lists' index and
// closes it or finds none, whatever the lists hold ("message: close window
// ID 9 among 20,000 windows", "picture: off by ID 9 among 4,096 pictures":
// 60 and 200 ns on a machine busy with other work; FrameAtTheShare's
// [status, close window ID 9] with 100 to 20,000 windows and [status,
// picture off by ID 9] with 1,000 and 4,096 pictures, 150 to 190 ns of the
// game thread's a list in its frame).
constexpr int64_t kPlainCommandNs = 30;
// A command that starts something that lives on (an animation, an effect,
// a colour tone, a warp that tests the map's cells; its block characters
// and the steps of the pattern counted apart; "play animation of 10
// frames", "effect of 10 frames", "screen colour", "warp": 60 to 175 ns).
// An editor's record of a few frames is copied into memory the heap keeps.
constexpr int64_t kStartingCommandNs = 150;
// The stage's music: the request waits while the main window starts the
// song again, and a start reads whole what BgmStartBytes tells: a MIDI file,
// read and converted; of an OGG file its headers alone, whatever the song's
// length. A start ("music: an OGG song of 7.4 / 29.6 MB started again": 126
// / 189 us on the wall clock, 11 / 17 us of them the game thread's; "music:
// a minute's MIDI song of 16 channels started again", 40 KB: 500 us, and
// 2.3 to 2.5 ms under a load of 44 on 8 cores), and a byte of a MIDI file
// ("music: a MIDI song of 16 channels, 30 minutes, started again", 1.2 MB:
// 46 to 49 ms under that load: 40 ns a byte beside the minute's song, some
// 9 as the minute's 2.3 ms to its 500 us).
constexpr int64_t kMusicNs = 300'000;
constexpr int64_t kMusicByteNs = 10;
// A sound: its place in the frame's batch, and the main window's start of
// it ("sound": 130 ns on the wall clock, 27 of them the game thread's;
// FrameAtTheShare's [status, sound] row, 120 ns of the main window's a
// sound in a batch of 150,000).
constexpr int64_t kSoundNs = 200;
// Code: its text read and evaluated ("code of 24 / 247 / 2,407 bytes":
// 25 to 65 ns a byte as the machine's load goes, 35 to 45 for the longer
// texts; "S1 = S1 + rand(1,10) * 2", 600 to 900 ns).
constexpr int64_t kCodeNs = 100;
constexpr int64_t kCodeByteNs = 40;
// A message window: its text measured and drawn glyph by glyph, dearer on
// the 3D device ("message of 2,000 bytes in 40 lines, kept, 3D device":
// 1.6 to 2.8 ms as the machine's load goes, 700 to 1,300 ns a byte beside
// its cells; 65 to 100 ns a byte on the software display).
constexpr int64_t kMessageNs = 10'000;
constexpr int64_t kMessageByteNs = 1'000;
// A message window's surface, in ps a cell of its text (MessageCellDots):
// made, counted where it is made (cMessageWindow::CreateSurface), mostly
// the first touch of memory fresh from the system, each page faulted in
// and cleared as it is first written, which the 3D device maps anew for
// each surface and the heap for the first windows after a stage's start
// ("message of 100 'W' then 100 line breaks, framed, made in fresh memory,
// 3D device", 1.3 million cells, its box writing all of the surface: 17 to
// 33 ns a cell, as much in memory freed before; without a box the 3D
// device writes only what the text covers, 0.2 to 0.5; 10 to 21 on the
// software display, 0.07 to 0.15 there in memory the heap kept; the first
// touch of 4 bytes a cell, the dearest surface the displays make, timed
// beside them: 13 to 48 ns; FrameAtTheShare's row of that window on the
// software display, one a frame: 12 to 44 ms of processor time in its
// first frame, where 13 took 180 to 380 ms); and filled, counted where it
// is filled (RenderText), a window that keeps its surface filling it again
// ("..., in place": 0.06 to 0.07 ns a cell, 0.20 to 0.23 on the 3D device).
constexpr int64_t kMessageMadeDotPs = 40'000;
constexpr int64_t kMessageFilledDotPs = 300;
// A picture loaded from its file ("picture of 64 x 64 / 320 x 240": 64 us
// and 790 us, 10 ns a dot), counted once loaded (CmdShowPicture).
constexpr int64_t kPictureNs = 30'000;
constexpr int64_t kPictureDotNs = 12;
// A character that a search or a vanish looks at ("set target: the
// nearest of 200", "vanish: characters of 200": 5.5 to 6 ns each).
constexpr int64_t kWalkedObjectNs = 8;
// A shot that a vanish looks at in its group's list, counted as it walks
// (CmdVanish): shots stand in memory where earlier ones left room, not in
// their list's order, a cache miss or two each ("vanish: shots, none on
// screen among 8,000": 20 to 32 ns each; FrameAtTheShare's vanish row, 32
// to 53 ns each in its frame).
constexpr int64_t kWalkedShotNs = 50;
// A shot that a vanish takes, out of its list at once and erased when the
// pass ends ("vanish: shots, 8,000 on screen behind 8,000": 4.0 to 5.1 ms,
// 440 to 540 ns a shot taken beside the walk).
constexpr int64_t kTakenShotNs = 500;
// A character that a look-up by its id walks past (FindCharaById: a status
// operation on the target, "tg." in code), counted as it walks ("status:
// the target's HP + 0, the last of 1,000 characters", "code \"tg.hp = tg.hp
// + 0\", the last of 1,000 characters": 4.0 to 4.3 ns each; FrameAtTheShare's
// [status, the target's HP + 0] with 1,000 characters, 5.6 ns in its frame).
constexpr int64_t kLookedUpCharaNs = 8;
// A block character that the test of a place looks at (a warp's, a
// summon's; cBlockCharas, OverlapsBlockChara), counted as it looks ("warp
// among 1,000 block characters": 2.5 to 3.9 ns each).
constexpr int64_t kTestedBlockNs = 5;
// A flow change: queued as a copy ("ADD a 2-command flow, queued": 160
// ns), each flow it carries built (the built rows: 2.4 to 3.8 us a flow
// with its commands, the hero holding thousands; FrameAtTheShare's ADD
// row, 0.7 us a flow built into memory the heap kept, 3 to 5 us into
// memory the process never had, its first run), each carried command as
// written beside it, and each of the hero's flows a REPLACE or DELETE looks
// at ("flow change: DELETE an ID none holds, the hero holding 65,536
// flows": 10 to 12 ns a flow, 16 to 31 on the wall clock as the machine's
// load goes; a DELETE operation's removal, and the flows a turn of the line
// walks when its flow moved, are counted as they walk). A LOOP a carried
// flow holds builds past what is written here: the frame's share of
// building flows bounds that (flow_budget.h).
constexpr int64_t kFlowChangeNs = 200;
constexpr int64_t kCarriedFlowNs = 5'000;
constexpr int64_t kCarriedCommandNs = 40;
constexpr int64_t kRemovalFlowNs = 15;
// A flow of a character that moved, its records and its instance, and was
// pointed at its place again, for a flow added or taken away before it (a
// REPLACE of the first flow moves all the others twice), counted as it
// happens (cCharaBase::EraseFlows, BuildFlows, AddBuiltFlow) ("flow change:
// REPLACE the first of the hero's 65,536 flows": 20 to 33 ns a flow moved,
// beside its walk).
constexpr int64_t kMovedFlowNs = 30;
// A wait that freezes play starts and ends the pause loop's thread ("game
// wait of 0": 93 us on the wall clock), counted as the loop starts
// (cSceneStageData::RunPauseLoop); the frames it waits are play's own.
constexpr int64_t kPauseLoopNs = 100'000;
// The steps of an animation's or an effect's pattern, copied from the run
// tables as it starts (the play-animation and effect commands, a flow's
// animations), counted as they are copied (AttachAnime, cEffectInstance):
// a record holds as many frames as its file. A long one's copy takes memory
// anew, 12 bytes a step, whose first touch costs 8 to 17 ns a byte here
// ("effect of 10,000 frames", "effect of 100,000 frames": 80 to 170 ns a
// step, 130 to 320 on the wall clock; "play animation of 100,000 frames",
// whose oldest copies a character's bound hands on: 60 to 100).
constexpr int64_t kAnimeStepNs = 200;
// The steps of a basic animation set, built from the database's frames of
// every animation of the set when the set changes, counted as they are
// built (cCharaBase::SetBasicAnimeSet) ("basic animation set, sets of 10 x
// 10,000 frames in turn": 3 to 3.5 ns a step, 4 to 8 on the wall clock, in
// the memory the set before it held).
constexpr int64_t kAnimeSetStepNs = 6;
// A flow that a turn of the line looks for by its serial, having moved
// since it was held, counted as it walks (waiting_flows.cpp) (LineTurns'
// "PAUSE each of the hero's 16,384 held flows after the first is deleted":
// 0.3 to 0.9 ns a flow walked, beside its turn).
constexpr int64_t kLookedUpFlowNs = 1;
// A turn of the stage's line that makes a flow operation on a held flow:
// the character and the flow found again, the operation and the end of the
// flow pass (the characters the look-up walks past counted apart, and the
// flows a DELETE walks at kRemovalFlowNs each) (LineTurns' "PAUSE and
// RESUME a held flow of the hero in turn": 50 to 65 ns a turn, 120 on the
// wall clock of a loaded machine).
constexpr int64_t kFlowOpTurnNs = 100;

// The work of item command `command`, about to run on the hero, as far as
// it is known before it runs.
int64_t ItemCommandWork(const cEdCommand& command);

// Adds `ns` of work to the frame's get-items while one is being given (a
// command of its list, or of a list below it); elsewhere nothing.
void CountGetItemWork(int64_t ns);
// Adds ItemCommandWork(command) the same way, weighing it only then.
void CountItemCommandWork(const cEdCommand& command);
