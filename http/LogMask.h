#pragma once

// Session identifiers are bearer secrets. Texts that go to the log pass
// through these functions, which keep only a short prefix of every
// identifier; the texts sent to clients are never masked.

#include "http_export.h"

#include <string>

namespace http {

// The first 8 characters of an identifier followed by "..." (half of a
// shorter identifier); the empty text stays empty.
HTTP_EXPORT std::string maskSessionId(const std::string& id);

// A copy of the text in which the value of every "SESSIONID=" pair (name
// compared without regard to case) and every UUID-shaped token (8-4-4-4-12
// hexadecimal digits) is shortened with maskSessionId.
HTTP_EXPORT std::string maskSessionIds(const std::string& text);

} // namespace http
