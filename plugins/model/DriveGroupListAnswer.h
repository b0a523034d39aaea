#pragma once

// The drive groups of a controller as GET
// /servers/{server_id}/controllers/{controller_id}/drivegroups answers them:
//
//   {"status": [...], "values": [<drive group>, ...], "count": n}
//
// the groups of the array scan that the listing shows (ListedDriveGroups.h),
// each named on the list's URI, with its health, links and properties. The
// foreign listing (?foreign=1) reads a fresh scan and shows the foreign groups.

#include "plugins/framework/RequestTarget.h"
#include "plugins/model/HealthIssue.h"
#include "plugins/model/ListedValues.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace model {

// The groups a listing shows: the controller's own, or those of its foreign
// configurations, read from a fresh scan.
enum class DriveGroupLocality { Own, Foreign };

// The listing asked for; its texts are taken over by the list.
struct DriveGroupListing {
    std::string uri;     // the list's request URI: its entries' base, and what its failures name
    std::string session; // the session identifier text
};

// The list's GET for `params` into `response`, the groups chosen by the
// query of `command`, read once the path values have passed: "foreign"
// read (as a C conversion, on its low 8 bits) as 1 lists the foreign
// configurations' groups, any other value and no query at all the
// controller's own, and a query without "foreign" is refused (400 without a
// body). `command` is the request that answers: a list that is its own
// answer is written out entry by entry (plugins/support/ListEntries.h). The
// health issues' operations are read through `operations`.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
answerDriveGroupList(http::HTTPCommand& command, const RequestTarget& params, DriveGroupListing listing,
                     const support::RecommendedOperations& operations, json::Object& response);

// The entries of the groups of `locality` as that GET lists them, for a
// document that shows them; the failure that GET would answer.
HUBREX_EXPORT ListedValues listDriveGroups(http::HTTPCommand& command, const RequestTarget& params,
                                           DriveGroupListing listing, DriveGroupLocality locality,
                                           const support::RecommendedOperations& operations);

} // namespace model
} // namespace plugins
