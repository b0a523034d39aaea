#pragma once

// One event of a controller's own event log as an item of the event history
// answers: {"self", "properties", "uris"}, the properties being
// the monitor event document with the event's alert rule.

#include "json/Elements.h"

#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace eventhistory {

// The monitor event document of the 256-byte controller event `detail`,
// with the alert rule that the current alert configuration gives for it;
// false (and a log line) when that configuration is unusable.
bool firmwareEventDocument(const _COMMAND_HELPER_INFO& table, std::uint32_t controllerId,
                           const std::uint8_t* detail, const std::string& serverId, bool duringBoot,
                           json::Object& document);

// `detail` holds the 256-byte controller event. The alert rule is that of
// the current alert configuration; false (and a log line) when that
// configuration is unusable. `systemId` non-empty adds "systemId". "argType"
// is left out of events below the type 20001. The URIs name the server "0".
bool firmwareEventItem(const _COMMAND_HELPER_INFO& table, std::uint32_t controllerId,
                       const std::uint8_t* detail, const std::string& serverId, const std::string& systemId,
                       json::Object& item);

} // namespace eventhistory
} // namespace plugins
