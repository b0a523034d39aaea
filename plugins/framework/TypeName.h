#pragma once

// Readable C++ type names for log lines: "plugins::AlarmPluginProxy".

#include "hubrex_export.h"

#include <string>
#include <typeinfo>

namespace plugins {

HUBREX_EXPORT std::string demangledTypeName(const std::type_info& type);

} // namespace plugins
