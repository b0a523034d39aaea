#pragma once

// The bodies the drive operations take (support::BodyContract), declared
// beside their rows in PhysicalDiskPlugin and checked by each handler once
// the drive's openings and reads have passed (support::keepsDeclaredBody).
// Each answers a body it refuses as the operations answer what they do not
// offer: 400 {69637}.

#include "plugins/support/BodyContract.h"

namespace plugins {
namespace physicaldisk {

const support::BodyContract& rebuildBody();
const support::BodyContract& copybackBody();
// START with "parameters" {"state": a text}.
const support::BodyContract& stateChangeBody();
const support::BodyContract& clearBody();
const support::BodyContract& removalBody();
// CREATE or REMOVE with "parameters" {"spareType": a text, ...}.
const support::BodyContract& spareBody();
// START or STOP; "deleteAfterErase" a truth value.
const support::BodyContract& eraseBody();
const support::BodyContract& securityBody();
// The five actions (checked before the request goes to the virtual drive).
const support::BodyContract& initializationBody();
// PUT /controller/{controller_id}/physicaldevice/{physical_device_id}:
// "hotSpare" a truth value and nothing else (400 {2}); the handler answers
// a body without it.
const support::BodyContract& globalSpareBody();

} // namespace physicaldisk
} // namespace plugins
