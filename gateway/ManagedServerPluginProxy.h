#pragma once

// The proxy of the managed-server plugin; its REST table is
// ManagedServerPlugin::routes. Its start-up only announces itself.

#include "gateway/ManagedServerPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class ManagedServerPluginProxy : public RoutedPluginProxy<ManagedServerPlugin> {
public:
    using RoutedPluginProxy::RoutedPluginProxy;

    void startup(const plugins::PluginHost* host) override;
};

} // namespace plugins
