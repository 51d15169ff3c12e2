// The running stage's budget of message-window bytes.
#include "game/message_budget.h"

#include "base/report_log.h"
#include "game/stage_data.h"

namespace {

// Whether a refusal and a giving way of a visible window are in the report
// log for this start of the stage, and the stage's name.
struct STAGEMESSAGES {
  STAGETALLY tally;
  int32_t bToldRefused = 0;
  int32_t bToldGaveWay = 0;
  int32_t nDebugFrame = -1;  // the frame whose giving way is in the debug log
  std::string strStage;
};
STAGEMESSAGES stageMessages;

}  // namespace

int64_t MessageBudgetBytes = STAGE_MESSAGE_BYTES;

STAGETALLY& MessageTally() { return stageMessages.tally; }

void BeginStageMessages(const std::string& stage) {
  ++stageMessages.tally.nStage;
  stageMessages.tally.nHeld = 0;
  stageMessages.bToldRefused = 0;
  stageMessages.bToldGaveWay = 0;
  stageMessages.nDebugFrame = -1;
  stageMessages.strStage = stage;
}

int64_t StageMessageBytes() { return stageMessages.tally.nHeld; }

bool StageMessageRoom(int64_t bytes) { return bytes <= MessageBudgetBytes - stageMessages.tally.nHeld; }

void TellMessageRefused(const std::string& owner, int64_t bytes) {
  DebugLogPrintf("CmdMessage: %s: a window of %lld bytes not shown, %lld held", owner.c_str(),
                 static_cast<long long>(bytes), static_cast<long long>(stageMessages.tally.nHeld));
  if (stageMessages.bToldRefused) return;
  stageMessages.bToldRefused = 1;
  ReportPrintf("CmdMessage: stage \"%s\", %s: windows not shown, for the stage's message windows may hold %lld bytes",
               stageMessages.strStage.c_str(), owner.c_str(), static_cast<long long>(MessageBudgetBytes));
}

void TellMessagesGaveWay(const std::function<std::string()>& owner, int bVisible) {
  // A runaway's windows give way millions of times: a debug line a frame.
  const bool report = bVisible && !stageMessages.bToldGaveWay;
  const int32_t frame = StageData().m_nFrameCount;
  const bool debug = DebugLogEnabled() && stageMessages.nDebugFrame != frame;
  if (!report && !debug) return;
  stageMessages.nDebugFrame = frame;
  const std::string who = owner();
  if (debug) DebugLogPrintf("CmdMessage: %s: %s windows gave way for a new one, %lld held", who.c_str(),
                 bVisible ? "shown" : "hidden", static_cast<long long>(stageMessages.tally.nHeld));
  if (!report) return;
  stageMessages.bToldGaveWay = 1;
  ReportPrintf(
      "CmdMessage: stage \"%s\", %s: the oldest shown windows gave way for new ones, for the stage's message windows "
      "may hold %lld bytes",
      stageMessages.strStage.c_str(), who.c_str(), static_cast<long long>(MessageBudgetBytes));
}
