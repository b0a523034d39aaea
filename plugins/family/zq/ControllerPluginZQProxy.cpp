#include "plugins/family/zq/ControllerPluginZQProxy.h"

#include "plugins/model/ControllerDocuments.h"

namespace plugins {

ControllerPluginZQProxy::ControllerPluginZQProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host)
{
    controllerdoc::setDocumentBuilder("ZQ", &ControllerPluginZQ::document);
    using controllerdoc::FamilyAnswer;
    controllerdoc::setFamilyBuilder(FamilyAnswer::Diagnostic, "ZQ", &ControllerPluginZQ::diagnostic);
    controllerdoc::setFamilyBuilder(FamilyAnswer::ConfigurationService, "ZQ",
                                    &ControllerPluginZQ::configurationService);
}

ControllerPluginZQProxy::~ControllerPluginZQProxy() = default;

} // namespace plugins
