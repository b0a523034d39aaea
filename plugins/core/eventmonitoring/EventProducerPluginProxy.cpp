/*
 * Ties the process-wide event producer to the plugin's life: startup hands it the host and this
 * proxy, shutdown stops the same instance. A std::exception from the start is printed to standard
 * error and goes no further.
 */
#include "plugins/core/eventmonitoring/EventProducerPluginProxy.h"

#include "plugins/core/eventmonitoring/EventProducer.h"

#include "utils/Logger.h"

#include <exception>
#include <iostream>

namespace plugins {

namespace {
const int kMonitorPluginId = 4;
const std::uint32_t kMonitorLoadOrder = 400;
} // namespace

int EventProducerPluginProxy::getPluginID() const
{
    return kMonitorPluginId;
}

std::uint32_t EventProducerPluginProxy::getPluginLoadOrder() const
{
    return kMonitorLoadOrder;
}

void EventProducerPluginProxy::startup(const plugins::PluginHost* host)
{
    LOG_FUNCTION_ENTRY();
    // The base class's start-up runs before the producer is given this proxy.
    BasePluginProxy::startup(host);
    std::cout << "In EventProducerPlugin Startup" << std::endl;
    // The producer's thread cannot be started (std::system_error): the server runs on without events.
    try {
        EventProducer::instance().start(host, this);
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
    }
}

void EventProducerPluginProxy::shutdown()
{
    LOG_FUNCTION_ENTRY();
    EventProducer::instance().stop();
}

} // namespace plugins
