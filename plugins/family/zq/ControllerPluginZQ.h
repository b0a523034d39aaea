#pragma once

// The ZQ family plugin: one object per request, the family entry of every
// controller outside the Brimlok family. Its REST table (routes) holds the
// controller document (plural "controllers"), the configuration-service
// routing to the GX3 and GX2 plugins and the diagnostic document.

#include "plugins/family/gx2/GX2FamilyBuilder.h"
#include "plugins/family/gx3/GX3FamilyBuilder.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/model/ControllerDocuments.h"
#include "plugins/model/ControllerFamilyAnswers.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {

// The answers of the GX3 and GX2 families that the ZQ family passes a
// controller of theirs on to: theirs unless a test's proxy passes stand-ins
// (plugins/framework/BuilderPassingProxy.h).
struct ZQBuilders {
    model::FamilyEntry gx3Diagnostic{&gx3::diagnostic, gx3::DIAGNOSTIC_TERMS};
    model::FamilyEntry gx3ConfigurationService{&gx3::configurationService};
    model::FamilyEntry gx2ConfigurationService{&gx2::configurationService};
};

class HUBREX_EXPORT ControllerPluginZQ : public BasePlugin {
public:
    ControllerPluginZQ(http::HTTPCommand* command, const BasePluginProxy* proxy, const ZQBuilders& builders);
    ~ControllerPluginZQ() override;

    // GET /servers/{server_id}/zq/controllers/{controller_id}: the controller document.
    http::HTTPCommand::HTTPStatus_ getControllerInfo(const RequestTarget& params, const json::Object& request,
                                                     json::Object& response);

    // GET /servers/{server_id}/zq/controller/{controller_id}/configurationservice:
    // the GX3 or GX2 service of such a controller, else an empty answer
    // (ZQConfigurationRouting.cpp).
    http::HTTPCommand::HTTPStatus_
    getConfigurationService(const RequestTarget& params, const json::Object& request, json::Object& response);

    // GET /servers/{server_id}/zq/controller/{controller_id}/diag: the short
    // diagnostic document, or the GX3 one for a GX3 controller (ZQDiagnosticDocument.cpp).
    http::HTTPCommand::HTTPStatus_ getControllerDiagInfo(const RequestTarget& params,
                                                         const json::Object& request, json::Object& response);

    // The controller's generation name from the command table ("GX3",
    // "GX2", "ZQ", "BK", "YGV", or empty for other library types); false,
    // `name` untouched, when the table is missing or the lookup fails.
    static bool getControllerTypeStr(std::uint16_t controllerId, std::string& name,
                                     const std::string& serverId, const std::string& sessionId);

    // The family's answers that the generic controller resources give
    // (ZQFamilyBuilder.h), a GX3 or GX2 controller passed on to `gx`.
    static http::HTTPCommand::HTTPStatus_ diagnostic(const BasePlugin& plugin,
                                                     const model::FamilyTarget& target,
                                                     const json::Object& request, json::Object& response,
                                                     const ZQBuilders& gx = ZQBuilders());
    static http::HTTPCommand::HTTPStatus_ configurationService(const BasePlugin& plugin,
                                                               const model::FamilyTarget& target,
                                                               const json::Object& request,
                                                               json::Object& response,
                                                               const ZQBuilders& gx = ZQBuilders());

    // The controller document builder of the family (ZQFamilyBuilder.h).
    static http::HTTPCommand::HTTPStatus_
    document(const BasePlugin& plugin, const model::DocumentTarget& target, json::Object& response);

    static const RouteTable<ControllerPluginZQ>& routes();

private:
    const ZQBuilders m_builders;
};

} // namespace plugins
