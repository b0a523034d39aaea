#pragma once

// Reading the drive documents of the physical-devices list (and the groups
// and levels the configuration service builds from them) without ever
// failing: a missing member, or one of another type, reads as "", false or 0.

#include "plugins/server/DocumentPaths.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace bk {

using server::MemberPath;

HUBREX_EXPORT std::string textMember(const json::UnknownElement& root, MemberPath path);
HUBREX_EXPORT bool booleanMember(const json::UnknownElement& root, MemberPath path);
HUBREX_EXPORT double numberMember(const json::UnknownElement& root, MemberPath path);
// The array member `name` of an object; empty when missing or no array.
HUBREX_EXPORT json::Array arrayMember(const json::Object& object, const std::string& name);

// "properties"."size"."coerced"."512blocks" as a whole number of blocks.
HUBREX_EXPORT std::uint64_t coercedBlocks(const json::UnknownElement& drive);

} // namespace bk
} // namespace plugins
