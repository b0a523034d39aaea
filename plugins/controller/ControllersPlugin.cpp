#include "plugins/controller/ControllersPlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "plugins/controller/ControllerPlugin.h"
#include "plugins/framework/BasePluginProxy.h"
#include "plugins/model/HealthSpecCache.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/DocumentValues.h"
#include "plugins/support/ListEntries.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <algorithm>
#include <vector>

namespace plugins {

using constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

constexpr std::size_t MAX_CONTROLLERS = 64;
constexpr std::size_t GENERATION_BUFFER_SIZE = 5;
constexpr std::size_t MFC_DEFAULTS_SIZE = drovex::mfcdefaults::kSize;
// MfcDefaults: the controller's SAS address.
constexpr drovex::Field MFC_SAS_ADDRESS{0x00, 8};
const char* const BK_GENERATION = "BK";

// The server's controller indexes, at most as many as the list holds.
struct ControllerIndexes {
    std::uint16_t list[MAX_CONTROLLERS] = {};
    std::uint8_t count = 0;
    std::size_t size() const { return std::min<std::size_t>(count, MAX_CONTROLLERS); }
};

} // namespace

ControllersPlugin::ControllersPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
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
        {RestApi::POST, "/servers/{server_id}/server/operations/REPORT", Access::Full, &P::postServerReport},
    };
    return table;
}

Status ControllersPlugin::getControllerList(const RequestTarget& params, const json::Object& /*request*/,
                                            json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return controllerList(params, getHTTPCommand()->getRequestURI(), response);
}

Status ControllersPlugin::controllerList(const RequestTarget& params, const std::string& uri,
                                         json::Object& response) const
{
    support::Reply reply(response);
    std::string serverId;
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId)) {
        return reply.status();
    }
    const std::string session = support::sessionIdText(*getHTTPCommand());
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    ControllerIndexes indexes;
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
    support::ListEntries values(*getHTTPCommand(), response, JsonConstants::VALUE_S,
                                support::ListEntries::Added::WhenFinished);
    // A list that writes its entries ahead takes each document's value as
    // the text of one of its entries.
    target.valueTextDepth = support::ListEntries::writesAhead(*getHTTPCommand(), response)
                                ? support::ListEntries::ENTRY_DEPTH
                                : 0;
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        target.controllerId = indexes.list[i];
        json::Object document;
        if (controllerDocument(target, uri, document) != http::HTTPCommand::HTTP_SUCCESS_OK) {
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

Status ControllersPlugin::controllerDocument(const model::DocumentTarget& target, const std::string& uri,
                                             json::Object& document) const
{
    support::Reply reply(document);
    std::string generation;
    if (!ControllerPlugin::lookUpGeneration(target.controllerId, target.serverId, target.session, uri, reply,
                                            generation)) {
        return reply.status();
    }
    return model::buildDocument(ControllerPlugin::documentFamily(generation), *this, target, document);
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
    const std::string session = support::sessionIdText(*getHTTPCommand());
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    ControllerIndexes indexes;
    int result = table->getControllersList(indexes.list, &indexes.count, serverId.c_str(), session.c_str());
    if (result != 0) {
        utils::formatted_log_t(utils::ERROR, "getControllersList failure...");
        return support::answerCommandFailure(reply, *table, result, uri);
    }
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    json::Array controllers;
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        const std::uint16_t index = indexes.list[i];
        char name[GENERATION_BUFFER_SIZE + 1] = {};
        result = table->getControllerGenName(index, name, serverId.c_str(), session.c_str());
        if (result != 0) {
            return support::answerCommandFailure(reply, *table, result, uri);
        }
        const std::string generation = name;
        std::uint64_t sasAddress = 0;
        if (generation == BK_GENERATION) {
            std::vector<std::uint8_t> mfcDefaults(MFC_DEFAULTS_SIZE, 0);
            result = table->getMfcDefaults(index, mfcDefaults.data(), serverId.c_str(), session.c_str());
            sasAddress = drovex::ConstRecord(mfcDefaults.data(), mfcDefaults.size()).get(MFC_SAS_ADDRESS);
        } else {
            std::vector<std::uint8_t> ctrlInfo(drovex::ctrlinfo::kSize, 0);
            result = table->getControllerInfo(index, ctrlInfo.data(), serverId.c_str(), session.c_str());
            sasAddress =
                drovex::ConstRecord(ctrlInfo.data(), ctrlInfo.size()).get(drovex::ctrlinfo::kHostPortAddr0);
        }
        if (result != 0) {
            return support::answerCommandFailure(reply, *table, result, uri);
        }
        json::Object element;
        element[JsonConstants::SAS_ADDRESS] = json::String(support::hexAddress64(sasAddress));
        element[JsonConstants::CTRL_ID] = json::Number(index);
        element[JsonConstants::CTRL_TYPE] = json::String(generation);
        element[JsonConstants::URI] = json::String(prefix + "/" + JsonConstants::CONTROLLER + "/" +
                                                   utils::Conversion::to_string(index));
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
