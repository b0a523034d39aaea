#pragma once

// The enclosure list of a controller as GET
// /servers/{server_id}/controllers/{controller_id}/enclosures answers it, for
// the resources of other folders that hold it (the controller's report): a
// builder header, the one kind of file of a family that another family may
// include (tests/layers/check-layers.sh).
//
//     json::Object enclosures;
//     enclosure::answerEnclosureList(*this, {serverId, params.controller(), session}, enclosures);

#include "plugins/model/ControllerResourceQuery.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

namespace plugins {

class BasePlugin;

namespace enclosure {

// The list's answer, status and document, as its own GET would give them for
// the request `plugin` answers; its failures are answered by status and
// nothing is thrown into the caller.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ answerEnclosureList(const BasePlugin& plugin,
                                                                 const model::ControllerResourceQuery& query,
                                                                 json::Object& response);

} // namespace enclosure
} // namespace plugins
