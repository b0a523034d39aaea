#include "plugins/controlleroperations/OperationFrame.h"

#include "common/OrvikStatusCode.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/DocumentValues.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RequestContext.h"

#include "utils/Logger.h"

namespace plugins {
namespace ctrlops {

namespace {

using HTTP = http::HTTPCommand;

// Controller indexes of the command table are 16 bits wide.
constexpr std::uint32_t MAX_CONTROLLER_ID = 0xFFFF;

// One check; false once it answered.
bool passes(FrameCheck check, const FramePolicy& policy, const ParameterMap& params, support::Reply& reply,
            FrameRequest& request)
{
    switch (check) {
    case FrameCheck::SERVER:
        return support::readServerId(params, reply, HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, request.serverId);
    case FrameCheck::REPOSITORY:
        request.table = support::commandTable();
        if (request.table == nullptr) {
            reply.repositoryNotInitialized();
            return false;
        }
        return true;
    case FrameCheck::CONTROLLER:
        if (support::parseDecimalId(request.controllerText, MAX_CONTROLLER_ID, request.controllerId)) {
            return true;
        }
        switch (policy.badController) {
        case BadController::SCHEMA_404:
            reply.schemaValidationError(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND);
            break;
        case BadController::SCHEMA_400:
            reply.schemaValidationError(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST);
            break;
        case BadController::FAILURE_400:
            reply.invalidElementId(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST);
            break;
        }
        return false;
    }
    return false;
}

Status checkedBody(const HTTP& command, const FramePolicy& policy, const ParameterMap& params,
                   support::Reply& reply, const FrameBody& body)
{
    FrameRequest request;
    request.sessionId = support::sessionIdText(command);
    request.fullAccess = support::hasFullAccess(command);
    request.requestUri = command.getRequestURI();
    request.serverId = support::pathValue(params, support::SERVER_ID);
    request.controllerText = support::pathValue(params, support::CONTROLLER_ID);
    request.commandFailureStatus = policy.commandFailureStatus;
    for (FrameCheck check : policy.checks) {
        if (!passes(check, policy, params, reply, request)) {
            return reply.status();
        }
    }
    return body(request, reply);
}

} // namespace

Status FrameRequest::commandFailure(support::Reply& reply, int status) const
{
    return commandFailure(reply, status, requestUri);
}

Status FrameRequest::commandFailure(support::Reply& reply, int status, const std::string& details) const
{
    return support::answerCommandFailure(reply, *table, status, details, commandFailureStatus);
}

Status FrameRequest::successNeedingReboot(support::Reply& reply, int status) const
{
    const std::uint64_t code = support::Reply::commandFailureCode(support::errorText(*table, status));
    return reply.successWithFollowUp(
        code, plugins::OrvikStatusCode::getOrvikStatusDesc(static_cast<unsigned int>(code), requestUri));
}

std::string FrameRequest::controllerUri() const
{
    return support::controllerUri(serverId, controllerText);
}

Status runFrame(const HTTP& command, const FramePolicy& policy, const ParameterMap& params,
                json::Object& response, const FrameBody& body)
{
    if (policy.entryLog != nullptr) {
        utils::formatted_log_t(utils::FUNCTION_ENTRY, policy.entryLog);
    }
    support::Reply reply(response);
    return checkedBody(command, policy, params, reply, body);
}

} // namespace ctrlops
} // namespace plugins
