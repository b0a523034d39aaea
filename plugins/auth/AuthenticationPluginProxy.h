#pragma once

// The proxy of the authentication plugin (plugin type 1): the plugin manager
// keeps it apart and asks a plugin object made by it to authenticate every
// request for a REST API that requires a session.

#include "plugins/framework/BasePluginProxy.h"

namespace plugins {

class HUBREX_EXPORT AuthenticationPluginProxy : public BasePluginProxy {
public:
    // Handler indexes, in the order of the supported REST APIs.
    enum Api_ { LOGIN_INFO = 0, LOGIN = 1, LOGOUT = 2, SESSION_INFO = 3 };

    explicit AuthenticationPluginProxy(const launcher::Hubrex* hubrex);
    ~AuthenticationPluginProxy() override;

    BasePlugin* createPlugin(http::HTTPCommand* command) const override;
    int getPluginType() const override;
};

} // namespace plugins
