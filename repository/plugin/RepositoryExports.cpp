// The plain C exports of the Repository plugin library and its static
// registration with the plugin manager.
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/PluginRegistration.h"
#include "repository/commands/CommandTable.h"
#include "repository/plugin/RepositoryPluginProxy.h"
#include "utils/BuildTime.h"
#include "utils/Logger.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const plugins::PluginRegistration<plugins::RepositoryPluginProxy> registration;

} // namespace

extern "C" {

#if defined(__clang__)
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

__attribute__((visibility("default"))) std::uint32_t getID()
{
    return 100;
}

__attribute__((visibility("default"))) plugins::RegisteredRestApis getRegisteredRestApis()
{
    return plugins::BasePlugin::getRegisteredRestApis();
}

// The command table once the proxy's start-up has published it, else null.
__attribute__((visibility("default"))) const _COMMAND_HELPER_INFO* getHelperInstance()
{
    return repository::commands::publishedCommandTable();
}

__attribute__((visibility("default"))) std::string getBuildTime()
{
    const std::string date = "\"" __DATE__ "\"";
    const std::string time = "\"" __TIME__ "\"";
    utils::formatted_log_t(utils::DEBUG, "Build date from System:%1%") % date;
    utils::formatted_log_t(utils::DEBUG, "Build Time from System:%1%") % time;
    std::string built = utils::buildTimeText(date, time);
    utils::formatted_log_t(utils::DEBUG, "Build Time in Orvik format:%1%") % built;
    return built;
}
}
