#pragma once

// A controller's drive list for the resources of other folders that gather
// it (the configuration services, the controller's report), its drives'
// recommended operations built by the calls their own GETs run, no request
// made (RecommendedDriveOperations.h): a builder header, the one kind of file
// of a family that another family may include (tests/layers/check-layers.sh).

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {

class BasePlugin;

namespace physicaldisk {

// model::driveListAt (plugins/model/DriveListAnswer.h) for the request
// `plugin` answers.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ driveListAt(const BasePlugin& plugin,
                                                         const std::string& serverId,
                                                         const std::string& controllerText,
                                                         const std::string& session, json::Object& response);

} // namespace physicaldisk
} // namespace plugins
