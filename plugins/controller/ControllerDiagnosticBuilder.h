#pragma once

// The diagnostic document of a controller as GET
// /servers/{server_id}/controllers/{controller_id}/diag answers it, for the
// resources of other folders that carry it (the controller's diagnostic
// report): a builder header, the one kind of file of a family that another
// family may include (tests/layers/check-layers.sh). A family this one's
// builders reach takes it as a builder handed over by
// plugins/BuiltinPlugins.cpp.

#include "plugins/model/ControllerResourceQuery.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

namespace plugins {

class BasePlugin;

namespace controller {

// The document of the controller of `query` into `response` with its status,
// as its GET answers it for the session of the request `plugin` answers:
// the GET's row decides that session's access as the request core would,
// and the row's handler runs over the request cloned to the document's path.
// No request is dispatched.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
answerControllerDiagnostic(const BasePlugin& plugin, const model::ControllerResourceQuery& query,
                           json::Object& response);

} // namespace controller
} // namespace plugins
