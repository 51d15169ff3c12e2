#pragma once
// The heap keeps what the program frees, for its next allocations: a block
// of a given size freed and asked for again (a flow's lists, rebuilt each
// time an item replaces it) comes back warm instead of from pages the
// system maps afresh, each faulted in and cleared, which on a virtual
// machine costs more than the work written into them.
#include <cstdint>

namespace plat {

// Blocks up to 32 MiB (the most the allocator takes) come from the heap and
// return to it when freed, whatever was freed before, and the heap gives
// the system back only what passes 64 MiB free at its top. Called once,
// before the threads start.
void KeepFreedMemoryForReuse();

// Gives the system back what the heaps of every thread hold free: memory
// let go for good (a stage's, when it ends), which the next allocations
// would otherwise be made beside whenever they do not fit its free blocks.
// What is taken next comes cold. Any thread.
void GiveBackFreedMemory();
// How often GiveBackFreedMemory ran since the start.
uint32_t FreedMemoryGiveBacks();

}  // namespace plat
