#pragma once
// What this machine takes to write to memory the process never had: the
// least a list that large costs the first time it is built, whatever
// builds it. A machine whose page faults are dear (a virtual one) shows it
// here before it shows it in a build.
#include <sys/mman.h>

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace fresh_memory {

// Each page of `bytes` fresh from the system written once, timed by `now`
// (ms: the wall clock, or a thread's processor time, which holds the
// faults' work in the kernel whatever else the machine runs); -1 when none
// could be mapped.
template <class Now>
double TouchFresh(int64_t bytes, Now now) {
  if (bytes <= 0) return 0;
  const size_t size = static_cast<size_t>(bytes);
  const double start = now();
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return -1;
  for (size_t i = 0; i < size; i += 4096) static_cast<volatile char*>(p)[i] = 1;
  const double ms = now() - start;
  munmap(p, size);
  return ms;
}

}  // namespace fresh_memory

// On the wall clock.
inline double TouchFreshMs(int64_t bytes) {
  return fresh_memory::TouchFresh(bytes, [] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  });
}
