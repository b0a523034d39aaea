/*
 * Supplies the defaults that a plugin's proxy inherits, and finds a REST API's position among
 * those it lists. Its name comes from the object's run-time type, while type, version and load
 * order are fixed values that a derived proxy overrides where it differs. The host given at
 * construction is replaced by the one passed at startup.
 */
#include "plugins/framework/BasePluginProxy.h"

#include "plugins/framework/PluginTypes.h"
#include "plugins/framework/TypeName.h"
#include "utils/Logger.h"

namespace plugins {

namespace {
const char* const DEFAULT_VERSION = "1.00.00";
}

BasePluginProxy::BasePluginProxy(const PluginHost* host) : m_host(host) {}

BasePluginProxy::~BasePluginProxy() = default;

std::string BasePluginProxy::pluginNameOf(const std::string& qualifiedClassName)
{
    std::string name = qualifiedClassName;
    const std::string::size_type scope = name.rfind("::");
    if (scope != std::string::npos) {
        name = name.substr(scope + 2);
    }
    // The namespace is already gone, so a "Proxy" inside it cannot cut the name:
    // "ProxyTools::DiskProxy" becomes "DiskProxy", then "Disk".
    const std::string::size_type proxy = name.rfind("Proxy");
    if (proxy != std::string::npos) {
        name = name.substr(0, proxy);
    }
    return name;
}

std::size_t BasePluginProxy::indexOf(const http::RestApi& restApi) const
{
    // The first match wins when an API is listed twice, and its position also serves hasHandler
    // and routeFacts.
    for (std::size_t index = 0; index < m_supportedRestApis.size(); ++index) {
        const http::RestApi& listed = m_supportedRestApis[index];
        if (listed.get_verb() == restApi.get_verb() && listed.get_uri() == restApi.get_uri()) {
            return index;
        }
    }
    return NOT_LISTED;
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

void BasePluginProxy::startup(const PluginHost* host)
{
    LOG_FUNCTION_ENTRY();
    m_host = host;
}

void BasePluginProxy::shutdown()
{
    LOG_FUNCTION_ENTRY();
}

void BasePluginProxy::wakeWaitingRequests() {}

} // namespace plugins
