#pragma once

// Members of documents that other resources answered in process, read
// without trusting their shape: a member that is missing or of another kind
// reads as 0, the empty text, the empty object or the empty array.

#include "json/Elements.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace physicaldisk {

HUBREX_EXPORT double numberIn(const json::Object& object, const char* name);
// A text member, or a number member as its integer text.
HUBREX_EXPORT std::string textIn(const json::Object& object, const char* name);
HUBREX_EXPORT bool booleanIn(const json::Object& object, const char* name);
HUBREX_EXPORT const json::Object& objectIn(const json::Object& object, const char* name);
HUBREX_EXPORT const json::Array& arrayIn(const json::Object& object, const char* name);
// Element `index` of `array` when it is an object.
HUBREX_EXPORT const json::Object& objectAt(const json::Array& array, std::size_t index);

} // namespace physicaldisk
} // namespace plugins
