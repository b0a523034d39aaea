#pragma once

// Whether a logical or physical drive of a controller holds the operating
// system, read through the command table: the drive's entry in the
// distribution list of the operating system's disks (slot 105 for a logical
// drive, 99 for a physical drive), then the partition table of that disk
// (slot 106). The answer has three values, so that a guard can refuse what
// it could not check:
//
//   NOT_OPERATING_SYSTEM  read and found no operating-system partition, or
//                         the drive is not in the distribution list
//   OPERATING_SYSTEM      an operating-system partition is on the drive
//   UNCHECKED             a read failed, or an id or disk number does not
//                         fit the 8 bits the commands carry
//
// Entries match on the whole 16-bit device id.

#include "plugins/framework/ElementIds.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {

namespace model {

class OperatingSystemDriveCheck {
public:
    enum Result { NOT_OPERATING_SYSTEM, OPERATING_SYSTEM, UNCHECKED };

    OperatingSystemDriveCheck(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                              std::string serverId, std::string sessionId);

    Result virtualDrive(ids::Target targetId) const;
    Result physicalDrive(ids::Device deviceId) const;
    // The first member drive of the logical drive in the configuration
    // (slot 151): its device id, or -1 when there is none; `readFailed` is
    // set when the configuration could not be read.
    int memberOfLogicalDrive(ids::Target targetId, bool& readFailed) const;
    // A logical drive of the list, tested as the configuration clear does:
    // an EPD volume through its member drive, any other through itself. A
    // drive whose information cannot be read is UNCHECKED.
    Result logicalDrive(ids::Target targetId) const;

private:
    // Finds `id` (a drive's device id, or a virtual drive's target id) in a
    // distribution list read by `status`, then reads the partitions of its
    // disk.
    template <class Kind>
    Result partitionsOf(int status, const std::uint8_t* distribution, std::size_t size,
                        ids::Of<Kind> id) const;

    const _COMMAND_HELPER_INFO& m_table;
    ids::Controller m_controllerId;
    std::string m_serverId;
    std::string m_sessionId;
};

} // namespace model
} // namespace plugins
