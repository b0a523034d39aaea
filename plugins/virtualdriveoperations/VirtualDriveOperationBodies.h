#pragma once

// The bodies the virtual-drive operations take (support::BodyContract),
// declared beside their rows in VirtualDriveOperationsPlugin.

#include "plugins/support/BodyContract.h"

namespace plugins {
namespace vdops {

// LOCATE: START or STOP, the time in whole seconds.
const support::BodyContract& locateBody();
// EXPANSION: START, and the new size as a storage value and unit or as
// 512-byte blocks; how it converts to the controller's whole percent of the
// free space is the handler's, which knows that space.
const support::BodyContract& expansionBody();
// ERASE (START or STOP) and TORVANE (ASSIGN or UNASSIGN), checked by their
// handlers once the virtual drive has answered for itself; another action
// answers 400 {5002}.
const support::BodyContract& eraseBody();
const support::BodyContract& torvaneBody();

} // namespace vdops
} // namespace plugins
