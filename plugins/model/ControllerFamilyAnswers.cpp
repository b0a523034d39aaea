#include "plugins/model/ControllerFamilyAnswers.h"

#include "plugins/support/EscapedAnswer.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include <map>
#include <utility>

namespace plugins {
namespace model {

namespace {

struct Builder {
    FamilyBuilder build;
    Terms terms;
};

// Filled while the plugins register, read-only while requests are served.
std::map<std::pair<FamilyAnswer, std::string>, Builder>& builders()
{
    static std::map<std::pair<FamilyAnswer, std::string>, Builder> byFamily;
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
    case FamilyAnswer::FlashUtilization:
        return "GET /controller/{controller_id}/flashUtilization";
    }
    return "";
}

} // namespace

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
    target.requestUri = target.uriPrefix + familyPath;
    return target;
}

void setFamilyBuilder(FamilyAnswer answer, const std::string& family, FamilyBuilder builder, Terms terms)
{
    builders()[{answer, family}] = Builder{builder, terms};
}

http::HTTPCommand::HTTPStatus_ answerFamily(FamilyAnswer answer, const std::string& family,
                                            const BasePlugin& plugin, const FamilyTarget& target,
                                            const json::Object& request, json::Object& response)
{
    const auto found = builders().find({answer, family});
    if (found == builders().end() || found->second.build == nullptr) {
        // As a request to a route no library serves: 400, the answer untouched.
        return support::Reply(response).refusedWithoutBody();
    }
    if (holds(found->second.terms, Terms::SessionCookie) && !target.sessionCookie) {
        // As the family's own row refuses it.
        return support::Reply(response).refusedWithoutBody();
    }
    const FamilyBuilder build = found->second.build;
    return support::answerAsRequest(response, apiName(answer),
                                    [&] { return build(plugin, target, request, response); });
}

} // namespace model
} // namespace plugins
