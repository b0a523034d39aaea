#pragma once

// One drive group: GET /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id},
// its entry of the array scan, the controller's drive-security support, its
// health (DriveGroupHealth.h) and its links; also read by a call where a
// free space shows its drive group's settings.

#include "plugins/framework/RequestTarget.h"
#include "plugins/model/DriveGroupRead.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/model/HealthIssue.h"
#include "plugins/support/Reply.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace model {

// The document for the path values `params`, the request URI `uri` (its
// "self", without query, and the URI of its failures) and session `session`;
// its health issues' operations are read through `operations`.
HUBREX_EXPORT support::Reply::Status answerDriveGroup(const RequestTarget& params, const std::string& uri,
                                                      const std::string& session,
                                                      const support::RecommendedOperations& operations,
                                                      json::Object& response);

// The document of drive group `driveGroupText` of controller
// `controllerText`, built in process as its GET answers the URI `target.uri`
// (its "self" and the URI of its failures) for the session and server of
// `target`.
HUBREX_EXPORT support::Reply::Status driveGroupDocument(const HandlerTarget& target,
                                                        const std::string& controllerText,
                                                        const std::string& driveGroupText,
                                                        const support::RecommendedOperations& operations,
                                                        json::Object& response);

// The same as built at `target`, read for the properties it shows.
HUBREX_EXPORT DriveGroupRead readDriveGroup(const HandlerTarget& target, const std::string& controllerText,
                                            const std::string& driveGroupText,
                                            const support::RecommendedOperations& operations);

// The same at GET <prefix>/servers/<server>/controllers/<controller>/drivegroups/<driveGroup>,
// the prefix this server's preferences give, for session `sessionId`.
HUBREX_EXPORT DriveGroupRead readDriveGroup(const std::string& serverId, const std::string& controllerText,
                                            const std::string& driveGroupText, const std::string& sessionId,
                                            const support::RecommendedOperations& operations);

// The whole document there into `answer`, which it empties first. Returns
// its status.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
readDriveGroupDocument(const std::string& serverId, const std::string& controllerText,
                       const std::string& driveGroupText, const std::string& sessionId,
                       const support::RecommendedOperations& operations, json::Object& answer);

} // namespace model
} // namespace plugins
