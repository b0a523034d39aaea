#include "plugins/family/zq/ControllerPluginZQProxy.h"

#include "plugins/model/ControllerDocuments.h"

namespace plugins {

ControllerPluginZQProxy::ControllerPluginZQProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host)
{
    controllerdoc::setDocumentBuilder("ZQ", &ControllerPluginZQ::document);
}

ControllerPluginZQProxy::~ControllerPluginZQProxy() = default;

} // namespace plugins
