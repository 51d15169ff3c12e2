#pragma once
// The files of the project that start-up reads whole before anything runs
// (System.dat, WorldMap.dat, CommonPalette.cplt4): a damaged one stops the
// start with the file named, instead of a game running on half a file.
#include <string>

class cRecord;

// Reads the file into `record` in place: 1 when it read whole, 0 when it
// cannot be opened (nothing is read), -1 when it is damaged: shorter than
// its version word, cut short, or a count or length the file cannot hold or
// the record's layout does not have. A damaged file gets a line in the
// report log naming it; what was read stays in `record` (a later use must
// not count on it). Bytes after the last segment are ignored.
int LoadProjectRecord(cRecord& record, const std::string& path);
