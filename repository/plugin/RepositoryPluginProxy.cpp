#include "repository/plugin/RepositoryPluginProxy.h"

#include "repository/commands/CommandTable.h"
#include "repository/plugin/RepositoryPlugin.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/System.h"

#include <cstdio>

namespace plugins {

RepositoryPluginProxy::RepositoryPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

int RepositoryPluginProxy::getPluginType() const
{
    return 5;
}

std::string RepositoryPluginProxy::getPluginVersion() const
{
    return "1.00.00";
}

int RepositoryPluginProxy::getPluginID() const
{
    return 5;
}

std::uint32_t RepositoryPluginProxy::getPluginLoadOrder() const
{
    return 100;
}

void RepositoryPluginProxy::startup(const plugins::PluginHost* host)
{
    LOG_FUNCTION_ENTRY();
    BasePluginProxy::startup(host);
    std::printf("In Repository Startup\n");
    std::fflush(stdout);
    repository::commands::setInstallationTypeInRepository(
        static_cast<uint8_t>(utils::Preferences::get_instance()->getInstallationType() & 0xFF));
    // A repository that could not be initialised publishes no table: the
    // other plugins then answer "Repository Not Initialized".
    const _COMMAND_HELPER_INFO* table = repository::commands::initRepositoryHelper();
    if (table != nullptr) {
        repository::commands::publishCommandTable(table);
    }
}

void RepositoryPluginProxy::shutdown()
{
    LOG_FUNCTION_ENTRY();
    // The clean-up entry frees the status texts and the caches, then
    // uninitialises every edition (which stops its event delivery into this
    // library) before the library is unloaded.
    if (const _COMMAND_HELPER_INFO* table = repository::commands::publishedCommandTable()) {
        table->cleanUp(utils::System::get_instance()->getMACAddress().c_str());
    }
}

} // namespace plugins
