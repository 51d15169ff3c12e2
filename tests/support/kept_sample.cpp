/*
 * Writes the sample project once per build of mkproject, and copies it into the tests' folders.
 * The kept copy lives in a folder under KEPT_SAMPLES_DIR named by a hash of mkproject's file
 * stamp. KeptSampleFolder runs KeepSample at most once per process under a mutex and caches either
 * the folder or the error. KeepSample reuses a folder whose stamp file matches. Otherwise it
 * removes other builds' folders, builds in a folder marked with the process id, adds the stamp and
 * renames the folder into place. CopySampleProject copies the cached folder into an empty or new
 * destination.
 */
#include "support/kept_sample.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>

extern char** environ;

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// Returns the whole file as bytes, or an empty string when it cannot be opened. A real stamp ends
// in a newline, so it is never empty and never matches that.
std::string ReadStamp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The sample as mkproject writes it, in a process of its own so that no
// test finds the records' globals as the writer left them.
bool RunMkproject(const std::string& folder, std::string& error) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // mkproject's standard output goes to /dev/null; its standard error is left as it is.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string program = MKPROJECT_FILE;
  std::string target = folder;
  // argv takes non-const char pointers, so the strings are copied into local buffers first.
  char* argv[] = {program.data(), target.data(), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, MKPROJECT_FILE, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // A failed spawn, a failed wait, an abnormal end and a non-zero exit all give the same error.
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = std::string(MKPROJECT_FILE) + " did not write the sample to " + folder;
    return false;
  }
  return true;
}

// Written under a name of its own, then renamed into place: a program beside
// this one sees no folder or the whole of one.
std::string KeepSample(std::string& error) {
  const std::string stamp = FileStamp(MKPROJECT_FILE);
  if (stamp.empty()) {
    error = std::string(MKPROJECT_FILE) + " is missing";
    return "";
  }
  const std::string hash = StampHash(stamp);
  const std::string prefix = "sample-";
  const fs::path base(KEPT_SAMPLES_DIR);
  const fs::path kept = base / (prefix + hash);
  // The stamp file is written only after mkproject succeeds, so a matching stamp means the sample
  // beside it is whole.
  if (ReadStamp(kept / "stamp") == stamp) return (kept / "sample").string();

  std::error_code ec;
  fs::create_directories(base, ec);
  RemoveOtherStamps(base.string(), prefix, hash);
  // The process id suffix keeps two programs that build at the same time out of each other's
  // folder.
  const fs::path building = base / (prefix + hash + ".tmp" + std::to_string(getpid()));
  // Clears anything left under this name by an earlier run.
  fs::remove_all(building, ec);
  if (!RunMkproject((building / "sample").string(), error)) {
    fs::remove_all(building, ec);
    return "";
  }
  std::ofstream(building / "stamp", std::ios::binary) << stamp;
  ec.clear();
  fs::rename(building, kept, ec);
  if (ec) fs::remove_all(building, ec);  // another program kept the same first
  // The stamp is checked again because the folder in place may be another program's; its stamp
  // must still match.
  if (ReadStamp(kept / "stamp") != stamp) {
    error = "the sample could not be kept in " + kept.string();
    return "";
  }
  return (kept / "sample").string();
}

}  // namespace

std::string FileStamp(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return "";
  // Gives device, inode, size and modification time as seconds.nanoseconds, separated by spaces
  // and ending in a newline.
  return std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "\n";
}

std::string StampHash(const std::string& stamp) {
  char hash[32];
  // %016zx pads the hash to at least 16 hexadecimal figures, lower case to match the check in
  // RemoveOtherStamps.
  std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string>{}(stamp));
  return hash;
}

void RemoveOtherStamps(const std::string& folder, const std::string& prefix, const std::string& hash) {
  std::error_code ec;
  // Iteration stops quietly at the first error, including a failed removal, since that sets ec.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Another prefix may begin with this one: the figures must follow it.
    const std::string entry = it->path().filename().string();
    // For example, with prefix "sample-", the entry "sample-0123456789abcdef.tmp42" yields
    // "0123456789abcdef" and is removed unless that is the current hash. An entry whose next 16
    // characters are not all hexadecimal figures is kept.
    const std::string rest = entry.rfind(prefix, 0) == 0 ? entry.substr(prefix.size(), 16) : "";
    if (rest.size() == 16 && rest.find_first_not_of("0123456789abcdef") == std::string::npos && rest != hash)
      fs::remove_all(it->path(), ec);
  }
}

const std::string& KeptSampleFolder(std::string& error) {
  static std::mutex mutex;
  static std::string folder;
  static std::string failure;
  std::lock_guard<std::mutex> lock(mutex);
  // Only the first call does the work. A failure is cached as well, so later calls do not try
  // again.
  if (folder.empty() && failure.empty()) {
    folder = KeepSample(failure);
    // This makes sure an empty folder always comes with a non-empty error.
    if (folder.empty() && failure.empty()) failure = "the sample was not kept";
  }
  error = failure;
  return folder;
}

bool CopySampleProject(const std::string& folder, std::string& error) {
  const std::string& kept = KeptSampleFolder(error);
  if (kept.empty()) return false;
  std::error_code ec;
  // The copy goes only into a missing or empty folder, so no earlier file is mixed in.
  if (fs::exists(folder, ec) && !fs::is_empty(folder, ec)) {
    error = folder + " is not empty; the sample is copied only into an empty or new folder";
    return false;
  }
  fs::create_directories(folder, ec);
  // Copies the contents of the kept folder into folder, recursively.
  fs::copy(kept, folder, fs::copy_options::recursive, ec);
  if (ec) {
    error = "cannot copy the sample to " + folder + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace testsupport
