#pragma once

// The proxy of the event consumer (plugin id 4, load order 400, the Monitor
// library's own): its start-up starts "startEventConsumer" and its shut-down
// unsubscribes, raises the stop flag and joins.

#include "plugins/core/eventmonitoring/EventConsumerPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class EventConsumerPluginProxy : public RoutedPluginProxy<EventConsumerPlugin> {
public:
    using RoutedPluginProxy::RoutedPluginProxy;

    int getPluginID() const override;
    std::uint32_t getPluginLoadOrder() const override;
    void startup(const plugins::PluginHost* host) override;
    void shutdown() override;
};

} // namespace plugins
