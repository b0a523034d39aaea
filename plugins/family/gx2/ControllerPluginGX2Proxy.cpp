#include "plugins/family/gx2/ControllerPluginGX2Proxy.h"

#include "plugins/model/ControllerFamilyAnswers.h"

namespace plugins {

ControllerPluginGX2Proxy::ControllerPluginGX2Proxy(const plugins::PluginHost* host) : RoutedPluginProxy(host)
{
    model::setFamilyBuilder(model::FamilyAnswer::ConfigurationService, "GX2",
                            &ControllerPluginGX2::configurationService);
}

ControllerPluginGX2Proxy::~ControllerPluginGX2Proxy() = default;

} // namespace plugins
