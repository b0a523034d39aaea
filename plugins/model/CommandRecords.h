#pragma once

// The records a request reads of one controller through the repository's
// command table, each read at most once while the object lives and answered
// from there afterwards, status and all: the controller's own records under
// what they hold, a device's record (a drive's or an enclosure's) under its
// id. A list holds one for all its entries, so a record of the controller as
// a whole is read once per list, not once per entry. The drive documents
// (DriveRecordMemo), the virtual-drive documents (VirtualDriveReads) and the
// controller documents (bk::CommandTableAccess) all keep their reads here.

#include "plugins/framework/ElementIds.h"
#include "plugins/model/KeptRecords.h"

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {

namespace model {

// Whom the reads go to: the command table, the controller, and the server
// and session of the request.
struct CommandTarget {
    const _COMMAND_HELPER_INFO& table;
    ids::Controller controllerId;
    const std::string& serverId;
    const std::string& sessionId;
};

// The controller's own records, by what they hold.
enum class ControllerRecord {
    Info,
    SasConnectors,
    PhyConnections,
    LaneConnections,
    AutoConfig,
    MfcDefaults,
    DriveList,
    SsdCacheTargets,
    SsdCacheWritePolicy,
    PatrolRead,
    PatrolReadExtended,
    ConsistencyCheck,
    ConsistencyCheckExtended,
};

class HUBREX_EXPORT CommandRecords {
public:
    // A command table entry of the common form (controller, record, server, session).
    using Command = int (*)(std::uint32_t, void*, const char*, const char*);

    // `record` as `command` reads it into `size` zero-filled bytes.
    const KeptRecord& read(const CommandTarget& target, ControllerRecord record, Command command,
                           std::size_t size);
    // `record` as `read(bytes)` fills an empty vector and returns the status:
    // another form of command, or a record made of several reads.
    template <typename Read> const KeptRecord& read(ControllerRecord record, Read&& read)
    {
        return m_controller.once(record, read);
    }
    // The controller record (getControllerInfo) of `size` bytes.
    const KeptRecord& controllerInfo(const CommandTarget& target, std::size_t size);
    // The record of device `deviceId` (getPhysicalDeviceInfo) of `size`
    // bytes; the size of the first read is the size kept.
    const KeptRecord& deviceInfo(const CommandTarget& target, ids::Device deviceId, std::size_t size);

private:
    KeptRecords<ControllerRecord> m_controller;
    KeptRecords<ids::Device> m_devices;
};

} // namespace model
} // namespace plugins
