#pragma once

// Where plugin libraries come from. Every file of the plugins folder is loaded
// as code into a process that runs as root, so a file (or folder) that another
// user could have written is refused.

#include "hubrex_export.h"

#include <string>

namespace launcher {

// The path of a plugin library file: the folder and the name joined by one
// "/" whether or not the folder ends in one.
HUBREX_EXPORT std::string pluginLibraryPath(const std::string& folder, const std::string& name);

// True when the file and its folder belong to root or to this process's user
// and neither is writable by group or others (a folder with the sticky bit
// may be); otherwise false and the reason.
HUBREX_EXPORT bool pluginLibraryTrusted(const std::string& folder, const std::string& path,
                                        std::string& reason);

} // namespace launcher
