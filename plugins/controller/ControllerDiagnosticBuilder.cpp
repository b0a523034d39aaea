/*
 * Answers a controller's diagnostic document in process by building the path of its GET and
 * running the matching route row of the controller plugin, whose handler fills the response and
 * status.
 */
#include "plugins/controller/ControllerDiagnosticBuilder.h"

#include "plugins/controller/ControllerPluginProxy.h"
#include "plugins/framework/RowDescriptor.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/Reply.h"

#include "common/JsonConstants.h"

#include <string>

namespace plugins {
namespace controller {

namespace {

using JC = constants::JsonConstants;

const char* const DIAG = "diag";

} // namespace

http::HTTPCommand::HTTPStatus_ answerControllerDiagnostic(const BasePlugin& plugin,
                                                          const model::ControllerResourceQuery& query,
                                                          json::Object& response)
{
    const std::string path =
        support::childPath({JC::SERVERS, query.serverId, JC::CONTROLLERS, query.controller.text(), DIAG});
    http::HTTPCommand::HTTPStatus_ status = http::HTTPCommand::HTTP_SUCCESS_OK;
    // The row is looked up by the path without the URI prefix; only the refusal puts the prefix in
    // front, so that it names the full address.
    if (!runGetRow<ControllerPlugin, ControllerPluginProxy>(plugin, path, response, status)) {
        // A controller text that no route takes (the request core refuses it alike).
        return support::Reply(response).elementNotFoundAt(plugin.command().getURIPrefix() + path);
    }
    return status;
}

} // namespace controller
} // namespace plugins
