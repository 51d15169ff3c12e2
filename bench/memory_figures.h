#pragma once
// Memory figures the benchmarks print: the heap a run of work left in use,
// and the peak memory of the whole program beside its reference.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>

// The heap in use, bytes.
inline int64_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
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
