#pragma once

// The GX3 family plugin: one object per request. Its REST table (routes)
// holds the four resources of the family.

#include "plugins/family/common/BKControllerAccess.h"
#include "plugins/family/common/ControllerDocumentRequest.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/model/ControllerFamilyAnswers.h"

#include "hubrex_export.h"

#include <cstdint>
#include <functional>
#include <string>

namespace plugins {

class HUBREX_EXPORT ControllerPluginGX : public BasePlugin {
public:
    ControllerPluginGX(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~ControllerPluginGX() override;

    // GET /servers/{server_id}/gx3/controllers/{controller_id}: the controller document.
    http::HTTPCommand::HTTPStatus_ getControllerInfo(const RequestTarget& params, const json::Object& request,
                                                     json::Object& response);

    // GET /servers/{server_id}/gx3/controller/{controller_id}/configurationservice:
    // what can still be configured on the controller (GX3ConfigurationService.cpp).
    http::HTTPCommand::HTTPStatus_
    getConfigurationService(const RequestTarget& params, const json::Object& request, json::Object& response);
    // The same for a controller whose path values were read (GX3FamilyBuilder.h).
    static http::HTTPCommand::HTTPStatus_ configurationService(const BasePlugin& plugin,
                                                               const model::FamilyTarget& target,
                                                               const json::Object& request,
                                                               json::Object& response);

    // POST /servers/{server_id}/gx3/controllers/{controller_id}/operations/fw-flash:
    // flashes an uploaded image and resets the controller (GX3FirmwareFlash.cpp).
    http::HTTPCommand::HTTPStatus_ postFirmwareFlash(const RequestTarget& params, const json::Object& request,
                                                     json::Object& response);

    // GET /servers/{server_id}/gx3/controller/{controller_id}/diag: the
    // diagnostic document, also in place of a forwarding caller's partly
    // filled response (GX3DiagnosticDocument.cpp).
    http::HTTPCommand::HTTPStatus_ getControllerDiagInfo(const RequestTarget& params,
                                                         const json::Object& request, json::Object& response);

    // The family's answers that the generic controller resources give
    // (GX3FamilyBuilder.h): the diagnostic document, also in place of
    // a partly filled response, and the firmware flash.
    static http::HTTPCommand::HTTPStatus_ diagnostic(const BasePlugin& plugin,
                                                     const model::FamilyTarget& target,
                                                     const json::Object& request, json::Object& response);
    static http::HTTPCommand::HTTPStatus_ firmwareFlash(const BasePlugin& plugin,
                                                        const model::FamilyTarget& target,
                                                        const json::Object& request, json::Object& response);

    // What one controller document is built from besides the controller's records.
    using DocumentRequest = family::ControllerDocumentRequest;

    // The document of a validated request, read through `access`.
    static http::HTTPCommand::HTTPStatus_ buildControllerDocument(bk::BKControllerAccess& access,
                                                                  const DocumentRequest& request,
                                                                  json::Object& response);

    // The diagnostic document of a validated request; `allowedOptions` reads
    // the 4-byte configuration-allowed options record.
    static http::HTTPCommand::HTTPStatus_
    buildDiagnosticDocument(bk::BKControllerAccess& access,
                            const std::function<int(bk::Bytes&)>& allowedOptions,
                            const DocumentRequest& request, json::Object& response);

    static const RouteTable<ControllerPluginGX>& routes();
};

} // namespace plugins
