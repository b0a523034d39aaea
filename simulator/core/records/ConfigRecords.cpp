#include "simulator/core/records/RecordBuilders.h"

#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"

namespace drovexsim {

using namespace drovex;

Bytes buildConfigData(const Controller& c, bool extended)
{
    std::size_t arraySize = extended ? configdata::kArraySizeExt : configdata::kArraySizeLegacy;
    std::size_t memberSize = extended ? configdata::kArrayExtMemberSize : configdata::kArrayMemberSize;
    std::size_t total = configdata::kHeaderSize + c.arrays.size() * arraySize +
                        c.virtualDrives.size() * configdata::kLdRecordSize;
    Bytes b(total, 0);
    MutableRecord r(b.data(), b.size());
    r.set(configdata::kSize, total);
    r.set(configdata::kArrayCount, c.arrays.size());
    r.set(configdata::kArraySize, arraySize);
    r.set(configdata::kLogDrvCount, c.virtualDrives.size());

    std::size_t at = configdata::kHeaderSize;
    for (const auto& g : c.arrays) {
        r.set(at + configdata::kArrayBlocks.offset, configdata::kArrayBlocks.width, g.blocksPerDrive);
        Field count = extended ? configdata::kArrayExtNumDrives : configdata::kArrayNumDrives;
        Field ref = extended ? configdata::kArrayExtRef : configdata::kArrayRef;
        r.set(at + count.offset, count.width, g.members.size());
        r.set(at + ref.offset, ref.width, g.ref);
        for (std::size_t m = 0; m < configdata::kMaxArrayMembers; ++m) {
            std::size_t member = at + configdata::kArrayMembers + m * memberSize;
            std::uint16_t dev = m < g.members.size() ? g.members[m] : configdata::kEmptyMember;
            r.set(member + configdata::kMemberDeviceId.offset, configdata::kMemberDeviceId.width, dev);
            if (const Drive* d = m < g.members.size() ? const_cast<Controller&>(c).findDrive(dev) : nullptr) {
                r.set(member + pdref::kSequence.offset, pdref::kSequence.width, d->sequence);
            }
        }
        at += arraySize;
    }
    for (const auto& v : c.virtualDrives) {
        r.set(at + configdata::kLdTargetId.offset, configdata::kLdTargetId.width, v.targetId);
        r.set(at + ldref::kSequence.offset, ldref::kSequence.width, v.sequence);
        r.set(at + configdata::kLdPrimaryRaidLevel.offset, configdata::kLdPrimaryRaidLevel.width, v.raidLevel);
        r.set(at + configdata::kLdSpanDepth.offset, configdata::kLdSpanDepth.width, v.arrays.size());
        r.set(at + ldinfo::kState.offset, ldinfo::kState.width, v.state);
        if (!v.arrays.empty()) {
            r.set(at + configdata::kLdSpan0ArrayRef.offset, configdata::kLdSpan0ArrayRef.width, v.arrays[0]);
        }
        at += configdata::kLdRecordSize;
    }
    return b;
}

Bytes buildConfigAllowedOps(const Controller& c)
{
    Bytes b(configallowed::kSize, 0);
    MutableRecord r(b.data(), b.size());
    bool freeDrive = false;
    for (const auto& d : c.drives) {
        freeDrive = freeDrive || d.fwState == kPdUnconfiguredGood;
    }
    r.set(configallowed::kAddConfigAllowed, freeDrive ? 1 : 0);
    r.set(configallowed::kClearConfigAllowed, c.virtualDrives.empty() ? 0 : 1);
    return b;
}

} // namespace drovexsim
