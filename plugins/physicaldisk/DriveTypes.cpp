/*
 * Answers questions about the type of drives and virtual drives from their raw records. Three
 * functions look only at a record the caller passes in; the other three fetch records through the
 * command table in the context, a drive's directly and a virtual drive's through readLogicalDrive.
 * Nothing is kept between calls. A failed fetch becomes an ordinary answer, true in some functions
 * and false in others, which the caller cannot tell from a real one.
 */
#include "plugins/physicaldisk/DriveTypes.h"

#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {
namespace physicaldisk {

using constants::JsonConstants;

namespace {

constexpr std::uint8_t kMediaSsd = 1;

// The virtual drive's LDInfo; false when it cannot be read.
bool readLogicalDrive(const PredicateContext& context, std::uint8_t targetId, std::vector<std::uint8_t>& ld,
                      int& status)
{
    // Resizes and clears in one step, so callers may pass an empty vector; the table call gets no
    // length and needs the full size to be there.
    ld.assign(drovex::ldinfo::kSize, 0);
    status = context.table->getLogicalDriveInfo(context.controllerId, targetId, ld.data(),
                                                context.serverId.c_str(), context.sessionId.c_str());
    return status == 0;
}

} // namespace

// Two different record fields can supply the code: a drive with SCSI device type 0 and interface 3
// yields 3, whatever kInterfaceType holds.
std::uint16_t getDriveType(const drovex::ConstRecord& drive)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::PhysicalDiskPlugin::getDriveType");
    return static_cast<std::uint16_t>(drive.get(drovex::pdinfo::kScsiDevType) != 0
                                          ? drive.get(drovex::pdinfo::kInterfaceType)
                                          : drive.get(drovex::pdinfo::kInterface));
}

bool isSSDDrive(const drovex::ConstRecord& drive)
{
    LOG_FUNCTION_ENTRY();
    return drive.get(drovex::pdinfo::kMediaType) == kMediaSsd;
}

bool isIneligibleForSSCD(const drovex::ConstRecord& drive)
{
    LOG_FUNCTION_ENTRY();
    return drive.flag(drovex::pdinfo::kIneligibleForSscd);
}

bool isFDEOnlyDriveGroup(const PredicateContext& context, const std::vector<std::uint16_t>& drives)
{
    LOG_FUNCTION_ENTRY();
    if (context.table == nullptr) {
        return true;
    }
    // The first drive that settles the matter ends the loop, so order counts: an unreadable drive
    // ahead of an unencrypted one gives true, the reverse gives false.
    for (const std::uint16_t deviceId : drives) {
        std::vector<std::uint8_t> drive(drovex::pdinfo::kSize, 0);
        if (context.table->getPhysicalDeviceInfo(context.controllerId, deviceId, drive.data(),
                                                 context.serverId.c_str(), context.sessionId.c_str()) != 0) {
            return true;
        }
        const drovex::ConstRecord record(drive.data(), drive.size());
        // Capability alone is not enough; a capable drive whose encryption is not enabled makes
        // the answer false.
        if (!record.flag(drovex::pdinfo::kFdeCapable) || !record.flag(drovex::pdinfo::kFdeEnabled)) {
            return false;
        }
    }
    return true;
}

bool isSSCD(const PredicateContext& context, const std::vector<std::uint8_t>& virtualDrives)
{
    LOG_FUNCTION_ENTRY();
    // Must come before front(), which is undefined on an empty vector.
    if (virtualDrives.empty()) {
        return false;
    }
    const std::uint8_t targetId = virtualDrives.front();
    utils::formatted_log_t(utils::DEBUG, " In isSSCD nVdTargetId:%1%") % static_cast<unsigned>(targetId);
    if (context.table == nullptr) {
        return false;
    }
    std::vector<std::uint8_t> ld;
    int status = 0;
    if (!readLogicalDrive(context, targetId, ld, status)) {
        return false;
    }
    if (drovex::ConstRecord(ld.data(), ld.size()).get(drovex::ldinfo::kIsSscd) != 0) {
        utils::formatted_log_t(utils::DEBUG, "ldInfo.ldConfig.params.isSSCD !=0 so returning");
        return true;
    }
    return false;
}

bool isCSATorvane(const PredicateContext& context, const drovex::ConstRecord& controller,
                  const std::vector<std::uint8_t>& virtualDrives)
{
    LOG_FUNCTION_ENTRY();
    if (context.table == nullptr) {
        return true;
    }
    for (const std::uint8_t targetId : virtualDrives) {
        utils::formatted_log_t(utils::DEBUG, "nVdTargetId:%1%") % static_cast<unsigned>(targetId);
        std::vector<std::uint8_t> ld;
        int status = 0;
        // The read comes before the controller's support flag is looked at, so a failed read
        // answers true even on a controller without SSM support.
        if (!readLogicalDrive(context, targetId, ld, status)) {
            utils::formatted_log_t(utils::DEBUG, "nRetValue:%1%") % status;
            utils::formatted_log_t(utils::DEBUG, "%1%") % support::errorText(*context.table, status);
            return true;
        }
        // Both conditions are needed: without SSM support the loop still reads each virtual drive
        // and, if no read fails, ends in false.
        if (controller.flag(drovex::ctrlinfo::kHwPresentSsmSupport) &&
            drovex::ConstRecord(ld.data(), ld.size()).get(drovex::ldinfo::kIsSscd) != 0) {
            utils::formatted_log_t(utils::DEBUG, "returnign from bkCtrlInfo.hwPresent.ssmSupport != 0 && "
                                                 "ldInfo.ldConfig.params.isSSCD");
            return true;
        }
    }
    return false;
}

} // namespace physicaldisk
} // namespace plugins
