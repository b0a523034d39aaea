#pragma once

// A controller's audible alarm as its information record (command-table
// slot 2) tells it: bit 1 of hwPresent whether the controller has one, the
// byte at 1554 whether it is enabled. Nothing of it is kept between requests.
//
//     model::AlarmState state;
//     const int status = model::readAlarmState(*table, controllerId, serverId, session, state);
//     if (status != 0) { ... the command's failure ... }

#include "hubrex_export.h"
#include "plugins/framework/ElementIds.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

struct AlarmState {
    bool present = false;
    bool enabled = false;
};

// The alarm fields of a controller information record of `size` bytes.
HUBREX_EXPORT AlarmState alarmStateOf(const std::uint8_t* ctrlInfo, std::size_t size);

// Reads the information record of controller `controllerId` of server
// `serverId` for `session`: 0 with `state` set, or the command's status with
// `state` untouched.
HUBREX_EXPORT int readAlarmState(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                                 const std::string& serverId, const std::string& session, AlarmState& state);

} // namespace model
} // namespace plugins
