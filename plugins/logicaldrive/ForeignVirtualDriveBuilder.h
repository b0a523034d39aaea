#pragma once

// One virtual drive of a foreign configuration as GET
// /servers/{server_id}/controllers/{controller_id}/virtualdrives/f{n}
// answers it, for the resources of other families that show it (a
// controller's foreign-configuration scan): a builder header, the one kind
// of file of a family that another family may include
// (tests/layers/check-layers.sh).
//
//     json::Object answer;
//     const auto status = logicaldrive::answerForeignVirtualDrive(
//         *this, {table, serverId, controllerText, controller, ids::Target(1), session}, answer);
//     if (status == http::HTTPCommand::HTTP_SUCCESS_OK) { ... answer["value"] ... }

#include "plugins/model/ForeignVirtualDriveQuery.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

namespace plugins {

class BasePlugin;

namespace logicaldrive {

// The drive of `query` into `response` with its status, as its GET on
// <prefix>/servers/<server>/controllers/<controller>/virtualDrives/f<target id>
// answers it (the URI it names itself by, and its failures): 200 with no
// "value" for a drive that stands in no foreign drive group. The document's
// own in-process requests are made from `plugin`'s request.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
answerForeignVirtualDrive(const BasePlugin& plugin, const model::ForeignVirtualDriveQuery& query,
                          json::Object& response);

} // namespace logicaldrive
} // namespace plugins
