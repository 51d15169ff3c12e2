#include "platform/heap_reuse.h"

#include <malloc.h>

namespace plat {

void KeepFreedMemoryForReuse() {
  // A fixed mapping threshold: left to itself, the allocator maps afresh
  // every block as large as the largest mapped one freed so far.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

}  // namespace plat
