#pragma once

// The logical-drive members of a drive-group object of the array-helper
// document: RAID level text, target id, power-saving settings, SSD-cache
// type, cache, emulation, protection, encryption, the transport-ready state
// and the list of the group's logical drives with their sizes.

#include "plugins/model/ArrayHelperContext.h"
#include "plugins/support/ConfigDataView.h"

#include "hubrex_export.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace json {
class Object;
}

namespace plugins {

namespace model {

// Writes the members for the array reference at position k of the group's
// references, from the logical drives that have a span on it; the level of
// the first drive whose RAID level is unsupported, where the writing stops.
HUBREX_EXPORT std::optional<UnsupportedRaidLevel>
fillLogicalDriveInfo(const support::ConfigDataView& config, json::Object& group,
                     const std::vector<std::uint16_t>& groupRefs, std::size_t k,
                     const ArrayHelperContext& context);

// "00", "10", "50", "60" for spanned drives; else the level text of the
// primary level and qualifier ("1-EC" for an SSD-cache mirror), "10"/"1E"
// on a GX3 controller by its manufacturing defaults. None for a primary
// level that is not supported (utils::Raid::supports).
HUBREX_EXPORT std::optional<std::string> getRaidLevelText(const support::LogicalDriveRecordView& ld,
                                                          const ArrayHelperContext& context);

HUBREX_EXPORT std::string getPowerSavingPolicy(std::uint16_t code);
HUBREX_EXPORT std::string getPowerSavingOptions(std::uint8_t code);

} // namespace model
} // namespace plugins
