#pragma once
// Files and folders named by the system's own paths: Shift-JIS bytes with '\'
// separators (a 0x5C that is the trail byte of a double-byte character is part
// of that character). Each part is converted to UTF-8 and matched against the
// folder's listing without regard to ASCII case, as project files expect.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// 1 when p[0], p[1] form a Shift-JIS double-byte character: a lead byte
// 0x81-0x9F or 0xE0-0xFC followed by a trail byte 0x40-0x7E or 0x80-0xFC.
bool IsSjisPair(const char* p);

// Splits a Shift-JIS path at '\' and '/' (never inside a double-byte character).
// Empty parts are dropped. `absolute` tells whether it began at the root
// ('\', '/', or a drive such as "C:\", whose letter is ignored here).
std::vector<std::string> SplitPath(const std::string& sjisPath, bool* absolute = nullptr);

// The host path (UTF-8, '/') for a Shift-JIS path. Parts that exist on disk
// under another ASCII case resolve to the name on disk; parts that do not
// exist are converted as they are, so the result also names files to create.
// A path that starts at WORKDIR_ROOT starts at the host working directory.
std::string HostPath(const std::string& sjisPath);
// The same with a relative path taken from `hostBase` (a host folder; empty:
// the working directory). The file dialog resolves what is typed in it so.
std::string HostPathFrom(const std::string& hostBase, const std::string& sjisPath);

// The root that stands for the working directory in an absolute path, used
// when the host names of the working directory and the folders above it have
// no exact Shift-JIS form ("/home/josé/game"): "\\<wd>\data\x.dat" is
// data/x.dat in the working directory, "\\<wd>\..\x" the x beside it.
constexpr const char WORKDIR_ROOT[] = "\\\\<wd>";  // the text \\<wd>
// True when the path starts at WORKDIR_ROOT; `rest` is where the parts below
// it begin.
bool StartsAtWorkDir(const std::string& sjisPath, size_t* rest = nullptr);

// The working directory as a Shift-JIS path with '\' separators
// ("\home\me\game") when that names it exactly; otherwise WORKDIR_ROOT.
// Empty when the working directory cannot be read.
std::string CurrentDirectory();
// The working directory as the host names it (UTF-8, '/'); empty when unknown.
std::string HostWorkingDirectory();
bool SetCurrentDirectory(const std::string& sjisPath);

bool PathExists(const std::string& sjisPath);   // a file or a folder
// The size of the regular file at the path; -1 when none is there (nothing,
// a folder, a FIFO, a device).
int64_t RegularFileSize(const std::string& sjisPath);
bool IsDirectory(const std::string& sjisPath);
bool CreateDirectory(const std::string& sjisPath);  // true also when it already exists

// The names in a folder, as Shift-JIS, without "." and "..". Empty when the
// folder cannot be read.
std::vector<std::string> ListDirectory(const std::string& sjisPath);

// fopen on the host path. Opened for reading ("r" without "+"), only a
// regular file opens: a FIFO, a device, a socket or a folder never does, so
// that no read waits for a writer or goes on without end.
FILE* OpenFile(const std::string& sjisPath, const char* mode);

// Reads a whole file; false when it cannot be opened (OpenFile) or read.
bool ReadWholeFile(const std::string& sjisPath, std::string& out);

// How a bounded read of a file ended.
enum class FileRead {
  kRead,        // read whole into `out`
  kMissing,     // nothing is at the path
  kUnreadable,  // it is there, but cannot be opened or read (no permission, a
                // loop of links, a link to nothing, an error of the disk)
  kNotAFile,    // a folder, a FIFO, a device or a socket: never read
  kTooLarge,    // more than the limit
};

// Reads a regular file of at most `limit` bytes whole (OpenFile's rule), and
// never more than limit + 1 bytes of it (SIZE_MAX: no limit). `out` is
// empty unless it was read; `why` gets what is wrong in words: the system's
// error text, "a link to nothing", what the path is instead of a file ("a
// FIFO"), or "larger than N bytes".
FileRead ReadFileBounded(const std::string& sjisPath, size_t limit, std::string& out, std::string* why = nullptr);

// The system's text for an error number (strerror), on any thread.
std::string ErrorText(int error);

// Replaces a file atomically: removes the temporary files that killed writes
// of this file left (dead_temps.h), writes a temporary file
// "<file>.tmp<pid>_<n>" in the same folder, checks every write, flush, sync
// and close, renames it over the target and syncs the folder. On any failure
// the old file is left as it was and false is returned.
bool WriteFileAtomic(const std::string& sjisPath, const void* data, size_t size);

// Renames a file to a name that no file or folder has yet (nothing is ever
// replaced) and syncs the folder. False when the new name exists or the
// rename fails; the file then stays where it was.
bool RenameNoReplace(const std::string& sjisFrom, const std::string& sjisTo);

// Deletes a file or a whole folder tree; true when nothing is left.
bool RemoveTree(const std::string& sjisPath);

// What stopped a copy of a folder tree: the file, as a Shift-JIS path below
// the tree's top ('\' between folders; empty for the top itself), whether it
// was being written (else read), and why in words ("it is a FIFO, not a
// file", "it cannot be written: No space left on device").
struct COPYFAULT {
  std::string strFile;
  bool bWriting = false;
  std::string strWhy;
};

// Copies a folder tree, following links, file by file; only folders and
// regular files are copied (OpenFile's rule: a FIFO or a device is never
// read). False at the first thing that failed, which `fault` names; what
// was copied stays (the caller decides whether to remove it). `onFolder`,
// when given, is told of each folder below the top before it is copied
// (its Shift-JIS path below the top, as COPYFAULT names a file).
bool CopyTree(const std::string& sjisFrom, const std::string& sjisTo, COPYFAULT* fault = nullptr,
              const std::function<void(const std::string&)>& onFolder = nullptr);

}  // namespace plat
