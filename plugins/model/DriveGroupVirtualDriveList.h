#pragma once

// What the virtual drives of a drive group, as GET
// /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/virtualdrives
// answers them, are built for: the virtual-drive family builds the list for
// the drive group's own members list (virtualdrives1) and the drive
// resources (plugins/logicaldrive/VirtualDriveListBuilder.h).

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

// A builder of the list of `target` into `response` (empty at first) and its
// status, the documents' own in-process requests made from `plugin`'s
// request: the type of the one a caller is handed (a test's stand-in).
using GroupListBuilder = http::HTTPCommand::HTTPStatus_ (*)(const BasePlugin& plugin,
                                                            const GroupListTarget& target,
                                                            json::Object& response);

} // namespace model
} // namespace plugins
