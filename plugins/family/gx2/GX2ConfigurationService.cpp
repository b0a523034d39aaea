// GET /servers/{server_id}/gx2/controller/{controller_id}/configurationservice:
// the configuration service of a GX2 controller, the GX-line service with
// the GX2 policy.
#include "plugins/family/gx2/ControllerPluginGX2.h"

#include "plugins/family/gx3/GXConfigurationService.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "utils/Logger.h"
#include "utils/Preferences.h"

namespace plugins {

http::HTTPCommand::HTTPStatus_ ControllerPluginGX2::getConfigurationService(const ParameterMap& params,
                                                                            const json::Object& /*request*/,
                                                                            json::Object& response)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginGX2::getConfigurationService");
    support::Reply reply(response);
    // 2-3. The path values, checked as the GX3 service checks them: a
    // controller id that is not a controller index answers 404, never
    // another controller's document.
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
    // 6. The command table.
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // 7-11. The document.
    gx::CommandTableConfigurationAccess access(*table, *this, controllerId, request.serverId,
                                               support::sessionIdText(*getHTTPCommand()));
    return gx::buildConfigurationService(access, gx::GX2_POLICY, request, response);
}

} // namespace plugins
