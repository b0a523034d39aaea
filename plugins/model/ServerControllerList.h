#pragma once

// The controllers of a server as GET /servers/{server_id}/controllers
// answers them (every controller's document), built in process by the
// controllers plugin's builder, which the resources of other folders may not
// include: the controllers plugin hands its builder over when its proxy is
// made, as the virtual-drive family hands over its lists
// (ControllerVirtualDriveList.h).
//
//     model::setServerControllerListBuilder(&ControllersPlugin::controllerList);
//     ...
//     json::Object list;
//     model::answerServerControllerList(*this, {uri, params, *getHTTPCommand()}, list);

#include "plugins/framework/RequestTarget.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {

class BasePlugin;

namespace model {

// The list asked for.
struct ServerControllerListTarget {
    std::string uri;             // the list's request URI: what its failures name
    const RequestTarget& params; // "{server_id}" as the path gives it
    // The request that asks: its session; a list that is its own answer is
    // written out entry by entry (plugins/support/ListEntries.h).
    http::HTTPCommand& command;
};

// Builds the list of `target` into `response` (empty at first) and answers
// its status; the documents' own in-process requests are made from
// `plugin`'s request.
using ServerControllerListBuilder = http::HTTPCommand::HTTPStatus_ (*)(
    const BasePlugin& plugin, const ServerControllerListTarget& target, json::Object& response);

HUBREX_EXPORT void setServerControllerListBuilder(ServerControllerListBuilder builder);

// The list's answer, status and body, as its own GET would give them:
// what the builder lets escape is answered as the request core answers it
// (plugins/support/EscapedAnswer.h), from the starting status 400 of a
// request made in process; without a builder 400 and an empty body.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
answerServerControllerList(const BasePlugin& plugin, const ServerControllerListTarget& target,
                           json::Object& response);

} // namespace model
} // namespace plugins
