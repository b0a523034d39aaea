// The MIGRATION POST: starts a reconstruction of the drive group's logical
// drive towards the requested level and drives.
#include "plugins/drivegroupoperations/DriveGroupOperationPlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/WholeRecords.h"
#include "plugins/drivegroupoperations/MigrationOffer.h"
#include "plugins/drivegroupoperations/ReconstructionRecord.h"
#include "plugins/drivegroupoperations/ScanEntry.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/ElementUri.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <algorithm>
#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

const char* const MIGRATION = "MIGRATION";

// A member of another kind, a level beyond the record's byte or a drive that
// is no text refuses the body: none of them becomes level 0 or "no drives".
using support::memberOf;

// The body's action, level and drive URIs; false when it is not a START
// with both parameters (the drive URIs must be texts).
bool readBody(const json::Object& body, std::uint8_t& level, std::vector<std::string>& uris)
{
    if (!memberOf(body, JC::ACTION) || !memberOf(body, JC::PARAMETERS)) {
        return false;
    }
    const json::UnknownElement& action = body[JC::ACTION];
    if (!action.Is<json::String>() || action.CastTo<json::String>().Value() != JC::ACTION_START ||
        !body[JC::PARAMETERS].Is<json::Object>()) {
        return false;
    }
    const json::Object& parameters = body[JC::PARAMETERS].CastTo<json::Object>();
    if (!memberOf(parameters, JC::RAID_LEVEL) || !memberOf(parameters, JC::PHYSICAL_DEVICES)) {
        return false;
    }
    const json::UnknownElement& raidLevel = parameters[JC::RAID_LEVEL];
    level = raidLevel.Is<json::String>()
                ? static_cast<std::uint8_t>(model::leadingDecimal(raidLevel.CastTo<json::String>().Value()))
                : 0;
    const json::UnknownElement& drives = parameters[JC::PHYSICAL_DEVICES];
    if (!drives.Is<json::Array>()) {
        return true;
    }
    for (const json::UnknownElement& drive : drives.CastTo<json::Array>()) {
        if (!drive.Is<json::String>()) {
            return false;
        }
        uris.push_back(drive.CastTo<json::String>().Value());
    }
    return true;
}

} // namespace

DriveGroupOperationPlugin::Status DriveGroupOperationPlugin::postDriveGroupMigrationOperation(
    const RequestTarget& params, const json::Object& request, json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // A session without full access is refused before anything is read (the row's access).
    // 2-3.
    static const model::OpeningPolicy policy = model::driveGroupOpening(
        {model::OpeningStep::Server, model::OpeningStep::Controller, model::OpeningStep::Element},
        &support::Reply::schemaValidationError, &support::Reply::schemaValidationErrorNotFound);
    model::OperationTarget t;
    if (!model::readTarget(*getHTTPCommand(), params, policy, reply, t)) {
        return reply.status();
    }
    // 4-5.
    json::Object found;
    if (!model::findByName(model::driveGroupsOf(model::readScan(t)),
                           static_cast<std::uint64_t>(t.driveGroupId), 64, found)) {
        return reply.invalidElementId();
    }
    // 6.
    t.table = support::commandTable();
    if (t.table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // 8.
    // The operation is the Brimlok line's: another family's drive group has none.
    if (!model::isBkOrUnknown(t)) {
        return reply.operationNotAllowedNotFound();
    }
    // 9. A drive group without a logical drive is not acted on.
    const dgops::ScanEntry entry = dgops::readScanEntry(found);
    if (entry.targetIds.empty()) {
        return reply.elementNotFoundAt(t.requestUri);
    }
    std::vector<std::uint16_t> present;
    for (const dgops::MemberDrive& member : entry.members) {
        present.push_back(member.deviceId);
    }
    // 10.
    std::vector<std::uint8_t> ldInfo(drovex::ldinfo::kSize, 0);
    int status = t.table->getLogicalDriveInfo(t.controllerId, entry.targetIds.front(), ldInfo.data(),
                                              t.serverId.c_str(), t.session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return support::answerCommandFailure(reply, *t.table, status, t.requestUri);
    }
    const drovex::ConstRecord ld(ldInfo.data(), ldInfo.size());
    // 11.
    if (!ld.flag(drovex::ldinfo::kAllowStartRecon)) {
        return reply.operationRefusedForElement(MIGRATION);
    }
    // 12-14.
    std::uint8_t level = 0;
    std::vector<std::string> uris;
    // The declared body (kinds, the action), then its values.
    if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
        return reply.status();
    }
    if (!readBody(request, level, uris)) {
        return reply.operationNotAllowed();
    }
    // Each drive URI names one drive of this controller, or nothing is sent.
    std::vector<std::uint16_t> requested;
    for (const std::string& uri : uris) {
        std::uint32_t deviceId = 0;
        if (!support::readOwnElementUri(uri, support::UriKind::Drive, t.serverId,
                                        static_cast<std::uint32_t>(t.controllerId), deviceId)) {
            utils::formatted_log_t(utils::ERROR, "not a drive of this controller: %1%") % uri;
            return reply.operationNotAllowed();
        }
        requested.push_back(static_cast<std::uint16_t>(deviceId));
    }
    // 15-17. A drive named twice, no drive, more drives than the record
    // holds, or a list that both adds and drops drives, are refused.
    const dgops::ReconstructionPlan plan = dgops::planReconstruction(present, requested);
    if (plan.refusal != dgops::ReconstructionPlan::Refusal::NONE) {
        utils::formatted_log_t(utils::ERROR, "MIGRATION: the drive list names no reconstruction the record "
                                             "can hold (refusal %1%)") %
            static_cast<int>(plan.refusal);
        return reply.operationNotAllowed();
    }
    // 20 (read first). The migration must be one the descriptor offers: its
    // level, with as many drives added and removed as that level allows,
    // the added ones among the drives that may join. A reconstruction
    // that would strip the drive group of drives its level needs is never sent.
    std::vector<std::uint8_t> ctrlInfo(drovex::ctrlinfo::kSize, 0);
    t.table->getControllerInfo(t.controllerId, ctrlInfo.data(), t.serverId.c_str(), t.session.c_str());
    const drovex::ConstRecord controller(ctrlInfo.data(), ctrlInfo.size());
    const dgops::ControllerAccess access{*t.table, static_cast<std::uint16_t>(t.controllerId), t.serverId,
                                         t.session};
    const dgops::MigrationOffer offer = dgops::migrationOffer(access, entry, ld, controller);
    if (!dgops::admitsMigration(offer.criteria, level, plan.added, plan.removed)) {
        utils::formatted_log_t(utils::ERROR, "MIGRATION to level %1% adding %2% and removing %3% drives is "
                                             "not offered") %
            static_cast<unsigned>(level) % plan.added % plan.removed;
        return reply.operationNotAllowed();
    }
    for (std::uint16_t deviceId : requested) {
        const bool member = std::find(present.begin(), present.end(), deviceId) != present.end();
        if (!member &&
            std::find(offer.candidates.begin(), offer.candidates.end(), deviceId) == offer.candidates.end()) {
            utils::formatted_log_t(utils::ERROR, "MIGRATION: drive %1% may not join the drive group") %
                deviceId;
            return reply.operationNotAllowed();
        }
    }
    // 19.
    std::vector<std::uint16_t> sequences;
    for (std::uint16_t deviceId : plan.entries) {
        std::vector<std::uint8_t> pdInfo(drovex::pdinfo::kSize, 0);
        status = t.table->getPhysicalDeviceInfo(t.controllerId, deviceId, pdInfo.data(), t.serverId.c_str(),
                                                t.session.c_str());
        if (status != 0) {
            utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
            return support::answerCommandFailure(reply, *t.table, status, t.requestUri);
        }
        sequences.push_back(static_cast<std::uint16_t>(
            drovex::ConstRecord(pdInfo.data(), pdInfo.size()).get(drovex::pdinfo::kSequence)));
    }
    const std::vector<std::uint8_t> record = dgops::reconstructionRecord(
        entry.targetIds.front(), static_cast<std::uint16_t>(ld.get(drovex::ldinfo::kSequence)), level, plan,
        sequences);
    // 20. The flag, from the CtrlInfo read above.
    const std::uint8_t flag = controller.flag(drovex::reconstruction::kCommandFlag) ? 1 : 0;
    // 21.
    status = t.table->performReconstruction(t.controllerId, record.data(), flag, t.serverId.c_str(),
                                            t.session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return support::answerCommandFailure(reply, *t.table, status, t.requestUri);
    }
    // 22.
    return reply.success();
}

} // namespace plugins
