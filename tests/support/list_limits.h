#pragma once
// A smaller bound of one of the running stage's lists for a test, so that a
// few entries reach it; the real ones again when it ends.
#include <cstdint>

#include "game/stage_list_bounds.h"

namespace testsupport {

class ListBoundFor {
 public:
  ListBoundFor(int list, int32_t bound) { ListLimits.nMax[list] = bound; }
  ~ListBoundFor() { ListLimits = LISTLIMITS(); }
  ListBoundFor(const ListBoundFor&) = delete;
  ListBoundFor& operator=(const ListBoundFor&) = delete;
};

}  // namespace testsupport
