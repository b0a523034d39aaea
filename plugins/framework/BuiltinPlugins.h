#pragma once

#include "hubrex_export.h"

namespace plugins {

// Registers the built-in plugins of libHubrex with the plugin manager in their
// fixed order (that order decides which plugin keeps a REST API that two of
// them register with equal versions). The plugin manager runs it once, right
// after it is built on first use, not while libHubrex loads: nothing may log
// before main, or the log would read the configuration before the program
// (or a test) has chosen the install home.
HUBREX_EXPORT void registerBuiltinPlugins();

} // namespace plugins
