#include "plugins/family/bk/ControllerPluginBKProxy.h"

#include "plugins/model/ControllerDocuments.h"

namespace plugins {

ControllerPluginBKProxy::ControllerPluginBKProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host)
{
    controllerdoc::setDocumentBuilder("BK", &ControllerPluginBK::document);
}

ControllerPluginBKProxy::~ControllerPluginBKProxy() = default;

} // namespace plugins
