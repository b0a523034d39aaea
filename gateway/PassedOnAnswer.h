#pragma once

// What of a managed server's answer may reach the client: a status this
// server answers with itself, and texts without control bytes. Headers that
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

// The text without its control bytes (below 0x20, and 0x7F).
std::string withoutControlBytes(const std::string& text);
// The document with every member name and every text so cleaned, at any
// depth. Two names that become one keep the later member.
json::Object withoutControlBytes(const json::Object& document);

} // namespace gateway
