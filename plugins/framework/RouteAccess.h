#pragma once

// The access contract of a route row (RouteTable.h), enforced by
// BasePlugin before the row's handler runs.

#include "plugins/framework/RouteTable.h"

#include "http/HTTPCommand.h"

#include "hubrex_export.h"

namespace plugins {

namespace support {
class Reply;
}

// The row's prior check, then its access; false once one of them answered
// on `reply`.
HUBREX_EXPORT bool admitsRoute(const RouteFacts& facts, const http::HTTPCommand& command,
                               const RequestTarget& params, support::Reply& reply);

// The enumerator's name: "None", "Session", "Full", ...
HUBREX_EXPORT const char* accessName(Access access);

} // namespace plugins
