// glibc's heap settings for the whole program, set before main. Linked into
// every program as an object file (with the global operator new, or alone).
//
// Most of the program allocates through its own allocator, so glibc's heap
// holds little but what libraries take with malloc, above all Mesa's blocks
// for each draw. With glibc's defaults the free of such a block leaves a top
// chunk above the trim threshold, the heap is trimmed, and the next draw
// faults the same pages in again (thousands of page faults a frame, most of
// a software-rendered frame's time). A high trim threshold and top pad keep
// those pages, and a fixed mmap threshold keeps large blocks in the heap
// rather than mapping and unmapping them on every draw.
#include <malloc.h>

namespace
{
    // Bytes the heap keeps above its top before giving memory back: more
    // than a frame's worth of driver blocks (a 1280x720 frame's vertex and
    // binning memory stays below 16 MB).
    constexpr int TrimThreshold = 64 << 20;
    constexpr int TopPad = 16 << 20;
    // Blocks below this come from the heap; glibc's largest allowed value.
    constexpr int MmapThreshold = 32 << 20;

    [[maybe_unused]] const bool GTuned = [] {
        mallopt(M_TRIM_THRESHOLD, TrimThreshold);
        mallopt(M_TOP_PAD, TopPad);
        mallopt(M_MMAP_THRESHOLD, MmapThreshold);
        return true;
    }();
}
