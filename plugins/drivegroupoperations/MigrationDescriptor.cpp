// The MIGRATION descriptor of a drive group: whether a RAID-level migration
// may start, into which levels with how many drives, which drives may join,
// and the progress of a running one.
#include "plugins/drivegroupoperations/DriveGroupOperationPlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/LogicalDrive.h"
#include "plugins/drivegroupoperations/CandidateDrives.h"
#include "plugins/drivegroupoperations/MigrationCriteria.h"
#include "plugins/drivegroupoperations/MigrationOffer.h"
#include "plugins/drivegroupoperations/ReconstructionProgress.h"
#include "plugins/drivegroupoperations/ScanEntry.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/OperationDescriptor.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/DocumentValues.h"
#include "plugins/support/Reply.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

const char* const MIGRATIONS = "migrations";
// Only this value is reported as ongoing. Another non-zero value still counts as a reconstruction
// for progress and for refusing a start, but its state reads as not running.
constexpr std::uint8_t kReconstructionRunning = 1;

// The record of the drive group's first logical drive; zeros when it has none.
std::vector<std::uint8_t> firstLogicalDrive(const model::OperationTarget& t, const dgops::ScanEntry& entry)
{
    // Zero-filled so that a group without a logical drive reads as having no reconstruction and no
    // permission to start one.
    std::vector<std::uint8_t> ldInfo(drovex::ldinfo::kSize, 0);
    if (!entry.targetIds.empty()) {
        t.table->getLogicalDriveInfo(t.controllerId, entry.targetIds.front(), ldInfo.data(),
                                     t.serverId.c_str(), t.session.c_str());
    }
    return ldInfo;
}

} // namespace

// Serves the single-descriptor request. The null scan makes describeMigration read the scan
// itself, whereas the operations list passes the one it has already read.
DriveGroupOperationPlugin::Status DriveGroupOperationPlugin::getDriveGroupMigrationOperation(
    const RequestTarget& params, const json::Object& /*request*/, json::Object& response)
{
    return describeMigration(params, {getHTTPCommand()->getRequestURI(), nullptr}, response);
}

// Shared by the single request and the operations list. The checks run from cheap to costly, and
// each early return leaves its refusal in the reply. The URI comes from the call and not from the
// HTTP command, because in a list the request URI is that of the list.
DriveGroupOperationPlugin::Status
DriveGroupOperationPlugin::describeMigration(const RequestTarget& params, const model::DescriptorCall& call,
                                             json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 2-3.
    static const model::OpeningPolicy policy = model::driveGroupOpening(
        {model::OpeningStep::Server, model::OpeningStep::Controller, model::OpeningStep::Element},
        &support::Reply::schemaValidationError, &support::Reply::schemaValidationErrorNotFound);
    model::OperationTarget t;
    // On failure readTarget has already put the answer in the reply, so only its status is passed
    // on.
    if (!model::readTarget(*getHTTPCommand(), params, policy, reply, t)) {
        return reply.status();
    }
    // 4.
    // The operation is the Brimlok line's: another family's drive group has none.
    if (!model::isBkOrUnknown(t)) {
        return reply.operationNotAllowedNotFound();
    }
    // 5-6.
    const json::Object scan = call.scan != nullptr ? *call.scan : model::readScan(t);
    json::Object found;
    if (!model::findByName(model::driveGroupsOf(scan), static_cast<std::uint64_t>(t.driveGroupId), 64,
                           found)) {
        return reply.invalidElementId();
    }
    // 7.
    t.table = support::commandTable();
    // Must come before the controller and logical drive reads below, which go through this table.
    if (t.table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // 8.
    const std::string upon = model::cutAt(call.selfUri, "/operations/MIGRATION");
    // The self link is the full URI, while the part before "/operations/MIGRATION" names the drive
    // group the operation acts upon.
    json::Object descriptor = model::descriptorHead(call.selfUri, upon, JC::TYPE_DRIVE_GROUP);
    json::Object properties;
    properties[JC::TYPE] = json::String("MIGRATION");
    properties[JC::SUB_TYPE] = json::String(JC::NONE);
    // 9.
    std::vector<std::uint8_t> ctrlInfo;
    if (!model::readControllerInfo(t, upon, reply, ctrlInfo)) {
        return reply.status();
    }
    const drovex::ConstRecord controller(ctrlInfo.data(), ctrlInfo.size());
    // 10-12.
    const dgops::ScanEntry entry = dgops::readScanEntry(found);
    const dgops::ControllerAccess access{*t.table, static_cast<std::uint16_t>(t.controllerId), t.serverId,
                                         t.session};
    // Used only while a reconstruction is under way, when the members are listed in place of
    // candidates.
    json::Array memberUris;
    for (const dgops::MemberDrive& member : entry.members) {
        memberUris.Insert(json::String(member.uri));
    }
    // 13.
    const json::Array actions = model::texts({JC::ACTION_START});
    properties[JC::ACTION] = actions;
    // 14. A drive group without a logical drive is described as with a zeroed record.
    const std::vector<std::uint8_t> ldInfo = firstLogicalDrive(t, entry);
    const drovex::ConstRecord ld(ldInfo.data(), ldInfo.size());
    const auto reconstruction = static_cast<std::uint8_t>(ld.get(drovex::ldinfo::kReconstruction));
    // This flag gates both lists: when it is clear, candidates and migrations stay empty and the
    // operation is not allowed.
    const bool mayStart = ld.flag(drovex::ldinfo::kAllowStartRecon);
    // 15-16.
    bool allowed = controller.flag(drovex::ctrlinfo::kLdOperationsReconstruction) &&
                   entry.targetIds.size() == 1 && mayStart && t.fullAccess && reconstruction == 0;
    // 17-18.
    const std::string baseUri = support::controllerUri(t.serverId, t.controller.text());
    json::Array candidates;
    json::Array migrations;
    if (mayStart && reconstruction != 0) {
        // No offer is computed during a reconstruction, so migrations stays empty here.
        candidates = memberUris;
    } else if (mayStart) {
        // 19-20.
        const dgops::MigrationOffer offer = dgops::migrationOffer(access, entry, ld, controller);
        for (std::uint16_t deviceId : offer.candidates) {
            // Device id 12 becomes the controller URI followed by "/physicaldevices/12".
            candidates.Insert(json::String(baseUri + "/physicaldevices/" + std::to_string(deviceId)));
        }
        dgops::appendCriteria(offer.criteria, migrations);
    }
    // Decided last because it needs the finished list: a group that passes the other conditions
    // but has no level to go to is not allowed to start. The reverse also occurs, as a group with
    // two logical drives can list migrations and still be not allowed, since exactly one is
    // required.
    allowed = allowed && migrations.Size() > 0;
    // One flag for the one action; the two arrays have to stay the same length and order if an
    // action is added.
    properties[JC::IS_ALLOWED] = model::flags({allowed});
    properties[JC::IS_REBOOT_REQUIRED] = model::notRebootRequired(actions);
    // Follows any non-zero value, as does the progress block below, so the flag and the presence
    // of progress agree.
    properties[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(reconstruction != 0);
    properties[JC::STATE] =
        json::String(reconstruction == kReconstructionRunning ? JC::STATE_ON_GOING : JC::STATE_NOT_RUNNING);
    // 21.
    if (reconstruction != 0) {
        json::Object progress;
        dgops::getReconstructionProgress(
            progress, ld, controller.flag(drovex::ctrlinfo::kAdapterOperations2SupportPointInTimeProgress));
        properties[JC::PROGRESS] = progress;
    }
    // 22.
    descriptor[JC::PROPERTIES] = properties;
    // A reference into the descriptor, so what is set through it must be in place before the
    // descriptor is answered.
    json::Object& parameters = descriptor[JC::PARAMETERS];
    // The migrations key is left out when there are none, while the physical devices key is
    // present even with an empty array.
    if (migrations.Size() > 0) {
        parameters[MIGRATIONS] = migrations;
    }
    parameters[JC::PHYSICAL_DEVICES] = candidates;
    return model::answerDescriptor(reply, response, descriptor);
}

} // namespace plugins
