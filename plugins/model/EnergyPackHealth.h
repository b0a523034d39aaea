#pragma once

// The health of a controller's energy pack, from the pack's status record:
// the health resource answers it for POST .../health of type "ENERGYPACK",
// and the energy pack document states it as its "health".

#include "plugins/model/HealthIssue.h"
#include "plugins/support/Reply.h"

#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

// The health of r's energy pack into `response`; the HTTP status it answers.
HUBREX_EXPORT support::Reply::Status energyPackHealthStatus(const HealthRequest& r, json::Object& response);

// The answer the health resource gives to POST
// <prefix>/servers/<serverId>/controllers/<controllerText>/health with the
// health question of the energy pack document ({"uri": packUri, "type":
// "ENERGYPACK", "details": true}), computed under the configured URI
// prefix: the answer's document.
HUBREX_EXPORT json::Object energyPackHealthAnswer(const _COMMAND_HELPER_INFO& table,
                                                  const std::string& serverId, ids::Controller controller,
                                                  const std::string& controllerText,
                                                  const std::string& session, const std::string& packUri,
                                                  const support::RecommendedOperations& operations);

} // namespace model
} // namespace plugins
