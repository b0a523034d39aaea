#pragma once

// The access-level names of session documents.

#include "utils/System.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace auth {

// "UnKnown", "READACCESS", "FULLACCESS", "InternalUser", else "InValidUser".
HUBREX_EXPORT std::string accessLevelText(utils::System::AccessLevel_ level);

} // namespace auth
} // namespace plugins
