// The plain C exports of the Repository plugin library and its static
// registration with the plugin manager.
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/PluginRegistration.h"
#include "repository/commands/CommandTable.h"
#include "repository/plugin/RepositoryPluginProxy.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const plugins::PluginRegistration<plugins::RepositoryPluginProxy> registration;

// The month of a compiler date ("Mar 15 2017") as two digits.
std::string monthDigits(const std::string& date)
{
    static const char* const kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const char* found = std::strstr(kMonths, date.substr(0, 3).c_str());
    char text[4] = "00";
    if (found != nullptr && date.size() >= 3) {
        std::snprintf(text, sizeof(text), "%02d", static_cast<int>((found - kMonths) / 3 + 1));
    }
    return text;
}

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
    std::string date = __DATE__;
    std::string time = __TIME__;
    std::string month = monthDigits(date);
    utils::formatted_log_t(DEBUG, "Build date from System:%1%") % date;
    utils::formatted_log_t(DEBUG, "Build Time from System:%1%") % time;
    std::string built = utils::Conversion::convertANSIDateToOrvikDate(date, time, month);
    utils::formatted_log_t(DEBUG, "Build Time in Orvik format:%1%") % built;
    return built;
}
}
