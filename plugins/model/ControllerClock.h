#pragma once

// A controller's clock through the command table: read as the controller
// keeps it, and set to this server's local time. The monitor's hourly clock
// check and the clock routes both go through here.

#include "hubrex_export.h"
#include "plugins/framework/ElementIds.h"

#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

// The controller's clock; each field as the controller keeps it.
struct ControllerClock {
    int year = 0;  // years since 2000
    int month = 0; // 1 to 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Reads the clock of the controller; the command's status (0 when read).
HUBREX_EXPORT int readControllerClock(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                                      const std::string& serverId, const std::string& session,
                                      ControllerClock& clock);

// Sets the controller's clock to the local time now, with a log line of the
// time and one of a failure; the command's status (0 when set).
HUBREX_EXPORT int setControllerClockToLocalTime(const _COMMAND_HELPER_INFO& table,
                                                ids::Controller controllerId, const std::string& serverId,
                                                const std::string& session);

} // namespace model
} // namespace plugins
