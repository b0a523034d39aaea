#pragma once

// Reading the drive documents of the physical-devices list (and the groups
// and levels the configuration services of every family build from them)
// without ever failing: a missing member, or one of another type, reads as
// "", false or 0.

#include "plugins/model/DocumentPaths.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace family {

using server::MemberPath;

HUBREX_EXPORT std::string textMember(const json::UnknownElement& root, MemberPath path);
HUBREX_EXPORT bool booleanMember(const json::UnknownElement& root, MemberPath path);
HUBREX_EXPORT double numberMember(const json::UnknownElement& root, MemberPath path);
// The array member `name` of an object; empty when missing or no array.
HUBREX_EXPORT json::Array arrayMember(const json::Object& object, const std::string& name);

// The number at `path` as a whole count; 0 when missing, negative, not a
// number or past 2^64.
HUBREX_EXPORT std::uint64_t countMember(const json::UnknownElement& root, MemberPath path);
// "properties"."size"."coerced"."512blocks" as a whole number of blocks.
HUBREX_EXPORT std::uint64_t coercedBlocks(const json::UnknownElement& drive);
// The smallest coerced size of the drives (a missing size counts as 0);
// 2^64 for no drive.
HUBREX_EXPORT double smallestCoercedBlocks(const json::Array& drives);

// The "raidLevel" text of the first level whose "raidId" (low 8 bits) is
// `raidId`; empty when none is.
HUBREX_EXPORT std::string raidLevelName(std::uint8_t raidId, const json::Array& raidLevels);

} // namespace family
} // namespace plugins
