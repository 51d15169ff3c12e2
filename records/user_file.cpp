#include "records/user_file.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "base/path_util.h"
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

// 1 read whole, 0 no file to read, -1 there but not taken; reports nothing.
int ReadStrictly(cRecord& record, const std::string& path, size_t limit, std::string& fault) {
  std::string bytes;
  const int read = ReadUserFile(path, limit, bytes, fault);
  if (read != 1) return read;
  cDataReader r(std::move(bytes));
  r.SetStrict(true);
  if (r.HasVersion()) record.Load(r);
  if (!r.Ended()) return 1;
  fault = "the file is damaged or cut short";
  return -1;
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

// The file read strictly; one that is there but not taken is kept aside
// and named with `then` (what the caller does instead) in the report log.
int LoadOrKeepAside(cRecord& record, const std::string& path, size_t limit, const char* then) {
  std::string fault;
  const int read = ReadStrictly(record, path, limit, fault);
  if (read < 0) KeepRefusedFile(path, fault, then);
  return read;
}

}  // namespace

int ReadUserFile(const std::string& path, size_t limit, std::string& bytes, std::string& fault) {
  std::string why;
  switch (plat::ReadFileBounded(path, limit, bytes, &why)) {
    case plat::FileRead::kRead: return 1;
    case plat::FileRead::kMissing: return 0;
    case plat::FileRead::kUnreadable: fault = "the file cannot be read: " + why; break;
    case plat::FileRead::kNotAFile: fault = "the file is damaged: it is " + why + ", not a file"; break;
    case plat::FileRead::kTooLarge: fault = "the file is damaged: it is " + why + ", more than such a file holds"; break;
  }
  return -1;
}

bool InPlayersFolder(const std::string& path) {
  std::string relative = path;
  if (!MakeRelativePath(relative)) return false;
  std::vector<std::string> parts = plat::SplitPath(relative);
  while (!parts.empty() && parts.front() == ".") parts.erase(parts.begin());
  if (parts.size() < 2 || std::find(parts.begin(), parts.end(), "..") != parts.end()) return false;
  std::string first = parts.front();
  for (char& c : first) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return first == "user_data";
}

void KeepRefusedFile(const std::string& path, const std::string& fault, const char* then) {
  const std::string aside = KeepAside(path);
  if (aside.empty())
    ReportPrintf("%s : %s; not read%s (it could not be kept aside and stays)", path.c_str(), fault.c_str(), then);
  else
    ReportPrintf("%s : %s; not read, kept as %s%s", path.c_str(), fault.c_str(), aside.c_str(), then);
}

bool SaveUserRecord(cRecord& record, const std::string& path) {
  MakeFolders(path);
  if (record.SaveToFile(path)) return true;
  ReportPrintf("%s : could not be written; the old file stays", path.c_str());
  return false;
}

int LoadUserRecord(cRecord& record, const std::string& path, size_t limit) {
  return LoadOrKeepAside(record, path, limit, "");
}

int LoadSettingsRecord(cRecord& record, const std::string& path) {
  return LoadOrKeepAside(record, path, SETTINGS_FILE_MAX, ", the defaults are used");
}
