#pragma once

// The body of POST .../drivegroups (support::BodyContract), declared beside
// its row in DriveGroupsPlugin: objects as the elements of "parameters",
// the drives of the new group each named once.

#include "plugins/support/BodyContract.h"

namespace plugins {
namespace drivegroup {

const support::BodyContract& driveGroupCreationBody();

} // namespace drivegroup
} // namespace plugins
