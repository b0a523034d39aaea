/*
 * Picks the disks out of a controller's drive list, for one enclosure or for all of them, and
 * tells whether an enclosure holds one. The overloads that take a list, or read one, pass its
 * entries to those that do the filtering.
 */
#include "plugins/model/ListedDisks.h"

namespace plugins {
namespace model {

namespace {

// Enclosure 0 names none in a drive list's path.
constexpr ids::Enclosure NO_ENCLOSURE(0);

} // namespace

std::vector<std::uint16_t> listedDiskIds(const PhysicalDeviceList& list, const ids::Enclosure* enclosure)
{
    return listedDiskIds(list.entries(), enclosure);
}

std::vector<std::uint16_t> listedDiskIds(const std::vector<PhysicalDeviceList::Entry>& entries,
                                         const ids::Enclosure* enclosure)
{
    std::vector<std::uint16_t> ids;
    for (const PhysicalDeviceList::Entry& entry : entries) {
        // With disk 8 in enclosure 252 and disk 9 in 62, asking for 252 gives {8} and a null
        // enclosure gives {8, 9}.
        if (entry.scsiDevType == drovex::pdlist::kScsiTypeDisk &&
            (enclosure == nullptr || entry.enclDeviceId == enclosure->value())) {
            ids.push_back(entry.deviceId);
        }
    }
    return ids;
}

bool enclosureHoldsDisks(const _COMMAND_HELPER_INFO& table, ids::Controller controller,
                         const std::string& serverId, const std::string& sessionId, ids::Enclosure enclosure)
{
    // Checked before the list is built, so enclosure 0 costs no read.
    if (enclosure == NO_ENCLOSURE) {
        return false;
    }
    const PhysicalDeviceList list(table, controller.value(), serverId, sessionId);
    return list.status() == 0 && enclosureHoldsDisks(list.entries(), enclosure);
}

bool enclosureHoldsDisks(const std::vector<PhysicalDeviceList::Entry>& entries, ids::Enclosure enclosure)
{
    return enclosure != NO_ENCLOSURE && !listedDiskIds(entries, &enclosure).empty();
}

} // namespace model
} // namespace plugins
