#pragma once

// The steps a creation of new drive groups shares between its resources
// (the drive-group creation and the virtual-drive creation): from the read
// of the present configuration to the answer of the add, under the
// controller's configuration lock.

#include "plugins/model/DriveGroupCreationRequest.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/support/Reply.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>

namespace plugins {
namespace drivegroup {

// Reads the present configuration, checks the request's new drive group,
// builds its arrays, spares and logical drives and adds them. Refusals of
// the records throw utils::PluginException; the command failures and the
// success (200) are answered through `reply`.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ addNewDriveGroup(const model::HandlerTarget& target,
                                                              std::uint16_t controllerId,
                                                              const json::Object& request,
                                                              support::Reply& reply);

} // namespace drivegroup
} // namespace plugins
