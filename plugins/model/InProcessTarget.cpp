/*
 * Turns path values into a request target or controller id, and marks the controller when the
 * session's server turns out to lack it. Marking answers nothing by itself;
 * `readInProcessController` is the one that turns a bad value into a reply.
 */
#include "plugins/model/InProcessTarget.h"

#include "plugins/support/MissingController.h"
#include "plugins/support/PathValues.h"

namespace plugins {

namespace model {

RequestTarget inProcessTarget(const ParameterMap& values, const std::string& sessionId)
{
    RequestTarget params(values);
    // Asks with the server and controller as the target parsed them, not with the raw map texts.
    if (support::namesMissingController(params.serverId(), params.controller(), sessionId)) {
        params.markControllerMissing();
    }
    return params;
}

ControllerId inProcessController(const std::string& serverId, const std::string& controllerText,
                                 const std::string& sessionId)
{
    return inProcessController(serverId, ControllerId(controllerText), sessionId);
}

ControllerId inProcessController(const std::string& serverId, ControllerId controller,
                                 const std::string& sessionId)
{
    if (support::namesMissingController(serverId, controller, sessionId)) {
        controller.markNamesNothing();
    }
    return controller;
}

bool readInProcessController(const std::string& serverId, const std::string& controllerText,
                             const std::string& sessionId, support::Reply& reply,
                             ids::Controller& controllerId)
{
    // The order matters: an empty server id answers first and stops here, so the controller is not
    // looked up and the reply holds one refusal only.
    return support::serverIdNotEmpty(serverId, reply) &&
           support::readControllerId(inProcessController(serverId, controllerText, sessionId), reply,
                                     controllerId);
}

} // namespace model
} // namespace plugins
