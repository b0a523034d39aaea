/*
 * Builds binary controller records byte by byte, so that tests can present chosen drives,
 * enclosures, connectors and configurations. The functions for PHYs, connectors, lanes and
 * enclosure lists write into the shared object behind state(), addEnclosureDevice edits a record
 * obtained from addDrive, and configuration returns a fresh buffer that the caller must store
 * itself. Entries of the counted lists are located as table start plus index times entry size, and
 * the list's count is raised before the entry is written. Those buffers are not enlarged here, so
 * they must already have room for the index used.
 */
#include "DriveRecords.h"

#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/SasTopology.h"

#include <algorithm>
#include <cstring>

namespace drivetest {

using namespace drovex;

namespace {

// The field's offset is relative to one entry. Adding the entry's byte position makes it absolute,
// while the bit position and bit count stay as declared.
void setBits(const MutableRecord& r, std::size_t entry, BitField field, std::uint64_t value)
{
    r.set(BitField{entry + field.offset, field.width, field.first, field.count}, value);
}

// Raises the count to n + 1 but never lowers it, so entries can be written in any order. Writing
// entry 2 into an empty list gives a count of 3, and entries 0 and 1 then count too, with whatever
// bytes they hold.
void growCount(Bytes& bytes, Field count, std::size_t n)
{
    const MutableRecord r = record(bytes);
    r.set(count, std::max<std::uint64_t>(r.get(count), n + 1));
}

void copyText(Bytes& bytes, std::size_t offset, const std::string& text, std::size_t width)
{
    std::string padded = text;
    // One resize both pads and cuts: "ABC" at width 8 gains five spaces, and a longer text loses
    // its tail. No terminator is written, and the copy below has no bounds check, so offset plus
    // width must lie inside the record.
    padded.resize(width, ' ');
    std::memcpy(bytes.data() + offset, padded.data(), width);
}

} // namespace

void setInquiry(Bytes& drive, const std::string& vendor, const std::string& product,
                const std::string& revision, const std::string& info)
{
    copyText(drive, pdinfo::kInquiryVendor.offset, vendor, 8);
    copyText(drive, pdinfo::kInquiryProduct.offset, product, 16);
    copyText(drive, pdinfo::kInquiryRevision.offset, revision, 4);
    copyText(drive, pdinfo::kInquiryVendorInfo.offset, info, 32);
}

void setPhy(std::size_t n, std::uint8_t connector, std::uint8_t port, bool valid)
{
    namespace f = phyconnections;
    Bytes& phys = state().phys;
    growCount(phys, f::kCount, n);
    const std::size_t e = f::kEntries + n * f::kEntrySize;
    const MutableRecord r = record(phys);
    // Adding n gives each PHY its own attached address: PHY 3 gets the base plus 3.
    r.set(e + f::kAttachedAddress.offset, 8, 0x500605B000000100ull + n);
    r.set(e + f::kConnectorIndex.offset, 1, connector);
    setBits(r, e, f::kSasPortNumber, port);
    // The port number is stored even when valid is false, so only this bit tells a reader whether
    // to use it.
    setBits(r, e, f::kSasPortNumberValid, valid);
}

void setConnector(std::size_t n, std::uint8_t location, const std::string& name)
{
    namespace f = sasconnectors;
    Bytes& connectors = state().connectors;
    growCount(connectors, f::kCount, n);
    const std::size_t e = f::kEntries + n * f::kEntrySize;
    record(connectors).set(e + f::kLocation.offset, 1, location);
    record(connectors).setText(e + f::kName.offset, f::kName.width, name);
}

void setLane(std::size_t n, std::uint8_t connector, std::uint8_t link, bool valid)
{
    namespace f = laneconnections;
    Bytes& lanes = state().lanes;
    growCount(lanes, f::kCount, n);
    const std::size_t e = f::kEntries + n * f::kEntrySize;
    const MutableRecord r = record(lanes);
    // Lane numbers start at 4, so entry 0 is lane 4 and a mix-up of index and lane number shows in
    // the result.
    r.set(e + f::kLaneNumber.offset, 2, 4 + n);
    r.set(e + f::kConnectorIndex.offset, 1, connector);
    setBits(r, e, f::kPcieLinkNumber, link);
    setBits(r, e, f::kLinkNumberValid, valid);
}

void setPlainEnclosure(std::size_t n, const EnclosureSpec& spec)
{
    namespace f = encllist;
    Bytes& list = state().enclosureList;
    growCount(list, f::kCount, n);
    const std::size_t e = f::kEntries + n * f::kEntrySize;
    const MutableRecord r = record(list);
    r.set(e + f::kDeviceId.offset, 2, spec.deviceId);
    // Slot and drive counts take one byte in this list but two in the extended one, so values
    // above 255 do not fit here.
    r.set(e + f::kSlotCount.offset, 1, spec.slots);
    r.set(e + f::kPowerSupplyCount.offset, 1, 2);
    r.set(e + f::kFanCount.offset, 1, 3);
    r.set(e + f::kTempSensorCount.offset, 1, 1);
    r.set(e + f::kType.offset, 1, spec.type);
    r.set(e + f::kMaxSpinup.offset, 1, 4);
    r.set(e + f::kPosition.offset, 1, spec.position);
    r.set(e + f::kConnectorIndex.offset, 1, spec.connector);
    r.set(e + f::kSlotOffset.offset, 1, spec.slotOffset);
    r.set(e + f::kDriveCount.offset, 1, spec.drives);
}

void setExtendedEnclosures(const std::vector<EnclosureSpec>& specs, std::uint32_t length)
{
    namespace f = encllistext;
    const std::size_t size = f::kEntries + specs.size() * length;
    Bytes& list = state().enclosureListExt;
    // Replaces the whole list, unlike the entry-wise setters. It must come before record(list),
    // because assign can move the storage the view points to.
    list.assign(size, 0);
    const MutableRecord r = record(list);
    r.set(f::kTotalSize, size);
    r.set(f::kCount, specs.size());
    std::size_t e = f::kEntries;
    for (const EnclosureSpec& spec : specs) {
        // The entry states its own length, which is also the step to the next one. The length must
        // cover the fields written below.
        r.set(e + f::kElementSize.offset, 4, length);
        r.set(e + f::kDeviceId.offset, 2, spec.deviceId);
        r.set(e + f::kSlotCount.offset, 2, spec.slots);
        r.set(e + f::kPowerSupplyCount.offset, 1, 1);
        r.set(e + f::kFanCount.offset, 1, 2);
        r.set(e + f::kType.offset, 1, spec.type);
        r.set(e + f::kPosition.offset, 1, spec.position);
        r.set(e + f::kConnectorIndex.offset, 1, spec.connector);
        r.set(e + f::kDriveCount.offset, 2, spec.drives);
        e += length;
    }
}

Bytes& addEnclosureDevice(std::uint16_t deviceId, const std::string& product, std::uint8_t position)
{
    Bytes& enclosure = addDrive(deviceId);
    const MutableRecord r = record(enclosure);
    r.set(pdinfo::kScsiDevType, pdlist::kScsiTypeEnclosure);
    // The enclosure names itself as its enclosure, by its own device id.
    r.set(pdinfo::kEnclDeviceId, deviceId);
    r.set(pdinfo::kEnclosurePosition, position);
    setInquiry(enclosure, "QUARRO", product, "0210", "ENC77001");
    return enclosure;
}

Bytes configuration(const std::vector<ArraySpec>& arrays, const std::vector<LogicalDriveSpec>& lds,
                    bool extended)
{
    using namespace drovex::configdata;
    // Array and member sizes must be switched together, since both the position of the logical
    // drives and that of each member depend on them.
    const std::size_t arraySize = extended ? kArraySizeExt : kArraySizeLegacy;
    const std::size_t memberSize = extended ? kArrayExtMemberSize : kArrayMemberSize;
    Bytes bytes(kHeaderSize + arrays.size() * arraySize + lds.size() * kLdRecordSize, 0);
    drovex::MutableRecord r(bytes.data(), bytes.size());
    r.set(kSize, bytes.size());
    r.set(kArrayCount, arrays.size());
    r.set(kArraySize, arraySize);
    r.set(kLogDrvCount, lds.size());
    std::size_t at = kHeaderSize;
    for (const ArraySpec& a : arrays) {
        r.set(at + kArrayBlocks.offset, kArrayBlocks.width, a.blocksPerDrive);
        const drovex::Field count = extended ? kArrayExtNumDrives : kArrayNumDrives;
        const drovex::Field ref = extended ? kArrayExtRef : kArrayRef;
        r.set(at + count.offset, count.width, a.members.size());
        r.set(at + ref.offset, ref.width, a.ref);
        // Fills every member slot, because a slot left at zero would read as drive 0. The count
        // above is the full list size, so a list must not exceed kMaxArrayMembers.
        for (std::size_t m = 0; m < kMaxArrayMembers; ++m) {
            r.set(at + kArrayMembers + m * memberSize, 2, m < a.members.size() ? a.members[m] : kEmptyMember);
        }
        at += arraySize;
    }
    // Logical drives follow directly after the last array, so the position carries on from the
    // loop above.
    for (const LogicalDriveSpec& ld : lds) {
        r.set(at + kLdTargetId.offset, kLdTargetId.width, ld.targetId);
        r.set(at + kLdSpan0ArrayRef.offset, kLdSpan0ArrayRef.width, ld.firstSpanArray);
        at += kLdRecordSize;
    }
    return bytes;
}

} // namespace drivetest
