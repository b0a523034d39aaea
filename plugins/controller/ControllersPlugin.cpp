#include "plugins/controller/ControllersPlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "plugins/controller/ControllerPlugin.h"
#include "plugins/framework/BasePluginProxy.h"
#include "plugins/model/ControllerGeneration.h"
#include "plugins/model/ControllerSasAddresses.h"
#include "plugins/model/HealthSpecCache.h"
#include "plugins/model/ReportBodies.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/ListEntries.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

namespace plugins {

using constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;

ControllersPlugin::ControllersPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy,
                                     const controller::ControllerFamilies& builders)
    : BasePlugin(command, proxy), m_families(builders)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

ControllersPlugin::~ControllersPlugin()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<ControllersPlugin>& ControllersPlugin::routes()
{
    using http::RestApi;
    using P = ControllersPlugin;
    static const RouteTable<P> table = {
        {RestApi::GET, "/servers/{server_id}/controllers", Access::Session, &P::getControllerList},
        {RestApi::GET, "/servers/{server_id}/sasAddresses", Access::Session, &P::getControllerListSasAddress},
        {RestApi::GET, "/diagnostic/server", Access::Session, &P::getServerDiagReport},
        {RestApi::GET, "/servers/{server_id}/server/operations/REPORT", Access::Session,
         &P::getServerReportInfo},
        {RestApi::POST, "/servers/{server_id}/server/operations/REPORT", Access::Full, &P::postServerReport,
         model::reportBody()},
    };
    return table;
}

Status ControllersPlugin::getControllerList(const RequestTarget& params, const json::Object& /*request*/,
                                            json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return controllerList(*this, {getHTTPCommand()->getRequestURI(), params, *getHTTPCommand()}, response,
                          m_families);
}

Status ControllersPlugin::controllerList(const BasePlugin& plugin,
                                         const model::ServerControllerListTarget& list,
                                         json::Object& response,
                                         const controller::ControllerFamilies& families)
{
    support::Reply reply(response);
    const std::string& uri = list.uri;
    std::string serverId;
    if (!support::readServerId(list.params, reply, &support::Reply::schemaValidationError, serverId)) {
        return reply.status();
    }
    const std::string session = support::sessionIdText(list.command);
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    model::ControllerIndexes indexes;
    const int result =
        table->getControllersList(indexes.list, &indexes.count, serverId.c_str(), session.c_str());
    if (result != 0) {
        utils::formatted_log_t(utils::DEBUG, "nRetValue for getControllersList:%1%") % result;
        // 410 makes clients log in again: only for a server or session the repository does not know.
        return result == SESSION_GONE_STATUS
                   ? reply.commandFailureSessionGone(result, support::errorText(*table, result), uri)
                   : support::answerCommandFailure(reply, *table, result, uri);
    }
    model::DocumentTarget target;
    target.serverId = serverId;
    target.session = session;
    target.uriPrefix = utils::Preferences::get_instance()->get_uri_prefix();
    // Every document states its health from the same reading of the file.
    target.healthSpec = model::currentLocaleHealthSpec();
    support::ListEntries values(list.command, response, JsonConstants::VALUE_S,
                                support::ListEntries::Added::WhenFinished);
    // A list that writes its entries ahead takes each document's value as
    // the text of one of its entries.
    target.valueTextDepth =
        support::ListEntries::writesAhead(list.command, response) ? support::ListEntries::ENTRY_DEPTH : 0;
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        target.controllerId = ids::Controller(indexes.list[i]);
        json::Object document;
        if (controllerDocument(plugin, target, uri, document, families) !=
            http::HTTPCommand::HTTP_SUCCESS_OK) {
            continue;
        }
        auto value = document.Find(JsonConstants::VALUE);
        if (value == document.end()) {
            utils::formatted_log_t(utils::ERROR, "the document of controller %1% has no value") %
                indexes.list[i];
            continue;
        }
        values.next() = std::move(value->element);
    }
    values.finish();
    response[JsonConstants::COUNT] = json::Number(static_cast<double>(values.size()));
    return reply.success();
}

Status ControllersPlugin::controllerDocument(const BasePlugin& plugin, const model::DocumentTarget& target,
                                             const std::string& uri, json::Object& document,
                                             const controller::ControllerFamilies& families)
{
    support::Reply reply(document);
    std::string generation;
    if (!model::lookUpGeneration(target.controllerId, target.serverId, target.session, uri, reply,
                                 generation)) {
        return reply.status();
    }
    return model::buildDocument(families.named(model::documentFamily(generation)).document, plugin, target,
                                document);
}

Status ControllersPlugin::getControllerListSasAddress(const RequestTarget& params,
                                                      const json::Object& /*request*/, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    const std::string& uri = getHTTPCommand()->getRequestURI();
    std::string serverId;
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId)) {
        return reply.status();
    }
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    const model::ControllerSasAddresses listed(*table, serverId, support::sessionIdText(*getHTTPCommand()));
    if (listed.status() != 0) {
        return support::answerCommandFailure(reply, *table, listed.status(), uri);
    }
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    json::Array controllers;
    for (const model::ControllerSasAddress& entry : listed.entries()) {
        json::Object element;
        element[JsonConstants::SAS_ADDRESS] = json::String(entry.addressText());
        element[JsonConstants::CTRL_ID] = json::Number(entry.controllerId);
        element[JsonConstants::CTRL_TYPE] = json::String(entry.generation);
        element[JsonConstants::URI] = json::String(prefix + "/" + JsonConstants::CONTROLLER + "/" +
                                                   utils::Conversion::to_string(entry.controllerId));
        controllers.Insert(element);
    }
    response[JsonConstants::CONTROLLERS] = controllers;
    json::Object links;
    links[JsonConstants::SELF] = json::String(uri);
    links[JsonConstants::ROOT] = json::String(prefix + "/" + JsonConstants::SUMMARY);
    response[JsonConstants::URI] = links;
    return reply.success();
}

} // namespace plugins
