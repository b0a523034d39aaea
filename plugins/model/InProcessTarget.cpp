#include "plugins/model/InProcessTarget.h"

#include "plugins/support/MissingController.h"

namespace plugins {

namespace model {

RequestTarget inProcessTarget(const ParameterMap& values, const std::string& sessionId)
{
    RequestTarget params(values);
    if (support::namesMissingController(params.serverId(), params.controller(), sessionId)) {
        params.markControllerMissing();
    }
    return params;
}

PathId inProcessController(const std::string& serverId, const std::string& controllerText,
                           const std::string& sessionId)
{
    PathId controller(controllerText, MAX_CONTROLLER_INDEX);
    if (support::namesMissingController(serverId, controller, sessionId)) {
        controller.markNamesNothing();
    }
    return controller;
}

} // namespace model
} // namespace plugins
