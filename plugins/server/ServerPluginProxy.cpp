#include "plugins/server/ServerPluginProxy.h"

#include "plugins/model/ServerDocumentAnswer.h"

namespace plugins {

ServerPluginProxy::ServerPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host)
{
    model::setServerDocumentBuilder(&ServerPlugin::serverDocument);
}

ServerPluginProxy::~ServerPluginProxy() = default;

} // namespace plugins
