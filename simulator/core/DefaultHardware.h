#pragma once

#include "drovexsim_export.h"

#include <string>

namespace drovexsim {

// The built-in hardware description, in the same JSON shape as a file.
DROVEXSIM_EXPORT const std::string& defaultHardwareJson();

} // namespace drovexsim
