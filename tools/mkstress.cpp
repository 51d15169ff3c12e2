// mkstress <folder>: writes the stress stages into the sample project that
// mkproject wrote in the folder, and lists them.
#include <cstdio>
#include <string>

#include "tools/stress/stress_stages.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: mkstress <folder>\n"
                 "  writes the stress stages into default\\stg4\\ (and data\\stg4\\ when present) of the\n"
                 "  sample project in the folder, and lists them: file, the stage it was made from, what changed\n");
    return 2;
  }
  std::string error;
  if (!WriteStressStages(argv[1], error)) {
    std::fprintf(stderr, "mkstress: %s\n", error.c_str());
    return 1;
  }
  for (const STRESSSTAGE& s : StressStages())
    std::printf("%s\t%s\t%s\n", s.strFile.c_str(), s.strBase.c_str(), s.strWhat.c_str());
  return 0;
}
