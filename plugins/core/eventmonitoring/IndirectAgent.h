#pragma once

// POST "/loadIndirectAgent": the request body becomes the server-load
// record with which the repository takes on a remote server reached through
// a CIM server. Every member is required and of its type; a text longer
// than its field, a "serverIP" that is no IPv4 or IPv6 address and a number
// that is no whole number of its range ("port" 1-65535, "handleType" a
// broker type of the repository, 0 or 1) are refused, nothing is cut or
// wrapped. The producer's one event registration
// already receives the events of every server the repository holds, so a load registers nothing more. The
// password only goes into the record.

#include "plugins/support/BodyContract.h"
#include "plugins/support/Reply.h"

#include "controllerlib/RemoteServerRecord.h"
#include "json/Object.h"

#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace indirectagent {

// The body the row declares: each member required, of its kind and range,
// each text within its field (with the field's NUL). "serverIP" being an
// address, and no text holding a NUL, are the record's own checks.
const support::BodyContract& loadBody();

// False, with the offending member in `problem`, when the body is refused.
bool buildServerLoadRecord(const json::Object& body, drovex::RemoteServerRecord& record,
                           std::string& problem);

// The handler's steps after the access check: 400 for a refused body, 500
// with 5057 without a command table, the command-failure answer of a load
// the repository refused (for `requestUri`), else 200.
support::Reply::Status loadIndirectAgent(const json::Object& request, const _COMMAND_HELPER_INFO* table,
                                         const std::string& requestUri, support::Reply& reply);

} // namespace indirectagent
} // namespace plugins
