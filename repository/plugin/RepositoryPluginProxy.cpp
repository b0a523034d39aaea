#include "repository/plugin/RepositoryPluginProxy.h"

#include "repository/Repository.h"
#include "repository/plugin/RepositoryPlugin.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <cstdio>

namespace plugins {

RepositoryPluginProxy::RepositoryPluginProxy(const launcher::Hubrex* hubrex) : BasePluginProxy(hubrex)
{
    addSupportedRestApi(http::RestApi(http::RestApi::POST, "/forcecache", true));
    addSupportedRestApi(
        http::RestApi(http::RestApi::POST, "/controller/{controller_id}/selectivecache", true));
}

BasePlugin* RepositoryPluginProxy::createPlugin(http::HTTPCommand* command) const
{
    return new RepositoryPlugin(command, this);
}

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

void RepositoryPluginProxy::startup(launcher::Preferences* preferences, const launcher::Hubrex* hubrex)
{
    utils::formatted_log_t(FUNCTION_ENTRY, "plugins::RepositoryPluginProxy::startup");
    BasePluginProxy::startup(preferences, hubrex);
    std::printf("In Repository Startup\n");
    std::fflush(stdout);
    repository::Repository& repository = repository::Repository::instance();
    repository.setInstallationType(
        static_cast<uint8_t>(launcher::Preferences::get_instance()->getInstallationType() & 0xFF));
    const int status = repository.initialise();
    if (status != 0) {
        utils::formatted_log_t(ERROR, "Repository initialization failed: %1%") % status;
    }
}

void RepositoryPluginProxy::shutdown()
{
    utils::formatted_log_t(FUNCTION_ENTRY, "plugins::RepositoryPluginProxy::shutdown");
    // Frees the caches, then uninitialises every edition (which stops its
    // event delivery into this library) before the library is unloaded.
    repository::Repository::instance().memoryCleanUp(0);
}

} // namespace plugins
