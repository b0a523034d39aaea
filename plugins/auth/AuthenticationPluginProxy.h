#pragma once

// The proxy of the authentication plugin (plugin type 1): the plugin manager
// keeps it apart and asks it to authenticate every request for a REST API
// that requires a session (RequestAuthentication.h).

#include "plugins/auth/AuthenticationPlugin.h"
#include "plugins/framework/Authenticating.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT AuthenticationPluginProxy : public RoutedPluginProxy<AuthenticationPlugin>,
                                                public Authenticating {
public:
    explicit AuthenticationPluginProxy(const plugins::PluginHost* host);
    ~AuthenticationPluginProxy() override;

    int getPluginType() const override;
    // The verdict on the command's session: 200, 401 or 410.
    http::HTTPCommand::HTTPStatus_ authenticate(const http::HTTPCommand& command) const override;
    // Logins waiting in the login throttle are refused at once.
    void wakeWaitingRequests() override;
};

} // namespace plugins
