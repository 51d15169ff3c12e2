#pragma once
// Fresh memory about to be written in full, mapped in one call: the kernel
// then fills the pages in one pass instead of taking a fault on each, which
// on a virtual machine costs several microseconds a page.
#include <cstddef>

namespace plat {

// Maps the whole pages inside [p, p + bytes) for writing. Worth it only for
// memory that is written in full right after (it then costs nothing more);
// small ranges and kernels without the call are left alone.
void PrefaultForWrite(void* p, size_t bytes);

// As PrefaultForWrite, for a block of many megabytes (a stage's flows built
// to its budget): large pages are asked for first, where the kernel gives
// them, so that the block is mapped with a fraction of the work; a block
// under 8 MiB is left to PrefaultForWrite alone. It is mapped 8 MiB at a
// time while goOn (when given) holds: the rest then faults in as it is
// written, and the caller may stop at once (a close).
void PrefaultLargeForWrite(void* p, size_t bytes, bool (*goOn)() = nullptr);

// Resizes a vector whose elements are all written right after; memory it
// takes anew is mapped in one call.
template <class Vector>
void ResizeForWrite(Vector& v, size_t n) {
  if (v.capacity() < n) {
    v.reserve(n);
    PrefaultForWrite(v.data(), n * sizeof(typename Vector::value_type));
  }
  v.resize(n);
}

}  // namespace plat
