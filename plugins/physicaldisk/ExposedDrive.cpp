/*
 * Finds, deletes and examines the logical drives that sit on a given physical drive. getEPDLDId
 * and deleteEPDLD each fetch the controller's configuration and pass it to walkHolders, which
 * reports matching target ids to a callback; the callback's answer decides whether the walk goes
 * on. checkEPDLDPartitions takes another path: it reads the drive's distribution list and then the
 * partition record of each matching entry. No state is shared between calls, so each one works on
 * freshly read data.
 */
#include "plugins/physicaldisk/ExposedDrive.h"

#include "plugins/support/CommandTable.h"
#include "plugins/support/RepositoryBlock.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/OperatingSystemDisks.h"
#include "utils/Logger.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace plugins {
namespace physicaldisk {

using drovex::ConstRecord;

namespace {

constexpr std::uint32_t kEightBits = 0xFF;
constexpr std::uint8_t kDeleteFlag = 1;
constexpr std::uint64_t kKindWithTable = 1; // kinds 0 and 1 carry a partition table
constexpr std::uint8_t kMarked = 1;

// Calls `hit` with the target id of every logical drive whose first span lies
// on an array that lists `deviceId`, arrays outer, logical drives inner;
// stops when `hit` answers false.
void walkHolders(const support::ConfigDataView& config, std::uint32_t deviceId,
                 const std::function<bool(std::uint8_t)>& hit)
{
    utils::formatted_log_t(utils::DEBUG, "ptrConfigData->arrayCount:%1%") % config.arrayCount();
    utils::formatted_log_t(utils::DEBUG, "ptrConfigData->logDrvCount:%1%") % config.logicalDriveCount();
    for (std::size_t a = 0; a < config.arrayCount(); ++a) {
        const support::ArrayRecordView array = config.array(a);
        for (std::size_t l = 0; l < config.logicalDriveCount(); ++l) {
            const support::LogicalDriveRecordView ld = config.logicalDrive(l);
            utils::formatted_log_t(utils::DEBUG, "pLdConfig[ldIdx].span[0].arrayRef:%1%") %
                ld.span(0).arrayRef;
            utils::formatted_log_t(utils::DEBUG, "pArrayItem[idx].arrayRef:%1%") % array.reference();
            // Logical drives refer to an array by its reference, not by its index in the
            // configuration, so the two references are compared.
            if (ld.span(0).arrayRef != array.reference()) {
                continue;
            }
            utils::formatted_log_t(utils::DEBUG, "pArrayItem[idx].numDrives:%1%") % array.driveCount();
            for (std::size_t slot = 0; slot < array.driveCount(); ++slot) {
                utils::formatted_log_t(utils::DEBUG, "pArrayItem[idx].pd[nPDIdx].ref.deviceId:%1%") %
                    array.deviceId(slot);
                // The callback runs only on a device match, and its false ends all three loops at
                // once. With device 9 in an array that holds the first span of targets 2 and 3, it
                // is called with 2 and then, if it answered true, with 3.
                if (array.deviceId(slot) == deviceId && !hit(ld.targetId())) {
                    return;
                }
            }
        }
    }
}

} // namespace

int getEPDLDId(const _COMMAND_HELPER_INFO& table, std::uint32_t controllerId, const std::string& serverId,
               const std::string& sessionId, std::uint32_t deviceId)
{
    LOG_FUNCTION_ENTRY();
    support::RepositoryBlock config(table.freeConfigurationData);
    const int status =
        table.getConfigurationData(controllerId, config.out(), serverId.c_str(), sessionId.c_str());
    // A failed read gives the same value as a drive without a logical drive, so the caller cannot
    // tell the two apart.
    if (status != 0) {
        return kNoExposedLogicalDrive;
    }
    utils::formatted_log_t(utils::DEBUG, "ptrCmdHelper->getConfigurationData:%1%") % status;
    int found = kNoExposedLogicalDrive;
    // Answering false after the first hit makes this the first holder in walk order; later ones
    // are not looked at.
    walkHolders(config.configuration(), deviceId, [&found](std::uint8_t targetId) {
        found = targetId;
        return false;
    });
    return found;
}

// Deletes each logical drive the walk reports until a deletion fails, and returns the last result.
// With targets 2, 3 and 4, a failure on 3 returns that error code with 2 already gone and 4
// untouched. When the walk finds none, the result is kNoExposedLogicalDrive, which is not a
// command status.
int deleteEPDLD(const _COMMAND_HELPER_INFO& table, std::uint32_t controllerId, const std::string& serverId,
                const std::string& sessionId, std::uint32_t deviceId)
{
    LOG_FUNCTION_ENTRY();
    support::RepositoryBlock config(table.freeConfigurationData);
    const int status =
        table.getConfigurationData(controllerId, config.out(), serverId.c_str(), sessionId.c_str());
    if (status != 0) {
        return status;
    }
    int result = kNoExposedLogicalDrive;
    // The walk runs over the configuration fetched above and does not read it again between
    // deletions, so config has to live until the walk ends.
    walkHolders(config.configuration(), deviceId, [&](std::uint8_t targetId) {
        result = table.deleteLogicalDrive(controllerId, targetId, kDeleteFlag, serverId.c_str(),
                                          sessionId.c_str());
        return result == 0;
    });
    return result;
}

// The flags are only ever raised here, so the caller must clear both beforehand. When something
// cannot be read, hasPartitionTable is set, so that a failure looks like a drive with data and not
// like an empty one.
void checkEPDLDPartitions(const _COMMAND_HELPER_INFO& table, std::uint32_t controllerId,
                          std::uint32_t deviceId, const std::string& serverId, const std::string& sessionId,
                          // The two flags it writes: one pass over the partitions.
                          // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                          bool& hasMarkedPartition, bool& hasPartitionTable)
{
    // The calls below take the id as 8 bits. Without this check 265 would be cut down to 9 and
    // another drive would be examined.
    if (deviceId > kEightBits) {
        utils::formatted_log_t(utils::ERROR, "drive %1% cannot be examined for partitions") % deviceId;
        hasPartitionTable = true;
        return;
    }
    std::vector<std::uint8_t> distribution(drovex::distribution::kSize, 0);
    int status = table.getPDDistributionForPD(controllerId, static_cast<std::uint8_t>(deviceId),
                                              distribution.data(), serverId.c_str(), sessionId.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "%1%") % support::errorText(table, status);
        hasPartitionTable = true;
        return;
    }
    const ConstRecord list(distribution.data(), distribution.size());
    // The count comes from the record, so it is capped at the entries the buffer has room for; the
    // partition count below is treated the same way.
    const std::size_t count =
        std::min<std::size_t>(list.get(drovex::distribution::kCount), drovex::distribution::kMaxEntries);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = drovex::distribution::kEntries + i * drovex::distribution::kEntrySize;
        if (list.get(entry + drovex::distribution::kDeviceId.offset, drovex::distribution::kDeviceId.width) !=
            deviceId) {
            continue;
        }
        const auto targetId = static_cast<std::uint8_t>(
            list.get(entry + drovex::distribution::kTargetId.offset, drovex::distribution::kTargetId.width));
        std::vector<std::uint8_t> partitions(drovex::partitions::kSize, 0);
        status = table.getPartitionInfo(controllerId, static_cast<std::uint8_t>(deviceId), targetId,
                                        partitions.data(), serverId.c_str(), sessionId.c_str());
        // Flags raised by earlier entries stay as they are; the remaining entries are not
        // examined.
        if (status != 0) {
            utils::formatted_log_t(utils::ERROR, "%1%") % support::errorText(table, status);
            hasPartitionTable = true;
            return;
        }
        const ConstRecord record(partitions.data(), partitions.size());
        // Does not end the search, since a marked partition may still be found in this entry or a
        // later one.
        if (record.get(drovex::partitions::kKind) <= kKindWithTable) {
            hasPartitionTable = true;
        }
        const std::size_t held =
            std::min<std::size_t>(record.get(drovex::partitions::kCount), drovex::partitions::kMaxEntries);
        for (std::size_t p = 0; p < held; ++p) {
            if (record.get(drovex::partitions::kEntries + p * drovex::partitions::kEntrySize +
                               drovex::partitions::kIsOsPartition.offset,
                           drovex::partitions::kIsOsPartition.width) == kMarked) {
                hasMarkedPartition = true;
                // One marked partition ends the whole examination, so hasPartitionTable then
                // covers only the entries up to and including this one.
                return;
            }
        }
    }
}

} // namespace physicaldisk
} // namespace plugins
