#include "support/FakeDriveList.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <cstdlib>
#include <cstring>

namespace testsupport {

std::vector<std::uint8_t> driveListRecord(const std::vector<DriveListEntry>& entries)
{
    namespace pdlist = drovex::pdlist;
    std::vector<std::uint8_t> list(pdlist::kEntries + entries.size() * pdlist::kEntrySize, 0);
    drovex::MutableRecord r(list.data(), list.size());
    r.set(pdlist::kSize, list.size());
    r.set(pdlist::kCount, entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        drovex::MutableRecord e(list.data() + pdlist::kEntries + i * pdlist::kEntrySize, pdlist::kEntrySize);
        e.set(pdlist::kDeviceId, entries[i].deviceId);
        e.set(pdlist::kEnclDeviceId, entries[i].enclDeviceId);
        e.set(pdlist::kScsiDevType, entries[i].scsiType);
    }
    return list;
}

void* driveListBlock(const std::vector<DriveListEntry>& entries)
{
    const std::vector<std::uint8_t> list = driveListRecord(entries);
    void* block = std::calloc(1, list.size());
    std::memcpy(block, list.data(), list.size());
    return block;
}

} // namespace testsupport
