#pragma once

// The proxy of the event history plugin; its REST table is EventHistoryPlugin::routes.

#include "plugins/core/eventmonitoring/EventHistoryPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class EventHistoryPluginProxy : public RoutedPluginProxy<EventHistoryPlugin> {
public:
    using RoutedPluginProxy::RoutedPluginProxy;
};

} // namespace plugins
