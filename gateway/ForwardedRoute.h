#pragma once

// What kind of request goes to a managed server, read from the route it
// matched (the registered template and the verb), never from its query or
// body: a login there or its logout, a file upload (the upload step's own
// route), a report operation, and whether it changes state.

#include "http/RestApi.h"

namespace gateway {

struct ForwardedRoute {
    bool login = false;  // POST /servers/{server_id}/login
    bool logout = false; // DELETE /servers/{server_id}/login
    bool upload = false; // the upload route the front's upload step serves
    bool report = false; // POST .../operations/REPORT
    // POST, PUT or DELETE other than the login and its logout: the local
    // session needs full access.
    bool needsFullAccess = false;
};

// `registered` is the template the request matched, `request` its own key.
ForwardedRoute classifyRoute(const http::RestApi& registered, const http::RestApi& request);

} // namespace gateway
