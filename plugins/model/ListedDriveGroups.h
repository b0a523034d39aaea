#pragma once

// Which drive groups of the array scan the drive-group list (GET
// /servers/{server_id}/controllers/{controller_id}/drivegroups) shows and
// the health it shows for each: written once for the list itself and for
// the controller documents' drive-group counts, which take the healths
// without building the groups' documents.

#include "plugins/framework/BasePlugin.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <functional>
#include <string>
#include <vector>

namespace plugins {
namespace drivegroup {

// The foreign listing shows the entries whose "displayValue" starts with
// "f" (the foreign groups), the native listing the others.
HUBREX_EXPORT bool listedIn(const json::UnknownElement& entry, bool foreignListing);

// The health the list shows for a listed entry whose URI is `uri`:
// {"state": "OPTIMAL"} for a foreign group and for a group whose first
// virtual drive is optimal; otherwise the health resource's answer (POST
// `healthPath`, details asked) about the group.
HUBREX_EXPORT json::Object listedHealth(const BasePlugin& plugin, const json::UnknownElement& entry,
                                        const std::string& uri, const std::string& healthPath);

// The text at "properties"."health"."state" of every element that GET
// /servers/<serverId>/controllers/<controllerText>/drivegroups answers
// `plugin`'s session (sessionId), in list order; "" where a health has no
// state text. No element where the list answers none; where the list stops
// at a failing read, the elements before it.
HUBREX_EXPORT std::vector<std::string> listedHealthStates(const BasePlugin& plugin,
                                                          const std::string& serverId,
                                                          const std::string& controllerText,
                                                          const std::string& sessionId);
// The same where the caller has read the controller record already (a
// controller document): `readControllerRecord` answers the status of that
// read in place of a read of the record here.
HUBREX_EXPORT std::vector<std::string>
listedHealthStates(const BasePlugin& plugin, const std::string& serverId, const std::string& controllerText,
                   const std::string& sessionId, const std::function<int()>& readControllerRecord);

} // namespace drivegroup
} // namespace plugins
