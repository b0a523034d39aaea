#pragma once

// What the virtual drives of a controller, as GET
// /servers/{server_id}/controllers/{controller_id}/virtualdrives answers them,
// are built for: the virtual-drive family builds the list
// (plugins/logicaldrive/VirtualDriveListBuilder.h for the resources of other
// folders).

#include "plugins/framework/RequestTarget.h"
#include "plugins/model/ListedVirtualDrives.h"
#include "plugins/support/RecommendedOperations.h"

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
    // The source of the operations that the virtual drives' health issues
    // recommend, a drive's or a virtual drive's (the drive family's).
    support::RecommendedOperationsMaker recommendedOperations;
};

// The virtual drives of `target`, the documents' own in-process requests
// made from `plugin`'s request: the type of the query a caller is handed (a
// test's stand-in).
using ControllerListQuery = ListedVirtualDrives (*)(const BasePlugin& plugin, ControllerListTarget target);

} // namespace model
} // namespace plugins
