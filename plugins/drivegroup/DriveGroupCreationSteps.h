#pragma once

// The steps a creation of new drive groups shares between its resources
// (the drive-group creation and the virtual-drive creation): from the read
// of the present configuration to the answer of the add, under the
// controller's configuration lock.

#include "plugins/drivegroup/DriveGroupCreationRequest.h"
#include "plugins/logicaldrive/HandlerSteps.h"
#include "plugins/support/Reply.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>

namespace plugins {
namespace drivegroup {

// How the steps answer where the resources differ.
struct CreationAnswers {
    bool created = false;                // success: 201 (else 200)
    bool refusalsAsInvalidInput = false; // records refused: 400 {2} (else a code-2 exception)
};

// Reads the present configuration, checks the request whose creation
// element carries `keys`, builds the arrays, spares and logical drives and
// adds them. Refusals of the records throw utils::PluginException; the
// command failures and the success are answered through `reply`.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
addNewDriveGroup(const steps::HandlerTarget& target, std::uint16_t controllerId, const json::Object& request,
                 const CreationKeys& keys, support::Reply& reply, const CreationAnswers& answers);

} // namespace drivegroup
} // namespace plugins
