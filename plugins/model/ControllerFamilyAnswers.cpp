#include "plugins/model/ControllerFamilyAnswers.h"

#include "plugins/support/EscapedAnswer.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include <map>
#include <utility>

namespace plugins {
namespace model {

namespace {

// Filled while the plugins register, read-only while requests are served.
std::map<std::pair<FamilyAnswer, std::string>, FamilyBuilder>& builders()
{
    static std::map<std::pair<FamilyAnswer, std::string>, FamilyBuilder> byFamily;
    return byFamily;
}

// The family's resource the answer stands for, as the log names it.
const char* apiName(FamilyAnswer answer)
{
    switch (answer) {
    case FamilyAnswer::Diagnostic:
        return "GET /servers/{server_id}/<family>/controller/{controller_id}/diag";
    case FamilyAnswer::ConfigurationService:
        return "GET /servers/{server_id}/<family>/controller/{controller_id}/configurationservice";
    case FamilyAnswer::FirmwareFlash:
        return "POST /servers/{server_id}/<family>/controllers/{controller_id}/operations/fw-flash";
    }
    return "";
}

} // namespace

FamilyTarget familyTarget(const http::HTTPCommand& command, const std::string& serverId,
                          const PathId& controller)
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
                          const PathId& controller, const std::string& familyPath)
{
    return atFamilyPath(familyTarget(command, serverId, controller), familyPath);
}

FamilyTarget atFamilyPath(FamilyTarget target, const std::string& familyPath)
{
    target.requestUri = target.uriPrefix + familyPath;
    return target;
}

void setFamilyBuilder(FamilyAnswer answer, const std::string& family, FamilyBuilder builder)
{
    builders()[{answer, family}] = builder;
}

http::HTTPCommand::HTTPStatus_ answerFamily(FamilyAnswer answer, const std::string& family,
                                            const BasePlugin& plugin, const FamilyTarget& target,
                                            const json::Object& request, json::Object& response)
{
    const auto found = builders().find({answer, family});
    if (found == builders().end() || found->second == nullptr) {
        // As a request to a route no library serves: 400, the answer untouched.
        return support::Reply(response).refusedWithoutBody();
    }
    return support::answerAsRequest(response, apiName(answer),
                                    [&] { return found->second(plugin, target, request, response); });
}

} // namespace model
} // namespace plugins
