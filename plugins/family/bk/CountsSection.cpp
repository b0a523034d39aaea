/*
 * Builds the three count objects of a controller document and, separately, the storage sums used
 * for a hardware summary. writeCounts drives the first path: physical devices, then virtual
 * drives, then drive groups, all read through the context's access object and added to one
 * properties builder. getConfigurationInfo drives the second: readConfigurationInfo sums the disks
 * and gx3::writeStorageSummary writes them. Both paths borrow one zeroed controller record per
 * thread, so its contents last only until the next borrow on that thread. List lengths reported by
 * the controller are clipped to what the buffer holds before entries are read.
 */
#include "plugins/family/bk/CountsSection.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "plugins/family/common/GX3StorageCounts.h"
#include "plugins/support/EnclosureListWalk.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <algorithm>
#include <string>
#include <vector>

namespace plugins {
namespace bk {

using JC = constants::JsonConstants;
using namespace drovex;

namespace {

// Handed on as the unit for a size of zero; see zeroUnit in readConfigurationInfo.
const char* const KB = "KB";

// Entries of `entrySize` bytes from `first` that the buffer holds, at most `count`.
// The offset, entry size and count of one list: constants of its layout.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::size_t entriesHeld(const Bytes& buffer, std::size_t first, std::size_t entrySize, std::uint64_t count)
{
    // The size test comes first because the subtraction is unsigned and would wrap for a buffer
    // shorter than `first`. A partial last entry is dropped: 100 bytes with first 4 and entrySize
    // 24 hold 96 / 24 = 4 entries, so a count of 10 gives 4 and a count of 3 stays 3.
    std::size_t held = buffer.size() > first ? (buffer.size() - first) / entrySize : 0;
    return static_cast<std::size_t>(std::min<std::uint64_t>(count, held));
}

// The enclosure and backplane counts it adds to: one counting pass.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void countType(std::uint8_t type, std::uint16_t& enclosures, std::uint16_t& backplanes)
{
    // Types other than these three change neither counter.
    if (type == kEnclSes || type == kEnclSc) {
        ++enclosures;
    } else if (type == kEnclSgpio) {
        ++backplanes;
    }
}

// countDisk fills the state counters and the total. The foreign and importable fields are filled
// by writePhysicalDeviceCounts, because foreign drives are counted for every device type and
// importable ones need a second read.
struct DiskCounts {
    std::int32_t total = 0, configured = 0, unconfigured = 0, jbod = 0, epd = 0, epdPassthrough = 0;
    std::int32_t foreign = 0, importable = 0;
};

bool isForeign(const Bytes& pdInfo)
{
    return ConstRecord(pdInfo.data(), pdInfo.size()).flag(pdinfo::kIsForeign);
}

// Sorts one disk into at most one state counter and always into the total, so the state counters
// need not add up to it. An unconfigured good disk that is foreign, for example, gives total 1 and
// unconfigured 0; the caller counts it as foreign.
void countDisk(const Bytes& pdInfo, int behaviourMode, DiskCounts& counts)
{
    ConstRecord r(pdInfo.data(), pdInfo.size());
    auto state = static_cast<std::uint16_t>(r.get(pdinfo::kFwState));
    bool foreign = r.flag(pdinfo::kIsForeign);
    bool epd = r.flag(pdinfo::kIsEpd);
    switch (state) {
    case kPdUnconfiguredGood:
    case kPdUnconfiguredBad:
        counts.unconfigured += foreign ? 0 : 1;
        break;
    case kPdOffline:
    case kPdFailed:
    case kPdRebuild:
    case kPdOnline:
        // A disk without the EPD flag is configured in all four states, offline and failed
        // included. One with the flag depends on the behaviour mode, and in a mode other than
        // these two it shows up in the total alone.
        if (!epd) {
            ++counts.configured;
        } else if (behaviourMode == autoconfig::kModeEpd) {
            ++counts.epd;
        } else if (behaviourMode == autoconfig::kModeEpdPassthrough) {
            ++counts.epdPassthrough;
        }
        break;
    case kPdSystem:
        ++counts.jbod;
        break;
    default:
        break;
    }
    ++counts.total;
}

// Drives that an import of all foreign configurations would take.
std::int32_t countImportable(BKControllerAccess& access)
{
    Bytes config;
    int status = access.readConfigAfterImport(config);
    // Returning 0 here makes the caller report every foreign drive as not importable.
    if (status != 0) {
        utils::formatted_log_t(utils::DEBUG, "Configdata Memory Cleanup Issue:%1%") % status;
        return 0;
    }
    ConstRecord header(config.data(), config.size());
    std::size_t arraySize = header.get(configdata::kArraySize);
    // The array size in the header selects the layout. Any value but the legacy one is read as the
    // extended layout, and the choice must stay the same for the record stride, the drive-count
    // field and the member stride below.
    bool legacy = arraySize == configdata::kArraySizeLegacy;
    std::size_t recordSize = legacy ? configdata::kArraySizeLegacy : configdata::kArraySizeExt;
    std::size_t arrays =
        entriesHeld(config, configdata::kHeaderSize, recordSize, header.get(configdata::kArrayCount));
    std::int32_t importable = 0;
    for (std::size_t a = 0; a < arrays; ++a) {
        ConstRecord array(config.data() + configdata::kHeaderSize + a * recordSize, recordSize);
        std::size_t memberSize = legacy ? configdata::kArrayMemberSize : configdata::kArrayExtMemberSize;
        std::uint64_t drives =
            array.get(legacy ? configdata::kArrayNumDrives : configdata::kArrayExtNumDrives);
        // The record's own drive count is capped so that the member offsets stay within the slots
        // of the array record.
        drives = std::min<std::uint64_t>(drives, configdata::kMaxArrayMembers);
        for (std::size_t m = 0; m < drives; ++m) {
            // Members start at the same offset in both layouts and differ only in stride: member 2
            // lies at kArrayMembers + 2 * memberSize.
            auto deviceId = array.u16(configdata::kArrayMembers + m * memberSize);
            // A drive that cannot be read counts as not foreign.
            int status = 0;
            const Bytes& pd = access.driveRecord(deviceId, status);
            // The configuration after an import also holds arrays that were there before, so only
            // members still flagged foreign are counted.
            importable += status == 0 && isForeign(pd) ? 1 : 0;
        }
    }
    return importable;
}

void writePhysicalDeviceCounts(BKDocumentContext& context, json::ObjectBuilder& properties)
{
    DiskCounts counts;
    Bytes list;
    int status = context.access.getPhysicalDevicesList(list);
    if (status != 0) {
        // A failed list read does not end the section: the failure is recorded and the counts go
        // out as zeros, apart from the enclosures and backplanes, which have their own read.
        writeCommandFailureWithOk(context, status);
    } else {
        ConstRecord header(list.data(), list.size());
        std::size_t entries =
            entriesHeld(list, pdlist::kEntries, pdlist::kEntrySize, header.get(pdlist::kCount));
        for (std::size_t i = 0; i < entries; ++i) {
            ConstRecord entry(list.data() + pdlist::kEntries + i * pdlist::kEntrySize, pdlist::kEntrySize);
            auto deviceId = static_cast<std::uint16_t>(entry.get(pdlist::kDeviceId));
            // An entry that names itself as its enclosure is passed over before its record is
            // read, so it enters no drive count and can report no failure.
            if (deviceId == entry.get(pdlist::kEnclDeviceId)) {
                continue;
            }
            int pdStatus = 0;
            const Bytes& pd = context.access.driveRecord(deviceId, pdStatus);
            if (pdStatus != 0) {
                writeCommandFailureWithOk(context, pdStatus);
                continue;
            }
            if (entry.get(pdlist::kScsiDevType) == pdlist::kScsiTypeDisk) {
                countDisk(pd, context.behaviourMode, counts);
            }
            // This stands outside the disk test on purpose of scope: a foreign device of another
            // type is counted here although countDisk never saw it.
            counts.foreign += isForeign(pd) ? 1 : 0;
        }
    }
    std::uint16_t enclosures = 0;
    std::uint16_t backplanes = 0;
    // The status is not used. A failing read returns before anything is counted, so both numbers
    // are then written as 0.
    getEnclosureAndBackplaneCount(context.access, enclosures, backplanes);
    // The read of the configuration after import is needed only when there is a foreign drive;
    // otherwise importable keeps its 0.
    if (counts.foreign > 0) {
        counts.importable = countImportable(context.access);
    }
    // With 5 foreign drives of which 3 would be imported, this gives 2.
    std::int32_t nonImportable = counts.foreign > 0 ? counts.foreign - counts.importable : 0;

    json::ObjectBuilder physical = properties.AddObject(JC::PHYSICAL_DEVICES_COUNT);
    {
        // The inner block ends the life of the disk builder before further members are added to
        // its parent.
        json::ObjectBuilder disk = physical.AddObject(JC::DISK);
        disk.Add(JC::TOTAL, json::Number(counts.total));
        disk.Add(JC::CONFIGURED, json::Number(counts.configured));
        disk.Add(JC::UN_CONFIGURED, json::Number(counts.unconfigured));
        // Passthrough EPD disks are reported together with the JBOD disks, so the epd member below
        // holds only those counted in plain EPD mode.
        disk.Add(JC::JBOD, json::Number(counts.jbod + counts.epdPassthrough));
        disk.Add(JC::EPD_SMALL, json::Number(counts.epd));
        disk.Add(JC::FOREIGN, json::Number(counts.foreign));
        disk.Add(JC::IMPORTABLE, json::Number(counts.importable));
        disk.Add(JC::NON_IMPORTABLE, json::Number(nonImportable));
        disk.Add(JC::BROKEN_MIRROR, json::Number(0));
    }
    physical.Add(JC::ENCLOSURE, json::Number(enclosures));
    physical.Add(JC::BACKPLANE, json::Number(backplanes));
}

bool writeVirtualDriveCounts(BKDocumentContext& context, json::ObjectBuilder& properties)
{
    Bytes list(ldlist::kSize, 0);
    int status = context.access.getLogicalDriveList(list);
    if (status != 0) {
        writeCommandFailure(context, status);
        return false;
    }
    ConstRecord r(list.data(), list.size());
    // The reported count is limited twice, by the layout's maximum and by the bytes in the buffer.
    std::size_t count = entriesHeld(list, ldlist::kEntries, ldlist::kEntrySize,
                                    std::min<std::uint64_t>(r.get(ldlist::kCount), ldlist::kMaxEntries));
    std::int32_t epd[4] = {0, 0, 0, 0}; // all, optimal, degraded, offline
    std::int32_t raid[3] = {0, 0, 0};   // optimal, degraded, offline
    for (std::size_t i = 0; i < count; ++i) {
        auto targetId = r.u8(ldlist::kEntries + i * ldlist::kEntrySize + ldlist::kTargetId.offset);
        Bytes ld(ldinfo::kSize, 0);
        if (context.access.getLogicalDriveInfo(targetId, ld) != 0) {
            // A failed read may have left part of a record behind, so it is cleared; the drive is
            // still classified, from zeros.
            ld.assign(ldinfo::kSize, 0);
        }
        ConstRecord info(ld.data(), ld.size());
        auto state = info.u8(ldinfo::kState.offset);
        // Maps a state to an index of raid: 0 optimal, 1 degraded, 2 offline, -1 none. Optimal and
        // offline are tested before the range check, which would otherwise take in either of them
        // if its value is not above kLdDegraded.
        int group = state == kLdOptimal ? 0 : (state == kLdOffline ? 2 : (state <= kLdDegraded ? 1 : -1));
        if (info.flag(ldinfo::kIsEpd)) {
            ++epd[0];
            if (group >= 0) {
                // The slot is shifted by one because epd[0] holds the total: an offline EPD drive
                // has group 2 and raises epd[0] and epd[3].
                ++epd[group + 1];
            }
        } else if (group >= 0) {
            ++raid[group];
        }
    }
    utils::formatted_log_t(utils::DEBUG, "nEPDLDCount:%1%") % epd[0];
    utils::formatted_log_t(utils::DEBUG, "nEPDLDOptimalCount:%1%") % epd[1];
    utils::formatted_log_t(utils::DEBUG, "nEPDLDOfflineCount:%1%") % epd[3];
    utils::formatted_log_t(utils::DEBUG, "nEPDLDDegradedCount:%1%") % epd[2];
    utils::formatted_log_t(utils::DEBUG, "nExistingRAIDOptimalCount:%1%") % raid[0];
    utils::formatted_log_t(utils::DEBUG, "nExistingRAIDOfflineCount:%1%") % raid[2];
    utils::formatted_log_t(utils::DEBUG, "nExistingRAIDDegradedCount:%1%") % raid[1];
    json::ObjectBuilder vds = properties.AddObject(JC::VIRTUAL_DRIVES_COUNT);
    // EPD drives are left out, as they are only logged above, and so are drives whose state fell
    // into no group.
    vds.Add(JC::TOTAL, json::Number(raid[0] + raid[1] + raid[2]));
    vds.Add(JC::OPTIMAL, json::Number(raid[0]));
    vds.Add(JC::DEGRADED, json::Number(raid[1]));
    vds.Add(JC::OFFLINE, json::Number(raid[2]));
    return true;
}

void writeDriveGroupCounts(BKDocumentContext& context, json::ObjectBuilder& properties)
{
    const std::vector<std::string> states =
        context.access.driveGroupHealthStates(context.serverId, context.controllerIdText);
    std::int32_t optimal = 0, degraded = 0, offline = 0;
    for (const std::string& state : states) {
        optimal += state == JC::HEALTH_OPTIMAL ? 1 : 0;
        degraded += state == JC::HEALTH_NEED_ATTENTION ? 1 : 0;
        offline += state == JC::HEALTH_CRITICAL ? 1 : 0;
    }
    json::ObjectBuilder groups = properties.AddObject(JC::DRIVE_GROUPS_COUNT);
    // The total is the number of states returned, so a group with a fourth state counts here only:
    // two optimal groups and one of another state give total 3 and optimal 2.
    groups.Add(JC::TOTAL, json::Number(static_cast<double>(states.size())));
    groups.Add(JC::OPTIMAL, json::Number(optimal));
    groups.Add(JC::DEGRADED, json::Number(degraded));
    groups.Add(JC::OFFLINE, json::Number(offline));
}

// A zeroed controller record for a section's own read of it, one per thread:
// a record this large would otherwise be allocated for every document.
Bytes& controllerRecord()
{
    thread_local Bytes record;
    // Each call clears the shared buffer, including for a caller that still holds the reference
    // from an earlier call on the same thread.
    record.assign(ctrlinfo::kSize, 0);
    return record;
}

} // namespace

// Both failing reads return before counting starts, leaving the two counters as they were. On
// success `enclosures` is overwritten while `backplanes` is added to, so a caller wanting a plain
// count must pass it in as 0.
int getEnclosureAndBackplaneCount(BKControllerAccess& access, std::uint16_t& enclosures,
                                  std::uint16_t& backplanes)
{
    LOG_FUNCTION_ENTRY();
    Bytes& info = controllerRecord();
    int status = access.getControllerInfo(info);
    if (status != 0) {
        return status;
    }
    // This flag decides which list command is sent and which walk and type offset belong to it;
    // the two layouts must not be mixed.
    bool extended =
        ConstRecord(info.data(), info.size()).flag(ctrlinfo::kAdapterOperations2SupportExtEnclDrvCount);
    utils::formatted_log_t(utils::DEBUG, "bkCtrlInfo.adapterOperations2.supportExtEnclDrvCount:%1%") %
        extended;
    std::uint16_t found = 0;
    if (extended) {
        Bytes list;
        status = access.getEnclosureListExt(list);
        if (status != 0) {
            return status;
        }
        ConstRecord r(list.data(), list.size());
        for (std::size_t offset : support::extendedEnclosureElements(r)) {
            auto type = r.u8(offset + encllistext::kType.offset);
            utils::formatted_log_t(utils::DEBUG, "tmpInnerEnclInfoExt->type:%1%") %
                static_cast<unsigned>(type);
            countType(type, found, backplanes);
        }
    } else {
        Bytes list(encllist::kSize, 0);
        status = access.getEnclosureList(list);
        if (status != 0) {
            return status;
        }
        ConstRecord r(list.data(), list.size());
        utils::formatted_log_t(utils::DEBUG, "enclList.count:%1%") % r.get(encllist::kCount);
        for (std::size_t offset : support::standardEnclosureRecords(r)) {
            auto type = r.u8(offset + encllist::kType.offset);
            utils::formatted_log_t(utils::DEBUG, "enclList.encl[i].type:%1%") % static_cast<unsigned>(type);
            countType(type, found, backplanes);
        }
    }
    enclosures = found;
    utils::formatted_log_t(utils::DEBUG, "Final Enclosure count:%1%") % enclosures;
    utils::formatted_log_t(utils::DEBUG, "backplaneCount:%1%") % backplanes;
    return 0;
}

int readConfigurationInfo(BKControllerAccess& access, gx3::StorageSizes& sizes)
{
    LOG_FUNCTION_ENTRY();
    // This reference is kept until the end of the function. A call to
    // getEnclosureAndBackplaneCount in between would clear it and lose the SSC size.
    Bytes& info = controllerRecord();
    if (access.getControllerInfo(info) != 0) {
        // A failed controller read is not an error here: the record is cleared again and the SSC
        // size then reads as 0.
        info.assign(ctrlinfo::kSize, 0);
    }
    Bytes list;
    int status = access.getPhysicalDevicesList(list);
    if (status != 0) {
        return status;
    }
    ConstRecord header(list.data(), list.size());
    std::size_t entries = entriesHeld(list, pdlist::kEntries, pdlist::kEntrySize, header.get(pdlist::kCount));
    gx3::StorageSizes read;
    gx3::StorageSums& sums = read.sums;
    // A drive that cannot be read counts as a record of zeros.
    const Bytes unread(pdinfo::kSize, 0);
    for (std::size_t i = 0; i < entries; ++i) {
        ConstRecord entry(list.data() + pdlist::kEntries + i * pdlist::kEntrySize, pdlist::kEntrySize);
        if (entry.get(pdlist::kScsiDevType) != pdlist::kScsiTypeDisk) {
            continue;
        }
        // This status hides the outer one, so a drive that cannot be read never becomes the
        // function's result.
        int status = 0;
        const Bytes& drive =
            access.driveRecord(static_cast<std::uint16_t>(entry.get(pdlist::kDeviceId)), status);
        const Bytes& pd = status == 0 ? drive : unread;
        ConstRecord r(pd.data(), pd.size());
        std::uint64_t size = r.get(pdinfo::kCoercedSize);
        // Sizes are summed in units of 512 bytes, and a 4096-byte block is eight of them: 1000
        // such blocks add 8000.
        if (r.get(pdinfo::kUserDataBlockSize) == 4096) {
            size *= 8;
        }
        sums.total += size;
        if (r.get(pdinfo::kFwState) == kPdOnline && !r.flag(pdinfo::kIsEpd)) {
            sums.used += size;
        }
        // Foreign is tested first, so a foreign drive in the unconfigured good state is counted
        // once, as foreign.
        if (r.flag(pdinfo::kIsForeign)) {
            ++sums.foreign;
        } else if (r.get(pdinfo::kFwState) == kPdUnconfiguredGood) {
            ++sums.unconfigured;
        }
    }
    read.zeroUnit = KB;
    read.hasTorvane = true;
    read.torvaneGB =
        static_cast<double>(ConstRecord(info.data(), info.size()).get(ctrlinfo::kCurrentSSCsize));
    sizes = read;
    return 0;
}

int getConfigurationInfo(BKControllerAccess& access, json::Object& target)
{
    gx3::StorageSizes sizes;
    int status = readConfigurationInfo(access, sizes);
    if (status != 0) {
        return status;
    }
    gx3::writeStorageSummary(sizes, target);
    return 0;
}

// Only a failed logical-drive list stops the document. By then the physical counts have been
// added, and the drive groups are not read.
bool writeCounts(BKDocumentContext& context, json::ObjectBuilder& properties)
{
    LOG_FUNCTION_ENTRY();
    writePhysicalDeviceCounts(context, properties);
    if (!writeVirtualDriveCounts(context, properties)) {
        return false;
    }
    writeDriveGroupCounts(context, properties);
    return true;
}

} // namespace bk
} // namespace plugins
