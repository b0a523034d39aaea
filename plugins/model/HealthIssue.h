#pragma once

// One health request of a controller's element as the health computations
// read it, and the issues they raise: the condition's texts from the
// health-spec file and the recommendation's operations, each built for the
// controller being examined, asked of the source the handler hands in
// (plugins/support/RecommendedOperations.h). A
// document that states an element's health asks its question by a call:
// the request is made from it by the health resource's own checks.

#include "plugins/framework/RequestTarget.h"
#include "plugins/model/HealthRules.h"
#include "plugins/model/HealthSpec.h"
#include "plugins/support/RecommendedOperations.h"
#include "plugins/support/Reply.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

struct HealthRequest {
    std::string serverId;
    // The controller: its index for the command table, and its text as the
    // health path and the child paths name it.
    ids::Controller controller;
    std::string controllerText;
    ids::Controller controllerId() const { return controller; }
    bool details = false;
    std::string uri;  // the element's URI, without query
    std::string tail; // what follows the server (and controller) in it
    std::string type;
    std::string requestUri; // of the health request, as a failure names it
    std::string session;
    const _COMMAND_HELPER_INFO* table = nullptr;
    const json::Object* spec = nullptr;
    // The recommendations' operations; none: each reads null.
    const support::RecommendedOperations* operations = nullptr;
    // Set once an issue could not be formed because the health-spec file
    // lacks its condition or holds it in another form: the request is then
    // answered 500 {1, "failure"}, with what it wrote before, by whoever
    // sees it first, also the server's roll-up of its controllers' requests.
    mutable bool specIncomplete = false;
};

// The issue of condition `key` about the affected elements with the
// parameters, into `issue`; the recommendation's operations are asked of
// r.operations, each of the controller of `r` and the element part of the
// first affected element's URI. False, with r.specIncomplete set, when the
// health-spec file lacks the condition or holds it in another form.
HUBREX_EXPORT bool formIssue(const HealthRequest& r, const std::string& key,
                             const std::vector<AffectedElement>& affected, json::Array parameters,
                             json::Object& issue);

// The texts of an issue's parameters, in order.
HUBREX_EXPORT json::Array parametersOf(std::initializer_list<std::string> texts);

// "details" with the issues under the list of `level`.
HUBREX_EXPORT void writeIssues(json::Object& response, Level level, const json::Array& issues);

// What a resource asks the health resource in process: the server and
// controller of the health path, the element's URI, and the URI prefix and
// session of the request.
struct HealthQuestion {
    std::string serverId;
    ids::Controller controller;
    std::string controllerText; // as the health path names it
    std::string uri;
    std::string uriPrefix;
    std::string session;
    // The health-spec file as the request has already read it for several
    // questions; null: questionRequest reads it.
    std::shared_ptr<const json::Object> spec;
    // The recommendations' operations (HealthRequest::operations).
    const support::RecommendedOperations* operations = nullptr;
    // Whether the issues are asked for ("details").
    bool details = true;
};

// The request of `question` about an element of `type`, after the checks
// the health resource makes of its path (a controller index past the
// command table's) and of the element's URI (a server's URI names no
// controller), in their order; false once `reply` answered a failed check. `spec`
// holds the health-spec file the request reads (the question's, else read now).
// A request without a command table (`table` null) passes the checks and
// its serving function answers that the repository is not initialized.
HUBREX_EXPORT bool questionRequest(const _COMMAND_HELPER_INFO* table, const HealthQuestion& question,
                                   const char* type, std::shared_ptr<const json::Object>& spec,
                                   support::Reply& reply, HealthRequest& r);
inline bool questionRequest(const _COMMAND_HELPER_INFO& table, const HealthQuestion& question,
                            const char* type, std::shared_ptr<const json::Object>& spec,
                            support::Reply& reply, HealthRequest& r)
{
    return questionRequest(&table, question, type, spec, reply, r);
}

// The answer of `question` about an element of `type` into `response`:
// the failed check of questionRequest, else what `serve` answers for the
// request, which answers its failures by status. Its status.
HUBREX_EXPORT support::Reply::Status
answerElementQuestion(const _COMMAND_HELPER_INFO* table, const HealthQuestion& question, const char* type,
                      json::Object& response,
                      const std::function<support::Reply::Status(const HealthRequest& r)>& serve);

// A failed controller command: 500 with the code and description of its status.
HUBREX_EXPORT support::Reply::Status healthCommandFailure(support::Reply& reply, const HealthRequest& r,
                                                          int status);

} // namespace model
} // namespace plugins
