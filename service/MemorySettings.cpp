#include "service/MemorySettings.h"

#include <malloc.h>

namespace service {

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
}

} // namespace service
