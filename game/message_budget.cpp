// The running stage's budget of message-window bytes.
#include "game/message_budget.h"

#include "base/report_log.h"

namespace {

// The running stage's windows: what they hold, which start of the stage
// (each set-up begins one), whether a refusal is in the report log, and the
// stage's name.
struct STAGEMESSAGES {
  int64_t nHeld = 0;
  int32_t nStage = 0;
  int32_t bTold = 0;
  std::string strStage;
};
STAGEMESSAGES stageMessages;

}  // namespace

int64_t MessageBudgetBytes = STAGE_MESSAGE_BYTES;

void BeginStageMessages(const std::string& stage) {
  ++stageMessages.nStage;
  stageMessages.nHeld = 0;
  stageMessages.bTold = 0;
  stageMessages.strStage = stage;
}

int64_t StageMessageBytes() { return stageMessages.nHeld; }

bool StageMessageRoom(int64_t bytes) { return bytes <= MessageBudgetBytes - stageMessages.nHeld; }

void TellMessageRefused(const std::string& owner, int64_t bytes) {
  DebugLogPrintf("CmdMessage: %s: a window of %lld bytes not shown, %lld held", owner.c_str(),
                 static_cast<long long>(bytes), static_cast<long long>(stageMessages.nHeld));
  if (stageMessages.bTold) return;
  stageMessages.bTold = 1;
  ReportPrintf("CmdMessage: stage \"%s\", %s: windows not shown, for the stage's message windows may hold %lld bytes",
               stageMessages.strStage.c_str(), owner.c_str(), static_cast<long long>(MessageBudgetBytes));
}

cMessageShare& cMessageShare::operator=(const cMessageShare& other) {
  if (this != &other) Hold(other.m_nBytes);
  return *this;
}

cMessageShare& cMessageShare::operator=(cMessageShare&& other) noexcept {
  if (this == &other) return *this;
  Give();
  m_nBytes = other.m_nBytes;
  m_nStage = other.m_nStage;
  other.m_nBytes = 0;
  return *this;
}

void cMessageShare::Take(int64_t bytes) {
  m_nStage = stageMessages.nStage;
  m_nBytes = bytes;
  stageMessages.nHeld += bytes;
}

void cMessageShare::Give() {
  // What an earlier start held went with its budget.
  if (m_nStage == stageMessages.nStage) stageMessages.nHeld -= m_nBytes;
  m_nBytes = 0;
}
