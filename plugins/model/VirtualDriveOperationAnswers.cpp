/*
 * Puts together what a virtual-drive operation builder needs when another resource serves the
 * operation as its own: the request, the operation's URI and the path values with the caller's
 * access.
 */
#include "plugins/model/VirtualDriveOperationAnswers.h"

#include "plugins/model/InProcessTarget.h"
#include "plugins/support/RequestContext.h"

namespace plugins {
namespace model {

VirtualDriveOperationTarget virtualDriveOperationTarget(VirtualDriveAnswer answer,
                                                        const http::HTTPCommand& command,
                                                        const std::string& serverId,
                                                        const std::string& controllerText,
                                                        ids::Target targetId, const CallerAccess& access)
{
    const std::string driveText = std::to_string(targetId.value());
    // Both initialization answers share one path, as GET and POST differ only in method.
    const char* const type = answer == VirtualDriveAnswer::EraseDescriptor ? "ERASE" : "INITIALIZATION";
    RequestTarget params = inProcessTarget({{RequestTarget::SERVER_ID, serverId},
                                            {RequestTarget::CONTROLLER_ID, controllerText},
                                            {RequestTarget::VIRTUAL_DRIVE_ID, driveText}},
                                           support::sessionIdText(command));
    // Has to happen before the return, which copies params into the target.
    params.decideAccess(access);
    // The command is held by reference, so the target must not outlive the request.
    return {command,
            command.getURIPrefix() + "/servers/" + serverId + "/controllers/" + controllerText +
                "/virtualDrives/" + driveText + "/operations/" + type,
            params};
}

} // namespace model
} // namespace plugins
