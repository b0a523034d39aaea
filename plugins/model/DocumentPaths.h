#pragma once

// Reading members of documents that other resources answered, by path:
// a missing member, or a path through something that is no object, reads
// as null, "" or 0, never as an exception.

#include "json/Elements.h"

#include "hubrex_export.h"

#include <initializer_list>
#include <string>

namespace plugins {
namespace server {

using MemberPath = std::initializer_list<const char*>;

// The element at `path` below `root`, or null when there is none.
HUBREX_EXPORT const json::UnknownElement* memberAt(const json::UnknownElement& root, MemberPath path);
// A copy of the element at `path`; json::Null when there is none.
HUBREX_EXPORT json::UnknownElement copyAt(const json::UnknownElement& root, MemberPath path);
// The text at `path`; "" when it is missing or no text.
HUBREX_EXPORT std::string textAt(const json::UnknownElement& root, MemberPath path);
// The number at `path` (a double or an unsigned 64-bit number); 0 otherwise.
HUBREX_EXPORT double numberAt(const json::UnknownElement& root, MemberPath path);
// The array at `path`; an empty one when it is missing or no array.
HUBREX_EXPORT json::Array arrayAt(const json::UnknownElement& root, MemberPath path);

} // namespace server
} // namespace plugins
