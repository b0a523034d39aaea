#pragma once

// The array scan of the in-process virtual-drive tests, registered for the
// whole test program: it answers the document a test sets, or, while none
// is set, the drive groups of the test table's configuration as the array
// scan numbers them (0, 1, ... by ascending first array, each with its
// spans' array references). vdtest::resetTableState clears the set document
// before each test.

#include "json/Object.h"

#include <cstdint>
#include <vector>

namespace vdtest {

// The document answered instead of the configuration's groups; empty: none.
json::Object& scanDocument();

// {"driveGroup": [{"displayValue": "<position>", "span": [{"arrayRef": r}, ...]}, ...]}
// for a configuration.
json::Object scanOf(const std::vector<std::uint8_t>& configuration);

} // namespace vdtest
