#pragma once

// The one handler body of the GX-line configuration service, which the GX3
// and the GX2 plugin answer each with its own policy: the path values (a
// controller id that is not a controller index answers 404, never another
// controller's document), the command table, then the document.

#include "plugins/family/common/GXConfigurationService.h"
#include "plugins/framework/RouteTable.h"
#include "plugins/model/ControllerFamilyAnswers.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

namespace plugins {

class BasePlugin;

namespace gx {

HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
answerConfigurationService(const BasePlugin& plugin, const http::HTTPCommand& command,
                           const RequestTarget& params, const ConfigurationServicePolicy& policy,
                           json::Object& response);

// The same for a controller whose path values were read.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ configurationService(const BasePlugin& plugin,
                                                                  const model::FamilyTarget& target,
                                                                  const ConfigurationServicePolicy& policy,
                                                                  json::Object& response);

} // namespace gx
} // namespace plugins
