#pragma once

// The virtual drives of a controller as GET
// /servers/{server_id}/controllers/{controller_id}/virtualdrives answers them,
// built in process by the virtual-drive family's builder, which the
// controller's resources may not include: the family hands its builder over
// when its plugin's proxy is made, as it does the list of a drive group
// (DriveGroupVirtualDriveList.h).
//
//     model::setControllerListBuilder(&LogicalDrivePlugin::controllerVirtualDrives);
//     ...
//     json::Object list;
//     model::answerControllerList(*this, {uri, session, params, *getHTTPCommand()}, list);

#include "plugins/framework/RequestTarget.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {

class BasePlugin;

namespace model {

// The list asked for; a builder takes its texts over.
struct ControllerListTarget {
    std::string uri; // the list's request URI: its entries' base, and what its failures name
    std::string session;
    const RequestTarget& params; // "{server_id}" and "{controller_id}" as the path gives them
    // The request that answers: a list that is its own answer is written
    // out entry by entry (plugins/support/ListEntries.h).
    http::HTTPCommand& command;
};

// Builds the list of `target` into `response` (empty at first) and answers
// its status; the documents' own in-process requests are made from
// `plugin`'s request.
using ControllerListBuilder = http::HTTPCommand::HTTPStatus_ (*)(const BasePlugin& plugin,
                                                                 ControllerListTarget target,
                                                                 json::Object& response);

HUBREX_EXPORT void setControllerListBuilder(ControllerListBuilder builder);

// The list's answer, status and body, as its own GET would give them:
// what the builder lets escape is answered as the request core answers it
// (plugins/support/EscapedAnswer.h), from the starting status 400 of a
// request made in process; without a builder 400 and an empty body.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
answerControllerList(const BasePlugin& plugin, const ControllerListTarget& target, json::Object& response);

} // namespace model
} // namespace plugins
