#pragma once

// The proxy of the event handler plugin; its REST table is
// EventHandlerPlugin::routes. Its shut-down, and before it the start of the
// web front's stop, end every waiting long poll and make later polls answer
// 410.

#include "plugins/event/EventHandlerPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT EventHandlerPluginProxy : public RoutedPluginProxy<EventHandlerPlugin> {
public:
    explicit EventHandlerPluginProxy(const plugins::PluginHost* host);
    ~EventHandlerPluginProxy() override;

    void shutdown() override;
    // Marks the handler shut down at the start of a stop (as `shutdown` does,
    // without its line): waiting long polls end at once and later ones
    // answer 410.
    void wakeWaitingRequests() override;
};

} // namespace plugins
