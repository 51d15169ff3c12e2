#pragma once
// Memory figures the benchmarks print: the heap a run of work left in use,
// and the peak memory of the whole program beside its reference.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

// The heap in use, bytes.
inline int64_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

// The program's peak resident memory begins again from what it holds now
// (Linux: 5 written to clear_refs); false where that cannot be done.
inline bool RestartPeakMemory() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  out.flush();
  return static_cast<bool>(out);
}

// The program's peak resident memory since start-up or the last restart,
// MB; 0 where it cannot be read.
inline double PeakMemoryMB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// The benchmarks' main: runs them, then prints the program's peak memory
// beside `reference` ("200 MB").
inline int RunBenchmarksWithPeakMemory(int argc, char** argv, const char* reference) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory %.0f MB (reference %s)\n", usage.ru_maxrss / 1024.0, reference);
  return 0;
}
