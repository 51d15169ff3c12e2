#include "platform/prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

namespace plat {

namespace {

// The whole pages inside [p, p + bytes) advised `advice`, when there are any.
void AdviseWholePages(void* p, size_t bytes, int advice) {
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(page - 1);
  if (end <= begin) return;
  // An older kernel refuses the call; the pages then fault in as they are written.
  madvise(reinterpret_cast<void*>(begin), end - begin, advice);
}

}  // namespace

void PrefaultForWrite(void* p, size_t bytes) {
  constexpr size_t kWorthIt = 64 * 1024;
  if (!p || bytes < kWorthIt) return;
  AdviseWholePages(p, bytes, MADV_POPULATE_WRITE);
}

void PrefaultLargeForWrite(void* p, size_t bytes, bool (*goOn)()) {
  constexpr size_t kLarge = size_t{8} << 20;
  if (!p) return;
  if (bytes >= kLarge) AdviseWholePages(p, bytes, MADV_HUGEPAGE);
  auto* at = static_cast<uint8_t*>(p);
  for (size_t done = 0; done < bytes; done += kLarge) {
    if (done > 0 && goOn && !goOn()) return;
    PrefaultForWrite(at + done, bytes - done < kLarge ? bytes - done : kLarge);
  }
}

}  // namespace plat
