#pragma once

// The health of the whole server: every controller's health rolled up, the
// worst state winning. The health resource answers it for POST .../health
// of type "SYSTEM" (the state alone) and "SYSTEMDETAIL" (with the issues of
// the controllers); the server document states the first as its "health".

#include "plugins/model/HealthIssue.h"
#include "plugins/support/Reply.h"

#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

// The state of the server r names into `response`; a cluster member's is
// OPTIMAL once its controllers could be listed. The HTTP status it answers.
HUBREX_EXPORT support::Reply::Status serverHealthStatus(const HealthRequest& r, bool cluster,
                                                        json::Object& response);
// The same with the issues of the controllers that are not OPTIMAL.
HUBREX_EXPORT support::Reply::Status serverDetailHealthStatus(const HealthRequest& r, json::Object& response);

// The answer the health resource gives to POST
// <prefix>/servers/<serverId>/controllers/0/health with the health question
// of the server document ({"uri": serverUri, "type": "SYSTEM", "details":
// false, "cluster"}), computed under the configured URI prefix: the answer's
// document. The state alone is answered, so no recommendation's operation
// is read. `table` null: the answer without a command table.
HUBREX_EXPORT json::Object serverHealthAnswer(const _COMMAND_HELPER_INFO* table, const std::string& serverId,
                                              const std::string& session, const std::string& serverUri,
                                              bool cluster);

} // namespace model
} // namespace plugins
