#pragma once

// The legacy drive-group list of a controller (GET
// /controller/{controller_id}/drivegroups): it reads nothing and answers 200
// with an empty document, so it names no drive group. Its route answers it
// and the flash utilization walks the drive groups it names.

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

namespace plugins {
namespace model {

HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ legacyDriveGroupList(json::Object& response);

} // namespace model
} // namespace plugins
