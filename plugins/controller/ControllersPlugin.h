#pragma once

// The controllers plugin: the resources of all controllers of one server.
//
// GET /servers/{server_id}/controllers gathers the "value" of the controller
// document of every controller, as GET /servers/{server_id}/controllers/{index}
// answers it, built in process by the builder of the controller's family
// (ControllerFamilies.h); a controller whose document does
// not answer 200 is left out:
//     {"values": [<document>, ...], "count": n, "status": [{"code": 0, "description": "success"}]}
//
// GET /servers/{server_id}/sasAddresses answers each controller's SAS address
// as plugins/model/ControllerSasAddresses.h reads it from the command table
// (Brimlok: manufacturing defaults; others: the first host port of the
// controller information):
//     {"controllers": [{"sasAddress": "0x500605b0...", "ctrlId": 0, "ctrlType": "BK",
//                       "uri": "<prefix>/controller/0"}, ...],
//      "uri": {"self": <request URI>, "root": "<prefix>/summary"}, "status": [...]}

#include "plugins/controller/ControllerFamilies.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/model/ControllerDocuments.h"
#include "plugins/model/ServerControllerList.h"

#include "hubrex_export.h"

namespace plugins {

class HUBREX_EXPORT ControllersPlugin : public BasePlugin {
public:
    ControllersPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy,
                      const controller::ControllerFamilies& builders);
    ~ControllersPlugin() override;

    // The status of a failed controller-list read that means "log in again"
    // (unknown server or no session for the token): answered 410; every
    // other status answers 500.
    static const int SESSION_GONE_STATUS = 1043;

    // The REST table: the controllers list, the SAS addresses, the server
    // diagnostic report, the server report's descriptor and the server report.
    static const RouteTable<ControllersPlugin>& routes();

    // The list GET /servers/{server_id}/controllers answers for `target`;
    // the server report and the server summary read it the same way, through
    // controller::answerServerControllerList (ServerControllerListBuilder.h).
    // Each document is built by its family's builder in `families`. The
    // list answers its failures by status and throws nothing into its
    // callers: its reads are the command table's, which returns statuses,
    // and what a document's builder lets escape fails that document alone
    // (model::buildDocument).
    static http::HTTPCommand::HTTPStatus_ controllerList(const BasePlugin& plugin,
                                                         const model::ServerControllerListTarget& target,
                                                         json::Object& response,
                                                         const controller::ControllerFamilies& families);

private:
    http::HTTPCommand::HTTPStatus_ getControllerList(const RequestTarget& params, const json::Object& request,
                                                     json::Object& response);
    http::HTTPCommand::HTTPStatus_ getControllerListSasAddress(const RequestTarget& params,
                                                               const json::Object& request,
                                                               json::Object& response);
    // The document GET /servers/{server_id}/controllers/{controller_id}
    // answers for `target`: the generation lookup of the generic controller
    // plugin, then the document of the generation's family, built from
    // `plugin`'s request; a failed lookup names `uri`.
    static http::HTTPCommand::HTTPStatus_ controllerDocument(const BasePlugin& plugin,
                                                             const model::DocumentTarget& target,
                                                             const std::string& uri, json::Object& document,
                                                             const controller::ControllerFamilies& families);
    // The server report and its operation descriptor (ServerReport.cpp).
    http::HTTPCommand::HTTPStatus_ getServerDiagReport(const RequestTarget& params,
                                                       const json::Object& request, json::Object& response);
    http::HTTPCommand::HTTPStatus_ getServerReportInfo(const RequestTarget& params,
                                                       const json::Object& request, json::Object& response);
    http::HTTPCommand::HTTPStatus_ postServerReport(const RequestTarget& params, const json::Object& request,
                                                    json::Object& response);

    const controller::ControllerFamilies m_families;
};

} // namespace plugins
