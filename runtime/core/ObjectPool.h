#pragma once
// Memory for scene objects and behaviours, recycled by size.
//
// A scene load frees thousands of objects and behaviours (and their lists of children and
// behaviours) and makes as many again, mostly of the same few sizes. Each size (rounded up to
// 16 bytes, up to kLargest) keeps a list of free blocks, carved from slabs that are kept for
// the life of the process, so a reload reuses the blocks the previous scene gave back instead
// of going through the general heap: allocating and freeing is a pointer swap, and a torn-down
// scene no longer leaves the heap fragmented for the one built next. Larger sizes go to the general heap. The engine runs on one thread, and
// so does the pool: it is not guarded for threads.
//
// Under the address sanitizer every block goes to the general heap, so a use after free is
// still caught.
#include <cstddef>

#include "platform/objects.h"  // allocate, release and the allocator for containers

namespace qs::pool {

constexpr std::size_t kLargest = 1024;

// Blocks handed out and not yet returned (for tests and diagnostics).
std::size_t blocksInUse();

}  // namespace qs::pool
