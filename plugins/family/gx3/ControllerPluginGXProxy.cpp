#include "plugins/family/gx3/ControllerPluginGXProxy.h"

#include "plugins/model/ControllerFamilyAnswers.h"

namespace plugins {

ControllerPluginGXProxy::ControllerPluginGXProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host)
{
    using model::FamilyAnswer;
    // The document works on the session its cookie names, whichever
    // caller reaches it (the generic controller row, the ZQ family's).
    model::setFamilyBuilder(FamilyAnswer::Diagnostic, "GX3", &ControllerPluginGX::diagnostic,
                            Terms::SessionCookie);
    model::setFamilyBuilder(FamilyAnswer::FirmwareFlash, "GX3", &ControllerPluginGX::firmwareFlash);
    model::setFamilyBuilder(FamilyAnswer::ConfigurationService, "GX3",
                            &ControllerPluginGX::configurationService);
}

ControllerPluginGXProxy::~ControllerPluginGXProxy() = default;

} // namespace plugins
