#pragma once

// Which drive groups of the array scan the drive-group list (GET
// /servers/{server_id}/controllers/{controller_id}/drivegroups) shows and
// the health it shows for each: written once for the list itself and for
// the controller documents' drive-group counts, which take the healths
// without building the groups' documents.

#include "plugins/model/HealthIssue.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <functional>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

// The controller whose groups are listed, and the session that lists them.
struct ListedGroups {
    const _COMMAND_HELPER_INFO& table;
    const std::string& serverId;
    ids::Controller controller;
    const std::string& controllerText; // as the list's path names it
    const std::string& sessionId;
    const support::RecommendedOperations& operations; // of the health issues
};

// The foreign listing shows the entries whose "displayValue" starts with
// "f" (the foreign groups), the native listing the others.
HUBREX_EXPORT bool listedIn(const json::UnknownElement& entry, bool foreignListing);

// The health the list shows for a listed entry whose URI is `uri`:
// {"state": "OPTIMAL"} for a foreign group and for a group whose first
// virtual drive is optimal; otherwise the health resource's answer about
// the group (DriveGroupHealth.h, details asked).
HUBREX_EXPORT json::Object listedHealth(const ListedGroups& list, const json::UnknownElement& entry,
                                        const std::string& uri);

// The text at "properties"."health"."state" of every element that GET
// /servers/<serverId>/controllers/<controllerText>/drivegroups answers
// session `sessionId` (the health issues' operations read through
// `operations`), in list order; "" where a health has no
// state text. No element where the list answers none; where the list stops
// at a failing read, the elements before it.
HUBREX_EXPORT std::vector<std::string> listedHealthStates(const std::string& serverId,
                                                          const std::string& controllerText,
                                                          const std::string& sessionId,
                                                          const support::RecommendedOperations& operations);
// The same where the caller has read the controller record already (a
// controller document): `readControllerRecord` answers the status of that
// read in place of a read of the record here.
HUBREX_EXPORT std::vector<std::string> listedHealthStates(const std::string& serverId,
                                                          const std::string& controllerText,
                                                          const std::string& sessionId,
                                                          const support::RecommendedOperations& operations,
                                                          const std::function<int()>& readControllerRecord);

} // namespace model
} // namespace plugins
