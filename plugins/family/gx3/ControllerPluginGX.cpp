/*
 * Serves the GX3 controller document and holds the family's route table, whose rows are bound to
 * the object at construction. For the document, getControllerInfo validates the request, obtains
 * the command table and wraps it in an access object. buildControllerDocument then reads the
 * controller through that access and fills the response section by section. It takes the access as
 * a parameter and is static, so it needs neither a plugin object nor the command table. A section
 * that fails answers through the shared Reply, whose status becomes the result.
 */
#include "plugins/family/gx3/ControllerPluginGX.h"

#include "plugins/family/common/CommandTableAccess.h"
#include "plugins/family/common/GX3CountsSection.h"
#include "plugins/family/common/GX3DocumentValue.h"
#include "plugins/family/common/GX3FirmwareSection.h"
#include "plugins/family/common/GX3IdentitySection.h"
#include "plugins/family/common/GX3SettingsLinksSection.h"
#include "plugins/framework/BasePluginProxy.h"
#include "plugins/model/FirmwareFlashChecks.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PriorPathChecks.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {

ControllerPluginGX::ControllerPluginGX(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

ControllerPluginGX::~ControllerPluginGX()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<ControllerPluginGX>& ControllerPluginGX::routes()
{
    using http::RestApi;
    using P = ControllerPluginGX;
    // Two bases are needed because the paths differ by one letter: the configuration service and
    // the diagnostics sit under "controller", the document and the firmware flash under
    // "controllers".
    static const std::string gx3Controller = "/servers/{server_id}/gx3/controller/{controller_id}";
    static const std::string gx3Controllers = "/servers/{server_id}/gx3/controllers/{controller_id}";
    // The reads need just a session, while the flash demands full access. The table is static and
    // shared between requests, so rows hold member pointers and no per-request state; bindRoutes
    // supplies the object.
    static const RouteTable<P> table = {
        {RestApi::GET, gx3Controllers, Access::Session, &P::getControllerInfo},
        {RestApi::GET, gx3Controller + "/configurationservice", Access::Session, &P::getConfigurationService},
        {RestApi::GET, gx3Controller + "/diag", Access::Session, &P::getControllerDiagInfo,
         &support::serverIdGiven, Terms::SessionCookie | Terms::ContentByAccess},
        {RestApi::POST, gx3Controllers + "/operations/fw-flash", Access::Full, &P::postFirmwareFlash,
         &support::serverIdGiven, model::flashBody(model::FlashLine::GX3)},
    };
    return table;
}

namespace {

// From "productName" to the settings; false once a failure is answered
// through `reply`.
bool writeProperties(gx3::DocumentContext& context, support::Reply& reply,
                     const family::ControllerDocumentRequest& request, json::ObjectBuilder& properties)
{
    gx3::writeIdentity(context, properties);
    bk::Bytes mfcDefaults;
    // Read before the counts, firmware and settings sections, which all take these defaults. The
    // record view must be made after this call, since the buffer starts empty and a view taken
    // earlier would keep the old pointer and size.
    gx3::readMfcDefaults(context.access, mfcDefaults);
    const drovex::ConstRecord defaults(mfcDefaults.data(), mfcDefaults.size());
    gx3::writeHealth(context, properties);
    gx3::writeInterfaces(context, properties);
    // The one section here that reports failure. It has then already answered through reply, so
    // the later sections are skipped and the caller returns reply.status().
    if (!gx3::writeCounts(context, defaults, reply, request.requestUri, properties)) {
        return false;
    }
    gx3::writeFirmwareAndLimits(context, defaults, request.controllerId.value(), properties);
    gx3::writeStatusAndSettings(context.ctrlInfo, defaults, properties);
    return true;
}

} // namespace

http::HTTPCommand::HTTPStatus_ ControllerPluginGX::buildControllerDocument(bk::BKControllerAccess& access,
                                                                           const DocumentRequest& request,
                                                                           json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // The value leads; a failure's "status" follows it.
    const bool complete = gx3::buildDocumentValue(
        access, request, gx3::DocumentLine::GX3, reply, response,
        [&](gx3::DocumentContext& context, json::ObjectBuilder& properties) {
            // Adapts writeProperties to the two-argument callback, adding the reply and request
            // from the enclosing call by reference.
            return writeProperties(context, reply, request, properties);
        },
        &gx3::writeLinks);
    // The document answers without a "status" member.
    return complete ? http::HTTPCommand::HTTP_SUCCESS_OK : reply.status();
}

http::HTTPCommand::HTTPStatus_ ControllerPluginGX::getControllerInfo(const RequestTarget& params,
                                                                     const json::Object& /*request*/,
                                                                     json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    DocumentRequest document;
    // On false the reason is already in reply, so only its status is returned.
    if (!family::readDocumentRequest(params, *getHTTPCommand(), response, reply, document)) {
        return reply.status();
    }

    const _COMMAND_HELPER_INFO* table = support::commandTable();
    // The frame is written before the error, so even this failure carries the document's outer
    // members. The check must also precede the access object, which dereferences the table.
    if (table == nullptr) {
        family::writeDocumentFrame(document, response);
        return reply.repositoryNotInitialized();
    }
    bk::CommandTableAccess access(*table, *this, document.controllerId.value(), document.serverId,
                                  support::sessionIdText(*getHTTPCommand()));
    return buildControllerDocument(access, document, response);
}

} // namespace plugins
