// One drive group: GET /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}.
#include "plugins/model/DriveGroupResource.h"

#include "plugins/model/ControllerReads.h"
#include "plugins/model/DriveGroupHealth.h"
#include "plugins/model/DriveGroupNumbering.h"
#include "plugins/model/DriveGroupProperties.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/model/InProcessTarget.h"
#include "plugins/model/ListEntry.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"

#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <utility>
#include <vector>

namespace plugins {
namespace model {

// Each return that reports a failure comes before the builder opens "value", so a failed answer
// never carries a half-built drive group. The server is checked first, then the presence of the
// drive-group id, then the controller; a request with several mistakes is answered for the first
// of them in that order.
support::Reply::Status answerDriveGroup(const RequestTarget& params, const std::string& uri,
                                        const std::string& session,
                                        const support::RecommendedOperations& operations,
                                        json::Object& response)
{
    // 1.
    support::Reply reply(response);
    // The URI and session go in before the first check, because a failure answer is written from
    // this target as well. The server id, controller id and table are read from it only after both
    // checks have passed.
    model::HandlerTarget target;
    target.uri = uri;
    target.session = session;
    // 2-6. The drive-group id is a text ("0", "f0"), only checked for being there.
    static const OpeningPolicy server{{OpeningStep::Server}};
    // The Table step belongs here because target.table is dereferenced below without another null
    // check.
    static const OpeningPolicy controller{{OpeningStep::Controller, OpeningStep::Table}};
    // The scan is asked with the controller's path text, while the record reads take the number
    // that the check leaves in target.controllerId.
    const std::string controllerText = params.controller().text();
    const std::string& driveGroupText = params.driveGroup().text();
    if (!checkTarget(params, server, reply, target)) {
        return reply.status();
    }
    // An empty id is refused before the controller is looked at, so it gets this answer even when
    // the controller id is wrong too.
    if (driveGroupText.empty()) {
        return reply.schemaValidationErrorNotFound();
    }
    if (!checkTarget(params, controller, reply, target)) {
        return reply.status();
    }
    // The number is narrowed to 16 bits for the generation lookup below; the other calls take
    // target.controllerId itself.
    const auto controllerId = static_cast<std::uint16_t>(target.controllerId.value());
    // Only the first character decides, and its case counts: "f0" is foreign, "0" is native. The
    // flag later picks the source of the health and the set of links.
    const bool foreign = driveGroupText[0] == 'f';

    // 7-8. The entry named by the drive-group id; the child's status is not looked at.
    const json::Array groups =
        model::driveGroupsOf(model::readArrayHelper(target.serverId, controllerText, target.session));
    // The numbering has to be built from this same array, since the position it gives is used as
    // an index into `groups`.
    const model::DriveGroupNumbering numbering(groups);
    const model::DriveGroupNumbering::Group* named = numbering.named(driveGroupText);
    // A failed scan reads as an empty array, so its own status is not reported here; an id that
    // the numbering does not know is answered as a bad request with the element-not-found status.
    if (named == nullptr) {
        return model::commandFailureBadRequest(reply, target, model::ELEMENT_NOT_FOUND_STATUS);
    }
    // The position is checked against the array's size before it is used. Outside the array, an
    // empty object stands for the entry, and the reads below find no members in it.
    const std::size_t position = named->position;
    const json::UnknownElement entry =
        position < groups.Size() ? groups[position] : json::UnknownElement(json::Object());

    // 10. The controller's drive-security support.
    const ControllerReads reads(*target.table, target.controllerId, target.serverId, target.session);
    // The record must be read successfully before `info` is laid over these bytes; a nonzero
    // status ends the request with the command's failure.
    std::vector<std::uint8_t> ctrlInfo;
    const int status = reads.controllerInfo(ctrlInfo);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1%") % status;
        return model::commandFailure(reply, target, status);
    }
    const drovex::ConstRecord info(ctrlInfo.data(), ctrlInfo.size());
    model::DriveGroupFacts facts;
    // The id is shown exactly as the path gave it, so a request for "f0" shows "f0" and not a
    // number.
    facts.displayId = driveGroupText;
    facts.encryption = model::encryptionOf(entry, info.flag(drovex::ctrlinfo::kOpSupportSecurity));
    facts.isTransportReady = model::booleanOf(entry, "isTransportReady");
    utils::formatted_log_t(utils::DEBUG, "displayPiType:%1%") % support::numberAt(entry, "dataProtection");

    // 12. Health: a foreign group is shown optimal; a native one is the
    // health resource's answer, copied as it comes.
    if (foreign) {
        // No health question is sent for a foreign group; this one-member object takes the place
        // of the answer.
        json::Object optimal;
        optimal["state"] = json::String("OPTIMAL");
        facts.health = optimal;
    } else {
        // A native group's id is its display value: decimal digits.
        const double number = static_cast<double>(params.driveGroup().number());
        // The URI is handed on with its query, if it has one, unlike the base of the links further
        // down.
        facts.health =
            model::driveGroupHealthAnswer(*target.table, target.serverId, target.controllerId, controllerText,
                                          target.session, target.uri, model::displayIdOf(number), operations);
    }

    // 11, 13-14. The links are built on the request URI without its query;
    // the configuration service is linked for Brimlok controllers only, and
    // for a foreign group neither it nor free spaces and operations.
    const support::Reply::Status answer = reply.success();
    // Foreign is the starting value, so the generation is looked up for native groups only.
    model::DriveGroupLinks links = model::DriveGroupLinks::Foreign;
    if (!foreign) {
        // The comparison is exact: "BK" adds the configuration service, and any other name, an
        // empty one included, gives the plain native links.
        links = support::generationName(*target.table, controllerId, target.serverId, target.session) == "BK"
                    ? model::DriveGroupLinks::NativeWithConfigurationService
                    : model::DriveGroupLinks::Native;
    }
    json::ObjectBuilder answered(response);
    json::ObjectBuilder value = answered.AddObject("value");
    addEntrySelf(value, target.uri, "DRIVE-GROUP");
    {
        // The inner block ends the life of the properties builder before "uris" is opened on the
        // same parent.
        json::ObjectBuilder properties = value.AddObject("properties");
        model::addDriveGroupProperties(properties, entry, facts, model::DriveGroupStyle());
    }
    json::ObjectBuilder uris = value.AddObject("uris");
    model::addDriveGroupUris(uris, model::withoutQuery(target.uri), links);
    return answer;
}

// The texts are turned back into path values, so an in-process read passes the same checks as a
// request from outside. Only the URI, session and server id of `target` are used; its controller
// id and table are found anew from the text. `response` is not emptied here, so callers hand over
// an empty object.
support::Reply::Status driveGroupDocument(const HandlerTarget& target, const std::string& controllerText,
                                          const std::string& driveGroupText,
                                          const support::RecommendedOperations& operations,
                                          json::Object& response)
{
    const RequestTarget params = inProcessTarget({{RequestTarget::SERVER_ID, target.serverId},
                                                  {RequestTarget::CONTROLLER_ID, controllerText},
                                                  {RequestTarget::DRIVE_GROUP_ID, driveGroupText}},
                                                 target.session);
    return answerDriveGroup(params, target.uri, target.session, operations, response);
}

namespace {

// The target of the document's GET under this server's URI prefix.
HandlerTarget documentTarget(const std::string& serverId, const std::string& controllerText,
                             const std::string& driveGroupText, const std::string& sessionId)
{
    // The texts are joined as they are, without escaping: server "1", controller "0" and group
    // "f0" give "<prefix>/servers/1/controllers/0/drivegroups/f0".
    return targetAt(utils::Preferences::get_instance()->get_uri_prefix() + "/servers/" + serverId +
                        "/controllers/" + controllerText + "/drivegroups/" + driveGroupText,
                    sessionId, serverId);
}

} // namespace

// The status is set in every case, while the properties are filled only after a successful read,
// so callers look at the status first.
DriveGroupRead readDriveGroup(const HandlerTarget& target, const std::string& controllerText,
                              const std::string& driveGroupText,
                              const support::RecommendedOperations& operations)
{
    DriveGroupRead read;
    json::Object document;
    read.status = driveGroupDocument(target, controllerText, driveGroupText, operations, document);
    if (read.read()) {
        // The pointer is null when the document lacks the path "value", "properties"; the
        // properties then keep their initial state. They can be moved out because the local
        // document is dropped on return.
        if (json::Object* properties = json::find<json::Object>(document, "value", "properties")) {
            read.properties = std::move(*properties);
        }
    }
    return read;
}

DriveGroupRead readDriveGroup(const std::string& serverId, const std::string& controllerText,
                              const std::string& driveGroupText, const std::string& sessionId,
                              const support::RecommendedOperations& operations)
{
    // The same texts go into the URI and into the path values; they must agree, or the document's
    // links would name another group than the one read.
    return readDriveGroup(documentTarget(serverId, controllerText, driveGroupText, sessionId), controllerText,
                          driveGroupText, operations);
}

http::HTTPCommand::HTTPStatus_
readDriveGroupDocument(const std::string& serverId, const std::string& controllerText,
                       const std::string& driveGroupText, const std::string& sessionId,
                       const support::RecommendedOperations& operations, json::Object& answer)
{
    // driveGroupDocument adds to what it is given, so members left from an earlier use would
    // otherwise remain in the answer.
    answer = json::Object();
    return driveGroupDocument(documentTarget(serverId, controllerText, driveGroupText, sessionId),
                              controllerText, driveGroupText, operations, answer);
}

} // namespace model
} // namespace plugins
