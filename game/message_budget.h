#pragma once
// What the running stage's message windows may hold: the bytes of their
// surfaces, each counted by the cells of its text (MessageCellDots) at 4
// bytes a dot, the dearest surface the displays make, so that the same
// windows fit on every machine and display whatever face stands in for the
// message font. The newest window always shows, on top: when it does not
// fit, older windows give way (message_give_way.h), first those that can no
// longer be seen, then, only if that is not enough, the oldest that nothing
// waits on and no ID names; if what is left still does not fit, it shows
// all the same. Only a window that alone holds more than the whole budget
// is not shown (no surface of such a size is made): the message command
// that made it does nothing more, and the report log names the first such
// window of a start of the stage. A window holds its share while it has its
// surface; one taken again in place keeps it, one replaced, closed, given
// way or gone with the stage gives it back.
#include <cstdint>
#include <functional>
#include <string>

#include "game/stage_tally.h"

// Sized from drawing: the windows a stage holds may all stand on the
// screen, and every frame draws each of them. A window's dot costs 1.9 ns
// to draw on the 3D device at 32 bits, the dearest display (stage_draw_bench,
// "10 message windows"; 0.31 ns on the software display at 32 bits, 0.12 at
// 16). At 2 ns, a frame of 60 Hz (16 ms) draws 8 million dots: 32 MB of
// surfaces, 26 windows of the whole screen or 4,000 of 40 x 50 dots.
constexpr int64_t kDrawnWindowDotNs = 2;
constexpr int64_t kWindowsDrawnNs = 16'000'000;
constexpr int64_t kMessageDotBytes = 4;
constexpr int64_t STAGE_MESSAGE_BYTES = kWindowsDrawnNs / kDrawnWindowDotNs * kMessageDotBytes;

// The limit in force: STAGE_MESSAGE_BYTES (tests set a smaller one).
extern int64_t MessageBudgetBytes;

// Each start of a stage begins its budget empty: what the windows of an
// earlier start held counts no more. `stage` names it in the report log.
void BeginStageMessages(const std::string& stage);
// What the running stage's windows hold.
int64_t StageMessageBytes();
// Whether `bytes` more fit.
bool StageMessageRoom(int64_t bytes);
// A window of `bytes`, more than the whole budget, not shown, made by what
// `owner` names (the character and the flow, or the item list): a debug-log
// line each time, a report-log line the first time of a start of the stage.
void TellMessageRefused(const std::string& owner, int64_t bytes);
// Shown windows gave way for a new one of what `owner` names (asked only
// when a line is written): a debug-log line each time; when some of them
// could still be seen (bVisible), a report-log line the first time of a
// start of the stage.
void TellMessagesGaveWay(const std::function<std::string()>& owner, int bVisible);

// The tally of the running stage's window bytes.
STAGETALLY& MessageTally();
// The share of it that one window's surface holds, given back when the
// window goes or lets its surface go.
using cMessageShare = cTallyShare<MessageTally>;
