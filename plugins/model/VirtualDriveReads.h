#pragma once

// The controller commands that the virtual-drive document sends for one
// drive, each through the repository's command table with a zero-filled
// record: the controller information, the manufacturing defaults, a member
// drive's information, the SSD-cache drive list, the write policy of the
// SSD-cache drives and the schedule exclusion lists.
//
// The records of the controller as a whole (all but a member drive's) are
// read once by an object and answered from there afterwards, status and
// all: a list builds every entry with one object and reads them once for
// the whole list. An object serves one request; it never sees a change the
// request makes itself.

#include "plugins/framework/ElementIds.h"
#include "plugins/model/CommandRecords.h"

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

class HUBREX_EXPORT VirtualDriveReads {
public:
    VirtualDriveReads(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId, std::string serverId,
                      std::string sessionId);

    ids::Controller controllerId() const { return m_controllerId; }
    const std::string& serverId() const { return m_serverId; }
    const std::string& sessionId() const { return m_sessionId; }

    // The command table's text for a failure status ("0x11001"); empty when it gives none.
    std::string errorText(int status) const;

    // Slot 1: the controller's generation name; empty when it cannot be read.
    std::string generationName() const;

    // Slot 2: the controller information record; returns the status.
    int controllerInfo(std::vector<std::uint8_t>& record) const;
    // The same record as kept by the object (zero-filled as far as the read
    // left it), without a copy; `status` is the read's.
    const std::vector<std::uint8_t>& keptControllerInfo(int& status) const;

    // Slot 16: "show RAID 1E as RAID 10" of the manufacturing defaults;
    // false when they cannot be read.
    bool showRaid1EAsRaid10(std::uint8_t& show) const;

    // Slot 65: a member drive's user-data block size and foreign flag; a
    // failed read gives block size 0 and not foreign.
    void memberDrive(ids::Device deviceId, std::uint32_t& blockSize, bool& foreign) const;

    // Slots 127 and 129: the target ids of the controller's list of SSD-cache
    // and cached drives, in list order; returns the status.
    int sscdTargetIds(std::vector<std::uint8_t>& targetIds) const;
    // Slots 127 and 129: true when `targetId` is in the controller's list of
    // drives cached by an SSD cache; false when the list cannot be read.
    bool isCacheEnabled(ids::Target targetId) const;

    // Slots 100 and 101: `policy` 1 when some SSD-cache drive caches writes
    // (write back, forced or not), else 0; returns the status of the
    // logical-drive list's read (`policy` untouched when it failed).
    int torvaneWritePolicy(int& policy) const;

    // Slots 32 / 33 and 40 / 41 (plain or extended form): false when the
    // drive is in the exclusion list of the patrol read, respectively of the
    // consistency-check schedule. A failed read excludes nothing.
    bool patrolReadScheduled(bool extended, ids::Target targetId) const;
    bool consistencyCheckScheduled(bool extended, ids::Target targetId) const;

private:
    // A schedule record of `size` bytes read by `read`, kept as `record`.
    const KeptRecord& scheduleRecord(ControllerRecord record, std::size_t size,
                                     CommandRecords::Command read) const;
    CommandTarget target() const { return CommandTarget{m_table, m_controllerId, m_serverId, m_sessionId}; }
    // The write policy's command reads; returns the list's status.
    int readTorvaneWritePolicy(std::uint8_t& policy) const;

    const _COMMAND_HELPER_INFO& m_table;
    ids::Controller m_controllerId;
    std::string m_serverId;
    std::string m_sessionId;
    mutable CommandRecords m_reads;
};

} // namespace model
} // namespace plugins
