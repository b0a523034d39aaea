#pragma once

// The energy-pack document of a controller as GET
// /servers/{server_id}/controllers/{controller_id}/energypack answers it, for
// the resources of other folders that hold it (the controller's report): a
// builder header, the one kind of file of a family that another family may
// include (tests/layers/check-layers.sh).
//
//     json::Object energyPack;
//     energypack::answerEnergyPackDocument(*this, {serverId, params.controller(), session}, energyPack);

#include "plugins/model/ControllerResourceQuery.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

namespace plugins {

class BasePlugin;

namespace energypack {

// The document's answer, status and body, as its own GET would give them for
// the request `plugin` answers (the descriptors its health issue recommends
// are built for that request's session); its failures are answered by status
// and nothing is thrown into the caller.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
answerEnergyPackDocument(const BasePlugin& plugin, const model::ControllerResourceQuery& query,
                         json::Object& response);

} // namespace energypack
} // namespace plugins
