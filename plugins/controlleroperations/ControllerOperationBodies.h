#pragma once

// The bodies the controller operations take (support::BodyContract),
// declared beside their rows in ControllerOperationsPlugin.

#include "plugins/support/BodyContract.h"

namespace plugins {
namespace ctrlops {

// PATROL-READ: an action of the five, and for SCHEDULE the schedule's members
// of their kinds (the exclusions each once).
const support::BodyContract& patrolReadBody();
// SECURITY: an action of the four, and a key, pass phrase and key id that
// fit the controller's fields whole (33, 33 and 255 bytes).
const support::BodyContract& securityBody();
// TORVANE: ASSIGN with the virtual drives, each once.
const support::BodyContract& torvaneBody();
// BEHAVIOR: CHANGE with a mode and the switches, each of its kind; no other member.
const support::BodyContract& behaviorBody();

} // namespace ctrlops
} // namespace plugins
