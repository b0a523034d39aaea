/*
 * Answers an exposed drive's operation through the virtual drive that exposes it. The one function
 * addresses the virtual drive and runs the neighbour's builder; the other calls it for a
 * descriptor and then rewrites the identity members, so that a successful answer names the
 * physical drive.
 */
#include "plugins/physicaldisk/ExposedDriveForward.h"

#include "common/JsonConstants.h"
#include "utils/Logger.h"

namespace plugins {
namespace physicaldisk {

using constants::JsonConstants;

support::Reply::Status answerThroughVirtualDrive(const DriveRequest& drive, ids::Target targetId,
                                                 model::VirtualDriveAnswer answer,
                                                 const json::Object& request, json::Object& response)
{
    const model::VirtualDriveOperationTarget target =
        model::virtualDriveOperationTarget(answer, *drive.command, drive.serverId, drive.controllerText,
                                           targetId, CallerAccess{drive.fullAccess, false});
    // operation(answer) picks the builder to call; the same answer value also went into the
    // target, so the two must stay in step.
    const support::Reply::Status status = drive.neighbours.operation(answer)(target, request, response);
    utils::formatted_log_t(utils::DEBUG, "httpStatus:%1%") % status;
    return status;
}

support::Reply::Status forwardDescriptor(const DriveRequest& drive, ids::Target targetId,
                                         model::VirtualDriveAnswer descriptor, const json::Object& request,
                                         json::Object& response)
{
    const support::Reply::Status status =
        answerThroughVirtualDrive(drive, targetId, descriptor, request, response);
    if (status != http::HTTPCommand::HTTP_SUCCESS_OK) {
        return status;
    }
    // The builder has filled "value" by now. Only these three members are overwritten; the rest of
    // the descriptor stays as the virtual drive gave it.
    json::Object& value = response[JsonConstants::VALUE];
    value[JsonConstants::SELF][JsonConstants::URI] = json::String(drive.uri);
    value[JsonConstants::UPON][JsonConstants::TYPE] = json::String(JsonConstants::TYPE_PHYSICALDEVICE);
    value[JsonConstants::UPON][JsonConstants::URI] = json::String(drive.deviceUri);
    return status;
}

} // namespace physicaldisk
} // namespace plugins
