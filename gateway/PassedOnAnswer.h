#pragma once

// What of a managed server's answer may reach the client: a status this
// server answers with itself, texts without control bytes and a "Link"
// header only when it is plain. Headers that
// steer the client ("Location", a redirect) are never passed on at all
// (RemoteForwarding).

#include "json/Object.h"

#include <string>

namespace gateway {

// Whether this server answers with the status itself (200, 201, 400, 401,
// 403, 404, 405, 408, 410, 413, 415, 422, 500): any other status of a
// managed server, a redirect or an informational one among them, is no
// answer the client gets.
bool isOwnStatus(long status);

// The "Link" header value passed on: the value when it is printable ASCII
// throughout, "" (no header) when it holds a control byte (below 0x20, 0x7F)
// or any byte of 0x80 or more, a raw C1 control or a UTF-8 one alike: a
// header value is no place for them, and no reader of it may be steered.
std::string passedOnLink(const std::string& link);

// The text without its control bytes (below 0x20, and 0x7F) and without the
// bytes that are no part of a well-formed UTF-8 character (a raw 0x85 or 0x9B
// alone, which a reader of another encoding takes for a line end or a
// terminal command). Characters a reader may take for a line end or a turn of
// direction (U+0085, U+2028, U+202E, ...) stay: the JSON writer escapes them.
std::string withoutControlBytes(const std::string& text);
// The document with every member name and every text so cleaned, at any
// depth. Two names that become one keep the later member.
json::Object withoutControlBytes(const json::Object& document);

} // namespace gateway
