// GET /servers/{server_id}/bk/controller/{controller_id}/configurationservice:
// what may be configured on the controller right now.

#include "plugins/family/bk/ConfigServiceCommandAccess.h"
#include "plugins/family/bk/ConfigurationServiceDocument.h"
#include "plugins/family/bk/ControllerPluginBK.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "utils/Logger.h"
#include "utils/Preferences.h"

namespace plugins {

// Works from its arguments alone and touches no member of the plugin object, so a caller with an
// already resolved target can use it for whichever plugin it passes in.
http::HTTPCommand::HTTPStatus_ ControllerPluginBK::configurationService(const BasePlugin& plugin,
                                                                        const model::FamilyTarget& target,
                                                                        const json::Object& /*request*/,
                                                                        json::Object& response)
{
    support::Reply reply(response);
    bk::ConfigServiceRequest request;
    request.serverId = target.serverId;
    request.controllerIdText = target.controller.text();
    request.uriPrefix = utils::Preferences::get_instance()->get_uri_prefix();

    const _COMMAND_HELPER_INFO* table = support::commandTable();
    // Without the command table no read is possible, so this is answered before the pointer is
    // dereferenced for the access object below.
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // Lives on the stack for this one request. It keeps references to the table and the plugin,
    // and buildConfigurationService is done with it when it returns.
    bk::ConfigServiceCommandAccess access(*table, plugin,
                                          static_cast<std::uint16_t>(target.controller.value()),
                                          request.serverId, target.session);
    return bk::buildConfigurationService(access, request, response);
}

http::HTTPCommand::HTTPStatus_ ControllerPluginBK::getConfigurationService(const RequestTarget& params,
                                                                           const json::Object& request,
                                                                           json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    std::string serverId;
    ids::Controller controllerId;
    // The server id is read first and the || stops at the first failure, so one error at most is
    // written to the reply, whose status is then returned.
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId) ||
        !support::readControllerId(params, reply, controllerId)) {
        return reply.status();
    }
    // controllerId served as the check; the target takes the controller from params again,
    // including the text that ends up in the document's links.
    return configurationService(*this, model::familyTarget(*getHTTPCommand(), serverId, params.controller()),
                                request, response);
}

} // namespace plugins
