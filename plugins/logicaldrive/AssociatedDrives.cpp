// The drives associated with a virtual drive through SSD caching: the
// drives an SSD-cache drive caches, or the SSD-cache drives of a cached drive.
// GET /servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}/virtualDrives.
#include "plugins/logicaldrive/LogicalDrivePlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/LogicalDrive.h"
#include "plugins/logicaldrive/DriveDocumentCopy.h"
#include "plugins/logicaldrive/SharedConfiguration.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/model/LogicalDriveTargets.h"
#include "plugins/support/ChildRequest.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <algorithm>
#include <vector>

namespace plugins {

namespace {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;
using Bytes = std::vector<std::uint8_t>;

bool isSscd(const _COMMAND_HELPER_INFO& table, std::uint32_t controllerId, std::uint8_t targetId,
            const std::string& serverId, const std::string& sessionId)
{
    // A failed read leaves the record zero: no SSD-cache drive.
    Bytes ldInfo(drovex::ldinfo::kSize, 0);
    table.getLogicalDriveInfo(controllerId, targetId, ldInfo.data(), serverId.c_str(), sessionId.c_str());
    return drovex::ConstRecord(ldInfo.data(), ldInfo.size()).get(drovex::configdata::kLdIsSscd) != 0;
}

} // namespace

bool LogicalDrivePlugin::listedDrive(const BasePlugin& plugin,
                                     support::RecommendedOperationsMaker recommendedOperations,
                                     const model::HandlerTarget& list, const std::string& controllerText,
                                     std::uint32_t controllerId, std::uint8_t targetId,
                                     const model::VirtualDriveReads& reads,
                                     vdrive::SharedConfiguration& shared, json::Object& answer)
{
    // The drive's GET checks its server id before anything else.
    if (list.serverId.empty()) {
        return false;
    }
    model::HandlerTarget target = list;
    target.uri = utils::Preferences::get_instance()->get_uri_prefix() +
                 support::childPath({"servers", list.serverId, "controllers", controllerText, "virtualdrives",
                                     std::to_string(targetId)});
    // What would leave the drive's GET makes it answer another status.
    // A drive whose GET throws is left out of the list; the other drives are listed.
    try {
        support::Reply reply(answer);
        return answerVirtualDrive(plugin, recommendedOperations, target, controllerText,
                                  ids::Controller(controllerId), targetId, reads, shared, reply,
                                  answer) == HTTP::HTTP_SUCCESS_OK;
    } catch (const std::exception& error) {
        utils::formatted_log_t(utils::ERROR, "listed drive %1%: %2%") % static_cast<unsigned>(targetId) %
            error.what();
        return false;
    }
}

LogicalDrivePlugin::Status LogicalDrivePlugin::getAssociatedLogicalDriveInfo(const RequestTarget& params,
                                                                             const json::Object& /*request*/,
                                                                             json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 2-4. No server check: an empty server matches no controller.
    static const model::OpeningPolicy policy = [] {
        model::OpeningPolicy opening = model::elementOpening(PathValue::VirtualDrive);
        opening.steps = {model::OpeningStep::Controller, model::OpeningStep::Element,
                         model::OpeningStep::Table};
        return opening;
    }();
    model::HandlerTarget target;
    if (!model::openTarget(*getHTTPCommand(), params, policy, reply, target)) {
        return reply.status();
    }
    const std::string& controllerText = target.controllerText;
    const auto controllerId = static_cast<std::uint16_t>(target.controllerId.value());
    ids::Target named;
    const bool namesTarget = model::targetIdOf(target.element.number(), named);
    // An id above 255 names no virtual drive: like any drive that is no
    // SSD-cache drive and not cached, an empty object.
    if (!namesTarget) {
        return HTTP::HTTP_SUCCESS_OK;
    }
    const _COMMAND_HELPER_INFO& table = *target.table;
    const model::VirtualDriveReads reads(table, ids::Controller(controllerId), target.serverId,
                                         target.session);

    // 5-8. An SSD-cache drive lists the drives it caches, a cached drive
    // the SSD-cache drives; any other drive answers an empty object.
    const bool cacheDrive = isSscd(table, controllerId, named.value(), target.serverId, target.session);
    if (!cacheDrive && !reads.isCacheEnabled(named)) {
        return HTTP::HTTP_SUCCESS_OK;
    }
    std::vector<std::uint8_t> listed;
    const int status = model::readLogicalDriveTargets(table, ids::Controller(controllerId), target.serverId,
                                                      target.session, listed);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return model::commandFailure(reply, target, status);
    }
    json::Array values;
    // The associated drives as their own GET answers them, with the
    // controller's configuration read once for all of them.
    vdrive::SharedConfiguration shared;
    for (const std::uint8_t other : listed) {
        if (ids::Target(other) == named) {
            continue;
        }
        const bool associated = cacheDrive
                                    ? reads.isCacheEnabled(ids::Target(other))
                                    : isSscd(table, controllerId, other, target.serverId, target.session);
        if (!associated) {
            continue;
        }
        // 9. The drive of the requested server, as the client named it; a
        // drive that its GET refuses leaves the list unreadable.
        json::Object answer;
        if (!listedDrive(*this, m_builders.recommendedOperations, target, controllerText, controllerId, other,
                         reads, shared, answer)) {
            return reply.listedVirtualDriveUnreadable();
        }
        values.Insert(vdrive::copyDriveDocument(answer));
    }

    // 10.
    const Status answer = reply.success();
    response[JC::COUNT] = json::Number(static_cast<double>(values.Size()));
    response[JC::VALUE_S] = values;
    return answer;
}

} // namespace plugins
