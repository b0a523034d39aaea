#include "service/MemorySettings.h"

#include <malloc.h>

namespace service {

namespace {

const int MMAP_THRESHOLD = 2 * 1024 * 1024;
const int TRIM_THRESHOLD = 2 * 1024 * 1024;

} // namespace

void applyMemorySettings()
{
    // No fast bins. The documents are built of many small blocks and of
    // strings of a kilobyte and more; with fast bins every such larger
    // request first consolidates the freed small blocks, which took about a
    // fifth of the CPU time of a drive list of 240 drives. Freed small blocks
    // still go to the per-thread caches.
    //
    // The number of arenas stays the allocator's: bounding it to the cores
    // made the resident size smaller under load but cost more CPU time per
    // request than the fast bins did.
    ::mallopt(M_MXFAST, 0);

    // Fixed thresholds for mapping a large block on its own and for giving
    // back the free top of an arena's heap. Left to the allocator, both
    // follow the largest mapped block freed so far (the trim threshold at
    // twice the other): a rare larger block raised them for good, every
    // arena (some sixty under load) then kept that much more free at its
    // top, and the resident size took a step of about 100 MB after some
    // minutes of load and stayed there. Setting them turns the adjustment
    // off. At 2 MB the long lists' texts (up to a MB, in a few copies on
    // their way out) still come from the heaps and stay there between
    // answers. The default trim threshold (128 kB), or mapping the blocks
    // from 256 kB on, made every list answer fault its pages in again: 6 to
    // 30% more CPU time per request. The periodic trim gives back the free
    // pages inside the heaps but not an arena's top; that is left to the
    // trim threshold.
    ::mallopt(M_MMAP_THRESHOLD, MMAP_THRESHOLD);
    ::mallopt(M_TRIM_THRESHOLD, TRIM_THRESHOLD);
}

} // namespace service
