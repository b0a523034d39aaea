// The common handler steps of the drive-group and virtual-drive plugins.
#include "plugins/model/HandlerSteps.h"

#include "plugins/support/CommandTable.h"
#include "plugins/support/RequestContext.h"

#include "utils/System.h"

namespace plugins {
namespace model {

using HTTP = http::HTTPCommand;

// Sets the URI and session only; the server id, path values and command table are left to the
// opening.
HandlerTarget start(const http::HTTPCommand& command)
{
    HandlerTarget target;
    target.uri = command.getRequestURI();
    target.session = support::sessionIdText(command);
    return target;
}

HandlerTarget targetAt(const std::string& uri, const std::string& session, const std::string& serverId)
{
    HandlerTarget target;
    target.uri = uri;
    target.session = session;
    target.serverId = serverId;
    return target;
}

OpeningPolicy controllerOpening()
{
    return OpeningPolicy{{OpeningStep::Server, OpeningStep::Controller, OpeningStep::Table}};
}

OpeningPolicy elementOpening(PathValue which)
{
    // The path values are listed before the table, as in controllerOpening, with the element after
    // the controller it belongs to.
    OpeningPolicy policy{
        {OpeningStep::Server, OpeningStep::Controller, OpeningStep::Element, OpeningStep::Table}};
    policy.element = which;
    // This limit is wider than a target id: a virtual-drive id of 300 passes here and is refused
    // later by targetIdOf.
    policy.elementLimit = MAX_32_BITS;
    return policy;
}

std::string withoutQuery(const std::string& uri)
{
    // Without a '?' find gives npos, and substr then returns the whole URI.
    return uri.substr(0, uri.find('?'));
}

std::string localServerId()
{
    return utils::System::get_instance()->getMACAddress();
}

bool targetIdOf(std::uint32_t value, ids::Target& target)
{
    // The check has to come before the cast, which would turn 256 into target 0, another virtual
    // drive. On false `target` is left unchanged.
    if (value > MAX_TARGET_ID) {
        return false;
    }
    target = ids::Target(static_cast<std::uint8_t>(value));
    return true;
}

const _COMMAND_HELPER_INFO* commandTable(support::Reply& reply)
{
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        reply.repositoryNotInitialized();
    }
    return table;
}

// This and the three functions below dereference target.table without a check, so call them only
// once an opening with the Table step has succeeded; start and targetAt do not set the table.
support::Reply::Status commandFailure(support::Reply& reply, const HandlerTarget& target, int status)
{
    return support::answerCommandFailure(reply, *target.table, status, target.uri);
}

support::Reply::Status pathElementReadFailure(support::Reply& reply, const HandlerTarget& target, int status)
{
    return support::answerPathElementReadFailure(reply, *target.table, status, target.uri);
}

support::Reply::Status commandFailureBadRequest(support::Reply& reply, const HandlerTarget& target,
                                                int status)
{
    return support::answerCommandFailureBadRequest(reply, *target.table, status, target.uri);
}

support::Reply::Status commandFailureWithOk(support::Reply& reply, const HandlerTarget& target, int status)
{
    // Unlike the three above, this hands the reply the library status itself, with the text
    // errorText finds for it.
    return reply.commandFailureWithOk(status, support::errorText(*target.table, status), target.uri);
}

} // namespace model
} // namespace plugins
