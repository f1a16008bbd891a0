#include "platform/fw/heap.h"

#include <malloc.h>

namespace vo::fw {

void KeepFreedMemory()
{
    // Blocks below 32 MiB (the most the allocator allows) come from the
    // heap, not from mappings of their own that go back on every free; and
    // up to 256 MiB free at the heap's end stays the program's.
    constexpr int kMapFrom = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, kMapFrom);
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFreeBytes));
}

} // namespace vo::fw
