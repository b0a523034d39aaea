#pragma once

// Session identifiers and passwords are secrets. Texts that go to the log
// pass through these functions, which keep only a short prefix of every
// identifier and nothing of a password; the texts sent to clients are never
// masked.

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

// A copy of the (JSON) text in which the value of every member whose name
// holds "password" (compared without regard to case, escapes decoded) is
// "***", at any depth and whatever the value's kind.
HTTP_EXPORT std::string maskPasswords(const std::string& text);

// True for the parameters of request headers that carry credentials
// (HTTP_AUTHORIZATION, HTTP_PROXY_AUTHORIZATION): a dump leaves their values out.
HTTP_EXPORT bool isSecretHeader(const std::string& name);

// Both of the above: what a dump of a request or an answer goes through.
HTTP_EXPORT std::string maskForLog(const std::string& text);

} // namespace http
