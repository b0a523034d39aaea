#pragma once

// The proxy of the event history plugin; its REST table is EventHistoryPlugin::routes.
// At the server's stop it writes out the events files' write cache, so that
// events still cached are not lost (repeated calls write nothing more).

#include "plugins/core/eventmonitoring/EventHistoryPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class EventHistoryPluginProxy : public RoutedPluginProxy<EventHistoryPlugin> {
public:
    using RoutedPluginProxy::RoutedPluginProxy;

    void shutdown() override;
};

} // namespace plugins
