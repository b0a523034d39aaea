#pragma once

// The health-spec file: a JSON object of condition keys ("0", "1", ...),
// each with a "description" holding placeholders {0}, {1}, ..., the number of
// placeholders ("params", only its length counts), a "recommendation" text
// and, for the resource's own issues, the "actions" whose operations a user
// can run. It is read from its file on every request.
//
// A health issue: {"affectedElements": [{"uri", "type"}...], "description",
// "recommendation": {"message", "operations"}}.

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace plugins {
namespace model {

// Reads and parses the file into `spec`; false when the file is missing,
// unreadable or no JSON object.
HUBREX_EXPORT bool readHealthSpec(const std::string& path, json::Object& spec);
// The second step of readHealthSpec, after the file's text is read: the text
// parsed into `spec` (false, logged, with `spec` emptied, when it is no JSON
// object).
HUBREX_EXPORT bool parseHealthSpec(const std::string& path, const std::string& text, json::Object& spec);

// Whether the condition `key` can be written as an issue: an object with a
// "description" text, a "params" array and a "recommendation" text. The
// readers below raise json::Exception for any other condition.
HUBREX_EXPORT bool conditionComplete(const json::Object& spec, const std::string& key);

// The condition's description with the placeholders 0 to count-1 filled,
// each only at its first occurrence, by `parameters` (read with converting
// access: the array grows to `count` elements, and an element that is no
// text fills its placeholder with the empty text). Throws json::Exception
// when the condition, its "description" or its "params" is missing or of
// another type.
HUBREX_EXPORT std::string fillDescription(const json::Object& spec, const std::string& key,
                                          json::Array& parameters, std::size_t count);

// The condition's placeholder count: the length of its "params".
HUBREX_EXPORT std::size_t placeholderCount(const json::Object& spec, const std::string& key);

// The condition's "recommendation" text (json::Exception when missing).
HUBREX_EXPORT std::string recommendationText(const json::Object& spec, const std::string& key);

// The condition's "actions" (elements that are no text count as empty names).
HUBREX_EXPORT std::vector<std::string> actionNames(const json::Object& spec, const std::string& key);

using AffectedElement = std::pair<std::string, std::string>; // uri, type

// The issue object from its parts, members in their order.
HUBREX_EXPORT json::Object issueObject(const std::vector<AffectedElement>& affected,
                                       const std::string& description, const std::string& message,
                                       const json::Array& operations);

} // namespace model
} // namespace plugins
