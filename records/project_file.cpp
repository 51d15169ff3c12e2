/*
 * Reads a whole project file into a record and reports through its return value and a log line
 * whether the read was complete.
 */
#include "records/project_file.h"

#include "base/report_log.h"
#include "records/record.h"

int LoadProjectRecord(cRecord& record, const std::string& path) {
  cDataReader r;
  if (!r.Open(path)) return 0;
  r.SetQuiet(true);
  if (r.HasVersion()) record.Load(r);
  if (!r.Ended()) return 1;
  ReportPrintf("%s : the file is damaged or cut short (the read stops at byte %zu)", path.c_str(), r.Offset());
  return -1;
}
