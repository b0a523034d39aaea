/*
 * Produces the physical-device records: the list of enclosures and drives, the detailed record of
 * one drive or enclosure, and a drive's progress record. Fields come from the drive's state, with
 * the allowed operations worked out as a bit mask. A copyback involves two drives but is stored
 * only on its destination, so the records of the source look that drive up and add its progress.
 * In the detailed record this step must follow the drive's own progress and operations, which it
 * amends. writeDriveDetails then fills in the remaining fields.
 */
#include "simulator/core/records/RecordBuilders.h"

#include "simulator/core/records/ProgressBlock.h"

#include "controllerlib/records/PhysicalDrive.h"

namespace drovexsim {

using namespace drovex;

namespace {

// Operations the firmware allows on a drive in its state.
std::uint32_t allowedOps(const Drive& d)
{
    // Locating is allowed in every state, so the mask is never empty. For an unconfigured good
    // drive without security support that may be removed and is not being erased, bits 3, 5, 11,
    // 12, 18, 24 and 27 add up to 0x9041828.
    std::uint32_t ops = 1u << 11; // locate
    switch (d.fwState) {
    case kPdUnconfiguredGood:
        ops |= (1u << 3) | (1u << 5) | (1u << 12) | (1u << 18); // make bad, make spare, clear, make JBOD
        break;
    case kPdHotSpare:
        ops |= 1u << 6; // remove spare
        break;
    case kPdUnconfiguredBad:
        ops |= 1u << 4; // make unconfigured
        break;
    case kPdOnline:
        ops |= (1u << 1) | (1u << 2) | (1u << 14); // offline, failed, copyback
        break;
    case kPdOffline:
    case kPdFailed:
        ops |= (1u << 0) | (1u << 9); // online, rebuild
        break;
    case kPdRebuild:
        // Bit 10 is set for any rebuild; then bit 21 is offered while it is paused and bit 20
        // while it runs, never both.
        ops |= (1u << 10) | (d.rebuild.paused ? (1u << 21) : (1u << 20));
        break;
    case kPdSystem:
        // The same bit as for a bad drive: a system drive can be made unconfigured.
        ops |= 1u << 4;
        break;
    default:
        break;
    }
    // Independent of the state switch: a capable drive that is not yet secured gets this bit in
    // any state.
    if (d.securityCapable && !d.secured) {
        ops |= 1u << 28;
    }
    if (d.fwState == kPdUnconfiguredGood && !d.disabledForRemoval) {
        ops |= 1u << 27; // prepare for removal
    }
    // Stopping takes the place of starting: while an erase is active, neither erase variant is
    // offered, although the other bits for the drive's state remain.
    if (d.erase.active) {
        ops |= 1u << 25; // stop the erase
    } else if (d.fwState == kPdUnconfiguredGood) {
        ops |= d.securityCapable ? (1u << 17) : (1u << 24); // secure erase (reprovision) or erase
    }
    return ops;
}

// The allowed operations of a copyback's source: stop, and pause or resume.
std::uint32_t copybackSourceOps(const Drive& destination)
{
    return (1u << 15) | (destination.copyback.paused ? (1u << 23) : (1u << 22));
}

} // namespace

// Finds the drive that is receiving a copyback from source, or null if there is none. The link
// exists only on the destination, hence the search. A paused copyback still counts, while a
// copybackSource left over from an operation that is neither active nor paused is ignored. The
// pointer refers into c.drives and holds only as long as that list is not changed.
const Drive* copybackDestinationOf(const Controller& c, const Drive& source)
{
    for (const Drive& d : c.drives) {
        if (d.copybackSource == source.deviceId && (d.copyback.active || d.copyback.paused)) {
            return &d;
        }
    }
    return nullptr;
}

Bytes buildPdList(const Controller& c)
{
    // Sizes the buffer for enclosures and drives together; both loops below advance by one entry
    // per element and so fill it exactly.
    std::size_t count = c.drives.size() + c.enclosures.size();
    Bytes b(pdlist::kEntries + count * pdlist::kEntrySize, 0);
    MutableRecord r(b.data(), b.size());
    r.set(pdlist::kSize, b.size());
    r.set(pdlist::kCount, count);
    std::size_t at = pdlist::kEntries;
    for (const auto& e : c.enclosures) {
        r.set(at + pdlist::kDeviceId.offset, pdlist::kDeviceId.width, e.deviceId);
        // An enclosure names itself as its enclosure, while a drive names the one it sits in.
        r.set(at + pdlist::kEnclDeviceId.offset, pdlist::kEnclDeviceId.width, e.deviceId);
        r.set(at + pdlist::kScsiDevType.offset, pdlist::kScsiDevType.width, pdlist::kScsiTypeEnclosure);
        at += pdlist::kEntrySize;
    }
    for (const auto& d : c.drives) {
        r.set(at + pdlist::kDeviceId.offset, pdlist::kDeviceId.width, d.deviceId);
        r.set(at + pdlist::kEnclDeviceId.offset, pdlist::kEnclDeviceId.width, d.enclDeviceId);
        r.set(at + pdlist::kScsiDevType.offset, pdlist::kScsiDevType.width, pdlist::kScsiTypeDisk);
        at += pdlist::kEntrySize;
    }
    return b;
}

// Fills a zeroed record from the drive, then amends it if the drive is the source of a copyback.
// Flags written only when true, such as kSecurityLocked, rely on the zeroed buffer.
Bytes buildPdInfo(const Controller& c, const Drive& d)
{
    Bytes b(pdinfo::kSize, 0);
    MutableRecord r(b.data(), b.size());
    r.set(pdinfo::kDeviceId, d.deviceId);
    r.set(pdinfo::kSequence, d.sequence);
    r.setText(pdinfo::kInquiryVendor, d.vendor);
    r.setText(pdinfo::kInquiryProduct, d.product);
    r.setText(pdinfo::kInquiryRevision, d.revision);
    r.set(pdinfo::kFwState, d.fwState);
    r.set(pdinfo::kIsForeign, d.foreign ? 1 : 0);
    // A hot spare is global when it has no dedicated arrays and dedicated otherwise, so exactly
    // one of these two flags is set for a spare and neither for other drives.
    r.set(pdinfo::kIsGlobalSpare, d.fwState == kPdHotSpare && d.dedicatedArrays.empty() ? 1 : 0);
    r.set(pdinfo::kIsSpare, d.fwState == kPdHotSpare && !d.dedicatedArrays.empty() ? 1 : 0);
    r.set(pdinfo::kConnectorIndex0, d.connector);
    r.set(pdinfo::kConnectorIndex1, 0xFF);
    r.set(pdinfo::kPathPort0, d.connector);
    r.set(pdinfo::kPathPort1, 0xFF);
    // Drives get addresses from 0x1000 past the controller's and enclosures from 0x2000, which
    // keeps them apart as long as drive ids stay below 0x1000.
    r.set(pdinfo::kSasAddress0, c.sasAddress + 0x1000 + d.deviceId);
    r.set(pdinfo::kCoercedSize, d.coercedBlocks);
    r.set(pdinfo::kEnclDeviceId, d.enclDeviceId);
    // Rebuild and copyback share one progress field, as do clear and erase; the kPdProg bit passed
    // along tells which operation it is.
    writeProgress(r, pdinfo::kProgActive, pdinfo::kProgPause, pdinfo::kProgRebuild, kPdProgRebuild,
                  d.rebuild);
    writeProgress(r, pdinfo::kProgActive, pdinfo::kProgPause, pdinfo::kProgPatrol, kPdProgPatrol, d.patrol);
    writeProgress(r, pdinfo::kProgActive, pdinfo::kProgPause, pdinfo::kProgClear, kPdProgClear, d.clear);
    writeProgress(r, pdinfo::kProgActive, pdinfo::kProgPause, pdinfo::kProgRebuild, kPdProgCopyback,
                  d.copyback);
    writeProgress(r, pdinfo::kProgActive, pdinfo::kProgPause, pdinfo::kProgClear, kPdProgErase, d.erase);
    r.set(pdinfo::kAllowedOps, allowedOps(d));
    // A source keeps no copyback state of its own, so its progress is taken from the destination.
    // Starting another copyback, bit 14, is replaced by stop and pause or resume: an online source
    // without security support goes from 0x4806 to 0x408806 while the copy runs.
    if (const Drive* destination = copybackDestinationOf(c, d)) {
        writeProgress(r, pdinfo::kProgActive, pdinfo::kProgPause, pdinfo::kProgRebuild, kPdProgCopyback,
                      destination->copyback);
        r.set(pdinfo::kAllowedOps, (allowedOps(d) & ~(1u << 14)) | copybackSourceOps(*destination));
    }
    r.set(pdinfo::kEnclPartnerDeviceId, 0xFFFF);
    r.set(pdinfo::kFdeCapable, d.securityCapable ? 1 : 0);
    r.set(pdinfo::kFdeEnabled, d.secured ? 1 : 0);
    if (d.locked) {
        r.set(pdinfo::kSecurityLocked, 1);
    }
    r.set(pdinfo::kMediaType, d.ssd ? 1 : 0);
    r.set(pdinfo::kUserDataBlockSize, d.blockSize);
    r.set(pdinfo::kIsEpd, d.epd ? 1 : 0);
    writeDriveDetails(r, c, d);
    return b;
}

Bytes buildEnclosurePdInfo(const Controller& c, const Enclosure& e)
{
    Bytes b(pdinfo::kSize, 0);
    MutableRecord r(b.data(), b.size());
    r.set(pdinfo::kDeviceId, e.deviceId);
    r.set(pdinfo::kSequence, 1);
    // The first byte of SCSI inquiry data holds the device type, so the enclosure type appears
    // there as well as in its own field.
    r.setU8(pdinfo::kInquiryData, pdlist::kScsiTypeEnclosure);
    r.set(pdinfo::kScsiDevType, pdlist::kScsiTypeEnclosure);
    r.setText(pdinfo::kInquiryVendor, "SIMVEND");
    r.setText(pdinfo::kInquiryProduct, "SIM-BACKPLANE");
    r.setText(pdinfo::kInquiryRevision, "0100");
    r.set(pdinfo::kConnectorIndex0, e.connector);
    r.set(pdinfo::kConnectorIndex1, 0xFF);
    r.set(pdinfo::kSasAddress0, c.sasAddress + 0x2000 + e.deviceId);
    r.set(pdinfo::kEnclDeviceId, e.deviceId);
    r.set(pdinfo::kEnclosureSlotCount, e.slots);
    r.set(pdinfo::kEnclosurePosition, e.position);
    r.set(pdinfo::kEnclPartnerDeviceId, 0xFFFF);
    return b;
}

// Builds the drive's own progress first and then adds the copyback for which it is the source; the
// overload without a controller cannot see that one.
Bytes buildPdProgress(const Controller& c, const Drive& d)
{
    Bytes b = buildPdProgress(d);
    if (const Drive* destination = copybackDestinationOf(c, d)) {
        MutableRecord r(b.data(), b.size());
        writeProgress(r, pdprogress::kActive, pdprogress::kPause, pdprogress::kRebuild, kPdProgCopyback,
                      destination->copyback);
    }
    return b;
}

Bytes buildPdProgress(const Drive& d)
{
    Bytes b(pdprogress::kSize, 0);
    MutableRecord r(b.data(), b.size());
    writeProgress(r, pdprogress::kActive, pdprogress::kPause, pdprogress::kRebuild, kPdProgRebuild,
                  d.rebuild);
    writeProgress(r, pdprogress::kActive, pdprogress::kPause, pdprogress::kPatrol, kPdProgPatrol, d.patrol);
    writeProgress(r, pdprogress::kActive, pdprogress::kPause, pdprogress::kClear, kPdProgClear, d.clear);
    writeProgress(r, pdprogress::kActive, pdprogress::kPause, pdprogress::kRebuild, kPdProgCopyback,
                  d.copyback);
    writeProgress(r, pdprogress::kActive, pdprogress::kPause, pdprogress::kClear, kPdProgErase, d.erase);
    return b;
}

} // namespace drovexsim
