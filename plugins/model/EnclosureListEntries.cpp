/*
 * Reads both forms of a controller's enclosure list into the same small entries, so later steps
 * need not know the form. The multipath pass then works on those entries in place. It marks a
 * dropped entry with kNoDevice instead of erasing it, so indexes stay valid during the pass and
 * the vector keeps its length; users of the result have to skip marked entries.
 */
#include "plugins/model/EnclosureListEntries.h"

#include "plugins/model/EnclosureInventory.h"
#include "plugins/support/EnclosureListWalk.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/Enclosure.h"

#include <algorithm>

namespace plugins {
namespace model {

namespace sl = drovex::encllist;
namespace xl = drovex::encllistext;

std::vector<EnclosureListEntry> standardListEntries(const std::vector<std::uint8_t>& list)
{
    const drovex::ConstRecord r(list.data(), list.size());
    std::vector<EnclosureListEntry> entries;
    for (std::size_t base : support::standardEnclosureRecords(r)) {
        entries.push_back({r.u16(base + sl::kDeviceId.offset), r.u8(base + sl::kPosition.offset),
                           r.u8(base + sl::kConnectorIndex.offset)});
    }
    return entries;
}

std::vector<EnclosureListEntry> extendedListEntries(const std::vector<std::uint8_t>& list)
{
    const drovex::ConstRecord r(list.data(), list.size());
    std::vector<EnclosureListEntry> entries;
    for (std::size_t base : extendedListElements(list)) {
        entries.push_back({r.u16(base + xl::kDeviceId.offset), r.u8(base + xl::kPosition.offset),
                           r.u8(base + xl::kConnectorIndex.offset)});
    }
    return entries;
}

bool dropMultipathPartners(std::vector<EnclosureListEntry>& entries, bool multipath,
                           const std::function<bool(std::uint16_t, std::uint16_t&)>& partnerOf)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].deviceId == kNoDevice) {
            continue;
        }
        std::uint16_t partner = kNoDevice;
        // The partner is read even when `multipath` is false, so a failed read ends the pass in
        // either case.
        if (!partnerOf(entries[i].deviceId, partner)) {
            return false;
        }
        if (partner == kNoDevice || !multipath) {
            continue;
        }
        // Searching only behind `i` handles each pair once, at its earlier entry.
        const auto j = std::find_if(entries.begin() + static_cast<std::ptrdiff_t>(i) + 1, entries.end(),
                                    [&](const EnclosureListEntry& e) { return e.deviceId == partner; });
        if (j == entries.end()) {
            continue;
        }
        const bool sameConnector = entries[i].connectorIndex == j->connectorIndex;
        const unsigned mine = sameConnector ? entries[i].position : entries[i].connectorIndex;
        // Connectors 0 and 1 keep the entry on 0. On the same connector, positions 2 and 1 keep
        // the later entry, and so does a tie, because only a strictly smaller value saves entry
        // `i`.
        const unsigned theirs = sameConnector ? j->position : j->connectorIndex;
        (mine < theirs ? j->deviceId : entries[i].deviceId) = kNoDevice;
    }
    return true;
}

} // namespace model
} // namespace plugins
