#pragma once
// What the running stage's lists that commands append to may hold: the
// effect instances, the shots and swords, the pictures, the characters and
// items that summons add beside those the stage placed, and each
// character's attached animations. An editor's stage holds far fewer of
// each; a flow's LOOP of no-wait commands appends millions a run, and one
// shot command's volleys and formation thousands at once. Each
// bound is the number whose entries a frame steps and draws in 40 ms of a
// 50 ms frame (the share the flows a character may hold are sized to), at
// one logic step a frame, from what bench/stage_lists_bench measured a
// frame of many of them to cost here on the software display at 32 bits
// beside the same frame without them (Release; a stage of S steps a frame
// steps them S times). Past it a new entry is refused (a character's
// attached animations are not, below; older pictures give way for the
// newest, picture_give_way.h), what the list holds plays on as before, and
// the report log names the first refusal of each list in a start of the
// stage (for pictures, the first time shown ones gave way), with the
// character and the flow that asked.
#include <bit>
#include <cstdint>

#include "game/flow_budget.h"

class cCharaBase;
class cFlowInstance;

// The frame's share each list is sized to.
constexpr int64_t kListFrameNs = 40'000'000;

// The figures are the middle of four to six runs on a machine busy with
// other work, their spread beside them. An effect instance, animated and
// drawn (a 32 x 32 burst), among 100,000: 292 ns (248 to 368).
constexpr int64_t kEffectFrameNs = 292;
constexpr int32_t STAGE_MAX_EFFECTS = static_cast<int32_t>(std::bit_floor(uint64_t{kListFrameNs / kEffectFrameNs}));
// A shot among 16,000, stepped, tested against the 300 characters and
// drawn: 1,701 ns (1,638 to 1,775).
constexpr int64_t kShotFrameNs = 1'701;
constexpr int32_t STAGE_MAX_SHOTS = static_cast<int32_t>(std::bit_floor(uint64_t{kListFrameNs / kShotFrameNs}));
// A picture's drawing grows with its dots, which the screen clips: one over
// the whole screen (640 x 480) costs 199 us (182 to 216), one of 192 x 144
// 6.5 us (6.3 to 7.8), which bounds what a picture costs beside its dots.
// The pictures may number what 40 ms draws of the small ones, and their
// images hold as many dots as 40 ms draws of whole screens; a new one is
// taken while both are below their bound, older ones giving way for it.
constexpr int64_t kPictureFrameNs = 6'524;
constexpr int64_t kScreenPictureFrameNs = 199'000;
constexpr int32_t STAGE_MAX_PICTURES = static_cast<int32_t>(std::bit_floor(uint64_t{kListFrameNs / kPictureFrameNs}));
constexpr int32_t STAGE_MAX_PICTURE_DOTS =
    static_cast<int32_t>(std::bit_floor(uint64_t{kListFrameNs / kScreenPictureFrameNs})) * 640 * 480;
// A walking character with four ALWAYS flows, stepped and drawn: its
// contacts and searches walk the others, so that its cost grows with their
// number: 1.9 us among 1,000 (1.7 to 2.1), 6.3 us among 4,000 (5.1 to 8.2),
// 11.9 us among 8,000 (10.8 to 17.7).
constexpr int64_t kCharaFrameNs = 6'321;
constexpr int32_t STAGE_MAX_CHARAS = static_cast<int32_t>(std::bit_floor(uint64_t{kListFrameNs / kCharaFrameNs}));
// An item that does nothing among 60,000, stepped (lifetime, off-screen
// rule, pick-up) and drawn: 424 ns (379 to 498).
constexpr int64_t kItemFrameNs = 424;
constexpr int32_t STAGE_MAX_ITEMS = static_cast<int32_t>(std::bit_floor(uint64_t{kListFrameNs / kItemFrameNs}));
// An attached animation among 200,000, advanced and weighed for the frame
// to show: 76 ns (49 to 82). A character's share is the frame's over the
// characters a stage may hold. A new one is never refused, for any of them
// may decide the frame shown: at the bound those that can never again do so
// end (EndSilentAnimes), and a list more than half of which could not give
// way grows past the bound, looked at again once it has doubled.
constexpr int64_t kAnimeFrameNs = 76;
constexpr int32_t CHARA_MAX_ANIMES = static_cast<int32_t>(
    std::bit_floor(uint64_t{kListFrameNs / kAnimeFrameNs / (STAGE_MAX_CHARAS + 1)}));

// The hero's arrange operations of item commands wait across its item
// lists and frames until an item command that is no arrange takes them all
// (a flow's end with its run, which the stage's budget bounds), so that
// get-items of a list of arranges alone grew them without end. They hold
// what one item list may expand to, the stage's budget of commands: every
// list's arranges fit, and the command that takes them applies them in some
// 160 ms at the 15 ns an operation costs (14.5 to 16.0; a plain loop's sum
// of them 0.2 to 0.8), bench/arranges_bench. Past it a new one is not kept.
constexpr int32_t ARRANGE_MAX_PENDING = static_cast<int32_t>(STAGE_EXPANSION_COMMANDS);

enum STAGELIST {
  STAGELIST_EFFECTS,
  STAGELIST_SHOTS,
  STAGELIST_PICTURES,
  STAGELIST_PICTURE_DOTS,  // the dots the pictures' images hold
  STAGELIST_CHARAS,
  STAGELIST_ITEMS,
  STAGELIST_ANIMES,  // a character's own
  STAGELIST_ARRANGES,  // the hero's, waiting for its next item command
  STAGELIST_COUNT
};

// The bounds in force (tests set smaller ones, to reach them with a few entries).
struct LISTLIMITS {
  int32_t nMax[STAGELIST_COUNT] = {STAGE_MAX_EFFECTS, STAGE_MAX_SHOTS, STAGE_MAX_PICTURES, STAGE_MAX_PICTURE_DOTS,
                                   STAGE_MAX_CHARAS,  STAGE_MAX_ITEMS, CHARA_MAX_ANIMES, ARRANGE_MAX_PENDING};
};
extern LISTLIMITS ListLimits;

// 1 when `list`, holding `held` entries, may take one more; else 0 (the
// new one is refused), and that is told: a debug-log line a frame, and a
// report-log line the first time in a start of the stage, naming `chara`
// and `flow` (the flow whose command asked; null for an item list's or a
// hit's, `how` then saying which).
int ListTakesOne(int list, int64_t held, const cCharaBase* chara, const cFlowInstance* flow, const char* how);
// The same for a command that `chara` runs: the flow is the stage's current
// one when `chara` runs it, else the command is an item list's.
int ListTakesOne(int list, int64_t held, const cCharaBase& chara);

// A character's attached animations as a new one joins `held` others, after
// a pass at the bound ended `ended` of them, if one ran (else 0), with `kept`
// left that may still decide the frame shown: past the bound a debug-log
// line a frame and a report-log line the first time in a start of the
// stage, naming `chara` and `flow` (null: `how` says which list asked);
// within it, what a pass ended, a debug-log line a frame.
void TellAttachedAnimes(int64_t held, int64_t ended, int64_t kept, const cCharaBase& chara,
                        const cFlowInstance* flow, const char* how);
