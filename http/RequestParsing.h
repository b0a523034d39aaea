#pragma once

// The pieces of FastCGI request parsing that need no request: CGI parameter
// entries, the cookie header, CONTENT_LENGTH, query texts and the REST path.
// Internal to the HTTP library.

#include "http/Cookie.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace http {
namespace parsing {

using TextMap = std::map<std::string, std::string>;

// Marks a file upload in a request URI.
extern const char UPLOAD_MARKER[];

// Stores every "name=value" entry of a null-terminated array (libfcgi's
// environment); the name ends at the first "=", an entry without "=" is a
// name with an empty value, a later entry replaces an earlier one; the
// cookie lines ("HTTP_COOKIE") are joined into one header instead
// (SessionCookie::addHeaderLine), so that a request carries one list of
// cookies whatever its lines.
void addCgiParameters(char** entries, TextMap& parameters);

// Splits a cookie header at ";" and appends a cookie for each non-empty
// trimmed piece that the cookie factory accepts.
void addCookies(const std::string& header, std::vector<std::unique_ptr<Cookie>>& cookies);

// CONTENT_LENGTH read like C's atoi (leading white space, a sign, leading
// digits; no digits give 0), without overflow: values past the limit are
// clamped to limit + 1.
long contentLength(const std::string& text, long limit);

// Query of a request: "&"-separated "key=value" pieces; only pieces with
// exactly one "=" count, and the first occurrence of a key wins. Stored as
// they are (no decoding, no change of case).
void addRequestQuery(const std::string& query, TextMap& parameters);

// Query of a clone (setQuery): pieces without "=" are skipped, keys are
// lower-cased, a piece with several "=" uses its first two parts, and
// existing keys keep their values.
void addLowerCaseQuery(const std::string& query, TextMap& parameters);

// True when a request body is meant as JSON: not a multipart form, and not a
// POST to a file upload (the firmware upload reads its body as text).
bool isJsonBody(const std::string& contentType, const std::string& method, const std::string& requestUri);

// True for a POST whose request URI contains "operations/upload-file" (any case).
bool isUploadRequest(const std::string& method, const std::string& requestUri);

// The REST path of a request: the document URI lower-cased, without the
// prefix when it leads (compared exactly as the prefix is stored).
std::string restPath(const std::string& documentUri, const std::string& uriPrefix);

} // namespace parsing
} // namespace http
