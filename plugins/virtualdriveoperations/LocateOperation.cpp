// LOCATE: whether the virtual drive's member drives can be located, and
// starting or stopping their locate lights.
#include "plugins/virtualdriveoperations/VirtualDriveDescriptors.h"
#include "plugins/virtualdriveoperations/VirtualDriveOperationsPlugin.h"

#include "plugins/model/OperationDescriptor.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"
#include "plugins/virtualdriveoperations/RequestBody.h"
#include "plugins/virtualdriveoperations/VirtualDriveDescriptor.h"
#include "plugins/virtualdriveoperations/VirtualDrivePredicates.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <cmath>
#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using vdops::FramePolicy;
using vdops::VirtualDriveRequest;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

constexpr std::uint32_t LOCATE_ALLOWED = 0x800; // PDInfo allowedOps bit 11
constexpr double MAX_LOCATE_SECONDS = 255;
const char* const GENERATION_BK = "BK";

// "parameters"."locateTimeInSec" as the command's 8 bits: missing or no
// number 0, negative 0, above 255 limited to 255 (logged); fractions cut.
std::uint8_t locateSeconds(const json::Object& request)
{
    if (!vdops::hasMember(request, JC::PARAMETERS)) {
        return 0;
    }
    const json::Object& parameters = request[JC::PARAMETERS];
    const auto member = parameters.Find(JC::LOCATE_TIME_IN_SEC);
    if (member == parameters.end() || !member->element.Is<json::Number>()) {
        return 0;
    }
    const json::Number& number = member->element;
    const double seconds = number.Value();
    if (!(seconds > 0)) {
        return 0;
    }
    if (seconds > MAX_LOCATE_SECONDS) {
        utils::formatted_log_t(utils::WARNING, "locateTimeInSec %1% is above %2%; %2% is used") % seconds %
            MAX_LOCATE_SECONDS;
        return static_cast<std::uint8_t>(MAX_LOCATE_SECONDS);
    }
    return static_cast<std::uint8_t>(std::trunc(seconds));
}

// The device id of a drive document: "properties"."deviceId", 0 when it is
// missing or no number.
std::uint16_t deviceIdOf(const json::UnknownElement& document)
{
    if (!document.Is<json::Object>()) {
        return 0;
    }
    const json::Object& object = document;
    const auto properties = object.Find(JC::PROPERTIES);
    if (properties == object.end() || !properties->element.Is<json::Object>()) {
        return 0;
    }
    const json::Object& props = properties->element;
    const auto id = props.Find(JC::DEVICE_ID);
    if (id == props.end()) {
        return 0;
    }
    if (id->element.Is<json::UInt64>()) {
        const json::UInt64& number = id->element;
        return static_cast<std::uint16_t>(number.Value());
    }
    if (id->element.Is<json::Number>()) {
        const json::Number& number = id->element;
        return static_cast<std::uint16_t>(number.Value());
    }
    return 0;
}

} // namespace

namespace vdops {

Status locateDescriptor(const BasePlugin& plugin, const VirtualDriveRequest& r, support::Reply& reply,
                        json::Object& response)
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
    json::Object drives;
    const std::string path =
        support::childPath({"servers", r.target.serverId, "controllers", r.controllerText, "virtualDrives",
                            r.driveText, "physicalDevices"});
    if (support::getChild(plugin, path, json::Object(), drives) != http::HTTPCommand::HTTP_SUCCESS_OK) {
        return reply.childRequestFailed();
    }
    json::Array values;
    if (vdops::hasMember(drives, JC::VALUE_S) && drives[JC::VALUE_S].Is<json::Array>()) {
        values = static_cast<const json::Array&>(drives[JC::VALUE_S]);
    }
    utils::formatted_log_t(utils::DEBUG, "PDCollectionArray.Size(): %1%") % values.Size();
    bool drivesAllow = false;
    for (const auto& element : values) {
        const std::uint16_t deviceId = deviceIdOf(element);
        std::vector<std::uint8_t> pdInfo(drovex::pdinfo::kSize, 0);
        const int status =
            r.table().getPhysicalDeviceInfo(r.controllerId, deviceId, pdInfo.data(), r.server(), r.session());
        if (status != 0) {
            return steps::commandFailure(
                reply, steps::HandlerTarget{upon, r.target.session, r.target.serverId, r.target.table},
                status);
        }
        const bool locate =
            (drovex::ConstRecord(pdInfo.data(), pdInfo.size()).get(drovex::pdinfo::kAllowedOps) &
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
        parameters[JC::MAX_LOCATE_TIME_IN_SEC] =
            json::UInt64(utils::Preferences::get_instance()->getDriveLocateTimeInterval());
        descriptor[JC::PARAMETERS] = parameters;
    }
    json::Object properties =
        vdops::propertiesStart(JC::TYPE_LOCATE, {JC::ACTION_START, JC::ACTION_STOP}, {allowed, allowed});
    properties[JC::STATE] = json::String(JC::NONE);
    properties[JC::IS_REBOOT_REQUIRED] = ctrlops::flags({false, false});
    properties[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
    descriptor[JC::PROPERTIES] = properties;
    return ctrlops::answerDescriptor(reply, response, descriptor);
}

} // namespace vdops

Status VirtualDriveOperationsPlugin::getVirtualDriveLocateOp(const RequestTarget& params,
                                                             const json::Object& /*request*/,
                                                             json::Object& response)
{
    static const FramePolicy policy = {"plugins::VirtualDriveOperationsPlugin::getVirtualDriveLocateOp"};
    return frame(policy, params, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        return vdops::locateDescriptor(*this, r, reply, response);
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
        const json::String& action = request[JC::ACTION];
        if (action.Value() == JC::ACTION_START) {
            status = r.table().startLogicalDriveLocate(r.controllerId, r.targetId, locateSeconds(request),
                                                       r.server(), r.session());
        } else if (action.Value() == JC::ACTION_STOP) {
            status = r.table().stopLogicalDriveLocate(r.controllerId, r.targetId, r.server(), r.session());
        }
        return status != 0 ? r.commandFailure(reply, status) : reply.success();
    });
}

} // namespace plugins
