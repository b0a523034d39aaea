// What a GX2 controller tells about new configurations: the one stripe size
// (64 KB) its integrated RAID accepts.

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
}

} // namespace drovexsim
