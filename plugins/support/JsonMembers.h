#pragma once

// Lenient reads of request members: a missing member, or one of another
// kind, gives the empty value.

#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace auth {

HUBREX_EXPORT std::string textOr(const json::Object& object, const char* name);
HUBREX_EXPORT json::Object objectOr(const json::Object& object, const char* name);

} // namespace auth
} // namespace plugins
