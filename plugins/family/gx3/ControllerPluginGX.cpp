#include "plugins/family/gx3/ControllerPluginGX.h"

#include "plugins/family/common/CommandTableAccess.h"
#include "plugins/family/common/GX3CountsSection.h"
#include "plugins/family/common/GX3FirmwareSection.h"
#include "plugins/family/common/GX3IdentitySection.h"
#include "plugins/family/common/GX3SettingsLinksSection.h"
#include "plugins/framework/BasePluginProxy.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PriorPathChecks.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {

using JC = constants::JsonConstants;

namespace {

// The self link of the document names the generic controller resource.

} // namespace

ControllerPluginGX::ControllerPluginGX(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginGX::ControllerPluginGX");
    bindRoutes(this, routes());
}

ControllerPluginGX::~ControllerPluginGX()
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginGX::~ControllerPluginGX");
}

const RouteTable<ControllerPluginGX>& ControllerPluginGX::routes()
{
    using http::RestApi;
    using P = ControllerPluginGX;
    static const std::string gx3Controller = "/servers/{server_id}/gx3/controller/{controller_id}";
    static const std::string gx3Controllers = "/servers/{server_id}/gx3/controllers/{controller_id}";
    static const RouteTable<P> table = {
        {RestApi::GET, gx3Controllers, Access::Session, &P::getControllerInfo},
        {RestApi::GET, gx3Controller + "/configurationservice", Access::Session, &P::getConfigurationService},
        {RestApi::GET, gx3Controller + "/diag", Access::Session, &P::getControllerDiagInfo},
        {RestApi::POST, gx3Controllers + "/operations/fw-flash", Access::Full, &P::postFirmwareFlash,
         &support::serverIdGiven},
    };
    return table;
}

http::HTTPCommand::HTTPStatus_ ControllerPluginGX::buildControllerDocument(bk::BKControllerAccess& access,
                                                                           const DocumentRequest& request,
                                                                           json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    family::writeDocumentFrame(request, response);

    bk::Bytes ctrlInfo(drovex::ctrlinfo::kSize, 0);
    int status = access.getControllerInfo(ctrlInfo);
    if (status != 0) {
        return reply.commandFailure(status, access.errorText(status), request.requestUri);
    }
    gx3::DocumentContext context(access, ctrlInfo, request, gx3::DocumentLine::GX3);

    json::Object& properties = response[JC::VALUE][JC::PROPERTIES];
    gx3::writeIdentity(context, properties);
    bk::Bytes mfcDefaults(drovex::mfcdefaults::kSize, 0);
    status = access.getMfcDefaults(mfcDefaults);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "getMfcDefaults failed: %1%") % access.errorText(status);
        mfcDefaults.assign(mfcDefaults.size(), 0);
    }
    gx3::writeHealth(context, properties);
    gx3::writeInterfaces(context, properties);
    const drovex::ConstRecord defaults(mfcDefaults.data(), mfcDefaults.size());
    if (!gx3::writeCounts(context, defaults, reply, request.requestUri, properties)) {
        return reply.status();
    }
    gx3::writeFirmwareAndLimits(context, defaults, request.controllerId, properties);
    gx3::writeStatusAndSettings(context.ctrlInfo, defaults, properties);
    gx3::writeLinks(context, response[JC::VALUE]);
    // The document answers without a "status" member.
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

http::HTTPCommand::HTTPStatus_ ControllerPluginGX::getControllerInfo(const RequestTarget& params,
                                                                     const json::Object& /*request*/,
                                                                     json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    DocumentRequest document;
    if (!family::readDocumentRequest(params, *getHTTPCommand(), response, reply, document)) {
        return reply.status();
    }

    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        family::writeDocumentFrame(document, response);
        return reply.repositoryNotInitialized();
    }
    bk::CommandTableAccess access(*table, *this, document.controllerId, document.serverId,
                                  support::sessionIdText(*getHTTPCommand()));
    return buildControllerDocument(access, document, response);
}

} // namespace plugins
