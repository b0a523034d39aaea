#pragma once

// Writes every byte to a descriptor, again after an interrupted or short
// write; false when a write fails or writes nothing.

#include "utility_export.h"

#include <string>

namespace utils {

UTILITY_EXPORT bool writeAll(int descriptor, const std::string& bytes);

} // namespace utils
