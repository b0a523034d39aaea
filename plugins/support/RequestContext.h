#pragma once

// What a handler takes from its request besides the path values: the
// request URI for status descriptions, the session identifier text that
// every command-table call takes, and the access level. The access checks
// that answer (requireFullAccess...) are the route rows' access contract's
// (plugins/framework/RouteAccess.h), run before a handler; handlers do not
// call them. The host that judges the session is the caller's: a plugin
// passes its own (BasePlugin::host).

#include "http/HTTPCommand.h"
#include "plugins/support/Reply.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {

class PluginHost;

namespace support {

// The session identifier of the request's session cookie; empty without one.
HUBREX_EXPORT std::string sessionIdText(const http::HTTPCommand& command);

// True for a live session of any access level (the session check of the
// front web server); answers nothing.
HUBREX_EXPORT bool hasSession(const PluginHost& host, const http::HTTPCommand& command);

// True for a session with full access (level 2); answers nothing. A handler
// reads what its row decided instead (RequestTarget::access); this is for
// what runs outside a row (the gateway's forwarding).
HUBREX_EXPORT bool hasFullAccess(const PluginHost& host, const http::HTTPCommand& command);

// True for a session with full access (level 2); otherwise answers 403
// {5062, ...} through the reply and returns false.
HUBREX_EXPORT bool requireFullAccess(const PluginHost& host, const http::HTTPCommand& command, Reply& reply);

// As requireFullAccess, and the monitor's special session passes too.
HUBREX_EXPORT bool requireFullAccessOrMonitor(const PluginHost& host, const http::HTTPCommand& command,
                                              Reply& reply);

} // namespace support
} // namespace plugins
