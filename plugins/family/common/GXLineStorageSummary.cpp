// The storage summary of the GX2 and ZQ controller documents, summed over
// the drive records of the controller's drive list.
#include "plugins/family/common/GXLineDocument.h"

#include "plugins/family/common/GX3StorageCounts.h"

#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"

#include <algorithm>

namespace plugins {
namespace gx2 {

using gx3::DocumentLine;
using namespace drovex;

namespace {

const std::uint8_t SCSI_TYPE_DISK = 0;
const char* const ZERO_UNIT_ZQ = "KB";

} // namespace

int readStorageSizes(bk::BKControllerAccess& access, DocumentLine line, gx3::StorageSizes& sizes)
{
    LOG_FUNCTION_ENTRY();
    const bool zq = line == DocumentLine::ZQ;
    // 1. ZQ: the current SSD-cache size of the controller's record.
    bk::Bytes ctrlInfo(ctrlinfo::kSize, 0);
    if (zq) {
        int status = access.getControllerInfo(ctrlInfo);
        if (status != 0) {
            return status;
        }
    }
    // 2. The drive list.
    bk::Bytes list;
    int status = access.getPhysicalDevicesList(list);
    if (status != 0) {
        return status;
    }
    const ConstRecord header(list.data(), list.size());
    const bool hasHeader = list.size() >= pdlist::kEntries;
    // Never past the block the list came in.
    const std::size_t room = hasHeader ? (list.size() - pdlist::kEntries) / pdlist::kEntrySize : 0;
    const std::size_t entries = std::min<std::size_t>(hasHeader ? header.get(pdlist::kCount) : 0, room);
    // 3. The disks' records.
    for (std::size_t i = 0; i < entries; ++i) {
        const ConstRecord entry(list.data() + pdlist::kEntries + i * pdlist::kEntrySize, pdlist::kEntrySize);
        if (entry.get(pdlist::kScsiDevType) != SCSI_TYPE_DISK) {
            continue;
        }
        const bk::Bytes& info =
            access.driveRecord(static_cast<std::uint16_t>(entry.get(pdlist::kDeviceId)), status);
        if (status != 0) {
            if (zq) {
                return status;
            }
            // A drive that cannot be read counts nowhere.
            utils::formatted_log_t(utils::ERROR, "getPhysicalDeviceInfo failed : Error %1%") %
                access.errorText(status);
            continue;
        }
        sizes.sums.add(ConstRecord(info.data(), info.size()));
    }
    // 4. The ZQ form of the sizes.
    if (zq) {
        const ConstRecord record(ctrlInfo.data(), ctrlInfo.size());
        sizes.zeroUnit = ZERO_UNIT_ZQ;
        sizes.hasTorvane = true;
        sizes.torvaneGB = static_cast<double>(record.get(ctrlinfo::kCurrentSSCsize));
    }
    return 0;
}

} // namespace gx2
} // namespace plugins
