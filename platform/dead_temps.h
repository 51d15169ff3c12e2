#pragma once
// The temporary files that WriteFileAtomic leaves when its process is killed
// between writing and renaming, "<file>.tmp<pid>_<n>", and their removal once
// the writer is gone. A temporary file of a live writer (this process, or
// another copy of the program saving at that moment) always stays.
#include <string>

namespace plat {

// The process id in a temporary name "<file>.tmp<pid>_<n>" as WriteFileAtomic
// makes it (<file> not empty, both numbers in decimal without a leading zero,
// the id a possible process id); 0 for any other name. With `file` given the
// name must be a temporary name of that file.
long TempFileOwner(const std::string& name, const std::string& file = std::string());

// Removes the temporary files beside the file `sjisPath` whose writers are
// gone: no process has the id any more, or the one that has it runs another
// program, or started after the file was last written (the id was given to a
// new process). Only regular files go. Returns the number removed. Every
// WriteFileAtomic calls it for its own file.
int RemoveDeadTemps(const std::string& sjisPath);

// The same for every file in the folder `sjisFolder` and the folders below it
// (symbolic links are not followed). Cheap where no name looks like a
// temporary file: only names that do cost more than the listing.
int RemoveDeadTempsUnder(const std::string& sjisFolder);

}  // namespace plat
