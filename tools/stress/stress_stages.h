#pragma once
// The stress stages: the sample's first story stage, its first challenge
// stage and its showcase as an author could change them in the editor, each
// one pushing a limit of the flow runtime (LOOPs that never end or nest,
// chains of flows that start each other, item lists that add flows or feed
// themselves, get-items by the thousand). mkstress writes them beside the
// sample's stages, where the stage-file dialog of free play finds them;
// scripts/stress_stages.sh plays each through free play and measures it
// beside the stage it was made from.
#include <string>
#include <vector>

struct STRESSSTAGE {
  std::string strFile;  // the file name under stg4\, as typed into the stage-file dialog
  std::string strBase;  // the sample's stage it was made from, the same way
  std::string strWhat;  // what was changed, in one line
};

// Every stress stage, in the order they are written.
std::vector<STRESSSTAGE> StressStages();

// Loads the sample's database, common palette and stages from default\ in
// the project in `folder` (a host path, as mkproject wrote it) with the
// records' own loaders, and saves every stress stage with the records' own
// Save into default\stg4\ and, when it exists, data\stg4\ (a project the
// game has started once). The working directory is `folder` while it runs;
// afterwards Database and CommonPalette hold the project's records. False,
// with a line in `error`, when a file cannot be read or written.
bool WriteStressStages(const std::string& folder, std::string& error);
