// GET /servers/{server_id}/gx3/controller/{controller_id}/configurationservice:
// the configuration service of a GX3 controller.
#include "plugins/family/gx3/ControllerPluginGX.h"

#include "plugins/family/common/GXConfigurationServiceRequest.h"

#include "utils/Logger.h"

namespace plugins {

// The routed entry gives the shared GX code the unread path parameters and the current command;
// the GX3 policy is what sets it apart from the GX2 handler. The request body is ignored.
http::HTTPCommand::HTTPStatus_ ControllerPluginGX::getConfigurationService(const RequestTarget& params,
                                                                           const json::Object& /*request*/,
                                                                           json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return gx::answerConfigurationService(*this, *getHTTPCommand(), params, gx::GX3_POLICY, response);
}

// For callers that already hold a validated target. It is static and works from the caller's
// plugin, so no GX3 plugin object is created.
http::HTTPCommand::HTTPStatus_ ControllerPluginGX::configurationService(const BasePlugin& plugin,
                                                                        const model::FamilyTarget& target,
                                                                        const json::Object& /*request*/,
                                                                        json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    // Keep this policy equal to the one in getConfigurationService, so that both entries answer
    // alike for the same controller.
    return gx::configurationService(plugin, target, gx::GX3_POLICY, response);
}

} // namespace plugins
