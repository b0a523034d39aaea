#pragma once

// Prior checks of route rows (RouteTable.h): the path checks that a
// handler makes before its access check, stated on its row so that a
// request failing both keeps the path check's answer.
//
//     {RestApi::POST, flash, Access::Full, &P::postFirmwareFlash, &support::serverIdGiven},

#include "plugins/framework/RouteTable.h"
#include "plugins/support/Reply.h"

#include "hubrex_export.h"

namespace plugins {
namespace support {

// An empty "{server_id}" answers 400 {69633}.
HUBREX_EXPORT bool serverIdGiven(const RequestTarget& params, Reply& reply);
// An empty "{server_id}" answers 400 {69637} (the session resources).
HUBREX_EXPORT bool serverIdNamed(const RequestTarget& params, Reply& reply);
// An empty "{server_id}" answers 400 {5002} (the user resources).
HUBREX_EXPORT bool serverIdInUri(const RequestTarget& params, Reply& reply);
// serverIdGiven, then a "{controller_id}" that is no controller index
// answers 404 {69633}.
HUBREX_EXPORT bool serverAndControllerIdsGiven(const RequestTarget& params, Reply& reply);
// serverAndControllerIdsGiven, with 404 for an empty "{server_id}".
HUBREX_EXPORT bool serverAndControllerIdsFound(const RequestTarget& params, Reply& reply);

} // namespace support
} // namespace plugins
