#include "plugins/virtualdriveoperations/VirtualDriveFrame.h"

#include "plugins/model/HandlerSteps.h"
#include "plugins/model/OpeningFrame.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "utils/Logger.h"

#include <cstdint>
#include <vector>

namespace plugins {
namespace vdops {

namespace {

using HTTP = http::HTTPCommand;

// Server, controller and virtual drive, then the command table: a bad
// identifier answers 69633 or 5002, an empty server id with 400 and the
// others with 404.
// The two refusals: each handler names its pair once, side by side.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
model::OpeningPolicy opening(support::Reply::Answer badServer, support::Reply::Answer badId)
{
    model::OpeningPolicy policy{{model::OpeningStep::Server, model::OpeningStep::Controller,
                                 model::OpeningStep::Element, model::OpeningStep::Table}};
    policy.badServer = badServer;
    policy.badController = badId;
    policy.element = PathValue::VirtualDrive;
    policy.badElement = badId;
    return policy;
}

const model::OpeningPolicy& openingOf(const FramePolicy& policy)
{
    static const model::OpeningPolicy schema =
        opening(&support::Reply::schemaValidationError, &support::Reply::schemaValidationErrorNotFound);
    static const model::OpeningPolicy invalidUriParameter =
        opening(&support::Reply::invalidUriParameter, &support::Reply::invalidUriParameterNotFound);
    return policy.badIdentifier == BadIdentifier::INVALID_URI_PARAMETER ? invalidUriParameter : schema;
}

Status checkedBody(const HTTP& command, const std::string& uri, const FramePolicy& policy,
                   const RequestTarget& params, support::Reply& reply, const FrameBody& body)
{
    VirtualDriveRequest request;
    model::HandlerTarget& opened = request.target;
    if (!model::openTarget(command, params, openingOf(policy), reply, opened)) {
        return reply.status();
    }
    opened.uri = uri;
    request.controllerText = opened.controllerText;
    request.driveText = opened.elementText;
    request.controllerId = opened.controllerId;
    request.targetId = ids::Target(static_cast<std::uint8_t>(opened.element.number()));
    request.fullAccess = params.access().full;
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
