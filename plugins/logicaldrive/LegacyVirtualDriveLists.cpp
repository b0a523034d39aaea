// The older lists of a controller's virtual drives:
// GET /controller/{controller_id}/logicaldrives (links, on the local server) and
// GET /servers/{server_id}/controllers/{controller_id}/virtualdrives1 (each
// drive's document as the GET of one virtual drive answers it, built in process).
#include "plugins/logicaldrive/LogicalDrivesPlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "plugins/logicaldrive/DriveDocumentCopy.h"
#include "plugins/logicaldrive/LogicalDrivePlugin.h"
#include "plugins/logicaldrive/SharedConfiguration.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/model/LogicalDriveTargets.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/PathValues.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

namespace {

using JC = constants::JsonConstants;

// The controller identifier checked (404), the command table, the target ids
// of the controller's logical-drive list (a failure answers as step 9 does).
bool listedDrives(const RequestTarget& params, model::HandlerTarget& target, support::Reply& reply,
                  std::vector<std::uint8_t>& targets)
{
    // Built once, on the first call, and shared by both lists. The Table step has to stay in it,
    // because the code below dereferences target.table.
    static const model::OpeningPolicy policy{{model::OpeningStep::Controller, model::OpeningStep::Table}};
    // The server id is tested first, and the short circuit keeps checkTarget from running when
    // that test fails. The caller must therefore have set target.serverId before the call.
    if (!support::serverIdNotEmpty(target.serverId, reply) ||
        !model::checkTarget(params, policy, reply, target)) {
        return false;
    }
    // Read only after checkTarget has passed, as that is the step which covers the controller
    // identifier.
    const auto controllerId = static_cast<std::uint16_t>(target.controllerId.value());
    const int status = model::readLogicalDriveTargets(*target.table, ids::Controller(controllerId),
                                                      target.serverId, target.session, targets);
    // Zero is the one status taken as success. Any other becomes the reply through commandFailure,
    // and the false returned makes the handler stop and hand back reply.status(). A zero status
    // with no targets is still a success, so both lists then answer a count of 0 and an empty
    // array.
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        model::commandFailure(reply, target, status);
        return false;
    }
    return true;
}

} // namespace

// Builds one link per target id from the id list alone; no drive is read, so a drive that cannot
// be read still gets its link.
LogicalDrivesPlugin::Status LogicalDrivesPlugin::getLogicalDrives(const RequestTarget& params,
                                                                  const json::Object& /*request*/,
                                                                  json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    model::HandlerTarget target = model::start(*getHTTPCommand());
    // 2-4.
    target.serverId = model::localServerId();
    const std::string controllerText = params.controller().text();
    std::vector<std::uint8_t> targets;
    if (!listedDrives(params, target, reply, targets)) {
        return reply.status();
    }

    // 6-7. Links on the controller identifier as the client wrote it.
    const std::string uriPrefix = utils::Preferences::get_instance()->get_uri_prefix();
    json::Array drives;
    for (const std::uint8_t targetId : targets) {
        json::Object link;
        // std::to_string widens the 8-bit id to an integer, so target 5 gives the text "5" and not
        // the character with code 5. For controller text "0" the path parts are controller, 0,
        // logicalDrive, 5.
        link[JC::URI] =
            json::String(uriPrefix + support::childPath({"controller", controllerText, "logicalDrive",
                                                         std::to_string(targetId)}));
        drives.Insert(link);
    }
    response["logicalDrives"] = drives;
    // Equals the number of links, since each target inserts exactly one.
    response[JC::COUNT] = json::Number(static_cast<double>(targets.size()));
    json::Object uri;
    uri["self"] = json::String(target.uri);
    uri["root"] = json::String(uriPrefix + "/summary");
    response["uri"] = uri;
    return reply.success();
}

// Unlike the link list, this one is all or nothing: documents gather in a local array and enter
// the response only once every drive has answered.
LogicalDrivesPlugin::Status LogicalDrivesPlugin::getLogicalDriveList(const RequestTarget& params,
                                                                     const json::Object& /*request*/,
                                                                     json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    model::HandlerTarget target = model::start(*getHTTPCommand());
    // 2.
    const std::string controllerText = params.controller().text();
    target.serverId = params.serverId();
    std::vector<std::uint8_t> targets;
    if (!listedDrives(params, target, reply, targets)) {
        return reply.status();
    }

    // 4. Each drive as its own GET answers it, with the controller's
    // configuration read once for all of them.
    const std::uint32_t controllerId = params.controller().value();
    // Made after listedDrives has succeeded, because it dereferences the command table opened
    // there. The one object serves every drive of the loop.
    const model::VirtualDriveReads reads(*target.table, ids::Controller(controllerId), target.serverId,
                                         target.session);
    // Must stay outside the loop: a new one for each drive would lose the configuration already
    // read for the drives before it.
    vdrive::SharedConfiguration shared;
    json::Array drives;
    for (const std::uint8_t targetId : targets) {
        // Fresh for each drive, so that no member of the previous drive's answer can remain in the
        // next one.
        json::Object answer;
        if (!LogicalDrivePlugin::listedDrive(*this, m_builders.recommendedOperations, target, controllerText,
                                             controllerId, targetId, reads, shared, answer)) {
            // One drive whose own GET would not answer 200 ends the whole request. The documents
            // gathered so far are dropped with the local array, so the client never gets a
            // shortened list.
            return reply.listedVirtualDriveUnreadable();
        }
        drives.Insert(vdrive::copyDriveDocument(answer));
    }

    // 5.
    const Status answer = reply.success();
    response[JC::COUNT] = json::Number(static_cast<double>(targets.size()));
    response[JC::VIRTUAL_DRIVES] = drives;
    return answer;
}

} // namespace plugins
