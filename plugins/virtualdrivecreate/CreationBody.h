#pragma once

// The body of POST .../controllers/{controller_id}/virtualdrives
// (support::BodyContract), declared beside its row in
// VirtualDrivesCreatePlugin and checked by the handler once the controller
// has answered for itself: the request's and each element's members by
// name, every element an object, the drives of a new group and its spares
// each named once.

#include "plugins/support/BodyContract.h"

namespace plugins {
namespace virtualdrivecreate {

const support::BodyContract& creationBody();

} // namespace virtualdrivecreate
} // namespace plugins
