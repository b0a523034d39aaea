#pragma once

// The fixed-size record reads of the array scan for one controller, through
// the command table: each record is zero-filled before the command fills
// it, so a failed read shows as zeros.

#include "hubrex_export.h"
#include "plugins/framework/ElementIds.h"

#include <cstdint>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {

namespace model {

class HUBREX_EXPORT ControllerReads {
public:
    ControllerReads(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId, std::string serverId,
                    std::string sessionId);

    const _COMMAND_HELPER_INFO& table() const { return m_table; }
    ids::Controller controllerId() const { return m_controllerId; }
    const std::string& serverId() const { return m_serverId; }
    const std::string& sessionId() const { return m_sessionId; }

    // Each returns the command's status and fills `record` (resized, zeroed).
    int physicalDrive(ids::Device deviceId, std::vector<std::uint8_t>& record) const;
    int controllerInfo(std::vector<std::uint8_t>& record) const;
    int manufacturingDefaults(std::vector<std::uint8_t>& record) const;
    int logicalDrive(ids::Target targetId, std::vector<std::uint8_t>& record) const;

    // The drive's user-data block size; 0 when the read fails.
    std::uint32_t blockSize(ids::Device deviceId) const;

private:
    const _COMMAND_HELPER_INFO& m_table;
    ids::Controller m_controllerId;
    std::string m_serverId;
    std::string m_sessionId;
};

} // namespace model
} // namespace plugins
