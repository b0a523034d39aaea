#include "plugins/virtualdriveoperations/VirtualDriveFrame.h"

#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RequestContext.h"

#include "utils/Logger.h"

#include <cstdint>

namespace plugins {
namespace vdops {

namespace {

using HTTP = http::HTTPCommand;

const char* const VIRTUAL_DRIVE_ID = "{virtualdrive_id}";

bool decimal(const std::string& text, std::uint32_t maximum, std::uint32_t& value)
{
    return support::parseDecimalId(text, maximum, value);
}

Status badIdentifier(const FramePolicy& policy, support::Reply& reply, Status httpStatus)
{
    if (policy.badIdentifier == BadIdentifier::INVALID_URI_PARAMETER) {
        return reply.invalidUriParameter(httpStatus);
    }
    return reply.schemaValidationError(httpStatus);
}

Status checkedBody(const HTTP& command, const FramePolicy& policy, const ParameterMap& params,
                   support::Reply& reply, const FrameBody& body)
{
    VirtualDriveRequest request;
    request.target = steps::start(command);
    request.target.serverId = support::pathValue(params, support::SERVER_ID);
    request.controllerText = support::pathValue(params, support::CONTROLLER_ID);
    request.driveText = support::pathValue(params, VIRTUAL_DRIVE_ID);
    const std::string& controllerText = request.controllerText;
    const std::string& driveText = request.driveText;
    if (request.target.serverId.empty()) {
        return badIdentifier(policy, reply, HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST);
    }
    std::uint32_t driveId = 0;
    if (!decimal(controllerText, support::MAX_CONTROLLER_INDEX, request.controllerId) ||
        !decimal(driveText, support::MAX_TARGET_ID, driveId)) {
        return badIdentifier(policy, reply, HTTP::HTTP_CLIENT_ERROR_NOT_FOUND);
    }
    request.targetId = static_cast<std::uint8_t>(driveId);
    request.fullAccess = support::hasFullAccess(command);
    request.target.table = support::commandTable();
    if (request.target.table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    return body(request, reply);
}

} // namespace

Status VirtualDriveRequest::commandFailure(support::Reply& reply, int status) const
{
    return steps::commandFailure(reply, target, status);
}

Status runFrame(const HTTP& command, const FramePolicy& policy, const ParameterMap& params,
                json::Object& response, const FrameBody& body)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, policy.entryLog);
    support::Reply reply(response);
    return checkedBody(command, policy, params, reply, body);
}

} // namespace vdops
} // namespace plugins
