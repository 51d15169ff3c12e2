/*
 * Reports a close and, on one, aborts the flow now running.
 */
#include "game/set_up_close.h"

#include "base/window_messages.h"
#include "game/flow_instance.h"
#include "game/stage_data.h"

bool ChainClosing() {
  if (!ProgramClosing()) return false;
  if (cFlowInstance* running = StageData().m_lpCurFlow) running->m_bAbort = 1;
  return true;
}
