#pragma once

// Slot 100: the target ids of a controller's logical-drive list, in list
// order (at most the list's 256 entries, whatever count it states).

#include "plugins/framework/ElementIds.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

// Returns the command's status; `targets` is empty on a failure.
HUBREX_EXPORT int readLogicalDriveTargets(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                                          const std::string& serverId, const std::string& sessionId,
                                          std::vector<std::uint8_t>& targets);

} // namespace model
} // namespace plugins
