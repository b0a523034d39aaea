#pragma once

// What the virtual drives of a drive group, as GET
// /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/virtualdrives
// answers them, are built for: the virtual-drive family builds the list for
// the drive group's own members list (virtualdrives1) and the drive
// resources (plugins/logicaldrive/VirtualDriveListBuilder.h).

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

// The list asked for, with the path values as the path gives them.
struct GroupListTarget {
    std::string uri; // the list's request URI, which its failures name
    std::string session;
    std::string serverId; // "{server_id}"
    const ControllerId& controller;
    std::string groupText; // "{drivegroup_id}"
    // The source of the operations that the virtual drives' health issues
    // recommend, a drive's or a virtual drive's (the drive family's).
    support::RecommendedOperationsMaker recommendedOperations;
};

// The drive group another family asks the virtual drives of.
struct GroupQuery {
    std::string serverId; // "{server_id}" as the path gives it
    const ControllerId& controller;
    std::string groupText; // "{drivegroup_id}": a number, or "f" + a number for a foreign group
    std::string session;
    // The source of the operations that the virtual drives' health issues
    // recommend, a drive's or a virtual drive's (the drive family's).
    support::RecommendedOperationsMaker recommendedOperations;
};

// The virtual drives of `query`'s drive group, the documents' own in-process
// requests made from `plugin`'s request: the type of the query a caller is
// handed (a test's stand-in).
using GroupListQuery = ListedVirtualDrives (*)(const BasePlugin& plugin, const GroupQuery& query);

} // namespace model
} // namespace plugins
