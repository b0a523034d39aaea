#pragma once

// The access contract of a route row (RouteTable.h), enforced by
// BasePlugin before the row's handler runs.

#include "plugins/framework/RouteTable.h"

#include "http/HTTPCommand.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {

class PluginHost;

namespace support {
class Reply;
}

// The row's prior check, then its access as `host` judges the session;
// false once one of them answered on `reply`.
HUBREX_EXPORT bool admitsRoute(const PluginHost& host, const RouteFacts& facts,
                               const http::HTTPCommand& command, const RequestTarget& params,
                               support::Reply& reply);

// What the caller of a row of `facts` may see or do, which its handler reads
// from its target: asked of `host` for a row with the term ContentByAccess,
// full for a row of access Full (admitted), neither for any other row.
HUBREX_EXPORT CallerAccess decidedAccess(const PluginHost& host, const RouteFacts& facts,
                                         const http::HTTPCommand& command);

// The target a row of `facts` hands its handler, once the row has admitted
// the request: its access decided, and a controller this server does not
// have marked out of range (true then). The dispatch and a descriptor built
// in process both make it so.
HUBREX_EXPORT bool decideHandlerTarget(const PluginHost& host, const RouteFacts& facts,
                                       const http::HTTPCommand& command, RequestTarget& target);

// A request from outside that reaches a row of `facts`, as the row's check
// sees it before the session's level: the row's prior check, then the
// refusal of an in-process row (400 without a body); false once one of them
// answered on `reply`. For a request that runs in process on behalf of one
// from outside (a batch's sub-request), which must get what the same request
// sent from outside gets.
HUBREX_EXPORT bool admitsFromOutside(const RouteFacts& facts, const RequestTarget& params,
                                     support::Reply& reply);

// The enumerator's name: "None", "Session", "Full", ...
HUBREX_EXPORT const char* accessName(Access access);

// The row's terms as docs/ROUTES.md shows them: "session cookie",
// "session cookie (401)", "live session", "content by access", "writes a file", joined by
// ", "; empty for none.
HUBREX_EXPORT std::string termNames(Terms terms);

} // namespace plugins
