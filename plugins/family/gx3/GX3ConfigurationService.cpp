// GET /servers/{server_id}/gx3/controller/{controller_id}/configurationservice:
// the configuration service of a GX3 controller.
#include "plugins/family/gx3/ControllerPluginGX.h"

#include "plugins/family/gx3/GXConfigurationService.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "utils/Logger.h"
#include "utils/Preferences.h"

namespace plugins {

http::HTTPCommand::HTTPStatus_ ControllerPluginGX::getConfigurationService(const ParameterMap& params,
                                                                           const json::Object& /*request*/,
                                                                           json::Object& response)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginGX::getConfigurationService");
    support::Reply reply(response);
    // 1-3. The path values; a controller id beyond 16 bits is no controller.
    gx::ConfigurationServiceRequest request;
    std::uint16_t controllerId = 0;
    if (!support::readServerId(params, reply, http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST,
                               request.serverId) ||
        !support::readControllerId(params, reply, controllerId)) {
        return reply.status();
    }
    request.controllerText = support::pathValue(params, support::CONTROLLER_ID);
    request.requestUri = getHTTPCommand()->getRequestURI();
    request.uriPrefix = launcher::Preferences::get_instance()->get_uri_prefix();
    // 5. The command table.
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // 6-15. The document.
    gx::CommandTableConfigurationAccess access(*table, *this, controllerId, request.serverId,
                                               support::sessionIdText(*getHTTPCommand()));
    return gx::buildConfigurationService(access, gx::GX3_POLICY, request, response);
}

} // namespace plugins
