#pragma once
// Reading and writing the player's own files under user_data\ so that
// neither a kill, a full disk nor a damaged file loses a save.
#include <cstddef>
#include <string>

class cRecord;

// The most bytes each kind of the player's files is read to: far more than
// any such file of the program holds. A longer one is damaged.
constexpr size_t SETTINGS_FILE_MAX = size_t{64} << 10;  // Option.dat, Window.dat, Boot.dat, KeyConfig.dat
constexpr size_t RANKING_FILE_MAX = size_t{16} << 20;   // 100 rows of names
constexpr size_t PROGRESS_FILE_MAX = size_t{64} << 20;  // a story slot, Challenge.dat: the hero's flows

// Makes the file's missing folders and replaces the file atomically with the
// record (which also removes the temporary files that killed writes left).
// False, with a line in the report log, when it cannot be written; the old
// file then stays as it was.
bool SaveUserRecord(cRecord& record, const std::string& path);

// Reads a player's file of at most `limit` bytes (or a replay or a stage
// file, which are named in the same words): 1 when it was read whole,
// 0 when nothing is at the path, -1 when it is there but not taken (`fault`
// says why: it cannot be read, with the system's words, or it is damaged:
// no regular file, or larger than the limit). Never waits on a FIFO nor
// reads a device. Reports nothing.
int ReadUserFile(const std::string& path, size_t limit, std::string& bytes, std::string& fault);

// True when the path lies in the player's folder user_data\ (taken relative
// to the working directory), where the game keeps the files it writes.
bool InPlayersFolder(const std::string& path);

// A player's file that is there but not taken, for `fault`: kept beside as
// "<file>.damaged" (or ".damaged2" and on when that name is taken; nothing
// is replaced or deleted), and one line in the report log names both and
// why, `then` (what the caller does instead) at its end.
void KeepRefusedFile(const std::string& path, const std::string& fault, const char* then = "");

// Reads a player's file strictly into `record` (a fresh one, which the
// caller takes only on success): 1 when it read whole, 0 when it does not
// exist, -1 when it is there but not taken (ReadUserFile). Such a file
// would be written over by the next save: it is kept beside
// (KeepRefusedFile).
int LoadUserRecord(cRecord& record, const std::string& path, size_t limit);

// LoadUserRecord for the settings files that the program writes itself
// (Option.dat, Window.dat, Boot.dat): a damaged one never keeps the player
// out, the caller goes on with its defaults (which the report line says),
// and saves them when it saves the file anyway.
int LoadSettingsRecord(cRecord& record, const std::string& path);
