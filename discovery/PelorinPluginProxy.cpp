/*
 * Ties the discovery plugin to the life of its library: startup creates a command, a plugin object
 * on it and the LocalRegistration that reads through that plugin, and shutdown takes them down in
 * reverse. The three members depend on each other in that order.
 */
#include "discovery/PelorinPluginProxy.h"

#include "discovery/LocalRegistration.h"
#include "discovery/Pelorin.h"

#include "plugins/framework/PluginHost.h"
#include "plugins/framework/PluginTypes.h"
#include "utils/Logger.h"

#include <cstdio>

namespace plugins {

namespace {
const int DISCOVERY_PLUGIN_ID = 2;
}

PelorinPluginProxy::PelorinPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

// Defined here because the header only forward-declares LocalRegistration, and unique_ptr needs
// the complete type to delete it.
PelorinPluginProxy::~PelorinPluginProxy() = default;

int PelorinPluginProxy::getPluginType() const
{
    return PLUGIN_TYPE_DISCOVERY;
}

std::string PelorinPluginProxy::getPluginVersion() const
{
    return "1.00.00";
}

int PelorinPluginProxy::getPluginID() const
{
    return DISCOVERY_PLUGIN_ID;
}

std::uint32_t PelorinPluginProxy::getPluginLoadOrder() const
{
    return LOAD_ORDER_DISCOVERY;
}

void PelorinPluginProxy::startup(const plugins::PluginHost* host)
{
    // 1. 2.
    std::printf("In RemoteDiscovery Startup\n");
    std::fflush(stdout);
    BasePluginProxy::startup(host);
    // A repeated start-up keeps the existing registration and the objects it uses.
    if (m_registration) {
        return;
    }
    // 3. The start-up plugin object, on a request-less command.
    const plugins::PluginHost* manager = host != nullptr ? host : getHost();
    m_startupCommand.reset(manager->getDummyHTTPCommand());
    m_startupPlugin.reset(new PelorinPlugin(m_startupCommand.get(), this));
    PelorinPlugin* plugin = m_startupPlugin.get();
    m_registration.reset(
        new discovery::LocalRegistration(discovery::Pelorin::getInstance(), [plugin](json::Object& document) {
            return plugin->readLocalDocument(document);
        }));
    // 4.
    m_registration->registerServiceDiscovery();
}

void PelorinPluginProxy::shutdown()
{
    LOG_FUNCTION_ENTRY();
    if (m_registration) {
        // The registration stops before Pelorin, so that it cannot register again after the
        // deregistration. It is destroyed before the plugin its callback points to, and the plugin
        // before its command.
        m_registration->stop();
    }
    discovery::Pelorin::getInstance().stop();
    m_registration.reset();
    m_startupPlugin.reset();
    m_startupCommand.reset();
}

} // namespace plugins
