/*
 * Writes the count, support and cluster members of a controller document. The disk counts come
 * from walking the device list and reading one drive record per listed drive. The virtual drive
 * counts come from the controller record already in the context, and the drive group counts from a
 * list of health states. The disk walk runs first because a failure there ends the section with an
 * error answer before any member is written. The document line decides which optional members
 * appear.
 */
#include "plugins/family/common/GX3CountsSection.h"

#include "plugins/family/common/GX3StorageCounts.h"
#include "plugins/support/DocumentValues.h"
#include "plugins/support/MemberReads.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <cstdio>
#include <string>
#include <vector>

namespace plugins {
namespace gx3 {

using JC = constants::JsonConstants;
using namespace drovex;

namespace {

const std::uint8_t SCSI_TYPE_DISK = 0;
// Used both for the range asked of the controller record and for the number of bytes turned into
// text.
const std::size_t CLUSTER_ID_BYTES = 16;

struct DiskCounts {
    std::uint32_t total = 0;
    std::uint32_t configured = 0;
    std::uint32_t unconfigured = 0;
    std::uint32_t jbod = 0;
    std::uint32_t foreign = 0;
};

// Puts one device into the counts. The state counts need not add up to the total: a state without
// a case adds to the total alone, and a foreign drive in state 0 or 1 adds to total and foreign
// but not to unconfigured. A foreign drive in state 24 counts as both configured and foreign.
void countDisk(DiskCounts& counts, const ConstRecord& info, std::uint8_t scsiType)
{
    const bool isForeign = info.flag(pdinfo::kIsForeign);
    if (scsiType == SCSI_TYPE_DISK) {
        switch (info.get(pdinfo::kFwState)) {
        case 0: // unconfigured good
        case 1: // unconfigured bad
            if (!isForeign) {
                ++counts.unconfigured;
            }
            break;
        case 16: // offline
        case 17: // failed
        case 20: // rebuild
        case 24: // online
            ++counts.configured;
            break;
        case 64: // JBOD
            ++counts.jbod;
            break;
        default:
            break;
        }
        ++counts.total;
    }
    // Stands outside the device type test, so a foreign device that is not a disk is counted here
    // without being part of the total.
    if (isForeign) {
        ++counts.foreign;
    }
}

// The drive walk; false with the failed command's status in `status`.
bool countDisks(DocumentContext& context, DiskCounts& counts, int& status)
{
    bk::Bytes list;
    status = context.access.getPhysicalDevicesList(list);
    if (status != 0) {
        return false;
    }
    ConstRecord header(list.data(), list.size());
    // An answer too short to hold the header counts as an empty list, so the count field is not
    // read from it. The walk then succeeds with every count at 0.
    std::size_t entries = list.size() >= pdlist::kEntries ? header.get(pdlist::kCount) : 0;
    // Never past the block the list came in.
    const std::size_t room =
        list.size() >= pdlist::kEntries ? (list.size() - pdlist::kEntries) / pdlist::kEntrySize : 0;
    // The count in the answer is only an upper limit: if it says 5 and the block has room for 2
    // whole entries, 2 are read.
    entries = std::min(entries, room);
    for (std::size_t i = 0; i < entries; ++i) {
        ConstRecord entry(list.data() + pdlist::kEntries + i * pdlist::kEntrySize, pdlist::kEntrySize);
        const auto deviceId = static_cast<std::uint16_t>(entry.get(pdlist::kDeviceId));
        // An entry that names itself as its enclosure is not a drive inside one, so it is skipped
        // before a drive record is asked for.
        if (deviceId == entry.get(pdlist::kEnclDeviceId)) {
            continue;
        }
        // A reference to a record that the access object holds, not a copy. It is used up within
        // this pass, before the next call can replace what it refers to.
        const bk::Bytes& info = context.access.driveRecord(deviceId, status);
        if (status != 0) {
            // Only the log line depends on the document line. The failure ends the walk for every
            // line, and the caller answers with the status.
            if (context.line == DocumentLine::ZQ) {
                utils::formatted_log_t(utils::ERROR, "getPhysicalDeviceInfo failed : Error %1%") %
                    context.access.errorText(status);
            }
            return false;
        }
        // The device type is taken from the list entry, while the state and the foreign flag come
        // from the drive record.
        countDisk(counts, ConstRecord(info.data(), info.size()),
                  static_cast<std::uint8_t>(entry.get(pdlist::kScsiDevType)));
    }
    return true;
}

// Four counts of one kind, written in the order of the document's members.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void addFourCounts(json::ObjectBuilder& properties, json::Name name, double total, double optimal,
                   double degraded, double offline)
{
    json::ObjectBuilder counts = properties.AddObject(name);
    counts.Add(JC::TOTAL, json::Number(total));
    counts.Add("optimal", json::Number(optimal));
    counts.Add("degraded", json::Number(degraded));
    counts.Add("offline", json::Number(offline));
}

// "physicalDevicesCount": the disks of the drive walk, and the enclosures and
// backplanes of the device counts.
void writePhysicalCounts(const DiskCounts& disks, const json::Object& devices,
                         json::ObjectBuilder& properties)
{
    json::ObjectBuilder physical = properties.AddObject("physicalDevicesCount");
    {
        // The inner scope ends the "disk" builder before its parent goes on with "enclosure".
        json::ObjectBuilder disk = physical.AddObject("disk");
        disk.Add(JC::TOTAL, json::Number(disks.total));
        disk.Add("configured", json::Number(disks.configured));
        disk.Add("unconfigured", json::Number(disks.unconfigured));
        disk.Add("jbod", json::Number(disks.jbod));
        disk.Add("epd", json::Number(0));
        disk.Add("foreign", json::Number(disks.foreign));
        disk.Add("importable", json::Number(0));
        disk.Add("nonImportable", json::Number(0));
        disk.Add("brokenMirror", json::Number(0));
    }
    physical.Add("enclosure", json::Number(support::numberAt(devices, "enclosureCount")));
    physical.Add("backPlane", json::Number(support::numberAt(devices, "backPlaneCount")));
}

// "driveGroupsCount": the drive-group list's elements by the state of their
// health, counted without building the list.
void writeDriveGroupCounts(DocumentContext& context, json::ObjectBuilder& properties)
{
    const std::vector<std::string> states =
        context.access.driveGroupHealthStates(context.serverId, context.controllerIdText);
    double optimal = 0, degraded = 0, offline = 0;
    // A state other than these three is counted in the total only: "OPTIMAL", "CRITICAL" and
    // "UNKNOWN" give total 3, optimal 1, degraded 0 and offline 1.
    for (const std::string& state : states) {
        if (state == "OPTIMAL") {
            ++optimal;
        } else if (state == "NEED-ATTENTION") {
            ++degraded;
        } else if (state == "CRITICAL") {
            ++offline;
        }
    }
    addFourCounts(properties, "driveGroupsCount", static_cast<double>(states.size()), optimal, degraded,
                  offline);
}

// "support"; the GX2 document lists neither power saving nor the protection types.
void writeSupportFlags(const ConstRecord& info, const ConstRecord& mfcDefaults, DocumentLine line,
                       json::ObjectBuilder& properties)
{
    // Tests for the one line that leaves the members out, so any other line, ZQ included, gets
    // both "powerSaving" and "protectionTypes".
    const bool powerSavingAndProtection = line != DocumentLine::GX2;
    json::ObjectBuilder support = properties.AddObject("support");
    if (powerSavingAndProtection) {
        support.Add("powerSaving", json::Boolean(false));
    }
    support.Add("emergencySpare", json::Boolean(mfcDefaults.flag(mfcdefaults::kEmergencySpareSupport)));
    support.Add("onlineReset", json::Boolean(info.flag(ctrlinfo::kAdapterOperations2SupportResetNow)));
    support.Add("shieldState", json::Boolean(mfcDefaults.flag(mfcdefaults::kShieldStateSupport)));
    {
        json::ObjectBuilder security = support.AddObject("security");
        security.Add("LKM", json::Boolean(false));
        security.Add("EKM", json::Boolean(info.flag(ctrlinfo::kAdapterOperationsSupportEKM)));
    }
    support.Add("revertibleHotSpare",
                json::Boolean(info.flag(ctrlinfo::kAdapterOperationsRevertibleHotSpare)));
    if (powerSavingAndProtection) {
        json::ArrayBuilder protection = support.AddArray("protectionTypes");
        protection.Add(json::String("NONE"));
    }
}

void writeClusterBlock(const ConstRecord& info, json::ObjectBuilder& properties)
{
    json::ObjectBuilder cluster = properties.AddObject("cluster");
    // Both lengths have to agree, because clusterIdText gets a bare pointer and reads as many
    // bytes as it is told.
    cluster.Add("id", json::String(clusterIdText(info.bytes(ctrlinfo::kClusterId.offset, CLUSTER_ID_BYTES),
                                                 CLUSTER_ID_BYTES)));
    {
        json::ObjectBuilder health = cluster.AddObject(JC::HEALTH);
        health.Add("state", json::String(""));
    }
    cluster.Add("topology", json::String(""));
    cluster.Add("clusterNodes", json::Number(0));
    json::ObjectBuilder status = cluster.AddObject("status");
    status.Add("isPeerPresent", json::Boolean(info.flag(ctrlinfo::kClusterIsPeerPresent)));
    status.Add("isPeerCompatible", json::Boolean(!info.flag(ctrlinfo::kClusterIsPeerCompatible)));
    status.Add("isHWCompatible", json::Boolean(!info.flag(ctrlinfo::kClusterIsHWCompatible)));
    status.Add("isFWCompatible", json::Boolean(false));
    status.Add("isSettingsCompatible", json::Boolean(false));
    status.Add("isSecurityKeyMatched", json::Boolean(!info.flag(ctrlinfo::kClusterSecurityKeyMismatch)));
    status.Add("FWMode", json::String(""));
}

} // namespace

// Turns bytes into lower-case hex text. A byte of 0xFF adds no digits, so the result can be
// shorter than two characters per byte: 0x0A, 0xFF, 0x10 gives "0a10". A length of 0 gives an
// empty text.
std::string clusterIdText(const std::uint8_t* bytes, std::size_t length)
{
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        // "%x" does not pad, so a byte below 16 needs its leading zero added here; without it
        // 0x01, 0x02 would read the same as 0x12.
        if (bytes[i] < 16) {
            text += "0";
        }
        if (bytes[i] != 0xFF) {
            // Room for two hex digits and the terminating null, the most that one byte needs.
            char digits[3];
            std::snprintf(digits, sizeof digits, "%x", bytes[i]);
            text += digits;
        }
    }
    return text;
}

// Returns false once the error answer is in `reply`; `properties` is then still as the caller
// passed it. On true, the members have been added in the order of the calls below.
bool writeCounts(DocumentContext& context, const ConstRecord& mfcDefaults, support::Reply& reply,
                 const std::string& requestUri, json::ObjectBuilder& properties)
{
    DiskCounts disks;
    int status = 0;
    // On failure `disks` may hold the counts of the drives read before the one that failed, so it
    // is dropped and not written.
    if (!countDisks(context, disks, status)) {
        reply.commandFailure(status, context.access.errorText(status), requestUri);
        return false;
    }
    json::Object devices;
    // Has to run before writePhysicalCounts, which takes the enclosure and backplane numbers from
    // `devices`.
    getDeviceCounts(context.access, devices, context.controllerIdText, context.serverId);
    writePhysicalCounts(disks, devices, properties);

    const ConstRecord& info = context.ctrlInfo;
    // Signed, so that the subtraction below cannot wrap around: counts of 1 total, 1 degraded and
    // 1 offline give -1 and not a number above four billion.
    const auto total = static_cast<std::int32_t>(info.get(ctrlinfo::kLdPresentCount));
    const auto degraded = static_cast<std::int32_t>(info.get(ctrlinfo::kLdDegradedCount));
    const auto offline = static_cast<std::int32_t>(info.get(ctrlinfo::kLdOfflineCount));
    // The optimal count is what remains of the total: 5 drives with 1 degraded and 1 offline give
    // 3.
    addFourCounts(properties, "virtualDrivesCount", total, total - degraded - offline, degraded, offline);
    writeDriveGroupCounts(context, properties);
    writeSupportFlags(info, mfcDefaults, context.line, properties);
    // The ZQ document has no cluster.
    if (context.line != DocumentLine::ZQ) {
        writeClusterBlock(info, properties);
    }
    return true;
}

} // namespace gx3
} // namespace plugins
