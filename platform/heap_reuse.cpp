#include "platform/heap_reuse.h"

#include <malloc.h>

#include <atomic>

namespace plat {

namespace {

std::atomic<uint32_t> g_giveBacks{0};

}  // namespace

void KeepFreedMemoryForReuse() {
  // A fixed mapping threshold: left to itself, the allocator maps afresh
  // every block as large as the largest mapped one freed so far.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

void GiveBackFreedMemory() {
  // Every arena, the pages inside free blocks as well as the main heap's top.
  malloc_trim(0);
  g_giveBacks.fetch_add(1, std::memory_order_relaxed);
}

uint32_t FreedMemoryGiveBacks() { return g_giveBacks.load(std::memory_order_relaxed); }

}  // namespace plat
