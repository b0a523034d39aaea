/*
 * Leads a configuration-service request from its path values to the document builder in two
 * stages. The first function checks the server id and the controller id and packs them with the
 * command into a family target. The second takes such a target, copies its texts into the
 * builder's request, binds the repository's command table to this controller and lets
 * buildConfigurationService write the answer. A caller that already holds a target enters at the
 * second stage.
 */
#include "plugins/family/common/GXConfigurationServiceRequest.h"

#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "utils/Preferences.h"

namespace plugins {
namespace gx {

http::HTTPCommand::HTTPStatus_ answerConfigurationService(const BasePlugin& plugin,
                                                          const http::HTTPCommand& command,
                                                          const RequestTarget& params,
                                                          const ConfigurationServicePolicy& policy,
                                                          json::Object& response)
{
    support::Reply reply(response);
    std::string serverId;
    ids::Controller controllerId;
    // The || stops at the first failure, so a bad server id is the one answered and the controller
    // id is then not read. The failing reader has answered through `reply`, whose status is
    // returned as it stands.
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId) ||
        !support::readControllerId(params, reply, controllerId)) {
        return reply.status();
    }
    // `controllerId` served the check above only; the target is made from the route's own
    // controller value.
    return configurationService(plugin, model::familyTarget(command, serverId, params.controller()), policy,
                                response);
}

http::HTTPCommand::HTTPStatus_ configurationService(const BasePlugin& plugin,
                                                    const model::FamilyTarget& target,
                                                    const ConfigurationServicePolicy& policy,
                                                    json::Object& response)
{
    support::Reply reply(response);
    ConfigurationServiceRequest request;
    request.serverId = target.serverId;
    request.controllerText = target.controller.text();
    request.requestUri = target.requestUri;
    request.uriPrefix = utils::Preferences::get_instance()->get_uri_prefix();
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    // This must come before the access is built, because the table is dereferenced there.
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // The access keeps references to the table and the plugin, so it lives only for this call. The
    // cast keeps the low 16 bits, which is why the target must carry a value that fits them.
    CommandTableConfigurationAccess access(*table, plugin,
                                           static_cast<std::uint16_t>(target.controller.value()),
                                           request.serverId, target.session);
    return buildConfigurationService(access, policy, request, response);
}

} // namespace gx
} // namespace plugins
