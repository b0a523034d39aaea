#include "plugins/batch/BatchPlugin.h"

#include "common/JsonConstants.h"
#include "http/RestApi.h"
#include "plugins/auth/RequestAuthentication.h"
#include "plugins/batch/BatchRules.h"
#include "plugins/framework/BasePluginProxy.h"
#include "plugins/framework/PluginHost.h"
#include "plugins/framework/RestApiStatistics.h"
#include "plugins/framework/RouteAccess.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/Reply.h"
#include "plugins/support/TemplateValues.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"
#include "json/WrittenArray.h"

#include <chrono>
#include <memory>
#include <vector>

namespace plugins {

using constants::JsonConstants;

namespace {

const char* const JSON_CONTENT_TYPE = "application/json";

// The batch's own envelope: its list of sub-requests, each an object with
// its verb, path and header of texts and its body an object. What each
// sub-request's body holds is its own route's to check. A member of another
// kind refuses the batch before any sub-request runs, once the server id
// and an empty body have been answered.
const support::BodyContract& envelopeBody()
{
    static const std::string each = std::string(JsonConstants::REQUESTS) + "[]";
    static const support::BodyContract contract = support::checkedByHandler(
        {
            support::array(JsonConstants::REQUESTS),
            support::object(each),
            support::text(each + "." + JsonConstants::VERB),
            support::text(each + "." + JsonConstants::URI),
            support::object(each + "." + JsonConstants::HEADER),
            support::text(each + "." + JsonConstants::HEADER + "." + JsonConstants::CONTENT_TYPE),
            support::object(each + "." + JsonConstants::BODY),
        },
        &support::Reply::invalidInput);
    return contract;
}

} // namespace

BatchPlugin::BatchPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

BatchPlugin::~BatchPlugin()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<BatchPlugin>& BatchPlugin::routes()
{
    static const RouteTable<BatchPlugin> table = {
        {http::RestApi::POST, "/servers/{server_id}/batch", Access::Session, &BatchPlugin::batchEndPoint,
         envelopeBody()},
    };
    return table;
}

http::HTTPCommand::HTTPStatus_ BatchPlugin::batchEndPoint(const RequestTarget& params,
                                                          const json::Object& request, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    if (params.serverId().empty()) {
        return reply.schemaValidationError();
    }
    if (request.Empty()) {
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }
    if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
        return reply.status();
    }
    // A missing "requests", "header" or "contentType" leaves the request's
    // starting status, with what was answered up to there; a verb that is
    // none of the sixteen refuses the batch without a status object.
    const json::Array* requests = json::find<json::Array>(request, JsonConstants::REQUESTS);
    if (requests == nullptr) {
        return getHTTPCommand()->getResponseStatus();
    }
    // Past a bound the batch is refused whole, before any sub-request runs.
    const utils::Preferences* preferences = utils::Preferences::get_instance();
    const std::size_t bodyBytes = getHTTPCommand()->getRequestBodyInString().size();
    if (requests->Size() > preferences->get_batch_max_requests() ||
        bodyBytes > preferences->get_batch_max_body_size()) {
        utils::formatted_log_t(utils::WARNING,
                               "batch of %1% sub-requests in %2% bytes refused: above its bounds") %
            requests->Size() % bodyBytes;
        return reply.bodyTooLarge();
    }
    // Each answer is written as text once its sub-request has run, so that
    // the batch holds its answer's bytes, not their values, and knows their
    // size. A poll among the sub-requests waits no longer than the batch may.
    const std::size_t mostAnswerBytes = preferences->get_batch_max_answer_size();
    const http::HTTPCommand::Clock::time_point due =
        http::HTTPCommand::Clock::now() + std::chrono::seconds(preferences->get_event_max_response_time());
    json::WrittenArray responses(1);
    // The answers so far become the member "responses" when the batch ends
    // with them (an empty list leaves it out).
    const auto answered = [&responses, &response]() {
        if (responses.Size() > 0) {
            response[JsonConstants::RESPONSES] = responses.Take();
        }
    };
    std::size_t position = 0;
    for (const json::UnknownElement& item : *requests) {
        const json::Object& element = *json::find<json::Object>(item);
        const std::string uri = support::textAt(element, JsonConstants::URI);
        const std::string verb = support::textAt(element, JsonConstants::VERB);
        const json::Object body = support::objectAt(element, JsonConstants::BODY);
        const std::string path = utils::Conversion::trimPrefixURI(uri);
        json::Object entry;
        entry[JsonConstants::RESPONSE][JsonConstants::BODY] = json::Object();

        const json::Object* header = json::find<json::Object>(element, JsonConstants::HEADER);
        const json::String* contentType =
            header == nullptr ? nullptr : json::find<json::String>(*header, JsonConstants::CONTENT_TYPE);
        if (contentType == nullptr) {
            responses.Append(entry);
            answered();
            return getHTTPCommand()->getResponseStatus();
        }
        if (!http::RestApi::findVerb(verb)) {
            utils::formatted_log_t(utils::WARNING, "batch refused: sub-request %1% has no verb of REST") %
                position;
            return reply.refusedWithoutBody();
        }
        json::Object answer;
        const bool ran = runSubRequest(
            verb, path, contentType->Value() == JSON_CONTENT_TYPE ? body : json::Object(), due, answer);
        entry[JsonConstants::RESPONSE][JsonConstants::BODY] = answer;
        json::Object echo;
        echo[JsonConstants::HEADER] = *header;
        echo[JsonConstants::ID] = json::Number(static_cast<double>(position));
        echo[JsonConstants::VERB] = json::String(verb);
        echo[JsonConstants::URI] = json::String(uri);
        echo[JsonConstants::BODY] = batch::echoedBody(body, ran);
        entry[JsonConstants::REQUEST] = echo;
        responses.Append(entry);
        if (responses.Bytes() > mostAnswerBytes) {
            utils::formatted_log_t(utils::WARNING,
                                   "batch refused: its answer passed %1% bytes at sub-request %2%") %
                mostAnswerBytes % position;
            return reply.batchAnswerTooLarge();
        }
        ++position;
    }
    answered();
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

// Verb and URI: both read from the same sub-request entry.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool BatchPlugin::runSubRequest(const std::string& verb, const std::string& uri, const json::Object& body,
                                http::HTTPCommand::Clock::time_point due, json::Object& answer) const
{
    LOG_FUNCTION_ENTRY();
    std::string path;
    std::string query;
    batch::splitSubRequestPath(uri, path, query);
    const http::RestApi key(verb, path, true);
    const PluginHost::RestApiMap& apis = host().getApiList();
    auto registered = apis.find(key);
    if (registered == apis.end()) {
        return false;
    }
    if (batch::refusedInBatch(registered->first)) {
        utils::formatted_log_t(utils::WARNING, "batch refuses the sub-request '%1%'") %
            registered->first.to_string();
        return false;
    }
    // The front refuses such values for every request; a sub-request's path
    // comes from the body, so the batch refuses them itself.
    if (!support::templateValuesAreSafe(registered->first, key)) {
        return false;
    }
    const http::RestApi childKey(verb, query.empty() ? path : path + "?" + query, true);
    std::unique_ptr<http::HTTPCommand> child(getHTTPCommand()->clone(childKey, body));
    child->markClientsRequest();
    child->setAnswerDue(due);
    if (!utils::Preferences::get_instance()->authenticationBypassed() &&
        registered->first.isAuthenticationRequired()) {
        const http::HTTPCommand::HTTPStatus_ verdict = auth::authenticateRequest(host(), *child);
        if (verdict != http::HTTPCommand::HTTP_SUCCESS_OK) {
            utils::formatted_log_t(utils::DEBUG, "batch sub-request '%1%' refused with %2%") %
                registered->first.to_string() % verdict;
            return false;
        }
    }
    // The row's access decides as for the same request from outside: the
    // child is a clone, which every in-process row would admit.
    const RestApiStatistics& record = *registered->second;
    http::RestApi::ParameterMap values;
    registered->first.get_parameter_values(key, values);
    support::Reply reply(answer);
    if (!admitsFromOutside(record.proxy->routeFacts(record.index), RequestTarget(values), reply)) {
        utils::formatted_log_t(utils::WARNING, "batch refuses the sub-request '%1%' as from outside") %
            registered->first.to_string();
        return false;
    }
    host().execute(child.get());
    answer = child->getResponseBody();
    return true;
}

} // namespace plugins
