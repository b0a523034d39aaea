#include "plugins/virtualdriveoperations/VirtualDriveFrame.h"

#include "plugins/model/HandlerSteps.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "utils/Logger.h"

#include <cstdint>

namespace plugins {
namespace vdops {

namespace {

using HTTP = http::HTTPCommand;

// An empty server id: 400.
Status badServerId(const FramePolicy& policy, support::Reply& reply)
{
    if (policy.badIdentifier == BadIdentifier::INVALID_URI_PARAMETER) {
        return reply.invalidUriParameter();
    }
    return reply.schemaValidationError();
}

// A controller or drive id that is no number of its range: 404.
Status badElementId(const FramePolicy& policy, support::Reply& reply)
{
    if (policy.badIdentifier == BadIdentifier::INVALID_URI_PARAMETER) {
        return reply.invalidUriParameterNotFound();
    }
    return reply.schemaValidationErrorNotFound();
}

Status checkedBody(const HTTP& command, const std::string& uri, const FramePolicy& policy,
                   const RequestTarget& params, support::Reply& reply, const FrameBody& body)
{
    VirtualDriveRequest request;
    request.target.uri = uri;
    request.target.session = support::sessionIdText(command);
    request.target.serverId = params.serverId();
    request.controllerText = params.controller().text();
    const TargetId& drive = params.virtualDrive();
    request.driveText = drive.text();
    if (request.target.serverId.empty()) {
        return badServerId(policy, reply);
    }
    if (!params.controller().inRange() || !drive.inRange()) {
        return badElementId(policy, reply);
    }
    request.controllerId = params.controller().value();
    request.targetId = static_cast<std::uint8_t>(drive.value());
    request.fullAccess = params.access().full;
    request.target.table = support::commandTable();
    if (request.target.table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    return body(request, reply);
}

} // namespace

Status VirtualDriveRequest::commandFailure(support::Reply& reply, int status) const
{
    // A virtual drive the controller does not have is the request's own
    // fault: the element it names is missing, not the server.
    if (status == model::ELEMENT_NOT_FOUND_STATUS) {
        return reply.elementNotFoundAtNotFound(target.uri);
    }
    return model::commandFailure(reply, target, status);
}

Status runFrame(const HTTP& command, const FramePolicy& policy, const RequestTarget& params,
                json::Object& response, const FrameBody& body)
{
    return runFrameAt(command, command.getRequestURI(), policy, params, response, body);
}

Status runFrameAt(const HTTP& command, const std::string& uri, const FramePolicy& policy,
                  const RequestTarget& params, json::Object& response, const FrameBody& body)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, policy.entryLog);
    support::Reply reply(response);
    return checkedBody(command, uri, policy, params, reply, body);
}

} // namespace vdops
} // namespace plugins
