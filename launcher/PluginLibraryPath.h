#pragma once

#include "hubrex_export.h"

#include <string>

namespace launcher {

// The path of a plugin library file: the folder and the name joined by one
// "/" whether or not the folder ends in one.
HUBREX_EXPORT std::string pluginLibraryPath(const std::string& folder, const std::string& name);

} // namespace launcher
