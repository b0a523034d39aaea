// LOCATE: whether the virtual drive's member drives can be located, and
// starting or stopping their locate lights.
#include "plugins/virtualdriveoperations/VirtualDriveDescriptors.h"
#include "plugins/virtualdriveoperations/VirtualDriveOperationsPlugin.h"

#include "plugins/model/ConfigurationRead.h"
#include "plugins/model/DriveRecordMemo.h"
#include "plugins/model/DriveResource.h"
#include "plugins/model/LocateTime.h"
#include "plugins/model/OperationDescriptor.h"
#include "plugins/support/BodyRules.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/virtualdriveoperations/KeptReads.h"
#include "plugins/virtualdriveoperations/RequestBody.h"
#include "plugins/virtualdriveoperations/VirtualDriveDescriptor.h"
#include "plugins/virtualdriveoperations/VirtualDrivePredicates.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <cmath>
#include <string>
#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using vdops::FramePolicy;
using vdops::VirtualDriveRequest;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

constexpr std::uint32_t LOCATE_ALLOWED = 0x800; // PDInfo allowedOps bit 11
const char* const GENERATION_BK = "BK";

// The body: "START" or "STOP", and a locate time that is a number from 0 to
// the descriptor's "maxLocateTimeInSec" when given.
bool bodyKeepsRules(const json::Object& request)
{
    const std::vector<support::MemberRule> rules = {
        support::oneOf(JC::ACTION, {JC::ACTION_START, JC::ACTION_STOP}),
        support::object(JC::PARAMETERS),
        support::number(std::string(JC::PARAMETERS) + "." + JC::LOCATE_TIME_IN_SEC, 0,
                        model::longestLocateSeconds()),
    };
    return support::followsRules(request, rules);
}

// "parameters"."locateTimeInSec" of a body that keeps its rules, as the
// command's 8 bits: missing 0, fractions cut.
std::uint8_t locateSeconds(const json::Object& request)
{
    const double seconds = support::numberOr(
        json::find<json::UnknownElement>(request, JC::PARAMETERS, JC::LOCATE_TIME_IN_SEC), 0);
    return static_cast<std::uint8_t>(std::trunc(seconds));
}

constexpr std::uint16_t EMPTY_SLOT = 0xFFFF;

// The device ids of the drive's member list (GET
// .../virtualDrives/{virtualdrive_id}/physicalDevices) in its order, each
// member's own, 0 for a member that list shows as null (its record cannot be
// read or is no disk's); none for a drive the configuration does not hold or
// whose first span has no array; false where that list fails (the
// configuration cannot be read).
bool memberDeviceIds(const VirtualDriveRequest& r, model::DriveRecordMemo& records,
                     const model::DriveContext& context, std::vector<std::uint16_t>& ids)
{
    const model::ConfigurationRead config(r.reads != nullptr ? &r.reads->configuration(r) : nullptr,
                                          r.table(), r.controllerId, r.target.serverId, r.target.session);
    if (config.status() != 0) {
        return false;
    }
    const support::ConfigDataView view = config.configuration();
    for (std::size_t i = 0; i < view.logicalDriveCount(); ++i) {
        const support::LogicalDriveRecordView record = view.logicalDrive(i);
        if (ids::Target(record.targetId()) != r.targetId) {
            continue;
        }
        support::ArrayRecordView array;
        if (record.spanDepth() == 0 || !view.findArray(record.span(0).arrayRef, array)) {
            return true;
        }
        for (std::size_t slot = 0; slot < array.driveCount(); ++slot) {
            const std::uint16_t deviceId = array.deviceId(slot);
            if (deviceId != EMPTY_SLOT) {
                ids.push_back(model::hasDriveDocument(records.deviceInfo(context, ids::Device(deviceId)))
                                  ? deviceId
                                  : 0);
            }
        }
        return true;
    }
    return true;
}

} // namespace

namespace vdops {

Status locateDescriptor(const VirtualDriveRequest& r, support::Reply& reply, json::Object& response)
{
    // A virtual drive the controller does not have is answered as the
    // other operations answer it: its record does not read.
    std::vector<std::uint8_t> ldInfo;
    const int driveStatus = vdops::readLdInfo(r, ldInfo);
    if (driveStatus != 0) {
        return r.commandFailure(reply, driveStatus);
    }
    const std::string generation = vdops::generationName(r, "0");
    json::Object descriptor = vdops::descriptorHead(r.target.uri, JC::TYPE_LOCATE);
    const std::string upon = vdops::uponUri(r.target.uri, JC::TYPE_LOCATE);
    // Each member drive's record; the drive list's members are asked as
    // that list answers them, without building their documents.
    model::DriveRecordMemo records;
    const model::DriveContext context{r.table(), r.controllerId, r.target.serverId, r.target.session,
                                      &records};
    std::vector<std::uint16_t> members;
    if (!memberDeviceIds(r, records, context, members)) {
        return reply.childRequestFailed();
    }
    utils::formatted_log_t(utils::DEBUG, "PDCollectionArray.Size(): %1%") % members.size();
    bool drivesAllow = false;
    for (const std::uint16_t deviceId : members) {
        const model::KeptRecord& pdInfo = records.deviceInfo(context, ids::Device(deviceId));
        if (pdInfo.status != 0) {
            model::HandlerTarget failed = r.target;
            failed.uri = upon;
            return model::commandFailure(reply, failed, pdInfo.status);
        }
        const bool locate =
            (drovex::ConstRecord(pdInfo.bytes.data(), pdInfo.bytes.size()).get(drovex::pdinfo::kAllowedOps) &
             LOCATE_ALLOWED) != 0;
        utils::formatted_log_t(utils::DEBUG, "bkPdInfo.allowedOps.locate:%1% for PD ID:%2%") %
            (locate ? 1 : 0) % deviceId;
        if (locate) {
            drivesAllow = true;
            break;
        }
    }
    const bool allowed = r.fullAccess && drivesAllow;
    if (generation == GENERATION_BK) {
        json::Object parameters;
        parameters[JC::MAX_LOCATE_TIME_IN_SEC] = json::UInt64(model::longestLocateSeconds());
        descriptor[JC::PARAMETERS] = parameters;
    }
    json::Object properties =
        vdops::propertiesStart(JC::TYPE_LOCATE, {JC::ACTION_START, JC::ACTION_STOP}, {allowed, allowed});
    properties[JC::STATE] = json::String(JC::NONE);
    properties[JC::IS_REBOOT_REQUIRED] = model::flags({false, false});
    properties[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
    descriptor[JC::PROPERTIES] = properties;
    return model::answerDescriptor(reply, response, descriptor);
}

} // namespace vdops

Status VirtualDriveOperationsPlugin::getVirtualDriveLocateOp(const RequestTarget& params,
                                                             const json::Object& /*request*/,
                                                             json::Object& response)
{
    static const FramePolicy policy = {"plugins::VirtualDriveOperationsPlugin::getVirtualDriveLocateOp"};
    return frame(policy, params, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        return vdops::locateDescriptor(r, reply, response);
    });
}

Status VirtualDriveOperationsPlugin::setVirtualDriveLocateOp(const RequestTarget& params,
                                                             const json::Object& request,
                                                             json::Object& response)
{
    static const FramePolicy policy = {"plugins::VirtualDriveOperationsPlugin::setVirtualDriveLocateOp"};
    return frame(policy, params, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        std::vector<std::uint8_t> record;
        int status = vdops::readCtrlInfo(r, record);
        if (status == 0) {
            status = vdops::readLdInfo(r, record);
        }
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        if (!bodyKeepsRules(request)) {
            return reply.invalidInput();
        }
        const json::String& action = request[JC::ACTION];
        if (action.Value() == JC::ACTION_START) {
            status = r.table().startLogicalDriveLocate(r.controllerId.value(), r.targetId.value(),
                                                       locateSeconds(request), r.server(), r.session());
        } else if (action.Value() == JC::ACTION_STOP) {
            status = r.table().stopLogicalDriveLocate(r.controllerId.value(), r.targetId.value(), r.server(),
                                                      r.session());
        }
        return status != 0 ? r.commandFailure(reply, status) : reply.success();
    });
}

} // namespace plugins
