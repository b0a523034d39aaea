// The INITIALIZATION operation of a drive: only an exposed drive can be
// initialized, through the single-drive virtual drive that exposes it; any
// other drive is shown with every action refused.
#include "plugins/physicaldisk/DriveDescriptors.h"
#include "plugins/physicaldisk/DriveOperation.h"
#include "plugins/physicaldisk/ExposedDrive.h"
#include "plugins/physicaldisk/ExposedDriveForward.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"
#include "plugins/support/BodyContract.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"

#include <utility>

namespace plugins {

using constants::JsonConstants;
using namespace physicaldisk;

namespace {

const char* const ACTION_FAST = "FAST";

const std::vector<const char*>& initializationActions()
{
    static const std::vector<const char*> actions = {JsonConstants::ACTION_START, JsonConstants::ACTION_STOP,
                                                     ACTION_FAST, JsonConstants::ACTION_RESUME,
                                                     JsonConstants::ACTION_PAUSE};
    return actions;
}

// The target id of the virtual drive exposing the drive of record `pd`;
// kNoExposedLogicalDrive for a drive that is not exposed or has none.
int exposingTarget(const DriveRequest& drive, const Bytes& pd)
{
    const bool exposed = view(pd).flag(drovex::pdinfo::kIsEpd);
    utils::formatted_log_t(utils::DEBUG, "bkPDInfo.properties.isEPD:%1%") % exposed;
    if (!exposed) {
        return kNoExposedLogicalDrive;
    }
    const int target =
        getEPDLDId(*drive.table, drive.controllerId, drive.serverId, drive.session, drive.deviceId);
    utils::formatted_log_t(utils::DEBUG, "nEPDVDId:%1%") % target;
    return target;
}

} // namespace

namespace physicaldisk {

support::Reply::Status initializationDescriptor(const BasePlugin& /*plugin*/, const DriveRequest& drive,
                                                const json::Object& request, support::Reply& reply,
                                                json::Object& response)
{
    // 2-7. The controller and the drive records.
    Bytes ctrl;
    Bytes pd;
    if (!readRecords(drive, reply, ctrl, pd)) {
        return reply.status();
    }
    // 9-12. An exposed drive: the descriptor of its virtual drive.
    const int target = exposingTarget(drive, pd);
    if (target != kNoExposedLogicalDrive) {
        return forwardDescriptor(drive, ids::Target(static_cast<std::uint8_t>(target)),
                                 model::VirtualDriveAnswer::InitializationDescriptor, request, response);
    }
    // 8. Any other drive: every action refused.
    json::Object value = descriptorHead(drive);
    json::Object properties =
        operationProperties(JsonConstants::TYPE_INITIALIZATION, initializationActions());
    const std::vector<bool> refused(initializationActions().size(), false);
    properties[JsonConstants::IS_ALLOWED] = booleans(refused);
    properties[JsonConstants::IS_REBOOT_REQUIRED] = booleans(refused);
    properties[JsonConstants::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
    properties[JsonConstants::STATE] = json::String(JsonConstants::STATE_NOT_RUNNING);
    value[JsonConstants::PROPERTIES] = json::UnknownElement(std::move(properties));
    return answerDescriptor(reply, response, value);
}

} // namespace physicaldisk

PhysicalDiskPlugin::Status PhysicalDiskPlugin::getPhysicalDiskInitOp(const RequestTarget& params,
                                                                     const json::Object& request,
                                                                     json::Object& response)
{
    return answerDescriptorRequest(*this, *getHTTPCommand(), params, request, response,
                                   "plugins::PhysicalDiskPlugin::getPhysicalDiskInitOp",
                                   &initializationDescriptor);
}

PhysicalDiskPlugin::Status PhysicalDiskPlugin::setPhysicalDiskInitOp(const RequestTarget& params,
                                                                     const json::Object& request,
                                                                     json::Object& response)
{
    static const char* const name = "plugins::PhysicalDiskPlugin::setPhysicalDiskInitOp";
    utils::formatted_log_t(utils::FUNCTION_ENTRY, name);
    support::Reply reply(response);
    return guardAll(reply, name, [&]() {
        // 2-7. The opening, the controller and the drive records.
        DriveRequest drive;
        drive.neighbours = m_neighbours;
        Bytes ctrl;
        Bytes pd;
        if (!openDriveRequest(host(), *getHTTPCommand(), params, Opening::Post, reply, drive) ||
            !readController(drive, reply, ctrl) || !readDrive(drive, reply, pd)) {
            return reply.status();
        }
        // 8, 9. Only an exposed drive with its virtual drive; nothing is started otherwise.
        const int target = exposingTarget(drive, pd);
        if (target == kNoExposedLogicalDrive) {
            return reply.operationNotAllowed();
        }
        // 10, 11. Partitions of the operating system are kept unless confirmed.
        bool destructive = false;
        const json::Object::const_iterator parameters = request.Find(JsonConstants::PARAMETERS);
        if (parameters != request.end() && parameters->element.Is<json::Object>()) {
            const json::Object& values = parameters->element.CastTo<json::Object>();
            const json::Object::const_iterator flag = values.Find(JsonConstants::IS_DESTRUCTIVE);
            destructive = flag != values.end() && flag->element.Is<json::Boolean>() &&
                          flag->element.CastTo<json::Boolean>().Value();
        }
        if (holdsPartitions(drive) && !destructive) {
            return reply.osDriveNotInitializable();
        }
        // The declared body, once the drive has answered for itself.
        if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
            return reply.status();
        }
        // 12.
        return answerThroughVirtualDrive(drive, ids::Target(static_cast<std::uint8_t>(target)),
                                         model::VirtualDriveAnswer::Initialization, request, response);
    });
}

} // namespace plugins
