#pragma once

// Identifiers of virtual drives and drive groups that name either a native
// element ("3") or one of a foreign configuration ("f3"), and the
// configuration to search for them: the current one for a native element,
// the configuration after import for a foreign one, where a Brimlok
// controller with nothing to import (59) gives the current configuration;
// and the record of a virtual drive in the configuration searched.

#include "plugins/framework/ElementIds.h"
#include "plugins/support/ConfigDataView.h"
#include "plugins/support/RepositoryBlock.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

struct ElementId {
    bool foreign = false;
    std::uint32_t value = 0;
};

// Decimal digits, with a leading "f" for a foreign element; false for
// anything else ("f" alone, a sign, letters, more than 32 bits).
HUBREX_EXPORT bool parseElementId(const std::string& text, ElementId& id);

// Fills `config` for the element and returns the status of the last command.
HUBREX_EXPORT int readConfigurationFor(const ElementId& id, const _COMMAND_HELPER_INFO& table,
                                       ids::Controller controllerId, const std::string& generation,
                                       const std::string& serverId, const std::string& sessionId,
                                       support::RepositoryBlock& config);

// The position among the logical-drive records of `config` of the first
// whose target id is `targetId`; false when none is.
HUBREX_EXPORT bool findLogicalDriveRecord(const support::ConfigDataView& config, ids::Target targetId,
                                          std::size_t& position);

} // namespace model
} // namespace plugins
