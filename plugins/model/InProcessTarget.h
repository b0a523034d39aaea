#pragma once

// The path values of a resource that a handler builds in process for a path
// it names (one that names its server), read as the request core reads them before a handler runs: a
// controller index that fits the command table but that the server lacks is
// marked (plugins/support/MissingController.h).
//
//     const RequestTarget params =
//         inProcessTarget({{RequestTarget::SERVER_ID, serverId}, {RequestTarget::CONTROLLER_ID, text}},
//         session);

#include "plugins/framework/RequestTarget.h"
#include "plugins/support/Reply.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {

namespace model {

HUBREX_EXPORT RequestTarget inProcessTarget(const ParameterMap& values, const std::string& sessionId);

// "{controller_id}" alone, read the same way for server `serverId`.
HUBREX_EXPORT ControllerId inProcessController(const std::string& serverId, const std::string& controllerText,
                                               const std::string& sessionId);
// The same for a controller already read from its text: marked when the
// server lacks it.
HUBREX_EXPORT ControllerId inProcessController(const std::string& serverId, ControllerId controller,
                                               const std::string& sessionId);

// "{server_id}" and "{controller_id}" of a resource under a controller, read
// as the request core and its handler read them: an empty server answers
// 400 {69633}, a controller out of range or that the server lacks 404
// {69633}; false once `reply` answered.
HUBREX_EXPORT bool readInProcessController(const std::string& serverId, const std::string& controllerText,
                                           const std::string& sessionId, support::Reply& reply,
                                           ids::Controller& controllerId);

} // namespace model
} // namespace plugins
