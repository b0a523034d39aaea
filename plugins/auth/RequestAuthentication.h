#pragma once

// The session check of a request for a REST API that requires
// authentication, run by the authentication plugin for the plugin manager
// and by the batch plugin for each of its sub-requests:
//   401 no session cookie;
//   410 unknown or idle session, a server the session is not logged in to,
//       or a server name refused by the vendor-domain rule (VendorDomain.h);
//   200 otherwise. What the session may do is decided after this, on the
//   route row's access (plugins/framework/RouteAccess.h), before the handler.

#include "http/HTTPCommand.h"

#include "hubrex_export.h"

namespace plugins {

class PluginHost;

namespace auth {

// `host` finds the REST API of a command not yet dispatched (a batch's
// sub-request) among the registered ones.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ authenticateRequest(const PluginHost& host,
                                                                 const http::HTTPCommand& command);

} // namespace auth
} // namespace plugins
