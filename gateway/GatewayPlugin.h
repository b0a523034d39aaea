#pragma once

// The proxy of the Gateway library (plugin type and id 6, load order 500):
// it serves the rows of the managed-server plugin (ManagedServerPlugin::routes)
// and its start-up starts the gateway manager.

#include "gateway/ManagedServerPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class GatewayEntry;

class GatewayPluginProxy : public RoutedPluginProxy<ManagedServerPlugin> {
public:
    using RoutedPluginProxy::RoutedPluginProxy;

    int getPluginType() const override;
    int getPluginID() const override;
    std::uint32_t getPluginLoadOrder() const override;
    // Records the gateway manager that the library's getInstance hands out.
    void startup(const plugins::PluginHost* host) override;
    // The server's stop begins: the forwards in progress and later ones are
    // interrupted, so that the stop does not wait for their deadline.
    void wakeWaitingRequests() override;
    // Interrupts the forwards in progress.
    void shutdown() override;
};

// The gateway manager once the proxy has started; null before.
GatewayEntry* startedGatewayManager();

} // namespace plugins
