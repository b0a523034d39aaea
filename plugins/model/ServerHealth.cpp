/*
 * Rolls the health of a server's controllers up into one server state. Both status functions list
 * the controller indexes, run controllerHealthStatus() for each with a request derived from the
 * server's, and let the worst state win: critical, then need attention, then optimal. The short
 * form writes the state alone, while the detail form also merges the controllers' issue lists.
 * serverHealthAnswer() puts the short form behind a question built from plain arguments.
 */
#include "plugins/model/ServerHealth.h"

#include "plugins/model/ControllerHealth.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <algorithm>
#include <vector>

namespace plugins {
namespace model {

using JC = constants::JsonConstants;

namespace {

// The room of the controller list.
constexpr std::size_t MAX_CONTROLLERS = 64;
// The server's health is asked through controller 0, whichever controllers
// the server has.
constexpr ids::Controller HEALTH_CONTROLLER(0);

// Controllers seen in each state. The roll-ups only ask whether a number is zero, and only the
// detail form fills in optimal.
struct Counts {
    std::size_t critical = 0;
    std::size_t needAttention = 0;
    std::size_t optimal = 0;
};

// The state of one controller's result; a controller whose health could
// not be computed (no "state") needs attention.
std::string stateOf(const json::Object& result)
{
    const auto state = result.Find(JC::STATE);
    if (state == result.end() || !state->element.Is<json::String>()) {
        return JC::HEALTH_NEED_ATTENTION;
    }
    return state->element.CastTo<json::String>().Value();
}

// Adds the issues of one list under the result's details to those already gathered, so the merged
// list follows the order of the controllers. Missing details, a missing list or one of another
// type adds nothing.
void appendIssues(const json::Object& result, const char* list, json::Array& into)
{
    const auto details = result.Find(JC::DETAILS);
    if (details == result.end() || !details->element.Is<json::Object>()) {
        return;
    }
    const json::Object& lists = details->element.CastTo<json::Object>();
    const auto issues = lists.Find(list);
    if (issues == lists.end() || !issues->element.Is<json::Array>()) {
        return;
    }
    for (const json::UnknownElement& issue : issues->element.CastTo<json::Array>()) {
        into.Insert(issue);
    }
}

// The controller indexes of the server (slot 0); false once answered.
bool controllerIndexes(const HealthRequest& r, support::Reply& reply, std::vector<std::uint16_t>& indexes)
{
    // On false the reply already holds the failure, so callers return its status and write nothing
    // more.
    if (r.table == nullptr) {
        reply.repositoryNotInitialized();
        return false;
    }
    std::uint16_t list[MAX_CONTROLLERS] = {0};
    std::uint8_t count = 0;
    const int status = r.table->getControllersList(list, &count, r.serverId.c_str(), r.session.c_str());
    if (status != 0) {
        healthCommandFailure(reply, r, status);
        return false;
    }
    // The count is a byte and can state up to 255, more than the array holds; a count of 70 copies
    // 64 indexes and reads nothing past the end.
    indexes.assign(list, list + std::min<std::size_t>(count, MAX_CONTROLLERS));
    return true;
}

// The request of controller `index` for the server roll-ups.
HealthRequest controllerRequest(const HealthRequest& server, std::uint16_t index, const std::string& uri)
{
    // Starts from a copy so that the server id, session and other members not set below carry
    // over. controller and controllerText must name the same index.
    HealthRequest r = server;
    r.controller = ids::Controller(index);
    r.controllerText = std::to_string(index);
    r.uri = uri;
    r.tail.clear();
    r.type = JC::TYPE_CONTROLLER;
    return r;
}

} // namespace

support::Reply::Status serverHealthStatus(const HealthRequest& r, bool cluster, json::Object& response)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::HealthStatusPluginNew::getServerHealthStatus");
    support::Reply reply(response);
    std::vector<std::uint16_t> indexes;
    if (!controllerIndexes(r, reply, indexes)) {
        return reply.status();
    }
    // Tested after the listing, so a missing table or a failed listing is still reported for a
    // cluster. The controllers themselves are not asked.
    if (cluster) {
        response[JC::STATE] = json::String(JC::HEALTH_OPTIMAL);
        return reply.status();
    }
    Counts counts;
    for (std::uint16_t index : indexes) {
        // Each controller answers into its own object, which keeps its state and details out of
        // the server's response until they have been weighed.
        json::Object result;
        const HealthRequest controller =
            controllerRequest(r, index, r.uri + "/controllers/" + std::to_string(index));
        TableDriveRecords drives(controller);
        controllerHealthStatus(controller, drives, result);
        // One incomplete controller ends the whole roll-up, before any state is written, so no
        // result based on only some of the controllers goes out.
        if (controller.specIncomplete) {
            return reply.internalFailure();
        }
        const std::string state = stateOf(result);
        counts.critical += state == JC::HEALTH_CRITICAL ? 1 : 0;
        counts.needAttention += state == JC::HEALTH_NEED_ATTENTION ? 1 : 0;
    }
    // The order of the tests ranks the states: one critical and three needing attention give
    // critical. With no controllers both counts are 0 and the answer is optimal.
    response[JC::STATE] = json::String(counts.critical != 0        ? JC::HEALTH_CRITICAL
                                       : counts.needAttention != 0 ? JC::HEALTH_NEED_ATTENTION
                                                                   : JC::HEALTH_OPTIMAL);
    return reply.status();
}

support::Reply::Status serverDetailHealthStatus(const HealthRequest& r, json::Object& response)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::HealthStatusPluginNew::getServerDetailHealthStatus");
    support::Reply reply(response);
    std::vector<std::uint16_t> indexes;
    if (!controllerIndexes(r, reply, indexes)) {
        return reply.status();
    }
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    Counts counts;
    json::Array critical;
    json::Array needAttention;
    for (std::uint16_t index : indexes) {
        json::Object result;
        // Built from the prefix and the ids, so the controller URIs do not depend on r.uri; the
        // short form appends to r.uri, which must therefore be the server's own URI.
        const std::string uri = prefix + "/servers/" + r.serverId + "/controllers/" + std::to_string(index);
        const HealthRequest controller = controllerRequest(r, index, uri);
        TableDriveRecords drives(controller);
        controllerHealthStatus(controller, drives, result);
        if (controller.specIncomplete) {
            return reply.internalFailure();
        }
        const std::string state = stateOf(result);
        // Only the list that matches the controller's own state is taken: need-attention issues of
        // a critical controller are not copied.
        if (state == JC::HEALTH_CRITICAL) {
            ++counts.critical;
            appendIssues(result, JC::CRITICAL, critical);
        } else if (state == JC::HEALTH_NEED_ATTENTION) {
            ++counts.needAttention;
            appendIssues(result, JC::NEED_ATTENTION, needAttention);
        } else if (state == JC::HEALTH_OPTIMAL) {
            ++counts.optimal;
        }
    }
    if (counts.critical == 0 && counts.needAttention == 0) {
        // A server without controllers gets no state here, unlike in serverHealthStatus(), because
        // optimal needs at least one controller that reported it.
        if (counts.optimal != 0) {
            response[JC::STATE] = json::String(JC::HEALTH_OPTIMAL);
        }
        return reply.status();
    }
    json::Object details;
    // Presence follows the controller count, not the issues, so a list can be there and empty, as
    // when the controller gave no details.
    if (counts.critical != 0) {
        details[JC::CRITICAL] = critical;
    }
    if (counts.needAttention != 0) {
        details[JC::NEED_ATTENTION] = needAttention;
    }
    response[JC::STATE] =
        json::String(counts.critical != 0 ? JC::HEALTH_CRITICAL : JC::HEALTH_NEED_ATTENTION);
    response[JC::DETAILS] = details;
    return reply.status();
}

json::Object serverHealthAnswer(const _COMMAND_HELPER_INFO* table, const std::string& serverId,
                                const std::string& session, const std::string& serverUri, bool cluster)
{
    HealthQuestion question{serverId,
                            HEALTH_CONTROLLER,
                            std::to_string(HEALTH_CONTROLLER.value()),
                            serverUri,
                            utils::Preferences::get_instance()->get_uri_prefix(),
                            session,
                            {},
                            nullptr};
    question.details = false;
    json::Object answer;
    // The lambda writes into the same answer object that is passed as the response. The returned
    // status is dropped, so callers have only the document to go by.
    answerElementQuestion(table, question, JC::TYPE_SERVER, answer,
                          [&](const HealthRequest& r) { return serverHealthStatus(r, cluster, answer); });
    return answer;
}

} // namespace model
} // namespace plugins
