/*
 * Gathers what a family answer reads of a request and runs the family's builder on it. A target is
 * filled by value from the command, optionally moved to the family's own path, and then passed to
 * answerFamily, which checks the entry and the target before the builder sees either.
 */
#include "plugins/model/ControllerFamilyAnswers.h"

#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

namespace plugins {
namespace model {

FamilyTarget familyTarget(const http::HTTPCommand& command, const std::string& serverId,
                          const ControllerId& controller)
{
    FamilyTarget target;
    target.serverId = serverId;
    target.controller = controller;
    target.session = support::sessionIdText(command);
    target.sessionCookie = command.getSessionCookie() != nullptr;
    target.requestUri = command.getRequestURI();
    target.uriPrefix = command.getURIPrefix();
    return target;
}

FamilyTarget familyTarget(const http::HTTPCommand& command, const std::string& serverId,
                          const ControllerId& controller, const std::string& familyPath)
{
    return atFamilyPath(familyTarget(command, serverId, controller), familyPath);
}

FamilyTarget atFamilyPath(FamilyTarget target, const std::string& familyPath)
{
    // Needs uriPrefix already filled in. With the prefix "/api" and the path
    // "/servers/0/BK/controller/0/diag" the URI becomes "/api/servers/0/BK/controller/0/diag",
    // replacing the one the request came in on.
    target.requestUri = target.uriPrefix + familyPath;
    return target;
}

http::HTTPCommand::HTTPStatus_ answerFamily(const FamilyEntry& entry, const BasePlugin& plugin,
                                            const FamilyTarget& target, const json::Object& request,
                                            json::Object& response)
{
    // Comes first because a default FamilyEntry holds a null pointer, which the call at the end
    // would go through.
    if (entry.build == nullptr) {
        // As a request to a route no library serves: 400, the answer untouched.
        return support::Reply(response).refusedWithoutBody();
    }
    if (holds(entry.terms, Terms::SessionCookie) && !target.sessionCookie) {
        // As the family's own row refuses it.
        return support::Reply(response).refusedWithoutBody();
    }
    return entry.build(plugin, target, request, response);
}

} // namespace model
} // namespace plugins
