#pragma once

// The virtual-drive lists of a controller and of a drive group, as GET
// /servers/{server_id}/controllers/{controller_id}/virtualdrives and
// .../drivegroups/{drivegroup_id}/virtualdrives answer them, for the
// resources of other folders that build on them (a controller's
// configuration summary, a drive group's members list and operations, a
// drive's SPARE): a builder header, the one kind of file of a family that
// another family may include (tests/layers/check-layers.sh).
//
//     json::Object list;
//     logicaldrive::answerControllerList(*this, {uri, session, params, *getHTTPCommand()}, list);

#include "plugins/model/ControllerVirtualDriveList.h"
#include "plugins/model/DriveGroupVirtualDriveList.h"
#include "plugins/model/OperationTarget.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>

namespace plugins {

class BasePlugin;

namespace logicaldrive {

// Each list's answer, status and body, as its own GET would give them: what
// its building lets escape is answered as the request core answers it
// (plugins/support/EscapedAnswer.h), from the starting status 400 of a
// request made in process; the documents' own in-process requests are made
// from `plugin`'s request.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
answerControllerList(const BasePlugin& plugin, model::ControllerListTarget target, json::Object& response);
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
answerGroupList(const BasePlugin& plugin, const model::GroupListTarget& target, json::Object& response);

// The target id of the first virtual drive of the drive group's list as
// answerGroupList answers it on the group's path. False when the list fails
// or is empty: such a drive group is not acted on.
HUBREX_EXPORT bool firstVirtualDrive(const BasePlugin& plugin, const model::OperationTarget& target,
                                     std::uint8_t& targetId);

} // namespace logicaldrive
} // namespace plugins
