#pragma once

// Every disk of one controller as GET
// /servers/{server_id}/controllers/{controller_id}/physicalDevices answers
// it: "values", a drive resource per disk in list order over the controller
// records read once, then "count". The route's handler reads its path values
// and calls answerDriveList; a handler that builds on the list (a
// configuration service) calls driveListAt with the values its own path
// gave, and gets the list's answer as that GET gives it.

#include "plugins/framework/ElementIds.h"
#include "plugins/model/HealthIssue.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace model {

// The list once its path values are read.
struct DriveListTarget {
    std::string serverId;
    ids::Controller controllerId;
    std::string session;
    // The list's URI: what a failure names and the base of each entry's "self".
    std::string uri;
};

// Answers the list into `response`: the repository's absence, the failed
// read of the drive list, or the list. `command` is the request whose own
// answer `response` may be, written out entry by entry then
// (support/ListEntries.h); none for a list built to be read back. A drive's
// health reads its recommended operations through `operations`.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ answerDriveList(http::HTTPCommand* command,
                                                             const support::RecommendedOperations& operations,
                                                             const DriveListTarget& target,
                                                             json::Object& response);

// The list of server `serverId` and controller `controllerText` (as a path
// names them) for session `session`, as GET of its path answers it: its URI
// under the configured URI prefix, the path values checked as the request
// core and the handler check them. `response` is replaced by the answer.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ driveListAt(const support::RecommendedOperations& operations,
                                                         const std::string& serverId,
                                                         const std::string& controllerText,
                                                         const std::string& session, json::Object& response);

} // namespace model
} // namespace plugins
