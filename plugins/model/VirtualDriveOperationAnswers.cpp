#include "plugins/model/VirtualDriveOperationAnswers.h"

#include "plugins/model/InProcessTarget.h"
#include "plugins/support/EscapedAnswer.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include <array>
#include <cstddef>

namespace plugins {
namespace model {

namespace {

constexpr std::size_t ANSWER_COUNT = static_cast<std::size_t>(VirtualDriveAnswer::Initialization) + 1;

// Set while the plugins register, read-only while requests are served.
std::array<VirtualDriveOperationBuilder, ANSWER_COUNT>& builders()
{
    static std::array<VirtualDriveOperationBuilder, ANSWER_COUNT> byAnswer{};
    return byAnswer;
}

// The resource the answer stands for, as the log names it.
const char* apiName(VirtualDriveAnswer answer)
{
    switch (answer) {
    case VirtualDriveAnswer::EraseDescriptor:
        return "GET "
               "/servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}/operations/"
               "ERASE";
    case VirtualDriveAnswer::InitializationDescriptor:
        return "GET "
               "/servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}/operations/"
               "INITIALIZATION";
    case VirtualDriveAnswer::Initialization:
        return "POST "
               "/servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}/operations/"
               "INITIALIZATION";
    }
    return "";
}

} // namespace

VirtualDriveOperationTarget virtualDriveOperationTarget(VirtualDriveAnswer answer,
                                                        const http::HTTPCommand& command,
                                                        const std::string& serverId,
                                                        const std::string& controllerText, int targetId,
                                                        const CallerAccess& access)
{
    const std::string driveText = std::to_string(targetId);
    const char* const type = answer == VirtualDriveAnswer::EraseDescriptor ? "ERASE" : "INITIALIZATION";
    RequestTarget params = inProcessTarget({{RequestTarget::SERVER_ID, serverId},
                                            {RequestTarget::CONTROLLER_ID, controllerText},
                                            {RequestTarget::VIRTUAL_DRIVE_ID, driveText}},
                                           support::sessionIdText(command));
    params.decideAccess(access);
    return {command,
            command.getURIPrefix() + "/servers/" + serverId + "/controllers/" + controllerText +
                "/virtualDrives/" + driveText + "/operations/" + type,
            params};
}

void setVirtualDriveOperationBuilder(VirtualDriveAnswer answer, VirtualDriveOperationBuilder builder)
{
    builders()[static_cast<std::size_t>(answer)] = builder;
}

http::HTTPCommand::HTTPStatus_ answerVirtualDriveOperation(VirtualDriveAnswer answer,
                                                           const VirtualDriveOperationTarget& target,
                                                           const json::Object& request,
                                                           json::Object& response)
{
    const VirtualDriveOperationBuilder builder = builders()[static_cast<std::size_t>(answer)];
    if (builder == nullptr) {
        // As a request to a route no library serves: 400, the answer untouched.
        return support::Reply(response).refusedWithoutBody();
    }
    return support::answerAsRequest(response, apiName(answer),
                                    [&] { return builder(target, request, response); });
}

} // namespace model
} // namespace plugins
