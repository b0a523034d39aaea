#pragma once

// The virtual drives of a drive group as GET
// /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/virtualdrives
// answers them, built in process by the virtual-drive family's builder for
// the drive group's own members list (virtualdrives1), which plugins/drivegroup
// may not include: the family hands its builder over when its plugin's proxy
// is made.
//
//     model::setGroupListBuilder(&LogicalDrivePlugin::driveGroupVirtualDrives);
//     ...
//     json::Object documents;
//     const Status status = model::answerGroupList(*this, {uri, session, serverId, params.controller(),
//     group},
//                                                   documents);

#include "plugins/framework/RequestTarget.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {

class BasePlugin;

namespace model {

// The list asked for, with the path values as the path gives them.
struct GroupListTarget {
    std::string uri; // the list's request URI, which its failures name
    std::string session;
    std::string serverId; // "{server_id}"
    const ControllerId& controller;
    std::string groupText; // "{drivegroup_id}"
};

// Builds the list of `target` into `response` (empty at first) and answers
// its status; the documents' own in-process requests are made from
// `plugin`'s request.
using GroupListBuilder = http::HTTPCommand::HTTPStatus_ (*)(const BasePlugin& plugin,
                                                            const GroupListTarget& target,
                                                            json::Object& response);

HUBREX_EXPORT void setGroupListBuilder(GroupListBuilder builder);

// The list's answer, status and body, as its own GET would give them:
// what the builder lets escape is answered as the request core answers it
// (plugins/support/EscapedAnswer.h), from the starting status 400 of a
// request made in process; without a builder 400 and an empty body.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
answerGroupList(const BasePlugin& plugin, const GroupListTarget& target, json::Object& response);

} // namespace model
} // namespace plugins
