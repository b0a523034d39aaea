// GET /servers/{server_id}/zq/controller/{controller_id}/configurationservice:
// the ZQ family has no configuration service of its own; a GX3 or GX2
// controller gets its own family's service, every other one an empty answer.
#include "plugins/family/zq/ControllerPluginZQ.h"

#include "plugins/support/JoinedText.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "utils/Logger.h"

namespace plugins {

namespace {

using JC = constants::JsonConstants;

const char* const GENERATION_GX3 = "GX3";
const char* const GENERATION_GX2 = "GX2";

} // namespace

http::HTTPCommand::HTTPStatus_ ControllerPluginZQ::configurationService(const BasePlugin& plugin,
                                                                        const model::FamilyTarget& target,
                                                                        const json::Object& request,
                                                                        json::Object& response,
                                                                        const ZQBuilders& gx)
{
    support::Reply reply(response);
    // 6. The generation; a lookup that fails answers 400 86017.
    std::string generation;
    if (!getControllerTypeStr(static_cast<std::uint16_t>(target.controller.value()), generation,
                              target.serverId, target.session)) {
        return reply.resourceReservationError();
    }
    // 7-8. The GX3 or GX2 service, its failures naming its own path.
    if (generation == GENERATION_GX3 || generation == GENERATION_GX2) {
        utils::formatted_log_t(utils::DEBUG, "ZQCtrlPlugin: ctroller type : %1%") % generation;
        const std::string path =
            support::joinedText({"/", JC::SERVERS, "/", target.serverId, "/", generation, "/", JC::CONTROLLER,
                                 "/", target.controller.text(), "/", JC::CONFIGURATION_SERVICE});
        return model::answerFamily(generation == GENERATION_GX3 ? gx.gx3ConfigurationService
                                                                : gx.gx2ConfigurationService,
                                   plugin, model::atFamilyPath(target, path), request, response);
    }
    // 9. Any other controller: the response as it came.
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

http::HTTPCommand::HTTPStatus_ ControllerPluginZQ::getConfigurationService(const RequestTarget& params,
                                                                           const json::Object& request,
                                                                           json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    utils::formatted_log_t(utils::DEBUG, "ControllerPluginZQ:configurationService");
    support::Reply reply(response);
    // 2-5. The path values; a controller id beyond 16 bits is no controller.
    std::string serverId;
    ids::Controller controllerId;
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId) ||
        !support::readControllerId(params, reply, controllerId)) {
        return reply.status();
    }
    return configurationService(*this, model::familyTarget(*getHTTPCommand(), serverId, params.controller()),
                                request, response, m_builders);
}

} // namespace plugins
