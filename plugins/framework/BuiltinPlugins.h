#pragma once

#include "hubrex_export.h"

namespace plugins {

// Registers the built-in plugins of libHubrex with the plugin manager, once,
// in their fixed order (that order decides which plugin keeps a REST API that
// two of them register with equal versions). Runs while libHubrex loads.
HUBREX_EXPORT void registerBuiltinPlugins();

} // namespace plugins
