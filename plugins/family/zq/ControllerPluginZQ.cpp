#include "plugins/family/zq/ControllerPluginZQ.h"

#include "plugins/family/bk/CommandTableAccess.h"
#include "plugins/family/gx2/GXLineDocument.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "controllerlib/CommandHelperInfo.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

namespace plugins {

namespace {

// The repository writes at most four characters and the end.
constexpr std::size_t GENERATION_BUFFER_SIZE = 5;

} // namespace

ControllerPluginZQ::ControllerPluginZQ(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginZQ::ControllerPluginZQ");
    bindRoutes(this, routes());
}

ControllerPluginZQ::~ControllerPluginZQ()
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginZQ::~ControllerPluginZQ");
}

const RouteTable<ControllerPluginZQ>& ControllerPluginZQ::routes()
{
    using http::RestApi;
    using P = ControllerPluginZQ;
    static const std::string zqController = "/servers/{server_id}/zq/controller/{controller_id}";
    static const RouteTable<P> table = {
        {RestApi::GET, "/servers/{server_id}/zq/controllers/{controller_id}", true, &P::getControllerInfo},
        {RestApi::GET, zqController + "/configurationservice", true, &P::getConfigurationService},
        {RestApi::GET, zqController + "/diag", true, &P::getControllerDiagInfo},
    };
    return table;
}

bool ControllerPluginZQ::getControllerTypeStr(std::uint16_t controllerId, std::string& name,
                                              const std::string& serverId, const std::string& sessionId) const
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginZQ::getControllerTypeStr");
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return false;
    }
    // One byte more than the repository writes: the text always ends.
    char buffer[GENERATION_BUFFER_SIZE + 1] = {};
    const int status = table->getControllerGenName(controllerId, buffer, serverId.c_str(), sessionId.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "%1%") % support::errorText(*table, status);
        return false;
    }
    name = buffer;
    utils::formatted_log_t(utils::DEBUG, "controller type = %1%") % name;
    return true;
}

http::HTTPCommand::HTTPStatus_ ControllerPluginZQ::getControllerInfo(const ParameterMap& params,
                                                                     const json::Object& /*request*/,
                                                                     json::Object& response)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginZQ::getControllerInfo");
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
    // 10-12. The document, with the generation of a GX-line controller.
    const std::string session = support::sessionIdText(*getHTTPCommand());
    bk::CommandTableAccess access(*table, *this, document.controllerId, document.serverId, session);
    const gx2::GenerationLookup generation = [&](std::string& name) {
        return getControllerTypeStr(document.controllerId, name, document.serverId, session);
    };
    return gx2::buildDocument(access, gx3::DocumentLine::ZQ, generation, document, response);
}

} // namespace plugins
