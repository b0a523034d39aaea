// GET /servers/{server_id}/gx2/controller/{controller_id}/configurationservice:
// the configuration service of a GX2 controller, the GX-line service with
// the GX2 policy.
#include "plugins/family/gx2/ControllerPluginGX2.h"

#include "plugins/family/common/GXConfigurationServiceRequest.h"

#include "utils/Logger.h"

namespace plugins {

// The routed entry starts from raw path parameters and the live command, so reading them is left
// to gx::answerConfigurationService. The request body is ignored.
http::HTTPCommand::HTTPStatus_ ControllerPluginGX2::getConfigurationService(const RequestTarget& params,
                                                                            const json::Object& /*request*/,
                                                                            json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return gx::answerConfigurationService(*this, *getHTTPCommand(), params, gx::GX2_POLICY, response);
}

// Static, so a caller needs only some BasePlugin and a target whose path values are already read,
// not an object of this class.
http::HTTPCommand::HTTPStatus_ ControllerPluginGX2::configurationService(const BasePlugin& plugin,
                                                                         const model::FamilyTarget& target,
                                                                         const json::Object& /*request*/,
                                                                         json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    // Must name the same policy as getConfigurationService, or the routed and the relayed answers
    // for one controller would differ.
    return gx::configurationService(plugin, target, gx::GX2_POLICY, response);
}

} // namespace plugins
