/*
 * Decodes the controller's two enclosure list formats, plain and extended, into one common
 * EnclosureEntry form and looks up a single enclosure in either. findEnclosure picks the command
 * for the requested format, decodes the answer only when the status is 0, and searches the
 * resulting entries by device id. The decoders leave the stepping from entry to entry to the
 * walkers in support and only pick the fields out. Entries are plain copies, so they outlast the
 * buffer they came from.
 */
#include "plugins/model/EnclosureEntries.h"

#include "plugins/support/EnclosureListWalk.h"
#include "plugins/support/RepositoryBlock.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/Enclosure.h"

#include <algorithm>

namespace plugins {
namespace model {

namespace {

// Field offsets count from the start of an entry, so the entry's own position is added: a field at
// offset 2 of an entry at 64 is read at byte 66. The result is 64 bits wide and callers narrow it
// to the member's type.
template <class F> std::uint64_t at(const drovex::ConstRecord& record, std::size_t entry, F field)
{
    return record.get(entry + field.offset, field.width);
}

} // namespace

std::vector<EnclosureEntry> plainEnclosureEntries(const std::vector<std::uint8_t>& bytes)
{
    namespace f = drovex::encllist;
    const drovex::ConstRecord list(bytes.data(), bytes.size());
    std::vector<EnclosureEntry> entries;
    // Each e is the byte offset of a record within the list, not its index, which is why it can be
    // added to a field offset directly.
    for (std::size_t e : support::standardEnclosureRecords(list)) {
        EnclosureEntry entry;
        entry.deviceId = static_cast<std::uint16_t>(at(list, e, f::kDeviceId));
        entry.slotCount = static_cast<std::uint16_t>(at(list, e, f::kSlotCount));
        entry.powerSupplyCount = static_cast<std::uint8_t>(at(list, e, f::kPowerSupplyCount));
        entry.fanCount = static_cast<std::uint8_t>(at(list, e, f::kFanCount));
        entry.tempSensorCount = static_cast<std::uint8_t>(at(list, e, f::kTempSensorCount));
        entry.alarmCount = static_cast<std::uint8_t>(at(list, e, f::kAlarmCount));
        entry.simCount = static_cast<std::uint8_t>(at(list, e, f::kSimCount));
        entry.faulty = static_cast<std::uint8_t>(at(list, e, f::kFaulty));
        entry.type = static_cast<std::uint8_t>(at(list, e, f::kType));
        entry.maxSpinup = static_cast<std::uint8_t>(at(list, e, f::kMaxSpinup));
        entry.position = static_cast<std::uint8_t>(at(list, e, f::kPosition));
        entry.connectorIndex = static_cast<std::uint8_t>(at(list, e, f::kConnectorIndex));
        entry.slotOffset = static_cast<std::uint16_t>(at(list, e, f::kSlotOffset));
        entry.driveCount = static_cast<std::uint16_t>(at(list, e, f::kDriveCount));
        entries.push_back(entry);
    }
    return entries;
}

// The size of the block read and the least entry length, a constant: named at the call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::vector<EnclosureEntry> extendedEnclosureEntries(const void* block, std::size_t size,
                                                     std::size_t minimumLength)
{
    namespace f = drovex::encllistext;
    std::vector<EnclosureEntry> entries;
    // A null block counts as an empty list, so callers need not test the pointer first.
    if (block == nullptr) {
        return entries;
    }
    // A minimumLength of 0 is raised to 1 below, so the walk is never asked to accept an element
    // of length zero.
    const drovex::ConstRecord list(block, size);
    // Fields past an element's own size read as 0.
    for (std::size_t offset :
         support::extendedEnclosureElements(list, std::max<std::size_t>(1, minimumLength))) {
        const std::size_t length =
            static_cast<std::size_t>(list.get(offset + f::kElementSize.offset, f::kElementSize.width));
        // The view ends at the element's own length, so a field missing from a short element
        // cannot pick up bytes of the next one. The length is used as stated, so the walk must
        // yield only elements that lie whole inside the block.
        const drovex::ConstRecord element(list.data() + offset, length);
        EnclosureEntry entry;
        // Marks which format the entry came from. The extended branch sets neither maxSpinup nor
        // slotOffset, so those two keep their initial values here and carry list data only in
        // plain entries.
        entry.extended = true;
        entry.deviceId = static_cast<std::uint16_t>(element.get(f::kDeviceId));
        entry.slotCount = static_cast<std::uint16_t>(element.get(f::kSlotCount));
        entry.powerSupplyCount = static_cast<std::uint8_t>(element.get(f::kPowerSupplyCount));
        entry.fanCount = static_cast<std::uint8_t>(element.get(f::kFanCount));
        entry.tempSensorCount = static_cast<std::uint8_t>(element.get(f::kTempSensorCount));
        entry.alarmCount = static_cast<std::uint8_t>(element.get(f::kAlarmCount));
        entry.simCount = static_cast<std::uint8_t>(element.get(f::kSimCount));
        entry.faulty = static_cast<std::uint8_t>(element.get(f::kFaulty));
        entry.type = static_cast<std::uint8_t>(element.get(f::kType));
        entry.position = static_cast<std::uint8_t>(element.get(f::kPosition));
        entry.connectorIndex = static_cast<std::uint8_t>(element.get(f::kConnectorIndex));
        entry.driveCount = static_cast<std::uint16_t>(element.get(f::kDriveCount));
        entries.push_back(entry);
    }
    return entries;
}

EnclosureLookup findEnclosure(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId, bool extended,
                              ids::Enclosure deviceId, const std::string& serverId,
                              const std::string& sessionId, std::size_t minimumLength)
{
    EnclosureLookup lookup;
    // Declared outside both branches because the buffers live only inside them; the search below
    // needs the decoded copies after the buffers are gone.
    std::vector<EnclosureEntry> entries;
    if (extended) {
        // The list's size is not known beforehand, so the command hands back a block through
        // out(), and RepositoryBlock is given the matching free function for it. The entries must
        // be decoded before this scope ends.
        support::RepositoryBlock block(table.freeEnclosureListExt);
        lookup.status =
            table.getEnclosureListExt(controllerId.value(), block.out(), serverId.c_str(), sessionId.c_str());
        if (lookup.status == 0) {
            entries = extendedEnclosureEntries(block.get(), block.size(), minimumLength);
        }
    } else {
        // The plain list has a fixed size, so the caller's side provides the buffer and nothing
        // has to be handed back. minimumLength plays no part in this format.
        std::vector<std::uint8_t> list(drovex::encllist::kSize, 0);
        lookup.status =
            table.getEnclosureList(controllerId.value(), list.data(), serverId.c_str(), sessionId.c_str());
        if (lookup.status == 0) {
            entries = plainEnclosureEntries(list);
        }
    }
    // After a failed read the list is empty and nothing matches. Callers must therefore look at
    // status as well: status 0 without a match means the enclosure is not listed, any other status
    // that the list could not be read. If an id occurs twice, the first entry wins.
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const EnclosureEntry& entry) {
        return entry.deviceId == deviceId.value();
    });
    if (found != entries.end()) {
        lookup.found = true;
        lookup.entry = *found;
    }
    return lookup;
}

} // namespace model
} // namespace plugins
