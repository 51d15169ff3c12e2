#pragma once
// The sample project written once for a build of mkproject and kept (under
// the build folder's kept-samples/), so that the tests that play in it copy
// it instead of writing it again, which takes a second under the sanitizers.
// The folder is named for mkproject's file: the first test of a new build
// writes its own and removes what an earlier build kept.
#include <string>

namespace testsupport {

// What identifies a file as built: device, inode, size and modification
// time; "" when it is missing.
std::string FileStamp(const std::string& path);

// A kept folder's name after its prefix: 16 hexadecimal figures of `stamp`.
std::string StampHash(const std::string& stamp);

// Removes what `folder` keeps under `prefix` for stamps other than `hash`'s
// (an earlier build's, or a copy cut short): entries named prefix, 16
// figures and anything after.
void RemoveOtherStamps(const std::string& folder, const std::string& prefix, const std::string& hash);

// The kept sample's folder, written by mkproject at the first call after
// each build of it; "" (and a line in `error`) when it could not be written.
const std::string& KeptSampleFolder(std::string& error);

// The sample copied into `folder` (missing or empty), the same bytes as
// WriteSampleProject writes there; the records' globals are not touched.
bool CopySampleProject(const std::string& folder, std::string& error);

}  // namespace testsupport
