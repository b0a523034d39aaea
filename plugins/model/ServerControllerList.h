#pragma once

// What the controllers of a server, as GET /servers/{server_id}/controllers
// answers them, are built for: the controllers plugin builds the list
// (plugins/controller/ServerControllerListBuilder.h for the resources of
// other folders).

#include "plugins/framework/RequestTarget.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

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

// A builder of the list of `target` into `response` (empty at first) and its
// status, the documents' own in-process requests made from `plugin`'s
// request: the type of the one a caller is handed (a test's stand-in).
using ServerControllerListBuilder = http::HTTPCommand::HTTPStatus_ (*)(
    const BasePlugin& plugin, const ServerControllerListTarget& target, json::Object& response);

} // namespace model
} // namespace plugins
