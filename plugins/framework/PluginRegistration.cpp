#include "plugins/framework/PluginRegistration.h"

#include "plugins/framework/BasePluginProxy.h"
#include "plugins/framework/PluginHost.h"
#include "utils/Logger.h"

#include <memory>

namespace plugins {
namespace detail {

void registerProxies(const std::string& registrationName,
                     const std::function<BasePluginProxy*(launcher::Hubrex*)>& make)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, (registrationName + "::PluginRegistration").c_str());
    launcher::Hubrex* hubrex = host::manager();
    std::unique_ptr<BasePluginProxy> probe(make(hubrex));
    const std::string version = host::managerVersion();
    if (probe->getRequiredHubrexVersion() > version) {
        utils::formatted_log_t(utils::WARNING,
                               "plugin %1%-%2% could not be loaded since it requires plugin manager "
                               "version %3%. currect plugin manager is with version %4%") %
            probe->getPluginName() % probe->getPluginVersion() % probe->getRequiredHubrexVersion() % version;
        return;
    }
    for (const http::RestApi& restApi : probe->getSupportedRestApis()) {
        host::registerProxy(restApi, make(hubrex));
    }
}

void logRegistrationEnd(const std::string& registrationName)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, (registrationName + "::~PluginRegistration").c_str());
}

} // namespace detail
} // namespace plugins
