#pragma once

// One event of a controller's own event log as an item of the event history
// answers: {"self", "properties", "uris"}, the properties being
// the monitor event document with the event's alert rule.

#include "json/Elements.h"

#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {

class BasePlugin;

namespace eventhistory {

// The monitor event document of the 256-byte controller event `detail`,
// with the alert rule that the alert configuration gives for it (asked
// through `plugin`); false (and a log line) when that answer is not 200.
bool firmwareEventDocument(const BasePlugin& plugin, const _COMMAND_HELPER_INFO& table,
                           std::uint32_t controllerId, const std::uint8_t* detail,
                           const std::string& serverId, bool duringBoot, json::Object& document);

// `detail` holds the 256-byte controller event. The alert rule is asked of
// the alert configuration through `plugin`; false (and a log line) when that
// answer is not 200. `systemId` non-empty adds "systemId". "argType" is left
// out of events below the type 20001. The URIs name the server "0".
bool firmwareEventItem(const BasePlugin& plugin, const _COMMAND_HELPER_INFO& table,
                       std::uint32_t controllerId, const std::uint8_t* detail, const std::string& serverId,
                       const std::string& systemId, json::Object& item);

} // namespace eventhistory
} // namespace plugins
