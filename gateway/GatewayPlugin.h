#pragma once

// The gateway plugin of the Gateway library: one REST API, GET "/foo", with
// no handler (it answers as every API without one does). Its proxy (plugin
// type and id 6, load order 500) starts the gateway manager.

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class GatewayEntry;

class GatewayPlugin : public BasePlugin {
public:
    GatewayPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);

    //   GET /foo    no handler
    static const RouteTable<GatewayPlugin>& routes();
};

class GatewayPluginProxy : public RoutedPluginProxy<GatewayPlugin> {
public:
    using RoutedPluginProxy::RoutedPluginProxy;

    int getPluginType() const override;
    int getPluginID() const override;
    std::uint32_t getPluginLoadOrder() const override;
    // Records the gateway manager that the library's getInstance hands out.
    void startup(const plugins::PluginHost* host) override;
    // Interrupts the forwards in progress.
    void shutdown() override;
};

// The gateway manager once the proxy has started; null before.
GatewayEntry* startedGatewayManager();

} // namespace plugins
