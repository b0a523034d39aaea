/*
 * Serializes the controller's storage layout into one byte record: a header, then the arrays, the
 * virtual drives and the hot spares, packed back to back. buildConfigRecord first adds up the
 * total size, allocates a zeroed buffer of it and then moves one running offset through the
 * sections, so sizes and writing order must agree. Arrays and virtual drives come from the caller,
 * while spares are taken from the controller's drives. buildConfigData passes the controller's
 * current lists. buildConfigAllowedOps is separate and derives a few permission flags from drive
 * states, virtual drives and the behaviour mode.
 */
#include "simulator/core/records/RecordBuilders.h"

#include "simulator/core/HardwareLoader.h"

#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <map>

namespace drovexsim {

using namespace drovex;

namespace {

// Writes one array entry at byte offset at. The legacy and extended layouts differ in member size
// and in where the count, the reference and the member's slot lie, so these are chosen once up
// front and the rest of the code is shared.
void writeArray(const MutableRecord& r, std::size_t at, const Controller& c, const DriveGroup& g,
                bool extended)
{
    std::size_t memberSize = extended ? configdata::kArrayExtMemberSize : configdata::kArrayMemberSize;
    Field count = extended ? configdata::kArrayExtNumDrives : configdata::kArrayNumDrives;
    Field ref = extended ? configdata::kArrayExtRef : configdata::kArrayRef;
    Field slot = extended ? configdata::kExtMemberSlot : configdata::kMemberSlot;
    r.set(at + configdata::kArrayBlocks.offset, configdata::kArrayBlocks.width, g.blocksPerDrive);
    r.set(at + count.offset, count.width, g.members.size());
    r.set(at + ref.offset, ref.width, g.ref);
    // Runs over the full member table, not just the members in use: the places past the last
    // member must hold kEmptyMember, since a zero left there would read as device id 0.
    for (std::size_t m = 0; m < configdata::kMaxArrayMembers; ++m) {
        std::size_t member = at + configdata::kArrayMembers + m * memberSize;
        // The const_cast only serves the lookup; the drive found is read, not changed. A member id
        // without a matching drive is still written, but its sequence and slot stay zero.
        const Drive* d = m < g.members.size() ? const_cast<Controller&>(c).findDrive(g.members[m]) : nullptr;
        std::uint16_t dev = m < g.members.size() ? g.members[m] : configdata::kEmptyMember;
        r.set(member + pdref::kDeviceId.offset, pdref::kDeviceId.width, dev);
        if (d != nullptr) {
            r.set(member + pdref::kSequence.offset, pdref::kSequence.width, d->sequence);
            r.set(member + slot.offset, slot.width, d->slot);
        }
    }
}

} // namespace

Bytes buildConfigRecord(const Controller& c, const std::vector<DriveGroup>& arrays,
                        const std::vector<VirtualDrive>& vds, bool extended)
{
    std::vector<const Drive*> spares;
    for (const auto& d : c.drives) {
        if (d.fwState == kPdHotSpare) {
            spares.push_back(&d);
        }
    }
    // The same arraySize is used for the total, the header field and the step through the arrays;
    // a different value in one of them would shift the sections that follow.
    std::size_t arraySize = extended ? configdata::kArraySizeExt : configdata::kArraySizeLegacy;
    std::size_t total = configdata::kHeaderSize + arrays.size() * arraySize +
                        vds.size() * configdata::kLdRecordSize + spares.size() * sparerecord::kSize;
    Bytes b(total, 0);
    MutableRecord r(b.data(), b.size());
    r.set(configdata::kSize, total);
    r.set(configdata::kArrayCount, arrays.size());
    r.set(configdata::kArraySize, arraySize);
    r.set(configdata::kLogDrvCount, vds.size());
    r.set(configdata::kSpareCount, spares.size());

    std::size_t at = configdata::kHeaderSize;
    // Points into the caller's arrays, which must stay unchanged until the spans are written. If
    // two groups share a ref, the later one wins.
    std::map<std::uint16_t, const DriveGroup*> byRef;
    for (const auto& g : arrays) {
        writeArray(r, at, c, g, extended);
        byRef[g.ref] = &g;
        at += arraySize;
    }
    std::map<std::uint16_t, std::uint64_t> nextBlock; // per array: first free block
    for (const auto& v : vds) {
        // Captures at by reference, so fields are placed relative to the virtual drive being
        // written.
        auto put = [&](Field f, std::uint64_t value) { r.set(at + f.offset, f.width, value); };
        put(configdata::kLdTargetId, v.targetId);
        put(ldref::kSequence, v.sequence);
        r.setText(at + configdata::kLdName.offset, configdata::kLdName.width, v.name);
        put(configdata::kLdPrimaryRaidLevel, v.raidLevel);
        put(configdata::kLdSpanDepth, v.arrays.size());
        put(configdata::kLdState, v.state);
        writeLdScanFields(r, at, v);
        std::size_t drives = 0;
        for (std::size_t s = 0; s < configdata::kMaxSpans; ++s) {
            std::size_t span = at + configdata::kLdSpans + s * configdata::kLdSpanSize;
            // Unused spans get 255 as array reference, because 0 could be a real one; their start
            // and length stay zero.
            if (s >= v.arrays.size()) {
                r.set(span + configdata::kSpanArrayRef.offset, configdata::kSpanArrayRef.width, 255);
                continue;
            }
            // A reference to an array not in the list counts as zero members, which leads to zero
            // blocks per drive instead of a failure.
            auto g = byRef.find(v.arrays[s]);
            std::size_t members = g == byRef.end() ? 0 : g->second->members.size();
            drives += members;
            // Asked with one block per drive, the capacity comes out as the number of data drives.
            // With 3 data drives and one span, 3000 blocks give 1000 per drive. The test for zero
            // prevents a division by zero.
            std::uint64_t dataDrives = raidCapacity(v.raidLevel, members, 1);
            std::uint64_t perDrive = dataDrives == 0 ? 0 : v.blocks / v.arrays.size() / dataDrives;
            // An explicit start block replaces the running position of the array, and later
            // virtual drives on that array continue from there.
            if (v.startBlock) {
                nextBlock[v.arrays[s]] = *v.startBlock;
            }
            r.set(span + configdata::kSpanStartBlock.offset, configdata::kSpanStartBlock.width,
                  nextBlock[v.arrays[s]]);
            r.set(span + configdata::kSpanNumBlocks.offset, configdata::kSpanNumBlocks.width, perDrive);
            r.set(span + configdata::kSpanArrayRef.offset, configdata::kSpanArrayRef.width, v.arrays[s]);
            // Reserves the extent just written: after 1000 blocks from block 0, the next virtual
            // drive on this array starts at 1000. An array seen for the first time starts at 0,
            // the map's default.
            nextBlock[v.arrays[s]] += perDrive;
        }
        // Drives per span (the spans of one logical drive are alike).
        put(configdata::kLdNumDrives, drives / std::max<std::size_t>(v.arrays.size(), 1));
        at += configdata::kLdRecordSize;
    }
    for (const Drive* d : spares) {
        r.set(at + sparerecord::kDeviceId.offset, sparerecord::kDeviceId.width, d->deviceId);
        r.set(at + sparerecord::kSequence.offset, sparerecord::kSequence.width, d->sequence);
        // The bit field's offset is relative to the spare's entry, so it is rebuilt with at added
        // while width and bit range are kept.
        r.set(BitField{at + sparerecord::kDedicated.offset, sparerecord::kDedicated.width,
                       sparerecord::kDedicated.first, sparerecord::kDedicated.count},
              d->dedicatedArrays.empty() ? 0 : 1);
        r.set(BitField{at + sparerecord::kRevertible.offset, sparerecord::kRevertible.width,
                       sparerecord::kRevertible.first, sparerecord::kRevertible.count},
              d->revertibleSpare ? 1 : 0);
        // The reference table has kMaxArrays places. Further dedicated arrays are dropped, and the
        // stored count is the shortened one, so it matches the references written.
        std::size_t n = std::min(d->dedicatedArrays.size(), sparerecord::kMaxArrays);
        r.set(at + sparerecord::kArrayCount.offset, sparerecord::kArrayCount.width, n);
        for (std::size_t i = 0; i < n; ++i) {
            r.setU16(at + sparerecord::kArrayRefs + 2 * i, d->dedicatedArrays[i]);
        }
        at += sparerecord::kSize;
    }
    return b;
}

Bytes buildConfigData(const Controller& c, bool extended)
{
    return buildConfigRecord(c, c.arrays, c.virtualDrives, extended);
}

Bytes buildConfigAllowedOps(const Controller& c)
{
    // Adding needs at least one unconfigured good drive, clearing needs at least one virtual
    // drive, and kMakeEpd depends on the behaviour mode alone.
    Bytes b(configallowed::kSize, 0);
    MutableRecord r(b.data(), b.size());
    bool freeDrive = false;
    for (const auto& d : c.drives) {
        freeDrive = freeDrive || d.fwState == kPdUnconfiguredGood;
    }
    r.set(configallowed::kAddConfigAllowed, freeDrive ? 1 : 0);
    r.set(configallowed::kClearConfigAllowed, c.virtualDrives.empty() ? 0 : 1);
    constexpr std::uint16_t kBehaviourEpd = 5;
    constexpr std::uint16_t kBehaviourJbod = 6;
    r.set(configallowed::kMakeEpd,
          (c.settings.behaviorMode == kBehaviourEpd || c.settings.behaviorMode == kBehaviourJbod) ? 1 : 0);
    return b;
}

} // namespace drovexsim
