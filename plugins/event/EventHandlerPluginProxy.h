#pragma once

// The proxy of the event handler plugin; its REST table is
// EventHandlerPlugin::routes. Its shut-down ends every waiting long poll and
// makes later polls answer 410.

#include "plugins/event/EventHandlerPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT EventHandlerPluginProxy : public RoutedPluginProxy<EventHandlerPlugin> {
public:
    explicit EventHandlerPluginProxy(const launcher::Hubrex* hubrex);
    ~EventHandlerPluginProxy() override;

    void shutdown() override;
};

} // namespace plugins
