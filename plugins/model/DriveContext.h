#pragma once

// What every read about one controller's drives takes: the command table,
// the controller, the server and the session of the request.

#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace physicaldisk {

struct DriveContext {
    const _COMMAND_HELPER_INFO& table;
    std::uint32_t controllerId;
    std::string serverId;
    std::string sessionId;
};

} // namespace physicaldisk
} // namespace plugins
