/*
 * Forwards both stop hooks to one static flag, shared by all handler instances.
 */
#include "plugins/event/EventHandlerPluginProxy.h"

#include <iostream>

namespace plugins {

EventHandlerPluginProxy::EventHandlerPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

EventHandlerPluginProxy::~EventHandlerPluginProxy() = default;

void EventHandlerPluginProxy::shutdown()
{
    std::cout << "In Event HandlerPlguin shutdown" << std::endl;
    EventHandlerPlugin::markShutdown();
}

void EventHandlerPluginProxy::wakeWaitingRequests()
{
    // A later shutdown() repeats this: the flag stays true and the queue is signalled again.
    EventHandlerPlugin::markShutdown();
}

} // namespace plugins
