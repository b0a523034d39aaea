#pragma once

// The configuration that holds a controller's spare records: the current one
// or, when a drive of the controller is foreign, the one after importing all
// foreign configurations (so the spares of foreign configurations show).

#include "plugins/framework/ElementIds.h"
#include "plugins/support/RepositoryBlock.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

// Whether a drive of the controller is foreign; a failed read is none.
HUBREX_EXPORT bool hasForeignDrive(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                                   const std::string& serverId, const std::string& sessionId);

// Reads the configuration into `config` (released with the matching entry);
// the status of the read.
HUBREX_EXPORT int readSpareConfiguration(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                                         const std::string& serverId, const std::string& sessionId,
                                         support::RepositoryBlock& config);

} // namespace model
} // namespace plugins
