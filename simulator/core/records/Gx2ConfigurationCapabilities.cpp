// What a GX2 controller tells about new configurations: the one stripe size
// (64 KB) its integrated RAID accepts, and its drive counts for RAID 0, 1,
// 1E and 10 (bits 0-3 the fewest, bits 4-15 the most; its most drives per
// span are 8), the other levels not offered (0).

#include "simulator/core/records/RecordBuilders.h"

#include "controllerlib/records/CtrlInfo.h"

namespace drovexsim {

using namespace drovex;

void writeGx2ConfigurationCapabilities(const MutableRecord& r, const Controller& c)
{
    if (c.family != Family::GX2) {
        return;
    }
    r.set(ctrlinfo::kStripeSizeOperationsMin, 7); // 64 KB
    r.set(ctrlinfo::kStripeSizeOperationsMax, 7);
    const std::pair<BitField, unsigned> counts[] = {
        {ctrlinfo::kRaid0Min, 2 | 8 << 4},
        {ctrlinfo::kRaid1Min, 2 | 2 << 4},
        {ctrlinfo::kRaid1EMin, 3 | 8 << 4},
        {ctrlinfo::kRaid10Min, 4 | 8 << 4},
    };
    for (const auto& level : counts) {
        r.set(Field{level.first.offset, level.first.width}, level.second);
    }
}

} // namespace drovexsim
