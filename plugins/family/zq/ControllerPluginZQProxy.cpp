#include "plugins/family/zq/ControllerPluginZQProxy.h"

#include "plugins/model/ControllerDocuments.h"

namespace plugins {

ControllerPluginZQProxy::ControllerPluginZQProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host)
{
    model::setDocumentBuilder("ZQ", &ControllerPluginZQ::document);
    using model::FamilyAnswer;
    model::setFamilyBuilder(FamilyAnswer::Diagnostic, "ZQ", &ControllerPluginZQ::diagnostic);
    model::setFamilyBuilder(FamilyAnswer::ConfigurationService, "ZQ",
                            &ControllerPluginZQ::configurationService);
}

ControllerPluginZQProxy::~ControllerPluginZQProxy() = default;

} // namespace plugins
