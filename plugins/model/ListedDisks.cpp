#include "plugins/model/ListedDisks.h"

namespace plugins {
namespace model {

std::vector<std::uint16_t> listedDiskIds(const PhysicalDeviceList& list, const std::uint32_t* enclosureId)
{
    return listedDiskIds(list.entries(), enclosureId);
}

std::vector<std::uint16_t> listedDiskIds(const std::vector<PhysicalDeviceList::Entry>& entries,
                                         const std::uint32_t* enclosureId)
{
    std::vector<std::uint16_t> ids;
    for (const PhysicalDeviceList::Entry& entry : entries) {
        if (entry.scsiDevType == drovex::pdlist::kScsiTypeDisk &&
            (enclosureId == nullptr || entry.enclDeviceId == *enclosureId)) {
            ids.push_back(entry.deviceId);
        }
    }
    return ids;
}

bool enclosureHoldsDisks(const _COMMAND_HELPER_INFO& table, std::uint32_t controllerId,
                         const std::string& serverId, const std::string& sessionId, std::uint32_t enclosureId)
{
    if (enclosureId == 0) {
        return false;
    }
    const PhysicalDeviceList list(table, controllerId, serverId, sessionId);
    return list.status() == 0 && enclosureHoldsDisks(list.entries(), enclosureId);
}

bool enclosureHoldsDisks(const std::vector<PhysicalDeviceList::Entry>& entries, std::uint32_t enclosureId)
{
    return enclosureId != 0 && !listedDiskIds(entries, &enclosureId).empty();
}

} // namespace model
} // namespace plugins
