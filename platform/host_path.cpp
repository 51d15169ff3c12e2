/*
 * Turns Shift-JIS paths, with '\' or '/' separators and an optional drive letter, into host paths,
 * and builds file operations on that translation: existence, size, folders, listings, bounded
 * reads, atomic writes, no-replace renames, and removing or copying a tree. HostPathFrom resolves
 * each part in turn, trying the converted UTF-8 name, then the raw bytes, then a case-blind match
 * in the folder's listing. Relative paths resolve against the process working directory at the
 * moment of each call. Reads open only regular files through OpenRegularFile. Writes go to a
 * temporary file beside the target, which is then renamed into place and its folder synced.
 */
#include "platform/host_path.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/dead_temps.h"
#include "platform/regular_file.h"
#include "platform/script_run.h"
#include "platform/text_encoding.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

// Used on UTF-8 names, whose multibyte sequences hold only bytes of 0x80 and above, so only ASCII
// letters change.
std::string FoldAsciiCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool HostExists(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0;
}

std::string Join(const std::string& dir, const std::string& name) {
  // An empty folder leaves the bare name, relative to the working directory; a folder ending in
  // '/' ("/") gives "/a", not "//a".
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// The entry of `dir` that names `utf8Name` without regard to ASCII case; of
// several, the first in byte order, since each file system lists a folder in
// an order of its own.
bool FindInListing(const std::string& dir, const std::string& utf8Name, std::string& found) {
  std::error_code ec;
  const std::string want = FoldAsciiCase(utf8Name);
  bool any = false;
  // An error opening or stepping through the folder ends the scan with whatever matched so far.
  for (fs::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    // For example, both "Save.DAT" and "save.dat" match "SAVE.dat"; "Save.DAT" is kept because 'S'
    // (0x53) sorts before 's' (0x73).
    if (FoldAsciiCase(name) == want && (!any || name < found)) {
      found = name;
      any = true;
    }
  }
  return any;
}

}  // namespace

// Reads two bytes, so the caller must make sure p[1] exists; SplitPath checks i + 1 < size first.
bool IsSjisPair(const char* p) {
  auto lead = static_cast<unsigned char>(p[0]);
  if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC))) return false;
  auto trail = static_cast<unsigned char>(p[1]);
  return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC);
}

std::vector<std::string> SplitPath(const std::string& path, bool* absolute) {
  std::vector<std::string> parts;
  size_t i = 0;
  bool abs = false;
  // A drive letter makes the path absolute and is dropped: "C:\x" yields the parts ["x"], which
  // HostPathFrom roots at "/".
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    abs = true;
    i = 2;
  } else if (!path.empty() && (path[0] == '\\' || path[0] == '/')) {
    abs = true;
  }
  std::string cur;
  while (i < path.size()) {
    // A double-byte character is kept whole, so a trail byte of 0x5C (the code of '\') is not
    // taken for a separator.
    if (i + 1 < path.size() && IsSjisPair(&path[i])) {
      cur.append(path, i, 2);
      i += 2;
      continue;
    }
    char c = path[i++];
    if (c == '\\' || c == '/') {
      // Empty parts are dropped: "a\\b" gives ["a", "b"], and "\" alone gives no parts at all.
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  if (absolute) *absolute = abs;
  return parts;
}

bool StartsAtWorkDir(const std::string& sjisPath, size_t* rest) {
  const size_t n = sizeof(WORKDIR_ROOT) - 1;
  if (sjisPath.compare(0, n, WORKDIR_ROOT) != 0) return false;
  // The root matches only as a whole part, followed by the end of the path or a separator.
  if (sjisPath.size() > n && sjisPath[n] != '\\' && sjisPath[n] != '/') return false;
  if (rest) *rest = n;
  return true;
}

std::string HostPath(const std::string& sjisPath) { return HostPathFrom(std::string(), sjisPath); }

std::string HostPathFrom(const std::string& hostBase, const std::string& sjisPath) {
  bool absolute = false;
  std::vector<std::string> parts;
  std::string cur;
  size_t rest = 0;
  if (StartsAtWorkDir(sjisPath, &rest)) {
    parts = SplitPath(sjisPath.substr(rest));
    // Such a path resolves against the host working directory at call time, ignoring hostBase.
    cur = HostWorkingDirectory();
    if (cur.empty()) cur = ".";
  } else {
    parts = SplitPath(sjisPath, &absolute);
    // An empty hostBase leaves a relative path relative to the working directory, through Join.
    cur = absolute ? "/" : hostBase;
  }
  bool onDisk = true;  // once a part is missing, later parts cannot be matched
  for (const std::string& part : parts) {
    // "." and ".." are passed through unresolved, so the host applies its own rules to them,
    // including links.
    if (part == "." || part == "..") {
      cur = Join(cur, part);
      continue;
    }
    bool ok = false;
    std::string utf8 = Cp932ToUtf8(part, &ok);
    std::string next = Join(cur, utf8);
    // The search order is fixed: the converted name, then the name in raw bytes, then a case-blind
    // match of the converted name.
    if (onDisk && !HostExists(next)) {
      std::string found;
      if (HostExists(Join(cur, part))) {
        next = Join(cur, part);  // a name stored in raw bytes
      } else if (FindInListing(cur, utf8, found)) {
        next = Join(cur, found);
      } else {
        // The converted name is kept, so a file still to be created gets a UTF-8 name.
        onDisk = false;
      }
    }
    cur = next;
  }
  // An empty path with an empty base gives ".".
  if (cur.empty()) cur = ".";
  return cur;
}

std::string HostWorkingDirectory() {
  std::error_code ec;
  std::string cwd = fs::current_path(ec).string();
  return ec ? std::string() : cwd;
}

std::string CurrentDirectory() {
  std::string cwd = HostWorkingDirectory();
  if (cwd.empty()) return cwd;
  // Only a name that converts back to the very same host path may stand for
  // it; a '\\' inside a host folder name would read as a separator.
  bool ok = false;
  std::string sjis = Utf8ToCp932(cwd, &ok);
  if (!ok || cwd.find('\\') != std::string::npos || Cp932ToUtf8(sjis) != cwd)
    return WORKDIR_ROOT;
  // A Shift-JIS trail byte is never 0x2F, so each '/' byte here is a separator.
  for (char& c : sjis)
    if (c == '/') c = '\\';
  return sjis;
}

bool SetCurrentDirectory(const std::string& sjisPath) {
  return ::chdir(HostPath(sjisPath).c_str()) == 0;
}

bool PathExists(const std::string& sjisPath) { return HostExists(HostPath(sjisPath)); }

int64_t RegularFileSize(const std::string& sjisPath) {
  struct stat st;
  if (::stat(HostPath(sjisPath).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool IsDirectory(const std::string& sjisPath) {
  struct stat st;
  return ::stat(HostPath(sjisPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectory(const std::string& sjisPath) {
  std::string host = HostPath(sjisPath);
  // The parent must already exist. A folder that is already there counts as made; a file of that
  // name does not.
  if (::mkdir(host.c_str(), 0777) == 0) return true;
  struct stat st;
  return errno == EEXIST && ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> ListDirectory(const std::string& sjisPath) {
  std::vector<std::string> names;
  std::error_code ec;
  // Entries come in the file system's own order, without "." and "..". An error ends the list
  // early.
  for (fs::directory_iterator it(HostPath(sjisPath), ec), end; !ec && it != end;
       it.increment(ec))
    names.push_back(Utf8ToCp932(it->path().filename().string()));
  return names;
}

namespace {

// What a path is that is no regular file, in words.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// A regular file opened for reading (OpenRegularFile); `kind` names what the
// path is instead when it is no regular file. -1 on failure.
int OpenRegular(const std::string& hostPath, const char** kind) {
  struct stat st;
  bool notAFile = false;
  const int fd = OpenRegularFile(hostPath, st, notAFile);
  // kind is set only when the open failed because the path is something other than a regular file.
  if (fd < 0 && notAFile && kind) *kind = KindOf(st.st_mode);
  return fd;
}

}  // namespace

std::string ErrorText(int error) {
  char buf[256];
  // The GNU strerror_r returns the text it chose, which may or may not be buf.
  return ::strerror_r(error, buf, sizeof buf);
}

FILE* OpenFile(const std::string& sjisPath, const char* mode) {
  const std::string host = HostPath(sjisPath);
  // Only read-only modes go through OpenRegular and refuse folders, FIFOs and devices; writing and
  // update modes open whatever the path names.
  if (mode[0] != 'r' || std::strchr(mode, '+')) return std::fopen(host.c_str(), mode);
  const int fd = OpenRegular(host, nullptr);
  if (fd < 0) return nullptr;
  FILE* f = ::fdopen(fd, mode);
  // fdopen failed, so the descriptor is closed here rather than left open.
  if (!f) ::close(fd);
  return f;
}

FileRead ReadFileBounded(const std::string& sjisPath, size_t limit, std::string& out, std::string* why) {
  out.clear();
  const std::string host = HostPath(sjisPath);
  const char* kind = nullptr;
  const int fd = OpenRegular(host, &kind);
  std::string fault;
  FileRead result = FileRead::kRead;
  if (fd < 0) {
    const int error = errno;
    struct stat st;
    if (kind) {
      result = FileRead::kNotAFile;
      fault = kind;
    } else if (error == ENOENT && ::lstat(host.c_str(), &st) != 0) {
      result = FileRead::kMissing;
    } else {
      result = FileRead::kUnreadable;
      fault = error == ENOENT ? "a link to nothing" : ErrorText(error);
    }
  } else {
    const std::string tooLarge = "larger than " + std::to_string(limit) + " bytes";
    struct stat st;
    // A file already too large by its size skips the read loop altogether.
    if (::fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) > limit) {
      result = FileRead::kTooLarge;
      fault = tooLarge;
    }
    // Up to one byte past the limit, for a file that grows while it is read.
    char chunk[65536];
    while (result == FileRead::kRead && out.size() <= limit) {
      const size_t room = limit - out.size();  // limit + 1 overflows when there is none
      // Example: with a limit of 10 and nothing read yet, room is 10 and 11 bytes are asked for;
      // getting all 11 makes the size 11 and the result kTooLarge.
      const size_t want = room < sizeof chunk ? room + 1 : sizeof chunk;
      const ssize_t n = ::read(fd, chunk, want);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result = FileRead::kUnreadable;
        fault = ErrorText(errno);
      }
      if (n <= 0) break;
      out.append(chunk, static_cast<size_t>(n));
    }
    if (result == FileRead::kRead && out.size() > limit) {
      result = FileRead::kTooLarge;
      fault = tooLarge;
    }
    ::close(fd);
  }
  // On any failure the caller gets an empty string, never part of a file.
  if (result != FileRead::kRead) out.clear();
  if (why) *why = fault;
  return result;
}

bool ReadWholeFile(const std::string& sjisPath, std::string& out) {
  FILE* f = OpenFile(sjisPath, "rb");
  if (!f) return false;
  out.clear();
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) out.append(buf, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

namespace {

// The program's own files, which the trace notes when they are written.
bool IsUserDataPath(const std::string& sjisPath) {
  static const char kFolder[] = "user_data\\";
  std::string lower = sjisPath;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const size_t at = lower.find(kFolder);
  return at == 0 || (at != std::string::npos && (lower[at - 1] == '\\' || lower[at - 1] == '/'));
}

// The new name outlives a power cut only once its folder is on the disk too.
// A folder that cannot be synced leaves the file written all the same.
void SyncFolderOf(const std::string& hostFile) {
  const size_t slash = hostFile.rfind('/');
  // "/a" gives the folder "/", and a bare "a" gives ".".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : hostFile.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool WriteFileAtomic(const std::string& sjisPath, const void* data, size_t size) {
  // First, so that what a killed write left frees its room for this one.
  RemoveDeadTemps(sjisPath);
  const std::string target = HostPath(sjisPath);
  static std::atomic<unsigned> s_nextTemp{0};
  // The process id and the counter keep concurrent writers apart. The temporary file lies beside
  // the target, so the rename stays within one file system.
  std::string temp = target + ".tmp" + std::to_string(::getpid()) + "_" +
                     std::to_string(s_nextTemp.fetch_add(1));
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  // A size of zero skips fwrite, so data may then be null.
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  // Each step runs even after an earlier one failed, so the file is always closed.
  ok = (std::fflush(f) == 0) && ok;
  ok = (::fsync(fileno(f)) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (ok) ok = std::rename(temp.c_str(), target.c_str()) == 0;
  // On any failure the target is left as it was and the temporary file is removed.
  if (!ok) std::remove(temp.c_str());
  if (ok) SyncFolderOf(target);
  if (ok && TraceOn() && IsUserDataPath(sjisPath)) Trace("file %s", sjisPath.c_str());
  return ok;
}

bool RenameNoReplace(const std::string& sjisFrom, const std::string& sjisTo) {
  const std::string from = HostPath(sjisFrom);
  const std::string to = HostPath(sjisTo);
  // A target that already exists is refused before any change. RENAME_NOREPLACE also refuses one
  // that appears in the meantime.
  if (HostExists(to)) return false;
  int result = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without the flag: a hard link fails on a taken name too.
    result = ::link(from.c_str(), to.c_str());
    // If the source cannot be unlinked, the new link is removed again, so only the source remains.
    if (result == 0 && ::unlink(from.c_str()) != 0) {
      ::unlink(to.c_str());
      result = -1;
    }
  }
  if (result != 0) return false;
  SyncFolderOf(to);
  return true;
}

bool RemoveTree(const std::string& sjisPath) {
  std::error_code ec;
  std::string host = HostPath(sjisPath);
  fs::remove_all(host, ec);
  // A path that was already missing gives no error and counts as removed.
  return !ec && !HostExists(host);
}

namespace {

// Fills `fault` for the entry `below` of the tree; false, for the caller to return.
bool CopyFailed(COPYFAULT* fault, const std::string& below, bool writing, const std::string& why) {
  // The entry's path is reported in Shift-JIS.
  if (fault) *fault = COPYFAULT{Utf8ToCp932(below), writing, why};
  return false;
}

bool CopyHostFile(const std::string& from, const std::string& to, const std::string& below, COPYFAULT* fault) {
  const char* kind = nullptr;
  const int in = OpenRegular(from, &kind);
  if (in < 0) {
    const int error = errno;
    return CopyFailed(fault, below, false,
                      kind ? std::string("it is ") + kind + ", not a file" : "it cannot be read: " + ErrorText(error));
  }
  // An existing target is truncated; a new one is made with 0666 minus the umask.
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    return CopyFailed(fault, below, true, "it cannot be written: " + ErrorText(error));
  }
  char chunk[65536];
  std::string why;
  bool writing = false;
  for (;;) {
    const ssize_t n = ::read(in, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) why = "it cannot be read: " + ErrorText(errno);
    if (n <= 0) break;
    // Short writes continue from where they stopped; any failure ends the chunk and then the copy.
    for (ssize_t done = 0; done < n && why.empty();) {
      const ssize_t put = ::write(out, chunk + done, static_cast<size_t>(n - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) {
        why = "it cannot be written: " + ErrorText(errno);
        writing = true;
      }
      done += put > 0 ? put : 0;
    }
    if (!why.empty()) break;
  }
  ::close(in);
  // A failed close is reported only when nothing failed before it.
  if (::close(out) != 0 && why.empty()) {
    why = "it cannot be written: " + ErrorText(errno);
    writing = true;
  }
  // True when nothing failed; otherwise CopyFailed records the fault and returns false.
  return why.empty() || CopyFailed(fault, below, writing, why);
}

// `below`: the UTF-8 path of `from` below the tree's top, '\' between folders.
bool CopyHostTree(const std::string& from, const std::string& to, const std::string& below, COPYFAULT* fault,
                  const std::function<void(const std::string&)>& onFolder) {
  // An existing folder is reused: files in it are overwritten, and entries not in the source stay.
  if (::mkdir(to.c_str(), 0777) != 0) {
    const int error = errno;
    struct stat st;
    if (error != EEXIST || ::stat(to.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return CopyFailed(fault, below, true, "it cannot be made: " + ErrorText(error));
  }
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  if (ec) return CopyFailed(fault, below, false, "it cannot be read: " + ec.message());
  // Sorting makes the copy order, and so the first fault reported, the same on every file system.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string source = Join(from, name);
    const std::string target = Join(to, name);
    const std::string entry = below.empty() ? name : below + "\\" + name;
    struct stat st;
    // stat follows links, so a link to a folder is copied as a folder, and a link to nothing fails
    // the whole copy.
    if (::stat(source.c_str(), &st) != 0) {
      const int error = errno;
      return CopyFailed(fault, entry, false,
                        error == ENOENT ? "it is a link to nothing" : "it cannot be read: " + ErrorText(error));
    }
    // onFolder hears of each folder in Shift-JIS before its contents are copied.
    if (S_ISDIR(st.st_mode) && onFolder) onFolder(Utf8ToCp932(entry));
    const bool copied = S_ISDIR(st.st_mode) ? CopyHostTree(source, target, entry, fault, onFolder)
                                            : CopyHostFile(source, target, entry, fault);
    // The first fault stops the copy; entries copied before it stay in place.
    if (!copied) return false;
  }
  return true;
}

}  // namespace

bool CopyTree(const std::string& sjisFrom, const std::string& sjisTo, COPYFAULT* fault,
              const std::function<void(const std::string&)>& onFolder) {
  return CopyHostTree(HostPath(sjisFrom), HostPath(sjisTo), std::string(), fault, onFolder);
}

}  // namespace plat
