#pragma once

// What every read about one controller's drives takes: the command table,
// the controller, the server and the session of the request, and the memo of
// controller records that the drives of one list share (none: each document
// reads its own).

#include "plugins/framework/ElementIds.h"

#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

class DriveRecordMemo;

struct DriveContext {
    const _COMMAND_HELPER_INFO& table;
    ids::Controller controllerId;
    std::string serverId;
    std::string sessionId;
    DriveRecordMemo* memo = nullptr;
};

} // namespace model
} // namespace plugins
