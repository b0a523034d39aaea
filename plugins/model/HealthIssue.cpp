/*
 * Builds a checked request from a question about one element's health, and issue objects from the
 * conditions of the health-spec file. answerElementQuestion runs questionRequest first and hands
 * the filled request to the serving function only when its checks pass; otherwise the reply
 * already holds the answer. formIssue then works from the specification the request points to, and
 * a condition it cannot write is remembered in the request itself. The request only borrows that
 * specification, so the shared pointer filled beside it has to outlive the request.
 */
#include "plugins/model/HealthIssue.h"

#include "plugins/framework/RequestTarget.h"
#include "plugins/model/HealthSpecCache.h"
#include "plugins/model/HealthUri.h"
#include "plugins/support/CommandTable.h"

#include "common/JsonConstants.h"
#include "utils/Exceptions.h"
#include "utils/Logger.h"

namespace plugins {
namespace model {

using JC = constants::JsonConstants;

json::Array parametersOf(std::initializer_list<std::string> texts)
{
    json::Array parameters;
    for (const std::string& text : texts) {
        parameters.Insert(json::String(text));
    }
    return parameters;
}

// `parameters` is taken by value because fillDescription may grow it; the caller's array stays as
// it was.
bool formIssue(const HealthRequest& r, const std::string& key, const std::vector<AffectedElement>& affected,
               json::Array parameters, json::Object& issue)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::HealthStatusPluginNew::formHealthJsonObject");
    const json::Object& spec = *r.spec;
    // Has to come before the readers below, which raise json::Exception for a condition that is
    // not complete.
    if (!conditionComplete(spec, key)) {
        utils::formatted_log_t(utils::ERROR, "health-spec file incomplete: condition %1%") % key;
        // The member is mutable, so it can be set through the const request; `issue` is left
        // untouched on this path.
        r.specIncomplete = true;
        return false;
    }
    const std::string description = fillDescription(spec, key, parameters, placeholderCount(spec, key));
    // The operations of the recommendation, each asked for by the controller
    // being examined and the element's own part of its URI.
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::HealthStatusPluginNew::getHealthSpecRecommendation");
    const std::string message = recommendationText(spec, key);
    json::Array operations;
    // Only the first affected element counts: "/x/servers/1/controllers/0/drives/5" gives
    // "/drives/5", and an empty list gives an empty text.
    const std::string element = affected.empty() ? std::string() : controllerElementTail(affected[0].first);
    for (const std::string& name : actionNames(spec, key)) {
        // Each action name gets an entry, null without a source, so the operations keep the number
        // and order of the names.
        operations.Insert(r.operations != nullptr
                              ? r.operations->descriptor({r.serverId, r.controllerText, element, name})
                              : json::UnknownElement(json::Null()));
    }
    issue = issueObject(affected, description, message, operations);
    return true;
}

// The order of the checks decides which failure is answered when several apply. On false, `r` may
// be partly filled and must not be served.
bool questionRequest(const _COMMAND_HELPER_INFO* table, const HealthQuestion& question, const char* type,
                     std::shared_ptr<const json::Object>& spec, support::Reply& reply, HealthRequest& r)
{
    r.serverId = question.serverId;
    r.controller = question.controller;
    r.controllerText = question.controllerText;
    if (r.serverId.empty()) {
        reply.schemaValidationError();
        return false;
    }
    // The bound is inclusive: MAX_CONTROLLER_INDEX itself passes.
    if (r.controller.value() > MAX_CONTROLLER_INDEX) {
        reply.invalidUriParameterNotFound();
        return false;
    }
    spec = question.spec != nullptr ? question.spec : currentLocaleHealthSpec();
    if (spec == nullptr) {
        reply.internalFailure();
        return false;
    }
    r.spec = spec.get();
    r.requestUri =
        question.uriPrefix + "/servers/" + r.serverId + "/controllers/" + r.controllerText + "/health";
    r.session = question.session;
    r.table = table;
    r.operations = question.operations;
    r.type = type;
    r.details = question.details;
    ElementUri element;
    // For a server type the empty controller text makes checkElementUri skip the controller
    // segments, so the tail starts right after the server id.
    if (!checkElementUri(question.uri, r.serverId, isServerType(r.type) ? std::string() : r.controllerText,
                         element)) {
        reply.schemaValidationError();
        return false;
    }
    r.uri = element.uri;
    r.tail = element.tail;
    return true;
}

support::Reply::Status
answerElementQuestion(const _COMMAND_HELPER_INFO* table, const HealthQuestion& question, const char* type,
                      json::Object& response,
                      const std::function<support::Reply::Status(const HealthRequest& r)>& serve)
{
    support::Reply reply(response);
    HealthRequest r;
    // Declared here so that the specification stays alive until `serve` has returned; the request
    // holds only a raw pointer to it.
    std::shared_ptr<const json::Object> spec;
    if (!questionRequest(table, question, type, spec, reply, r)) {
        return reply.status();
    }
    return serve(r);
}

void writeIssues(json::Object& response, Level level, const json::Array& issues)
{
    json::Object details;
    // Any level other than NeedAttention is listed as critical.
    details[level == Level::NeedAttention ? JC::NEED_ATTENTION : JC::CRITICAL] = issues;
    response[JC::DETAILS] = details;
}

support::Reply::Status healthCommandFailure(support::Reply& reply, const HealthRequest& r, int status)
{
    utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
    // The table is dereferenced, so a request without one has to be answered before this call.
    return support::answerCommandFailure(reply, *r.table, status, r.requestUri);
}

} // namespace model
} // namespace plugins
