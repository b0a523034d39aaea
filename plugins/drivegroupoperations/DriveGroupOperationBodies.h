#pragma once

// The bodies the drive-group operations take (support::BodyContract),
// declared beside their rows in DriveGroupOperationPlugin and checked by each
// handler once the drive group has answered for itself
// (support::keepsDeclaredBody), where it read its action before.

#include "plugins/support/BodyContract.h"

namespace plugins {
namespace dgops {

// START with a RAID level as decimal digits and the drive URIs (400 {69637}).
const support::BodyContract& migrationBody();
// DISABLE: an action that is no text 400 {69637}, another text 200 {69637}.
const support::BodyContract& protectionBody();
// SET or CLEAR (400 {2}).
const support::BodyContract& transportReadyBody();
// ENABLE or DISABLE (400 {2}).
const support::BodyContract& hideBody();

} // namespace dgops
} // namespace plugins
