#pragma once

// The figures of the flash utilization: which operating-system disk a
// virtual drive is (from the controller's distribution list) and the
// "flashUtilization" object from the sums of one request.

#include "hubrex_export.h"
#include "json/Elements.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace flash {

// The disk name of the last distribution entry (among the first min(count,
// 300)) with this target id; empty when none has it.
HUBREX_EXPORT std::string diskNameOf(const std::vector<std::uint8_t>& distribution, std::uint32_t targetId);

struct Totals {
    std::uint64_t configured = 0; // in the unit of the virtual drives' documents
    std::string configuredUnit;
    std::uint64_t usedKB = 0;
    bool anyFlash = false; // some physical drive was flash
    bool noGroups = false; // the drive-group list was empty
};

// {"state"[, "used", "configured"]}: "CONFIGURED" when something is
// configured, else "NOT_CONFIGURED" or "NO_VALID_DRIVES".
HUBREX_EXPORT json::Object flashUtilizationObject(const Totals& totals);

} // namespace flash
} // namespace plugins
