#pragma once

// The hot spares of a controller as GET
// /servers/{server_id}/controllers/{controller_id}/spares answers them:
//
//   {"status": [...], "count": n, "values": [<spare document>, ...]}
//
// every spare record that names a drive, in configuration order, each
// built as its own resource builds it (SpareDocument.h) over records read
// once for the list. The failures of the path values, the repository and
// the configuration read are those of openSpares.

#include "plugins/framework/RequestTarget.h"
#include "plugins/model/HealthIssue.h"
#include "plugins/model/ListedValues.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace model {

// The list for `params` into `response`; `uri` is the list's own request
// URI (its failures name it), `session` the session identifier text.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
answerSpareList(const support::RecommendedOperations& operations, const RequestTarget& params,
                const std::string& uri, const std::string& session, json::Object& response);

// The same list's entries, for a document that shows them.
HUBREX_EXPORT ListedValues listSpares(const support::RecommendedOperations& operations,
                                      const RequestTarget& params, const std::string& uri,
                                      const std::string& session);

} // namespace model
} // namespace plugins
