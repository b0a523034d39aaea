#include "plugins/physicaldisk/SparesPlugin.h"

#include "plugins/model/DriveGroupReads.h"
#include "plugins/physicaldisk/SpareConfiguration.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RepositoryBlock.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

const char* const SPARE_ID = "{spare_id}";
constexpr std::uint16_t kNoDrive = 0xFFFF;

// The request's names and the configuration that holds its spares.
struct SpareRequest {
    std::string uri;
    std::string serverId;
    std::string controllerText;
    std::uint16_t controllerId = 0;
    std::string session;
};

// Steps 2-8 of both handlers; false after answering a failure. The
// configuration is read into `config`.
bool openSpares(const http::HTTPCommand& command, const RequestTarget& params, support::Reply& reply,
                SpareRequest& request, support::RepositoryBlock& config)
{
    request.uri = command.getRequestURI();
    request.controllerText = params.controller().text();
    // The failures of the path values and of the repository answer 200.
    std::uint32_t controllerId = 0;
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationErrorWithOk,
                               request.serverId) ||
        !support::readDecimalId(params, RequestTarget::CONTROLLER_ID, reply,
                                &support::Reply::schemaValidationErrorWithOk, controllerId)) {
        return false;
    }
    request.controllerId = static_cast<std::uint16_t>(controllerId);
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        reply.repositoryNotInitializedWithOk();
        return false;
    }
    request.session = support::sessionIdText(command);
    const int status = physicaldisk::readSpareConfiguration(*table, request.controllerId, request.serverId,
                                                            request.session, config);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        support::answerCommandFailureBadRequest(reply, *table, status, request.uri);
        return false;
    }
    return true;
}

// The controller's drive groups, read only when a spare to be shown is
// dedicated to arrays (a global spare links none).
drivegroup::DriveGroupNumbering driveGroupsFor(const BasePlugin& plugin, const SpareRequest& request,
                                               bool dedicatedShown)
{
    return drivegroup::DriveGroupNumbering(
        dedicatedShown ? drivegroup::readArrayHelper(plugin, request.serverId, request.controllerText, false)
                       : json::Object());
}

bool shown(const support::SpareRecordView& spare)
{
    return spare.deviceId() != kNoDrive;
}

} // namespace

SparesPlugin::SparesPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::SparesPlugin::SparesPlugin");
    bindRoutes(this, routes());
}

SparesPlugin::~SparesPlugin()
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::SparesPlugin::~SparesPlugin");
}

const RouteTable<SparesPlugin>& SparesPlugin::routes()
{
    using http::RestApi;
    static const std::string spares = "/servers/{server_id}/controllers/{controller_id}/spares";
    static const RouteTable<SparesPlugin> table = {
        {RestApi::GET, spares, Access::Session, &SparesPlugin::getSparesList},
        {RestApi::GET, spares + "/{spare_id}", Access::Session, &SparesPlugin::getSparesInfo},
    };
    return table;
}

void SparesPlugin::fillSpareInfo(const std::string& controllerText, const std::string& serverId,
                                 const support::SpareRecordView& spare,
                                 const drivegroup::DriveGroupNumbering& driveGroups, json::Object& out) const
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::SparesPlugin::fillSpareInfo");
    const std::string deviceText = std::to_string(spare.deviceId());
    const std::string controllerPath = "/" + std::string(JsonConstants::SERVERS) + "/" + serverId + "/" +
                                       JsonConstants::CONTROLLERS + "/" + controllerText;
    const std::string selfUri =
        utils::Preferences::get_instance()->get_uri_prefix() + controllerPath + "/spares/" + deviceText;
    json::Object value;
    value[JsonConstants::SELF][JsonConstants::URI] = json::String(selfUri);
    value[JsonConstants::SELF][JsonConstants::TYPE] = json::String(JsonConstants::TYPE_SPARE);
    json::Object& properties = value[JsonConstants::PROPERTIES];
    properties[JsonConstants::DISPLAY_ID] = json::String(deviceText);
    properties[JsonConstants::SPARE_TYPE] = json::String(
        spare.dedicated() ? JsonConstants::SPARE_TYPE_DEDICATED : JsonConstants::SPARE_TYPE_GLOBAL);
    properties[JsonConstants::IS_REVERTIBLE] = json::Boolean(spare.revertible());
    properties[JsonConstants::IS_TRANSPORT_READY] = json::Boolean(false);
    // The drive's own document, read from the single drive resource.
    json::Object drive;
    support::getChild(*this,
                      support::childPath({JsonConstants::SERVERS, serverId, JsonConstants::CONTROLLERS,
                                          controllerText, JsonConstants::PHYSICAL_DEVICES, deviceText}),
                      json::Object(), drive);
    const json::Object& driveValue = drive[JsonConstants::VALUE];
    const bool isForeign = support::booleanAt(driveValue, JsonConstants::PROPERTIES, "isForeign");
    properties[JsonConstants::LOCALITY] =
        json::String(isForeign ? JsonConstants::LOCALITY_FOREIGN : JsonConstants::LOCALITY_NATIVE);
    if (spare.arrayCount() != 0) {
        json::Array groups;
        for (const drivegroup::DriveGroupNumbering::Group* group :
             driveGroups.holdingAny(spare.arrayRefs())) {
            groups.Insert(
                json::String(controllerPath + "/" + JsonConstants::DRIVE_GROUPS + "/" + group->displayValue));
        }
        properties[JsonConstants::DRIVE_GROUPS] = groups;
    }
    properties[JsonConstants::PHYSICAL_DEVICE] = driveValue;
    value["uris"]["controllers"] = json::String(selfUri + "/controllers");
    value["uris"]["driveGroups"] = json::String(selfUri + "/driveGroups");
    value["uris"]["virtualDrives"] = json::String(selfUri + "/virtualDrives");
    support::Reply(out).success();
    out[JsonConstants::VALUE] = value;
}

SparesPlugin::Status SparesPlugin::getSparesList(const RequestTarget& params, const json::Object& /*request*/,
                                                 json::Object& response)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::SparesPlugin::getSparesList");
    support::Reply reply(response);
    SpareRequest spares;
    support::RepositoryBlock config(nullptr);
    if (!openSpares(*getHTTPCommand(), params, reply, spares, config)) {
        return reply.status();
    }
    // 1. Every spare record with a drive, in configuration order.
    const support::ConfigDataView view = config.configuration();
    bool dedicatedShown = false;
    for (std::size_t i = 0; i < view.spareCount(); ++i) {
        dedicatedShown = dedicatedShown || (shown(view.spare(i)) && view.spare(i).arrayCount() != 0);
    }
    const drivegroup::DriveGroupNumbering driveGroups = driveGroupsFor(*this, spares, dedicatedShown);
    json::Array values;
    for (std::size_t i = 0; i < view.spareCount(); ++i) {
        const support::SpareRecordView spare = view.spare(i);
        if (!shown(spare)) {
            continue;
        }
        json::Object document;
        fillSpareInfo(spares.controllerText, spares.serverId, spare, driveGroups, document);
        values.Insert(document[JsonConstants::VALUE]);
    }
    // 2.
    reply.success();
    response["count"] = json::UInt64(values.Size());
    response["values"] = values;
    return reply.status();
}

SparesPlugin::Status SparesPlugin::getSparesInfo(const RequestTarget& params, const json::Object& /*request*/,
                                                 json::Object& response)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::SparesPlugin::getSparesInfo");
    support::Reply reply(response);
    // The spare id is a drive id: all digits, at most 65535, checked
    // before the configuration is read.
    std::uint32_t spareId = 0;
    if (!support::readDecimalId(params, SPARE_ID, reply, &support::Reply::schemaValidationErrorWithOk,
                                spareId)) {
        return reply.status();
    }
    SpareRequest spares;
    support::RepositoryBlock config(nullptr);
    if (!openSpares(*getHTTPCommand(), params, reply, spares, config)) {
        return reply.status();
    }
    // 1, 2. Records without a drive are passed over, as the list does.
    const support::ConfigDataView view = config.configuration();
    for (std::size_t i = 0; i < view.spareCount(); ++i) {
        const support::SpareRecordView spare = view.spare(i);
        if (shown(spare) && spare.deviceId() == spareId) {
            fillSpareInfo(spares.controllerText, spares.serverId, spare,
                          driveGroupsFor(*this, spares, spare.arrayCount() != 0), response);
            return HTTP::HTTP_SUCCESS_OK;
        }
    }
    // 3.
    return reply.elementNotFoundAt(spares.uri);
}

} // namespace plugins
