#include "records/user_file.h"

#include "base/report_log.h"
#include "platform/host_path.h"
#include "records/record.h"

namespace {

// Every folder above the file, from the outermost (never across a double-byte
// character whose trail byte is '\').
void MakeFolders(const std::string& path) {
  for (size_t i = 0; i < path.size(); ++i) {
    if (plat::IsSjisPair(path.c_str() + i)) {
      ++i;
      continue;
    }
    if ((path[i] == '\\' || path[i] == '/') && i > 0) plat::CreateDirectory(path.substr(0, i));
  }
}

// 1 read whole, 0 no file to read, -1 damaged; reports nothing.
int ReadStrictly(cRecord& record, const std::string& path) {
  std::string bytes;
  if (!plat::ReadWholeFile(path, bytes)) return 0;
  cDataReader r(std::move(bytes));
  r.SetStrict(true);
  if (r.HasVersion()) record.Load(r);
  return r.Ended() ? -1 : 1;
}

// The first of "<file>.damaged", "<file>.damaged2", ... that no file has yet,
// taken by the file; empty when none could be.
constexpr int kMaxDamagedCopies = 99;

std::string KeepAside(const std::string& path) {
  for (int n = 1; n <= kMaxDamagedCopies; ++n) {
    const std::string aside = path + ".damaged" + (n == 1 ? std::string() : std::to_string(n));
    if (plat::PathExists(aside)) continue;
    if (plat::RenameNoReplace(path, aside)) return aside;
    // Taken meanwhile: try the next name; any other failure ends the search.
    if (!plat::PathExists(aside)) return std::string();
  }
  return std::string();
}

}  // namespace

bool SaveUserRecord(cRecord& record, const std::string& path) {
  MakeFolders(path);
  if (record.SaveToFile(path)) return true;
  ReportPrintf("%s : could not be written; the old file stays", path.c_str());
  return false;
}

int LoadUserRecord(cRecord& record, const std::string& path) {
  const int read = ReadStrictly(record, path);
  if (read < 0) ReportPrintf("%s : the file is damaged or cut short; not read", path.c_str());
  return read;
}

int LoadSettingsRecord(cRecord& record, const std::string& path) {
  const int read = ReadStrictly(record, path);
  if (read >= 0) return read;
  const std::string aside = KeepAside(path);
  if (aside.empty())
    ReportPrintf("%s : the file is damaged or cut short; not read, the defaults are used (it could not be "
                 "kept aside and stays)",
                 path.c_str());
  else
    ReportPrintf("%s : the file is damaged or cut short; not read, kept as %s, the defaults are used",
                 path.c_str(), aside.c_str());
  return -1;
}
