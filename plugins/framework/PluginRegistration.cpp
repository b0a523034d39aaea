#include "plugins/framework/PluginRegistration.h"

#include "plugins/framework/BasePluginProxy.h"
#include "plugins/framework/PluginHost.h"
#include "utils/Logger.h"

#include <memory>

namespace plugins {
namespace detail {

void registerProxies(const std::string& registrationName,
                     const std::function<BasePluginProxy*(const PluginHost*)>& make)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, (registrationName + "::PluginRegistration").c_str());
    // A library's registration runs while the library loads, before any
    // proxy of it exists to carry a host: it asks the process's and hands it on.
    PluginHost& host = pluginHost();
    std::unique_ptr<BasePluginProxy> probe(make(&host));
    const std::string version = host.getVersion();
    if (probe->getRequiredHubrexVersion() > version) {
        utils::formatted_log_t(utils::WARNING,
                               "plugin %1%-%2% could not be loaded since it requires plugin manager "
                               "version %3%. currect plugin manager is with version %4%") %
            probe->getPluginName() % probe->getPluginVersion() % probe->getRequiredHubrexVersion() % version;
        return;
    }
    for (const http::RestApi& restApi : probe->getSupportedRestApis()) {
        host.registerPluginProxys(restApi, make(&host));
    }
}

void logRegistrationEnd(const std::string& registrationName)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, (registrationName + "::~PluginRegistration").c_str());
}

} // namespace detail
} // namespace plugins
