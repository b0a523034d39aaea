#pragma once

// The proxy of the event producer (plugin id 4, load order 400, the Monitor
// library's own): its start-up starts the process-wide producer and its
// shut-down stops it.

#include "plugins/core/eventmonitoring/EventProducerPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class EventProducerPluginProxy : public RoutedPluginProxy<EventProducerPlugin> {
public:
    using RoutedPluginProxy::RoutedPluginProxy;

    int getPluginID() const override;
    std::uint32_t getPluginLoadOrder() const override;
    void startup(const plugins::PluginHost* host) override;
    void shutdown() override;
};

} // namespace plugins
