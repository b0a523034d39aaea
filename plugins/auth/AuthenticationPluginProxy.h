#pragma once

// The proxy of the authentication plugin (plugin type 1): the plugin manager
// keeps it apart and asks a plugin object made by it to authenticate every
// request for a REST API that requires a session.

#include "plugins/auth/AuthenticationPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT AuthenticationPluginProxy : public RoutedPluginProxy<AuthenticationPlugin> {
public:
    explicit AuthenticationPluginProxy(const plugins::PluginHost* host);
    ~AuthenticationPluginProxy() override;

    int getPluginType() const override;
    // Logins waiting in the login throttle are refused at once.
    void wakeWaitingRequests() override;
};

} // namespace plugins
