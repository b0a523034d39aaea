#pragma once

// The configuration a controller that holds foreign drives reports as it
// would be after importing its foreign configurations:
//   - generation "BK": readConfigAfterImport with index 255 (all of them);
//   - any other: scanForeignConfig, then readConfigAfterImport for each
//     foreign configuration in turn, each read replacing the one before; a
//     scan that answers 59 (nothing to import) reads the current
//     configuration first. At most 255 configurations are read (255 itself
//     is the index of "all"), whatever count the scan record states.
// A read that ends without a configuration and without a failure (a scan
// that counts none) reads the current configuration, as the array scan and
// the health resource do.

#include "plugins/framework/ElementIds.h"
#include "plugins/support/RepositoryBlock.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

// Fills `config` and returns the status of the last command run (0 when
// the configuration was read). On a failure `config` is released.
HUBREX_EXPORT int readForeignConfiguration(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                                           const std::string& generation, const std::string& serverId,
                                           const std::string& sessionId, support::RepositoryBlock& config);

// slot 151: the current configuration into `config`; returns the status.
HUBREX_EXPORT int readCurrentConfiguration(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                                           const std::string& serverId, const std::string& sessionId,
                                           support::RepositoryBlock& config);

} // namespace model
} // namespace plugins
