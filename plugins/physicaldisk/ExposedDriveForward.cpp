#include "plugins/physicaldisk/ExposedDriveForward.h"

#include "plugins/support/ChildRequest.h"

#include "common/JsonConstants.h"
#include "utils/Logger.h"

namespace plugins {
namespace physicaldisk {

using constants::JsonConstants;

support::Reply::Status forwardDescriptor(const BasePlugin& plugin, const DriveRequest& drive, int targetId,
                                         const std::string& operation, const json::Object& request,
                                         json::Object& response)
{
    const std::string path = support::childPath(
        {JsonConstants::SERVERS, drive.serverId, JsonConstants::CONTROLLERS, drive.controllerText,
         JsonConstants::VIRTUAL_DRIVE_S, std::to_string(targetId), JsonConstants::OPERATIONS, operation});
    const support::Reply::Status status =
        support::forwardChild(plugin, http::RestApi::GET, path, request, response);
    utils::formatted_log_t(utils::DEBUG, "httpStatus:%1%") % status;
    if (status != http::HTTPCommand::HTTP_SUCCESS_OK) {
        return status;
    }
    json::Object& value = response[JsonConstants::VALUE];
    value[JsonConstants::SELF][JsonConstants::URI] = json::String(drive.uri);
    value[JsonConstants::UPON][JsonConstants::TYPE] = json::String(JsonConstants::TYPE_PHYSICALDEVICE);
    value[JsonConstants::UPON][JsonConstants::URI] = json::String(drive.deviceUri);
    return status;
}

} // namespace physicaldisk
} // namespace plugins
