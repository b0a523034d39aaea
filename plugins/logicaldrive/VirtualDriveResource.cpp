// One virtual drive: GET /servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}.
#include "plugins/logicaldrive/LogicalDrivePlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "plugins/logicaldrive/SharedConfiguration.h"
#include "plugins/logicaldrive/VirtualDriveArithmetic.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/ForeignIdentifier.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/support/ChildRequest.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace plugins {

namespace {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

// The element the not-found answers name.
const char* const LOGICAL_DRIVE = "Logical Drive";

} // namespace

// The first letter of the drive id chooses the path: "f12" goes to the foreign answer, "12" to
// answerVirtualDrive. The two differ in their opening too, since the plain path has its element
// resolved by openTarget while the foreign path parses the id itself.
LogicalDrivePlugin::Status LogicalDrivePlugin::getLogicalDriveInfo(const RequestTarget& params,
                                                                   const json::Object& /*request*/,
                                                                   json::Object& response)
{
    // 1-2.
    LOG_FUNCTION_ENTRY();
    // Started ahead of the opening, so the time logged at the end includes it.
    const auto started = std::chrono::steady_clock::now();
    support::Reply reply(response);
    // 3-6.
    const std::string& driveText = params.virtualDrive().text();
    model::HandlerTarget target;
    if (!driveText.empty() && driveText[0] == 'f') {
        // Names the Server and Controller steps alone; the drive id and the command table are
        // settled below, after the opening has passed.
        static const model::OpeningPolicy foreignOpening{
            {model::OpeningStep::Server, model::OpeningStep::Controller}};
        model::ElementId foreign;
        if (!model::openTarget(*getHTTPCommand(), params, foreignOpening, reply, target)) {
            return reply.status();
        }
        // Text that does not parse is answered as a schema validation error; a number that parses
        // but fits no target id is answered further down as a missing element.
        if (!model::parseElementId(driveText, foreign)) {
            return reply.schemaValidationErrorNotFound();
        }
        // Fetched here because the foreign opening has no step for it. It comes before the id
        // conversion, so a missing table is answered ahead of a missing drive.
        target.table = model::commandTable(reply);
        if (target.table == nullptr) {
            return reply.status();
        }
        ids::Target named;
        if (!model::targetIdOf(foreign.value, named)) {
            return reply.elementNotFoundWithOk(LOGICAL_DRIVE);
        }
        // `named` holds a valid target id from here on, and the rest of the answer, failures
        // included, is left to the call.
        return answerForeignVirtualDrive(*this, m_builders.recommendedOperations, target, named, reply,
                                         response);
    }
    static const model::OpeningPolicy policy = model::elementOpening(PathValue::VirtualDrive);
    if (!model::openTarget(*getHTTPCommand(), params, policy, reply, target)) {
        return reply.status();
    }
    const std::string& controllerText = target.controllerText;
    const ids::Controller controllerId(static_cast<std::uint16_t>(target.controllerId.value()));
    const std::uint32_t driveId = target.element.number();
    const model::VirtualDriveReads reads(*target.table, controllerId, target.serverId, target.session);
    // Made new for this request, so the configuration is read afresh for the one drive asked for.
    vdrive::SharedConfiguration shared;
    const Status status = answerVirtualDrive(*this, m_builders.recommendedOperations, target, controllerText,
                                             controllerId, driveId, reads, shared, reply, response);
    // The time is logged only when the response carries a value; a refusal or a failed read
    // returns without it.
    if (response.Find(JC::VALUE) != response.end()) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        utils::formatted_log_t(utils::DEBUG, " Time taken for LogicalDrivePlugin:= %1% ms") % elapsed.count();
    }
    return status;
}

// Answers one drive from its information record and the controller's configuration. The checks run
// in a fixed order, and the first that fails decides the answer: the EPD flag, the list status,
// the configuration status, the record lookup, then a stop while the document is built. JC::VALUE
// is set after the last of them.
LogicalDrivePlugin::Status LogicalDrivePlugin::answerVirtualDrive(
    const BasePlugin& plugin, support::RecommendedOperationsMaker recommendedOperations,
    const model::HandlerTarget& target, const std::string& controllerText, ids::Controller controllerId,
    std::uint32_t driveId, const model::VirtualDriveReads& reads, vdrive::SharedConfiguration& shared,
    support::Reply& reply, json::Object& response)
{
    const _COMMAND_HELPER_INFO& table = *target.table;
    ids::Target named;
    // `named` has a meaning only when this is true, so both later uses of the id are guarded by
    // it.
    const bool namesTarget = model::targetIdOf(driveId, named);

    // 7-8. A failed read leaves the record zero and the drive is looked for
    // all the same; an id above 255 names no virtual drive and reads nothing.
    std::vector<std::uint8_t> ldInfo(drovex::ldinfo::kSize, 0);
    if (namesTarget) {
        table.getLogicalDriveInfo(controllerId.value(), named.value(), ldInfo.data(), target.serverId.c_str(),
                                  target.session.c_str());
    }
    // Reads out of the `ldInfo` buffer, which therefore has to stay in place until the document is
    // built.
    const drovex::ConstRecord info(ldInfo.data(), ldInfo.size());
    // A record left zero has this flag clear, so after a failed read the check passes and the
    // configuration lookup decides whether the drive exists.
    if (info.flag(drovex::ldinfo::kIsEpd)) {
        return reply.elementNotFoundBadRequest(LOGICAL_DRIVE);
    }

    // 9-12. The configuration, read once for the drives of one answer.
    shared.read(table, controllerId.value(), target.serverId, target.session, reads);
    // The list and the configuration keep separate statuses and are answered differently: a failed
    // list through commandFailure, a failed configuration through commandFailureBadRequest. The
    // list is looked at first, so its failure wins when both are set.
    if (shared.listStatus() != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % shared.listStatus();
        return model::commandFailure(reply, target, shared.listStatus());
    }
    if (shared.configStatus() != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetVal:  %1% ") % shared.configStatus();
        return model::commandFailureBadRequest(reply, target, shared.configStatus());
    }

    // 13-14.
    const support::ConfigDataView view = shared.configuration();
    std::size_t index = 0;
    // The test of `namesTarget` comes first so that an unset `named` is not searched for. `index`
    // may be used only after a successful find.
    if (!namesTarget || !model::findLogicalDriveRecord(view, named, index)) {
        return reply.elementNotFoundWithOk(LOGICAL_DRIVE);
    }

    // 15. The links and the health request are built on the URI without its query.
    const model::DriveGroupNumbering& groups = shared.groups(
        [&] { return model::currentArrayHelper(target.serverId, controllerText, target.session); });
    // Joins the information record with the configuration record found at `index`. An id that
    // names no target has already returned above, so named.value() is valid here.
    const vdrive::DriveRecords drive{info, view.logicalDrive(index), view, false, named.value()};
    // A drive of a foreign configuration, found after import under its
    // plain number, is named and linked as its own resource ("f" + target
    // id): no resource below the plain number answers it.
    const model::DriveGroupNumbering::Group* group =
        groups.holding(ids::Array(drive.record.span(0).arrayRef));
    // The array of the drive's first span picks the group. When no group holds it, or the group is
    // not foreign, the request's own URI is kept.
    const std::string uri = group != nullptr && group->foreign
                                ? foreignVirtualDriveUri(target.serverId, controllerText, named)
                                : target.uri;
    // Filled apart from the response, so that a build that stops halfway leaves no partial value
    // in the answer.
    json::Object value;
    const vdrive::BuiltDocument built = virtualDriveValue(plugin, recommendedOperations, uri, reads, drive,
                                                          shared.generation(), groups, value);
    // The document builder reports a failed read through `stop`; its code and text become the
    // answer and `value` is dropped.
    if (built.stop) {
        return reply.readFailed(built.stop->code, built.stop->text);
    }

    // 16-17.
    const Status answer = reply.success();
    response[JC::VALUE] = value;
    return answer;
}

// The path of a foreign drive: target id 5 ends in "f5". The letter is the one getLogicalDriveInfo
// looks for, so a request for this link takes the foreign path.
std::string LogicalDrivePlugin::foreignVirtualDriveUri(const std::string& serverId,
                                                       const std::string& controllerText, ids::Target drive)
{
    return utils::Preferences::get_instance()->get_uri_prefix() +
           support::childPath({"servers", serverId, "controllers", controllerText, "virtualDrives",
                               "f" + std::to_string(drive.value())});
}

// Fills `value` with the self link, the properties and the links of one drive. The members are set
// even when the build stopped, so a caller has to check `stop` on the result before using `value`.
vdrive::BuiltDocument LogicalDrivePlugin::virtualDriveValue(
    const BasePlugin& plugin, support::RecommendedOperationsMaker recommendedOperations,
    const std::string& uri, const model::VirtualDriveReads& reads, const vdrive::DriveRecords& drive,
    const std::string& generation, const model::DriveGroupNumbering& groups, json::Object& value)
{
    json::Object self;
    // The self link takes the URI as passed, query included, whereas the links filled below start
    // from the URI without it.
    self[JC::URI] = json::String(uri);
    self[JC::TYPE] = json::String(JC::TYPE_VIRTUALDRIVE);
    value[JC::SELF] = self;
    json::Object properties;
    json::Object uris;
    const vdrive::BuiltDocument built = fillVirtualDriveInfo(
        plugin, recommendedOperations, properties, uris, reads, drive,
        {model::withoutQuery(uri), utils::Preferences::get_instance()->get_uri_prefix(), generation, groups});
    // Stored after the fill; set any earlier, these two would be empty.
    value[JC::PROPERTIES] = properties;
    value[JC::URIS] = uris;
    return built;
}

} // namespace plugins
