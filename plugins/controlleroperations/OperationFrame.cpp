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

// One check; false once it answered.
bool passes(FrameCheck check, const FramePolicy& policy, const RequestTarget& params, support::Reply& reply,
            FrameRequest& request)
{
    switch (check) {
    case FrameCheck::SERVER:
        return support::readServerId(params, reply, &support::Reply::schemaValidationError, request.serverId);
    case FrameCheck::REPOSITORY:
        request.table = support::commandTable();
        if (request.table == nullptr) {
            reply.repositoryNotInitialized();
            return false;
        }
        return true;
    case FrameCheck::CONTROLLER:
        if (params.controller().inRange()) {
            request.controllerId = params.controller().value();
            return true;
        }
        switch (policy.badController) {
        case BadController::SCHEMA_404:
            reply.schemaValidationErrorNotFound();
            break;
        case BadController::SCHEMA_400:
            reply.schemaValidationError();
            break;
        case BadController::FAILURE_400:
            reply.invalidElementIdBadRequest();
            break;
        }
        return false;
    }
    return false;
}

Status checkedBody(const HTTP& command, const FramePolicy& policy, const RequestTarget& params,
                   support::Reply& reply, const FrameBody& body)
{
    FrameRequest request;
    request.sessionId = support::sessionIdText(command);
    request.fullAccess = params.access().full;
    request.requestUri = command.getRequestURI();
    request.serverId = params.serverId();
    request.controllerText = params.controller().text();
    request.commandFailed = policy.commandFailed;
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
    return (reply.*commandFailed)(status, support::errorText(*table, status), details);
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

Status runFrame(const HTTP& command, const FramePolicy& policy, const RequestTarget& params,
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
