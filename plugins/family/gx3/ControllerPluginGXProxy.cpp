#include "plugins/family/gx3/ControllerPluginGXProxy.h"

#include "plugins/model/ControllerFamilyAnswers.h"

namespace plugins {

ControllerPluginGXProxy::ControllerPluginGXProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host)
{
    using controllerdoc::FamilyAnswer;
    controllerdoc::setFamilyBuilder(FamilyAnswer::Diagnostic, "GX3", &ControllerPluginGX::diagnostic);
    controllerdoc::setFamilyBuilder(FamilyAnswer::FirmwareFlash, "GX3", &ControllerPluginGX::firmwareFlash);
    controllerdoc::setFamilyBuilder(FamilyAnswer::ConfigurationService, "GX3",
                                    &ControllerPluginGX::configurationService);
}

ControllerPluginGXProxy::~ControllerPluginGXProxy() = default;

} // namespace plugins
