/*
 * Plays a controller's storage commands over one process-wide state. Commands other than the two
 * that free memory and the error text go through a helper that logs their key and looks up an
 * injected status; on 0 they build a binary record in the caller's buffer, or in a block the
 * caller must hand back to the matching free entry. Drives, disks and logical drives are read from
 * the state at each call, so a test may change them between requests. A counter of held device
 * lists lets a test see whether a handler released what it took.
 */
#include "plugins/controller/StorageCommandTable.h"

#include "support/FakeDriveList.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/OperatingSystemDisks.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <cstdlib>
#include <cstring>

namespace storagetest {

namespace {

using namespace drovex;

// The entry is logged before the lookup, so a command that fails is in the log too. The key must
// match exactly: commands on one element append its id, so a failure for target 0 is injected as
// "getLogicalDriveInfo:0", and the bare name has no effect on them.
int run(const std::string& entry)
{
    StorageState& s = storageState();
    s.log.push_back(entry);
    auto failure = s.failures.find(entry);
    return failure == s.failures.end() ? 0 : failure->second;
}

int getControllersList(std::uint16_t* indexes, std::uint8_t* count, const char*, const char*)
{
    const int status = run("getControllersList");
    if (status == 0) {
        // The controllers the tests name.
        indexes[0] = 0;
        indexes[1] = 7;
        *count = 2;
    }
    return status;
}

int getControllerGenName(std::uint16_t, char* generation, const char*, const char*)
{
    const int status = run("getControllerGenName");
    if (status == 0) {
        // The copy includes the terminating null; the buffer is sized by the caller.
        std::strcpy(generation, storageState().generation.c_str());
    }
    return status;
}

int getControllerInfo(std::uint32_t, void* buffer, const char*, const char*)
{
    const int status = run("getControllerInfo");
    if (status == 0) {
        MutableRecord r(buffer, ctrlinfo::kSize);
        r.set(ctrlinfo::kMaxLDs, 64);
        r.setText(ctrlinfo::kProductName, storageState().productName.c_str());
    }
    return status;
}

int getPhysicalDevicesList(std::uint32_t, void** list, const char*, const char*)
{
    const int status = run("getPhysicalDevicesList");
    // A failing call leaves the list pointer and the held counter alone, so the caller has nothing
    // to release.
    if (status != 0) {
        return status;
    }
    std::vector<testsupport::DriveListEntry> entries;
    for (const Drive& drive : storageState().drives) {
        // A disk sits in enclosure 0x40; any other device is its own enclosure.
        const auto enclosure = static_cast<std::uint16_t>(drive.scsiType == 0 ? 0x40 : drive.deviceId);
        // Disk 1 is listed in enclosure 0x40. Device 0x40 with type 13 is listed with its own id
        // as enclosure, also 0x40, which makes it the enclosure that disk 1 sits in.
        entries.push_back({drive.deviceId, enclosure, drive.scsiType});
    }
    *list = testsupport::driveListBlock(entries);
    // Paired with the decrement in freePhysicalDevicesList: a test that finds 0 after a request
    // knows that each list handed out came back.
    ++storageState().pdListsHeld;
    return 0;
}

int freePhysicalDevicesList(void* list)
{
    // A null list answers 1045 before the counter is touched, so releasing nothing cannot hide a
    // list that is still held.
    if (list == nullptr) {
        return 1045;
    }
    --storageState().pdListsHeld;
    std::free(list);
    return 0;
}

int getPhysicalDeviceInfo(std::uint32_t, std::uint16_t deviceId, void* buffer, const char*, const char*)
{
    const int status = run("getPhysicalDeviceInfo:" + std::to_string(deviceId));
    if (status != 0) {
        return status;
    }
    // Only the two security bits are written; the rest of the record stays as the caller passed
    // it.
    for (const Drive& d : storageState().drives) {
        if (d.deviceId == deviceId) {
            MutableRecord r(buffer, pdinfo::kSize);
            r.set(pdinfo::kSecurityLocked, d.locked ? 1 : 0);
            r.set(pdinfo::kSecurityForeign, d.foreignKey ? 1 : 0);
            return 0;
        }
    }
    // A device id that is not in the state answers 12 even though no failure was injected.
    return 12;
}

int getLogicalDriveList(std::uint32_t, void* buffer, const char*, const char*)
{
    const int status = run("getLogicalDriveList");
    if (status == 0) {
        const std::vector<LogicalDrive>& lds = storageState().logicalDrives;
        MutableRecord r(buffer, ldlist::kSize);
        r.set(ldlist::kCount, lds.size());
        for (std::size_t i = 0; i < lds.size(); ++i) {
            // Each entry gets only its target id. Whether the drive is an EPD volume has to be
            // asked with getLogicalDriveInfo.
            r.setU8(ldlist::kEntries + i * ldlist::kEntrySize, lds[i].targetId);
        }
    }
    return status;
}

int getLogicalDriveInfo(std::uint32_t, std::uint8_t targetId, void* buffer, const char*, const char*)
{
    const int status = run("getLogicalDriveInfo:" + std::to_string(targetId));
    if (status == 0) {
        for (const LogicalDrive& ld : storageState().logicalDrives) {
            // A target that matches no drive leaves the buffer unwritten, and the status is still
            // 0.
            if (ld.targetId == targetId) {
                MutableRecord(buffer, ldinfo::kSize).set(ldinfo::kIsEpd, ld.epd ? 1 : 0);
            }
        }
    }
    return status;
}

// Writes the whole map whichever drive was asked for, so the reader must pick its entry by device
// id. With only target 0 on disk 3 in the map, a question about target 1 gets one entry, for id 0,
// and none of its own.
void fillDistribution(const std::map<std::uint16_t, OsDisk>& disks, void* buffer)
{
    MutableRecord r(buffer, distribution::kSize);
    r.set(distribution::kCount, disks.size());
    std::size_t i = 0;
    for (const auto& disk : disks) {
        // Entries lie back to back after the count: entry i starts at kEntries + i * kEntrySize,
        // and the field offsets are added to that.
        const std::size_t e = distribution::kEntries + i++ * distribution::kEntrySize;
        r.setU16(e + distribution::kDeviceId.offset, disk.first);
        r.set(e + distribution::kDiskNumber.offset, 4, disk.second.diskNumber);
    }
}

int getLDDistributionForLD(std::uint32_t, std::uint8_t targetId, void* buffer, const char*, const char*)
{
    const int status = run("getLDDistributionForLD:" + std::to_string(targetId));
    if (status == 0) {
        fillDistribution(storageState().ldDisks, buffer);
    }
    return status;
}

// The device id is 8 bits wide here, while drives carry 16-bit ids, so an id above 255 cannot be
// asked for through this entry.
int getPDDistributionForPD(std::uint32_t, std::uint8_t deviceId, void* buffer, const char*, const char*)
{
    const int status = run("getPDDistributionForPD:" + std::to_string(deviceId));
    if (status == 0) {
        fillDistribution(storageState().pdDisks, buffer);
    }
    return status;
}

int getPartitionInfo(std::uint32_t, std::uint8_t id, std::uint8_t disk, void* buffer, const char*,
                     const char*)
{
    const int status = run("getPartitionInfo:" + std::to_string(id) + "/" + std::to_string(disk));
    if (status != 0) {
        return status;
    }
    // The disk number alone decides, searched in both maps; the element id only shows up in the
    // log key. Disk 5 under device 7 is found through pdDisks in the same way as a logical drive's
    // disk.
    bool holdsOs = false;
    for (const auto* disks : {&storageState().ldDisks, &storageState().pdDisks}) {
        for (const auto& d : *disks) {
            if (d.second.diskNumber == disk && d.second.holdsOs) {
                holdsOs = true;
            }
        }
    }
    MutableRecord r(buffer, partitions::kSize);
    r.set(partitions::kCount, 3);
    // Three partitions are reported and only the last, at index 2, can carry the flag, so a reader
    // that stops at the first partition misses the operating system.
    r.setU8(partitions::kEntries + 2 * partitions::kEntrySize, holdsOs ? 1 : 0);
    return 0;
}

int getConfigurationData(std::uint32_t, void** config, const char*, const char*)
{
    const int status = run("getConfigurationData");
    if (status != 0) {
        return status;
    }
    const StorageState& s = storageState();
    // The two layouts differ in the size of an array record and of a member slot, and in where the
    // reference and drive count lie. The offset of the first member is shared.
    const std::size_t arraySize = s.extendedArrays ? configdata::kArraySizeExt : configdata::kArraySizeLegacy;
    const std::size_t memberSize =
        s.extendedArrays ? configdata::kArrayExtMemberSize : configdata::kArrayMemberSize;
    const std::size_t count = s.logicalDrives.size();
    // The block is a header, then one array record per logical drive, then one logical-drive
    // record each.
    const std::size_t size = configdata::kHeaderSize + count * (arraySize + configdata::kLdRecordSize);
    // Zeroed memory leaves the fields not set below at 0. The block passes to the caller, who
    // gives it back through freeConfigurationData.
    void* block = std::calloc(1, size);
    MutableRecord r(block, size);
    r.set(configdata::kSize, size);
    r.set(configdata::kArrayCount, count);
    r.set(configdata::kArraySize, arraySize);
    r.set(configdata::kLogDrvCount, count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t a = configdata::kHeaderSize + i * arraySize;
        const Field ref = s.extendedArrays ? configdata::kArrayExtRef : configdata::kArrayRef;
        const Field drives = s.extendedArrays ? configdata::kArrayExtNumDrives : configdata::kArrayNumDrives;
        // References start at 10, so they differ from the array's position: drive 0 refers to
        // array 10, which is stored at index 0. A reader has to match the reference and cannot use
        // it as an index.
        r.set(a + ref.offset, ref.width, 10 + i);
        r.set(a + drives.offset, drives.width, 2);
        // The first of the two member slots is empty and the second holds the drive's member, so a
        // reader must skip empty slots to find the first real device.
        r.setU16(a + configdata::kArrayMembers, configdata::kEmptyMember);
        r.setU16(a + configdata::kArrayMembers + memberSize, s.logicalDrives[i].member);
        // The logical-drive records begin after all arrays, so their start depends on the array
        // size chosen above.
        const std::size_t ld = configdata::kHeaderSize + count * arraySize + i * configdata::kLdRecordSize;
        r.setU8(ld + configdata::kLdTargetId.offset, s.logicalDrives[i].targetId);
        r.setU8(ld + configdata::kLdSpanDepth.offset, 1);
        r.setU16(ld + configdata::kLdSpan0ArrayRef.offset, static_cast<std::uint16_t>(10 + i));
    }
    *config = block;
    return 0;
}

int freeConfigurationData(void* config)
{
    // std::free accepts null, so a null block only changes the status to 1045.
    std::free(config);
    return config == nullptr ? 1045 : 0;
}

int clearConfiguration(std::uint32_t, std::uint8_t force, const char*, const char*)
{
    const int status = run("clearConfiguration");
    if (status == 0) {
        // Set only when the command succeeds. The default -1 therefore shows that no clear went
        // through, and any other value is the force flag it was given.
        storageState().clearedWithForce = force;
    }
    return status;
}

const char* getErrorDesc(std::uint32_t status)
{
    // The text is a hexadecimal code: 0x11002 is 69634, the code the tests expect in a response
    // for status 12.
    return status == 12 ? "0x11002" : "Error";
}

_COMMAND_HELPER_INFO makeTable()
{
    // Entries that are not assigned below stay null.
    _COMMAND_HELPER_INFO table{};
    table.getControllersList = &getControllersList;
    table.getControllerGenName = &getControllerGenName;
    table.getControllerInfo = &getControllerInfo;
    table.getPhysicalDevicesList = &getPhysicalDevicesList;
    table.freePhysicalDevicesList = &freePhysicalDevicesList;
    table.getPhysicalDeviceInfo = &getPhysicalDeviceInfo;
    table.getLogicalDriveList = &getLogicalDriveList;
    table.getLogicalDriveInfo = &getLogicalDriveInfo;
    table.getLDDistributionForLD = &getLDDistributionForLD;
    table.getPDDistributionForPD = &getPDDistributionForPD;
    table.getPartitionInfo = &getPartitionInfo;
    table.getConfigurationData = &getConfigurationData;
    table.freeConfigurationData = &freeConfigurationData;
    table.clearConfiguration = &clearConfiguration;
    table.getErrorDesc = &getErrorDesc;
    return table;
}

} // namespace

StorageState& storageState()
{
    static StorageState state;
    return state;
}

const _COMMAND_HELPER_INFO* storageCommandTable()
{
    static const _COMMAND_HELPER_INFO table = makeTable();
    return &table;
}

} // namespace storagetest
