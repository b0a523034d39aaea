#pragma once

// The statistics table of the plugin manager, as the lines it logs:
//
//     +--------+-----+------------+-------------+----------+---------+---------+
//     | HTTP   | URI | RESTRICTED | PLUG-IN NAME| VERSION  | **COUNT |    *AVG |
//     ...
// Columns widen to the longest URI (at least 3) and plugin name (at least 12).

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace launcher {

struct PluginMatrixRow {
    std::string verb;
    std::string uri;
    bool restricted = true;
    std::string pluginName;
    std::string pluginVersion;
    std::uint32_t count = 0;
    std::uint64_t totalMicroseconds = 0;
};

// Border, header, border, each row followed by a border, then the two legend lines.
HUBREX_EXPORT std::vector<std::string> formatPluginMatrix(const std::vector<PluginMatrixRow>& rows);

} // namespace launcher
