/*
 * Decodes raw controller records into plain structs by offset arithmetic, without laying a struct
 * over the bytes. Each list reader takes the stated count, cuts it to the layout's capacity and
 * walks entries of fixed size, whose fields the two at() helpers read at entry start plus field
 * offset. The count functions return the stated number uncut, so it can exceed the size of the
 * matching list. No state is kept between calls.
 */
#include "plugins/model/PhyRecords.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/SasTopology.h"

#include <algorithm>

namespace plugins {
namespace model {

using drovex::ConstRecord;

namespace {

// The minimum is taken in 64 bits and narrowed afterwards, so a huge stated count cannot wrap to a
// small one where size_t is narrower. A stated 40 with a capacity of 32 gives 32.
std::size_t bounded(std::uint64_t stated, std::size_t capacity)
{
    return static_cast<std::size_t>(std::min<std::uint64_t>(stated, capacity));
}

// Field `f` of the entry at `entry`, read through the whole record.
std::uint64_t at(const ConstRecord& record, std::size_t entry, drovex::Field f)
{
    return record.get(entry + f.offset, f.width);
}

// Rebuilds the bit field with its offset moved to the entry; width, first bit and bit count stay
// as the layout gives them. An entry at 24 and a field offset of 2 read at byte 26.
std::uint64_t at(const ConstRecord& record, std::size_t entry, drovex::BitField f)
{
    return record.get(drovex::BitField{entry + f.offset, f.width, f.first, f.count});
}

} // namespace

std::uint32_t phyCount(const Bytes& record)
{
    return static_cast<std::uint32_t>(
        ConstRecord(record.data(), record.size()).get(drovex::phyconnections::kCount));
}

std::vector<PhyEntry> phyEntries(const Bytes& bytes)
{
    namespace f = drovex::phyconnections;
    const ConstRecord record(bytes.data(), bytes.size());
    std::vector<PhyEntry> entries;
    const std::size_t count = bounded(record.get(f::kCount), f::kCapacity);
    entries.reserve(count);
    for (std::size_t n = 0; n < count; ++n) {
        // Entries lie back to back after the header: if the first were at 8 and each took 24
        // bytes, entry 2 would start at 8 + 2 * 24 = 56.
        const std::size_t e = f::kEntries + n * f::kEntrySize;
        PhyEntry phy;
        phy.attached = at(record, e, f::kAttachedAddress) != 0;
        phy.connectorIndex = static_cast<std::uint8_t>(at(record, e, f::kConnectorIndex));
        phy.disabled = at(record, e, f::kDisabled) != 0;
        // Copied whether or not the port number is valid, so callers must test sasPortNumberValid
        // before using it.
        phy.sasPortNumber = static_cast<std::uint8_t>(at(record, e, f::kSasPortNumber));
        phy.sasPortNumberValid = at(record, e, f::kSasPortNumberValid) != 0;
        phy.maxLinkSpeed = static_cast<std::uint8_t>(at(record, e, f::kMaxLinkSpeed));
        entries.push_back(phy);
    }
    return entries;
}

std::uint32_t connectorCount(const Bytes& record)
{
    return static_cast<std::uint32_t>(
        ConstRecord(record.data(), record.size()).get(drovex::sasconnectors::kCount));
}

std::vector<ConnectorEntry> connectorEntries(const Bytes& bytes)
{
    namespace f = drovex::sasconnectors;
    const ConstRecord record(bytes.data(), bytes.size());
    std::vector<ConnectorEntry> entries;
    const std::size_t count = bounded(record.get(f::kCount), f::kCapacity);
    entries.reserve(count);
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t e = f::kEntries + n * f::kEntrySize;
        ConnectorEntry connector;
        connector.location = static_cast<std::uint8_t>(at(record, e, f::kLocation));
        connector.quadPhyMap[0] = static_cast<std::uint8_t>(at(record, e, f::kQuadPhyMap0));
        connector.quadPhyMap[1] = static_cast<std::uint8_t>(at(record, e, f::kQuadPhyMap1));
        connector.sasMuxIndex = static_cast<std::uint8_t>(at(record, e, f::kSasMuxIndex));
        // at() yields numbers only, so the name is read from the record directly and the entry's
        // start has to be added here.
        connector.name = record.text(e + f::kName.offset, f::kName.width);
        entries.push_back(connector);
    }
    return entries;
}

// The count is tested only for zero; the position is held against the capacity, which keeps the
// read inside the mode bytes. With a count of 1, position 2 still returns the byte stored at
// kModes + 2.
std::uint8_t muxModeOf(const Bytes& bytes, std::uint8_t muxPosition)
{
    namespace f = drovex::muxlist;
    const ConstRecord record(bytes.data(), bytes.size());
    if (record.get(f::kCount) == 0 || muxPosition >= f::kCapacity) {
        return f::kModeNone;
    }
    return record.u8(f::kModes + muxPosition);
}

std::uint32_t laneCount(const Bytes& record)
{
    return static_cast<std::uint32_t>(
        ConstRecord(record.data(), record.size()).get(drovex::laneconnections::kCount));
}

std::vector<LaneEntry> laneEntries(const Bytes& bytes)
{
    namespace f = drovex::laneconnections;
    const ConstRecord record(bytes.data(), bytes.size());
    std::vector<LaneEntry> entries;
    const std::size_t count = bounded(record.get(f::kCount), f::kCapacity);
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t e = f::kEntries + n * f::kEntrySize;
        LaneEntry lane;
        lane.laneNumber = static_cast<std::uint16_t>(at(record, e, f::kLaneNumber));
        lane.connectorIndex = static_cast<std::uint8_t>(at(record, e, f::kConnectorIndex));
        lane.supportedLaneSpeed = static_cast<std::uint8_t>(at(record, e, f::kSupportedLaneSpeed));
        lane.disabled = at(record, e, f::kDisabled) != 0;
        // As with the SAS port number, this is filled in even when linkNumberValid is false, so
        // the flag decides whether it means anything.
        lane.pcieLinkNumber = static_cast<std::uint8_t>(at(record, e, f::kPcieLinkNumber));
        lane.linkNumberValid = at(record, e, f::kLinkNumberValid) != 0;
        lane.maxLaneSpeed = static_cast<std::uint8_t>(at(record, e, f::kMaxLaneSpeed));
        entries.push_back(lane);
    }
    return entries;
}

} // namespace model
} // namespace plugins
