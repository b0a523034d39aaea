#pragma once

// The controllers of a server as GET /servers/{server_id}/controllers
// answers them (every controller's document), for the resources of other
// folders that hold the list (the server summary): a builder header, the one
// kind of file of a family that another family may include
// (tests/layers/check-layers.sh).
//
//     json::Object list;
//     controller::answerServerControllerList(*this, {uri, params, *getHTTPCommand()}, list);

#include "plugins/model/ServerControllerList.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

namespace plugins {

class BasePlugin;

namespace controller {

// The list's answer, status and body, as its own GET would give them: its
// failures are answered by status and nothing is thrown into the caller
// (ControllersPlugin::controllerList); the documents' own in-process requests
// are made from `plugin`'s request.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
answerServerControllerList(const BasePlugin& plugin, const model::ServerControllerListTarget& target,
                           json::Object& response);

} // namespace controller
} // namespace plugins
