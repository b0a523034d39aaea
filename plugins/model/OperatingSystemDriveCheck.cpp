/*
 * Answers whether a drive carries an operating-system partition by chaining reads through the
 * command table, each result choosing the next read. logicalDrive picks the path: an EPD volume
 * goes through memberOfLogicalDrive to physicalDrive, any other volume goes to virtualDrive. Both
 * of those fetch a distribution list and hand it, with the command's status, to partitionsOf,
 * which finds the drive's disk and searches that disk's partition table. Nothing is kept between
 * calls, so each question sends its commands again.
 */
#include "plugins/model/OperatingSystemDriveCheck.h"

#include "plugins/support/CommandTable.h"
#include "plugins/support/RepositoryBlock.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/OperatingSystemDisks.h"
#include "utils/Logger.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace plugins {

namespace model {

using namespace drovex;

namespace {

constexpr std::uint32_t EIGHT_BITS = 0xFF;

// Takes 64 bits so that a value is compared whole, before any cast narrows it: 255 passes, 256
// does not.
bool fitsEightBits(std::uint64_t value)
{
    return value <= EIGHT_BITS;
}

} // namespace

// The table is held by reference and must outlive this object; the two identifiers are kept as the
// object's own strings.
OperatingSystemDriveCheck::OperatingSystemDriveCheck(const _COMMAND_HELPER_INFO& table,
                                                     ids::Controller controllerId, std::string serverId,
                                                     std::string sessionId)
    : m_table(table), m_controllerId(controllerId), m_serverId(std::move(serverId)),
      m_sessionId(std::move(sessionId))
{
}

// The first entry that matches the drive decides the answer, and later entries are not looked at.
// The list's read status comes in as a parameter, so both callers share one failure path, and the
// variable is then reused for the partition read.
template <class Kind>
OperatingSystemDriveCheck::Result
OperatingSystemDriveCheck::partitionsOf(int status, const std::uint8_t* distribution, std::size_t size,
                                        ids::Of<Kind> drive) const
{
    const std::uint64_t id = drive.value();
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "ptrErrorDesc:%1%") % support::errorText(m_table, status);
        return UNCHECKED;
    }
    const ConstRecord list(distribution, size);
    // The count comes from the record itself, so it is capped at the entries the layout has room
    // for before it drives the loop.
    const std::size_t count =
        std::min<std::size_t>(list.get(distribution::kCount), distribution::kMaxEntries);
    for (std::size_t i = 0; i < count; ++i) {
        const ConstRecord entry(distribution + distribution::kEntries + i * distribution::kEntrySize,
                                distribution::kEntrySize);
        if (entry.get(distribution::kDeviceId) != id) {
            continue;
        }
        const std::uint64_t disk = entry.get(distribution::kDiskNumber);
        // Both numbers are cast to 8 bits for the next command. Without this check disk 256 would
        // be sent as disk 0, and another disk's partitions would decide the answer.
        if (!fitsEightBits(id) || !fitsEightBits(disk)) {
            utils::formatted_log_t(utils::ERROR, "drive %1% on disk %2% cannot be checked") % id % disk;
            return UNCHECKED;
        }
        std::vector<std::uint8_t> partitions(partitions::kSize, 0);
        status = m_table.getPartitionInfo(m_controllerId.value(), static_cast<std::uint8_t>(id),
                                          static_cast<std::uint8_t>(disk), partitions.data(),
                                          m_serverId.c_str(), m_sessionId.c_str());
        if (status != 0) {
            utils::formatted_log_t(utils::ERROR, "%1%") % support::errorText(m_table, status);
            return UNCHECKED;
        }
        const ConstRecord table(partitions.data(), partitions.size());
        const std::size_t held =
            std::min<std::size_t>(table.get(partitions::kCount), partitions::kMaxEntries);
        for (std::size_t p = 0; p < held; ++p) {
            // One marked partition is enough. The flag has to equal 1 exactly; another nonzero
            // value does not count.
            if (table.get(partitions::kEntries + p * partitions::kEntrySize +
                              partitions::kIsOsPartition.offset,
                          partitions::kIsOsPartition.width) == 1) {
                return OPERATING_SYSTEM;
            }
        }
        return NOT_OPERATING_SYSTEM;
    }
    return NOT_OPERATING_SYSTEM;
}

OperatingSystemDriveCheck::Result OperatingSystemDriveCheck::virtualDrive(ids::Target targetId) const
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPlugin::isOSVirtualDrive");
    std::vector<std::uint8_t> list(distribution::kSize, 0);
    const int status = m_table.getLDDistributionForLD(m_controllerId.value(), targetId.value(), list.data(),
                                                      m_serverId.c_str(), m_sessionId.c_str());
    // The status is not tested here because partitionsOf does that before it reads the list.
    return partitionsOf(status, list.data(), list.size(), targetId);
}

OperatingSystemDriveCheck::Result OperatingSystemDriveCheck::physicalDrive(ids::Device deviceId) const
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPlugin::isOSPhysicalDrive");
    // Checked before the command because the id is cut to 8 bits for it: device 0x0105 would
    // otherwise ask about device 5.
    if (!fitsEightBits(deviceId.value())) {
        utils::formatted_log_t(utils::ERROR, "device %1% cannot be checked") % deviceId;
        return UNCHECKED;
    }
    std::vector<std::uint8_t> list(distribution::kSize, 0);
    const int status =
        m_table.getPDDistributionForPD(m_controllerId.value(), static_cast<std::uint8_t>(deviceId.value()),
                                       list.data(), m_serverId.c_str(), m_sessionId.c_str());
    return partitionsOf(status, list.data(), list.size(), deviceId);
}

// Walks the configuration from the volume to the array its first span refers to, then to that
// array's first occupied slot. A result of -1 with readFailed still false means the configuration
// was read but led to no member.
int OperatingSystemDriveCheck::memberOfLogicalDrive(ids::Target targetId, bool& readFailed) const
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPlugin::getLDCorrespondingPDID");
    readFailed = false;
    support::RepositoryBlock block(m_table.freeConfigurationData);
    if (m_table.getConfigurationData(m_controllerId.value(), block.out(), m_serverId.c_str(),
                                     m_sessionId.c_str()) != 0) {
        readFailed = true;
        return -1;
    }
    const ConstRecord config(block.get(), std::max<std::size_t>(block.size(), 4));
    const std::size_t arrayCount = config.get(configdata::kArrayCount);
    const std::size_t arraySize = config.get(configdata::kArraySize);
    const bool extended = arraySize == configdata::kArraySizeExt;
    // The array record size tells the two layouts apart and also fixes where the volume records
    // start. With an unknown size every later offset would be a guess, so it counts as a failed
    // read.
    if (arraySize != configdata::kArraySizeLegacy && !extended) {
        readFailed = true;
        return -1;
    }
    // Volume records follow the last array record, so their start moves with the array count and
    // with the layout in use.
    const std::size_t ldStart = configdata::kHeaderSize + arrayCount * arraySize;
    const std::size_t ldCount = config.get(configdata::kLogDrvCount);
    for (std::size_t l = 0; l < ldCount; ++l) {
        const std::size_t ld = ldStart + l * configdata::kLdRecordSize;
        // The volume count is not capped, so this bound ends the walk when the count claims more
        // records than the block holds.
        if (!config.contains(ld, configdata::kLdRecordSize)) {
            break;
        }
        if (config.get(ld + configdata::kLdTargetId.offset, 1) != targetId.value()) {
            continue;
        }
        // Only span 0 is followed; the members of further spans are not considered.
        const std::uint64_t arrayRef = config.get(ld + configdata::kLdSpan0ArrayRef.offset, 2);
        const std::uint64_t spanDepth = config.get(ld + configdata::kLdSpanDepth.offset, 1);
        for (std::size_t a = 0; a < arrayCount; ++a) {
            const std::size_t array = configdata::kHeaderSize + a * arraySize;
            if (!config.contains(array, arraySize)) {
                break;
            }
            const Field ref = extended ? configdata::kArrayExtRef : configdata::kArrayRef;
            if (config.get(array + ref.offset, ref.width) != arrayRef) {
                continue;
            }
            // A depth of 0 means the volume has no span, so the reference that matched above names
            // no real member.
            if (spanDepth < 1) {
                return -1;
            }
            const Field drives = extended ? configdata::kArrayExtNumDrives : configdata::kArrayNumDrives;
            const std::size_t memberSize =
                extended ? configdata::kArrayExtMemberSize : configdata::kArrayMemberSize;
            const std::size_t members = std::min<std::size_t>(config.get(array + drives.offset, drives.width),
                                                              configdata::kMaxArrayMembers);
            for (std::size_t m = 0; m < members; ++m) {
                const std::uint64_t device = config.get(array + configdata::kArrayMembers + m * memberSize,
                                                        configdata::kMemberDeviceId.width);
                // Empty slots are passed over, so the result is the first occupied slot, not
                // necessarily slot 0.
                if (device != configdata::kEmptyMember) {
                    return static_cast<int>(device);
                }
            }
            return -1;
        }
        return -1;
    }
    return -1;
}

OperatingSystemDriveCheck::Result OperatingSystemDriveCheck::logicalDrive(ids::Target targetId) const
{
    std::vector<std::uint8_t> info(ldinfo::kSize, 0);
    if (m_table.getLogicalDriveInfo(m_controllerId.value(), targetId.value(), info.data(), m_serverId.c_str(),
                                    m_sessionId.c_str()) != 0) {
        return UNCHECKED;
    }
    const ConstRecord record(info.data(), info.size());
    if (!record.flag(ldinfo::kIsEpd)) {
        return virtualDrive(targetId);
    }
    bool readFailed = false;
    const int member = memberOfLogicalDrive(targetId, readFailed);
    // Covers both a failed configuration read and a volume with no member, which is why readFailed
    // is not looked at separately.
    if (member < 0) {
        // An EPD volume without a member drive cannot be checked.
        return UNCHECKED;
    }
    utils::formatted_log_t(utils::DEBUG, "nLDPDId from getLDCorrespondingPDID:%1%") % member;
    // Negative results have already returned; cast to 16 bits, -1 would have become device 65535.
    return physicalDrive(ids::Device(static_cast<std::uint16_t>(member)));
}

} // namespace model
} // namespace plugins
