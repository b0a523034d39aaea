#include "plugins/family/gx2/ControllerPluginGX2.h"

#include "plugins/family/bk/CommandTableAccess.h"
#include "plugins/family/gx2/GXLineDocument.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "utils/Logger.h"
#include "utils/Preferences.h"

namespace plugins {

ControllerPluginGX2::ControllerPluginGX2(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginGX2::ControllerPluginGX2");
    bindRoutes(this, routes());
}

ControllerPluginGX2::~ControllerPluginGX2()
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginGX2::~ControllerPluginGX2");
}

const RouteTable<ControllerPluginGX2>& ControllerPluginGX2::routes()
{
    using http::RestApi;
    using P = ControllerPluginGX2;
    static const std::string gx2Controller = "/servers/{server_id}/gx2/controller/{controller_id}";
    static const RouteTable<P> table = {
        {RestApi::GET, gx2Controller, true, &P::getControllerInfo},
        {RestApi::GET, gx2Controller + "/flashUtilization", true, &P::getFlashDetails},
        {RestApi::GET, gx2Controller + "/configurationservice", true, &P::getConfigurationService},
    };
    return table;
}

http::HTTPCommand::HTTPStatus_ ControllerPluginGX2::getControllerInfo(const ParameterMap& params,
                                                                      const json::Object& /*request*/,
                                                                      json::Object& response)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginGX2::getControllerInfo");
    support::Reply reply(response);
    reply.success();
    // 3-7. The path values; a controller id beyond 16 bits is no controller.
    gx2::DocumentRequest document;
    document.requestUri = getHTTPCommand()->getRequestURI();
    if (!support::readServerId(params, reply, http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST,
                               document.serverId) ||
        !support::readControllerId(params, reply, document.controllerId)) {
        return reply.status();
    }
    document.controllerIdText = support::pathValue(params, support::CONTROLLER_ID);
    document.uriPrefix = launcher::Preferences::get_instance()->get_uri_prefix();
    // 8-9. The frame, then the command table.
    gx2::writeDocumentFrame(document, response);
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // 10-22. The document.
    bk::CommandTableAccess access(*table, *this, document.controllerId, document.serverId,
                                  support::sessionIdText(*getHTTPCommand()));
    return gx2::buildDocument(access, gx3::DocumentLine::GX2, nullptr, document, response);
}

} // namespace plugins
