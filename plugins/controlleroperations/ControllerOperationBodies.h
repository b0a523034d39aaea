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

// Checked by their handlers once the controller has answered for itself
// (its state, its drives), each refused as the handler refuses an action it
// does not offer:
// CONSISTENCY-CHECK: SCHEDULE (400 {5002}).
const support::BodyContract& consistencyCheckBody();
// PROFILE: CHANGE (400 {69637}).
const support::BodyContract& profileBody();
// PINNED-CACHE: DISCARD (400 {69637}).
const support::BodyContract& pinnedCacheBody();
// PERSONALITY: CHANGE with "parameters" an object (400 {69637}).
const support::BodyContract& personalityBody();
// CONFIGURATION: CLEAR or PURGE (400 {69639}).
const support::BodyContract& configurationBody();

} // namespace ctrlops
} // namespace plugins
