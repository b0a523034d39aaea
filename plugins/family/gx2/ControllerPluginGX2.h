#pragma once

// The GX2 family plugin: one object per request. Its REST table (routes)
// holds the controller document, the flash utilization and the
// configuration service, all under the singular "controller" segment.

#include "plugins/flash/FlashUtilizationBuilder.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/model/ControllerFamilyAnswers.h"

#include "hubrex_export.h"

namespace plugins {

// The flash utilization the family relays: the flash resource's unless a
// test's proxy passes a stand-in (plugins/framework/BuilderPassingProxy.h).
struct GX2Builders {
    model::FamilyBuilder flashUtilization = &flash::utilization;
};

class HUBREX_EXPORT ControllerPluginGX2 : public BasePlugin {
public:
    ControllerPluginGX2(http::HTTPCommand* command, const BasePluginProxy* proxy,
                        const GX2Builders& builders);
    ~ControllerPluginGX2() override;

    // GET /servers/{server_id}/gx2/controller/{controller_id}: the controller document.
    http::HTTPCommand::HTTPStatus_ getControllerInfo(const RequestTarget& params, const json::Object& request,
                                                     json::Object& response);

    // GET /servers/{server_id}/gx2/controller/{controller_id}/flashUtilization:
    // the flash-utilization resource relayed (GX2FlashUtilization.cpp).
    http::HTTPCommand::HTTPStatus_ getFlashDetails(const RequestTarget& params, const json::Object& request,
                                                   json::Object& response);

    // GET /servers/{server_id}/gx2/controller/{controller_id}/configurationservice:
    // the GX-line configuration service with the GX2 policy (GX2ConfigurationService.cpp).
    http::HTTPCommand::HTTPStatus_
    getConfigurationService(const RequestTarget& params, const json::Object& request, json::Object& response);
    // The same for a controller whose path values were read (GX2FamilyBuilder.h).
    static http::HTTPCommand::HTTPStatus_ configurationService(const BasePlugin& plugin,
                                                               const model::FamilyTarget& target,
                                                               const json::Object& request,
                                                               json::Object& response);

    static const RouteTable<ControllerPluginGX2>& routes();

private:
    const GX2Builders m_builders;
};

} // namespace plugins
