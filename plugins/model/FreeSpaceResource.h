#pragma once

// One free space, named by its identifier (decimal digits: drive-group id x
// 1024 + hole index), in its two forms:
// GET /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/freespaces/{freespace_id}
// and GET /servers/{server_id}/controllers/{controller_id}/freespaces/{freespace_id}
// (the controller form); also read by a call where a creation on a free
// hole names its free space.

#include "plugins/framework/RequestTarget.h"
#include "plugins/model/HealthIssue.h"
#include "plugins/support/Reply.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace model {

// The document for the path values `params`, the request URI `uri` and
// session `session`; the health issues' operations of its drive group's
// document are read through `operations`.
HUBREX_EXPORT support::Reply::Status answerFreeSpace(const RequestTarget& params, const std::string& uri,
                                                     const std::string& session, bool controllerForm,
                                                     const support::RecommendedOperations& operations,
                                                     json::Object& response);

} // namespace model
} // namespace plugins
