#include "plugins/framework/BasePluginProxy.h"

#include "plugins/framework/PluginTypes.h"
#include "plugins/framework/TypeName.h"
#include "utils/Logger.h"

namespace plugins {

namespace {
const char* const DEFAULT_VERSION = "1.00.00";
}

BasePluginProxy::BasePluginProxy(const launcher::Hubrex* hubrex) : m_hubrex(hubrex) {}

BasePluginProxy::~BasePluginProxy() = default;

std::string BasePluginProxy::pluginNameOf(const std::string& qualifiedClassName)
{
    std::string name = qualifiedClassName;
    const std::string::size_type scope = name.rfind("::");
    if (scope != std::string::npos) {
        name = name.substr(scope + 2);
    }
    const std::string::size_type proxy = name.rfind("Proxy");
    if (proxy != std::string::npos) {
        name = name.substr(0, proxy);
    }
    return name;
}

std::string BasePluginProxy::getPluginName() const
{
    return pluginNameOf(demangledTypeName(typeid(*this)));
}

int BasePluginProxy::getPluginType() const
{
    return PLUGIN_TYPE_DEFAULT;
}

std::string BasePluginProxy::getPluginVersion() const
{
    return DEFAULT_VERSION;
}

std::string BasePluginProxy::getRequiredHubrexVersion() const
{
    return DEFAULT_VERSION;
}

int BasePluginProxy::getPluginID() const
{
    return PLUGIN_TYPE_DEFAULT;
}

std::uint32_t BasePluginProxy::getPluginLoadOrder() const
{
    return LOAD_ORDER_DEFAULT;
}

void BasePluginProxy::startup(launcher::Preferences* /*preferences*/, const launcher::Hubrex* hubrex)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::BasePluginProxy::startup");
    m_hubrex = hubrex;
}

void BasePluginProxy::shutdown()
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::BasePluginProxy::shutdown");
}

void BasePluginProxy::wakeWaitingRequests() {}

} // namespace plugins
