#pragma once
// What a frame's get-items may do: the work of the lists they give, each
// command weighed by what it was measured to cost here (Release, one core;
// get_item_share_bench, ItemCommandWork, whose row each weight names), with
// what a command's own size adds (the bytes of a code text or a message,
// the characters a search walks, the flows a change carries), and what a
// command does that only its run tells, counted as it happens (the dots of
// a picture it loads and of a message window's surface, the characters a
// look-up by id walks past, the block characters a warp's test looks at,
// the entries of the group's list a vanish looks at).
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
// "status 2", "graphic", "background", "arrange", "LOOP": 15 to 25 ns).
constexpr int64_t kPlainCommandNs = 30;
// A command that starts something that lives on (an animation, an effect,
// a colour tone, a warp that tests the map's cells, its block characters
// counted apart; "play animation", "effect", "screen colour", "warp": 50 to
// 175 ns).
constexpr int64_t kStartingCommandNs = 150;
// The stage's music: the request waits while the main window starts the
// song again ("music: a minute's MIDI song of 16 channels started again":
// 500 us on the wall clock, 20 us of them the game thread's).
constexpr int64_t kMusicNs = 600'000;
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
// made in memory of its own, each page faulted in, counted where it is
// made (cMessageWindow::CreateSurface) ("message of 100 'W' then 100 line
// breaks, kept", 1.3 million cells: 0.7 to 1.0 ns a cell made and filled,
// 0.73 to 0.79 on the 3D device; FrameAtTheShare's rows of that window, 160
// a frame before: 0.9 to 2.1 ns); and filled, counted where it is filled
// (RenderText), a window that keeps its surface filling it again ("...,
// in place": 0.06 to 0.07 ns a cell, 0.20 to 0.23 on the 3D device).
constexpr int64_t kMessageMadeDotPs = 2'000;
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
// at. A LOOP a carried flow holds builds past what is written here: the
// frame's share of building flows bounds that (flow_budget.h).
constexpr int64_t kFlowChangeNs = 200;
constexpr int64_t kCarriedFlowNs = 5'000;
constexpr int64_t kCarriedCommandNs = 40;
constexpr int64_t kRemovalFlowNs = 5;
// A wait that freezes play starts and ends the pause loop's thread ("game
// wait of 0": 93 us on the wall clock), counted as the loop starts
// (cSceneStageData::RunPauseLoop); the frames it waits are play's own.
constexpr int64_t kPauseLoopNs = 100'000;

// The work of item command `command`, about to run on the hero, as far as
// it is known before it runs.
int64_t ItemCommandWork(const cEdCommand& command);

// Adds `ns` of work to the frame's get-items while one is being given (a
// command of its list, or of a list below it); elsewhere nothing.
void CountGetItemWork(int64_t ns);
// Adds ItemCommandWork(command) the same way, weighing it only then.
void CountItemCommandWork(const cEdCommand& command);
