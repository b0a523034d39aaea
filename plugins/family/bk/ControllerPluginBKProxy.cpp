#include "plugins/family/bk/ControllerPluginBKProxy.h"

#include "plugins/model/ControllerDocuments.h"
#include "plugins/model/ControllerFamilyAnswers.h"

namespace plugins {

ControllerPluginBKProxy::ControllerPluginBKProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host)
{
    model::setDocumentBuilder("BK", &ControllerPluginBK::document);
    using model::FamilyAnswer;
    // The document works on the session its cookie names, whichever
    // caller reaches it (the generic controller row, the ZQ family's).
    model::setFamilyBuilder(FamilyAnswer::Diagnostic, "BK", &ControllerPluginBK::diagnostic,
                            Terms::SessionCookie);
    model::setFamilyBuilder(FamilyAnswer::ConfigurationService, "BK",
                            &ControllerPluginBK::configurationService);
    model::setFamilyBuilder(FamilyAnswer::FirmwareFlash, "BK", &ControllerPluginBK::firmwareFlash);
}

ControllerPluginBKProxy::~ControllerPluginBKProxy() = default;

} // namespace plugins
