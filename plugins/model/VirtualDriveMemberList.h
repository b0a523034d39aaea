#pragma once

// The member drives of a virtual drive, native or foreign ("f" + target id),
// as GET /servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}/physicalDevices
// answers them: "count", then "values", a drive resource for each drive of
// the array of the virtual drive's first span (null for a drive that has no
// document), over the drive records read once for the list. The route's
// handler reads its path values and calls answerMemberDrives; the health of
// a critical virtual drive reads its failed members through memberDrivesOf
// with the ids its own path gave.

#include "plugins/framework/ElementIds.h"
#include "plugins/framework/RequestTarget.h"
#include "plugins/model/ForeignIdentifier.h"
#include "plugins/model/HealthIssue.h"
#include "plugins/model/ListedValues.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace model {

// The list once its path values are read.
struct MemberDrivesTarget {
    std::string uri; // the list's request URI, which a failure names
    std::string session;
    std::string serverId;
    ids::Controller controllerId;
    std::string controllerText; // as the path names it, in each entry's "self"
    ElementId drive;
};

// Answers the list into `response`: the repository's absence, the failed
// read of the configuration, a virtual drive the configuration lacks (200),
// or the list. `command` is the request whose own answer `response` is,
// written out entry by entry then (support/ListEntries.h); none for a list
// built to be read back. A drive's health reads its recommended operations
// through `operations`.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
answerMemberDrives(http::HTTPCommand* command, const support::RecommendedOperations& operations,
                   const MemberDrivesTarget& target, json::Object& response);

// The list of virtual drive `drive` of server `serverId` and controller
// `controllerText` (read as its path would be) for session `session`, as GET of
// <prefix>/servers/<serverId>/controllers/<controllerText>/virtualDrives/<drive>/physicalDevices
// lists it, the path values checked as the request core and the handler
// check them.
HUBREX_EXPORT ListedValues memberDrivesOf(const support::RecommendedOperations& operations,
                                          const std::string& serverId, const std::string& controllerText,
                                          ElementId drive, const std::string& session);

} // namespace model
} // namespace plugins
