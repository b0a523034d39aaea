/*
 * Binds the ZQ REST routes to their handlers and answers the controller document, both for a
 * direct request and for callers that hold a document target. Either way the work goes to
 * gx2::answerDocument, which is given generationOf as the means to find out the controller's
 * generation. That callback leads to getControllerTypeStr, which asks the command table.
 */
#include "plugins/family/zq/ControllerPluginZQ.h"

#include "plugins/family/common/GXLineDocumentRequest.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/Reply.h"

#include "controllerlib/CommandHelperInfo.h"
#include "utils/Logger.h"

namespace plugins {

namespace {

// The document's source of the generation of a GX-line controller.
bool generationOf(std::uint16_t controllerId, const std::string& serverId, const std::string& session,
                  std::string& name)
{
    // Adapts the argument order to the callback's. Server id and session are both strings, so the
    // compiler would not notice if they were swapped.
    return ControllerPluginZQ::getControllerTypeStr(controllerId, name, serverId, session);
}

} // namespace

// The builders are copied into the plugin, so the caller's object need not outlive this call.
ControllerPluginZQ::ControllerPluginZQ(http::HTTPCommand* command, const BasePluginProxy* proxy,
                                       const ZQBuilders& builders)
    : BasePlugin(command, proxy), m_builders(builders)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

ControllerPluginZQ::~ControllerPluginZQ()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<ControllerPluginZQ>& ControllerPluginZQ::routes()
{
    using http::RestApi;
    using P = ControllerPluginZQ;
    // Declared before the table because the table's rows use it. Both are built once, on the first
    // call, and shared by all plugin objects.
    static const std::string zqController = "/servers/{server_id}/zq/controller/{controller_id}";
    static const RouteTable<P> table = {
        {RestApi::GET, "/servers/{server_id}/zq/controllers/{controller_id}", Access::Session,
         &P::getControllerInfo},
        {RestApi::GET, zqController + "/configurationservice", Access::Session, &P::getConfigurationService},
        {RestApi::GET, zqController + "/diag", Access::Session, &P::getControllerDiagInfo,
         Terms::ContentByAccess},
    };
    return table;
}

// The table is checked before the lookup because it is dereferenced there. A missing table returns
// false without a log line; a failed lookup logs the table's text for its status.
bool ControllerPluginZQ::getControllerTypeStr(std::uint16_t controllerId, std::string& name,
                                              const std::string& serverId, const std::string& sessionId)
{
    LOG_FUNCTION_ENTRY();
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return false;
    }
    // The lookup fills a local string, so `name` changes only once the status is known to be 0.
    std::string generation;
    const int status = support::readGenerationName(*table, controllerId, serverId, sessionId, generation);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "%1%") % support::errorText(*table, status);
        return false;
    }
    name = generation;
    utils::formatted_log_t(utils::DEBUG, "controller type = %1%") % name;
    return true;
}

// The request body plays no part; the document depends on the route parameters and the HTTP
// command.
http::HTTPCommand::HTTPStatus_ ControllerPluginZQ::getControllerInfo(const RequestTarget& params,
                                                                     const json::Object& /*request*/,
                                                                     json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return gx2::answerDocument(*this, *getHTTPCommand(), params, gx3::DocumentLine::ZQ, &generationOf,
                               response);
}

// Serves callers without a route: the request data and session come from the target instead of an
// HTTP command. The same line and callback are passed on as in getControllerInfo.
http::HTTPCommand::HTTPStatus_ ControllerPluginZQ::document(const BasePlugin& plugin,
                                                            const model::DocumentTarget& target,
                                                            json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply(response).success(); // "status" leads the document
    return gx2::answerDocument(plugin, family::documentRequestOf(target), target.session,
                               gx3::DocumentLine::ZQ, &generationOf, response);
}

} // namespace plugins
