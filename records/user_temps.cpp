#include "records/user_temps.h"

#include "base/report_log.h"
#include "platform/dead_temps.h"
#include "records/path_table.h"

namespace {

constexpr int kUserDataPath = 44;    // the folder user_data
constexpr int kWindowDataPath = 47;  // user_data\Window.dat

}  // namespace

int RemoveDeadUserTemps() {
  int removed = plat::RemoveDeadTempsUnder(PathTable[kUserDataPath]);
  // Window.dat has a path of its own, which need not stay in user_data.
  removed += plat::RemoveDeadTemps(PathTable[kWindowDataPath]);
  if (removed > 0)
    ReportPrintf("%s : %d temporary files of writes that never ended removed", PathTable[kUserDataPath], removed);
  return removed;
}
