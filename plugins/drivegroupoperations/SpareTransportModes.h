#pragma once

// The dedicated hot spares of a drive group and the transport modes they
// allow: a spare counts once when one of its array references names one of
// the drive group's own arrays.

#include "plugins/support/ConfigDataView.h"
#include "json/Array.h"

#include "hubrex_export.h"

#include <cstdint>
#include <vector>

namespace plugins {
namespace dgops {

HUBREX_EXPORT std::size_t dedicatedSpareCount(const support::ConfigDataView& config,
                                              const std::vector<std::uint16_t>& arrayRefs);

// ["NONE"]; ["NONE", "EXCLUSIVE-ONLY"] for one spare; ["NONE", "ALL", "EXCLUSIVE-ONLY"] for more.
HUBREX_EXPORT json::Array transportModes(std::size_t spares);

} // namespace dgops
} // namespace plugins
