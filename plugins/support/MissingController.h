#pragma once

// A controller index of the path that fits the command table but names no
// controller of this server names no element, as an index above 16 bits
// does. The dispatch asks once per request, once the route has admitted it,
// and marks the request's target, so that the row's path check and the
// handler answer such a controller as an index out of range, before any
// command is sent (plugins/framework/BasePlugin.cpp):
//
//     if (support::namesMissingController(params, command)) {
//         params.markControllerMissing();
//     }

#include "http/HTTPCommand.h"
#include "plugins/framework/RequestTarget.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace support {

// True when "{controller_id}" is an index in range, the server is this one
// ("0", this host's identifier, or none named by the template) and the
// repository's controller list of this server does not hold the index. False whenever that cannot be told
// (no repository, the list fails, another server: a managed host's list is
// its own session's): the resource answers as it did.
HUBREX_EXPORT bool namesMissingController(const RequestTarget& params, const http::HTTPCommand& command);

// The same question for a controller of server `serverId` asked by session
// `sessionId` (a resource that reads another's answer in process with the
// path values it names).
HUBREX_EXPORT bool namesMissingController(const std::string& serverId, const ControllerId& controller,
                                          const std::string& sessionId);

} // namespace support
} // namespace plugins
