#pragma once

// The bodies the virtual-drive operations take (support::BodyContract),
// declared beside their rows in VirtualDriveOperationsPlugin. Each takes
// the members named below and none beside them, in the body and in its
// "parameters".

#include "plugins/support/BodyContract.h"

namespace plugins {
namespace vdops {

// LOCATE: START or STOP, the time in whole seconds.
const support::BodyContract& locateBody();
// EXPANSION: START, and the new size as a storage value and unit or as
// 512-byte blocks; how it converts to the controller's whole percent of the
// free space is the handler's, which knows that space.
const support::BodyContract& expansionBody();
// ERASE (START or STOP; the erase type, whether to delete after it and
// whether the drive's data may go) and TORVANE (ASSIGN or UNASSIGN),
// checked by their handlers once the virtual drive has answered for
// itself; another action answers 400 {5002}.
const support::BodyContract& eraseBody();
const support::BodyContract& torvaneBody();
// DELETE: START, whether the drive's data may go and, on a Brimlok
// controller where the handler requires it, whether its cache is purged;
// 400 {5065} otherwise.
const support::BodyContract& deleteBody();
// HIDE: ENABLE or DISABLE (400 {5065}).
const support::BodyContract& hideBody();
// CONSISTENCY-CHECK and BACKGROUND-CONSISTENCY-CHECK: the actions their
// descriptors list; INITIALIZATION those and FAST, and whether the drive's
// data may go (400 {2}). All checked by their handlers once the virtual
// drive has answered for itself.
const support::BodyContract& consistencyCheckBody();
const support::BodyContract& backgroundConsistencyCheckBody();
const support::BodyContract& initializationBody();

} // namespace vdops
} // namespace plugins
