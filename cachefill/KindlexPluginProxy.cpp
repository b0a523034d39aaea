/*
 * Runs the cache fill while the host starts the plugin, and owns the command and plugin objects
 * until shutdown. A standard exception from building the plugin or from the fill is logged and
 * goes no further, so start-up returns normally.
 */
#include "cachefill/KindlexPluginProxy.h"

#include "plugins/framework/PluginHost.h"

#include "utils/Logger.h"

#include <exception>
#include <iostream>

namespace plugins {

namespace {
const std::uint32_t CACHE_FILL_LOAD_ORDER = 200;
} // namespace

int KindlexPluginProxy::getPluginType() const
{
    return 0;
}

std::string KindlexPluginProxy::getPluginVersion() const
{
    return "1.00.00";
}

int KindlexPluginProxy::getPluginID() const
{
    return 0;
}

std::uint32_t KindlexPluginProxy::getPluginLoadOrder() const
{
    return CACHE_FILL_LOAD_ORDER;
}

void KindlexPluginProxy::startup(const plugins::PluginHost* host)
{
    LOG_FUNCTION_ENTRY();
    BasePluginProxy::startup(host);
    std::cout << "In KindlexPlugin Startup" << std::endl;
    if (host == nullptr) {
        return;
    }
    try {
        m_command.reset(host->getDummyHTTPCommand());
        m_plugin = std::make_unique<KindlexPlugin>(m_command.get(), this);
        m_plugin->startCache();
    } catch (const std::exception& error) {
        utils::formatted_log_t(utils::ERROR, "cache init failed: %1%") % error.what();
    }
}

void KindlexPluginProxy::shutdown()
{
    LOG_FUNCTION_ENTRY();
    // The plugin was built with the command's raw pointer, so it has to go first.
    m_plugin.reset();
    m_command.reset();
}

} // namespace plugins
