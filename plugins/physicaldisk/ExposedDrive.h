#pragma once

// The single-drive logical drive of an exposed drive (PDInfo properties.isEPD):
// found in the configuration, examined for partitions and deleted. The
// callers (state change, erase, initialization) hand in the command table
// they already hold.
//
// A logical drive holds the drive when its first span lies on the array
// whose drive entries list the drive's 16-bit device id; both array-record
// forms are walked (ConfigDataView).

#include "hubrex_export.h"

#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace physicaldisk {

// No logical drive holds the drive (target id 255 is a valid id).
constexpr int kNoExposedLogicalDrive = -1;

// The target id of the first logical drive, in record order, that holds the
// drive; kNoExposedLogicalDrive when none does or the configuration cannot
// be read.
HUBREX_EXPORT int getEPDLDId(const _COMMAND_HELPER_INFO& table, std::uint32_t controllerId,
                             const std::string& serverId, const std::string& sessionId,
                             std::uint32_t deviceId);

// Deletes every logical drive that holds the drive (slot 103 with 1), from
// one reading of the configuration. 0 when the last delete succeeded, the
// status of the configuration read or of the first delete that failed, or
// kNoExposedLogicalDrive when no logical drive holds the drive.
HUBREX_EXPORT int deleteEPDLD(const _COMMAND_HELPER_INFO& table, std::uint32_t controllerId,
                              const std::string& serverId, const std::string& sessionId,
                              std::uint32_t deviceId);

// Whether the logical drives that use the drive carry partitions: sets
// `hasMarkedPartition` when a partition entry is marked (the operating
// system's), `hasPartitionTable` when a partition table is there; only ever
// sets, so the caller clears both first. A read that fails, or a drive id
// that the 8-bit arguments of the distribution and partition reads cannot
// carry, sets `hasPartitionTable`: a drive that could not be examined counts
// as one that holds data. Distribution entries match on the whole 16-bit id.
HUBREX_EXPORT void checkEPDLDPartitions(const _COMMAND_HELPER_INFO& table, std::uint32_t controllerId,
                                        std::uint32_t deviceId, const std::string& serverId,
                                        const std::string& sessionId, bool& hasMarkedPartition,
                                        bool& hasPartitionTable);

} // namespace physicaldisk
} // namespace plugins
