#pragma once
// Smaller limits of expanded commands for a test, so that a few commands
// reach them; the real ones again when it ends.
#include <cstdint>

#include "game/flow_budget.h"

namespace testsupport {

class ExpansionLimitsFor {
 public:
  ExpansionLimitsFor(int64_t stageBytes, int64_t frameCommands) {
    ExpansionLimits.nStageBytes = stageBytes;
    ExpansionLimits.nFrameCommands = frameCommands;
  }
  ~ExpansionLimitsFor() { ExpansionLimits = EXPANSIONLIMITS(); }
  ExpansionLimitsFor(const ExpansionLimitsFor&) = delete;
  ExpansionLimitsFor& operator=(const ExpansionLimitsFor&) = delete;
};

}  // namespace testsupport
