#pragma once

// The health of one drive from its firmware state, with the connector text
// its issue names: the health resource answers it for POST .../health of
// type "PHYSICAL-DEVICE", and the drive documents state it as the "health"
// of a drive that is not in a healthy state.

#include "plugins/framework/ElementIds.h"
#include "plugins/model/HealthIssue.h"
#include "plugins/model/HealthRules.h"
#include "plugins/support/Reply.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

// The health of drive `deviceId` of r's controller into `response`; the
// HTTP status it answers.
HUBREX_EXPORT support::Reply::Status physicalDeviceHealthStatus(const HealthRequest& r, ids::Device deviceId,
                                                                json::Object& response);

// How a drive's issue names drive `deviceId` of r's controller
// ("<connectors>:<slot>:<device id>"); its device id alone when its record
// cannot be read. Other elements' issues about the drive name it the same.
HUBREX_EXPORT std::string driveIssueName(const HealthRequest& r, ids::Device deviceId);

// The answer the health resource gives to POST
// <prefix>/servers/<serverId>/controllers/<controllerText>/health with the
// health question of a drive document ({"uri": driveUri, "type":
// "PHYSICAL-DEVICE", "details": true, "deviceId": the drive's id as text}),
// computed under the configured URI prefix: the answer's document.
HUBREX_EXPORT json::Object driveHealthAnswer(const _COMMAND_HELPER_INFO& table, const std::string& serverId,
                                             ids::Controller controller, const std::string& controllerText,
                                             const std::string& session, const std::string& driveUri,
                                             ids::Device deviceId,
                                             const support::RecommendedOperations& operations);

} // namespace model
} // namespace plugins
