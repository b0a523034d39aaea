#include "plugins/family/bk/ControllerPluginBKProxy.h"

#include "plugins/model/ControllerDocuments.h"
#include "plugins/model/ControllerFamilyAnswers.h"

namespace plugins {

ControllerPluginBKProxy::ControllerPluginBKProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host)
{
    controllerdoc::setDocumentBuilder("BK", &ControllerPluginBK::document);
    using controllerdoc::FamilyAnswer;
    controllerdoc::setFamilyBuilder(FamilyAnswer::Diagnostic, "BK", &ControllerPluginBK::diagnostic);
    controllerdoc::setFamilyBuilder(FamilyAnswer::ConfigurationService, "BK",
                                    &ControllerPluginBK::configurationService);
    controllerdoc::setFamilyBuilder(FamilyAnswer::FirmwareFlash, "BK", &ControllerPluginBK::firmwareFlash);
}

ControllerPluginBKProxy::~ControllerPluginBKProxy() = default;

} // namespace plugins
