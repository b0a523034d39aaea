#pragma once

// The generic configuration service of a controller, as GET
// /servers/{server_id}/controllers/{controller_id}/configurationservice
// answers it once its path values are read, for the resources of other
// folders that build on it (the simple virtual-drive creation): a builder
// header, the one kind of file of a family that another family may include
// (tests/layers/check-layers.sh).

#include "plugins/framework/RequestTarget.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {

class BasePlugin;

namespace controller {

// The configuration service of the controller's family, its failures naming
// the family's own path of it; a failed generation lookup names
// `requestUri`. The session and cookie are `command`'s.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
answerConfigurationService(const BasePlugin& plugin, const http::HTTPCommand& command,
                           const std::string& serverId, const ControllerId& controller,
                           const std::string& requestUri, const json::Object& request,
                           json::Object& response);

} // namespace controller
} // namespace plugins
