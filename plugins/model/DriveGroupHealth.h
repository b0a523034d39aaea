#pragma once

// The health of one drive group, named by its number in the array-helper
// document: the firmware state of every drive of its arrays and the state
// of every virtual drive on its first array. The document names the group;
// its arrays, drives and virtual drives are read from the configuration.
// The health resource answers it for POST .../health of type "DRIVE-GROUP";
// the drive-group documents and lists state it as a group's "health".

#include "plugins/framework/ElementIds.h"
#include "plugins/model/HealthIssue.h"
#include "plugins/support/Reply.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

// A question's "displayId" number as the health resource reads it:
// truncated toward zero and kept to 16 bits.
HUBREX_EXPORT ids::DriveGroup displayIdOf(double number);

// The health of drive group `driveGroup` of r's controller into
// `response`; the HTTP status it answers.
HUBREX_EXPORT support::Reply::Status
driveGroupHealthStatus(const HealthRequest& r, ids::DriveGroup driveGroup, json::Object& response);

// The answer the health resource gives to POST
// <prefix>/servers/<serverId>/controllers/<controllerText>/health with the
// health question of a drive group ({"uri": groupUri, "type": "DRIVE-GROUP",
// "details": true, "displayId"}), computed under the configured URI prefix:
// the answer's document.
HUBREX_EXPORT json::Object driveGroupHealthAnswer(const _COMMAND_HELPER_INFO& table,
                                                  const std::string& serverId, ids::Controller controller,
                                                  const std::string& controllerText,
                                                  const std::string& session, const std::string& groupUri,
                                                  ids::DriveGroup driveGroup,
                                                  const support::RecommendedOperations& operations);

} // namespace model
} // namespace plugins
