#pragma once
// What the running stage's message windows may hold: the bytes of their
// surfaces, each counted by the cells of its text (MessageCellDots) at 4
// bytes a dot, the dearest surface the displays make, so that the same
// windows fit on every machine and display whatever face stands in for the
// message font. A window that does not fit is not shown: the message
// command that made it does nothing more, and the report log names the
// first such window of a start of the stage. A window holds its share while
// it has its surface; one taken again in place keeps it, one replaced,
// closed or gone with the stage gives it back.
#include <cstdint>
#include <string>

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
// A window of `bytes` not shown for the budget, made by what `owner` names
// (the character and the flow, or the item list): a debug-log line each
// time, a report-log line the first time of a start of the stage.
void TellMessageRefused(const std::string& owner, int64_t bytes);

// The share of the running stage's budget that one window's surface holds,
// given back when the window goes or lets its surface go. A copy of the
// window takes as much again.
class cMessageShare {
 public:
  cMessageShare() = default;
  cMessageShare(const cMessageShare& other) { Take(other.m_nBytes); }
  cMessageShare(cMessageShare&& other) noexcept : m_nBytes(other.m_nBytes), m_nStage(other.m_nStage) {
    other.m_nBytes = 0;
  }
  cMessageShare& operator=(const cMessageShare& other);
  cMessageShare& operator=(cMessageShare&& other) noexcept;
  ~cMessageShare() { Give(); }

  // Holds `bytes` in place of what it held, past the budget too.
  void Hold(int64_t bytes) {
    Give();
    Take(bytes);
  }
  int64_t Bytes() const { return m_nBytes; }

 private:
  void Take(int64_t bytes);
  void Give();
  int64_t m_nBytes = 0;
  int32_t m_nStage = 0;  // the start of the stage it was taken from
};
