/*
 * Turns a request into a checked FrameRequest and hands it to the handler's body, so a body starts
 * only once the policy's checks have passed. runFrame logs the entry if the policy names one,
 * builds the Reply over the response and calls checkedBody, which either returns the answer a
 * failed check left on that Reply or copies the opened target into the request. The FrameRequest
 * methods then shape the body's answers from the command table's error text and the request URI.
 */
#include "plugins/controlleroperations/OperationFrame.h"

#include "common/OrvikStatusCode.h"
#include "plugins/model/OpeningFrame.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/DocumentValues.h"
#include "plugins/support/RequestContext.h"

#include "utils/Logger.h"

namespace plugins {
namespace ctrlops {

namespace {

using HTTP = http::HTTPCommand;

model::OpeningPolicy openingOf(const FramePolicy& policy)
{
    model::OpeningPolicy opening;
    opening.steps = policy.checks;
    opening.badController = policy.badController;
    return opening;
}

Status checkedBody(const HTTP& command, const FramePolicy& policy, const RequestTarget& params,
                   support::Reply& reply, const FrameBody& body)
{
    model::OpenedTarget opened;
    const bool opens = model::openTarget(command, params, openingOf(policy), reply, opened);
    if (!opens) {
        return reply.status();
    }
    FrameRequest request;
    request.sessionId = opened.session;
    request.fullAccess = params.access().full;
    request.requestUri = opened.uri;
    request.serverId = opened.serverId;
    request.controllerText = opened.controllerText;
    request.controllerId = opened.controllerId;
    request.table = opened.table;
    request.commandFailed = policy.commandFailed;
    return body(request, reply);
}

} // namespace

Status FrameRequest::commandFailure(support::Reply& reply, int status) const
{
    return commandFailure(reply, status, requestUri);
}

Status FrameRequest::commandFailure(support::Reply& reply, int status, const std::string& details) const
{
    // commandFailed points to a Reply member, so the policy chooses the kind of answer and the
    // table only supplies the text. The table is dereferenced here, so a policy without the Table
    // check must not reach this.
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
