#include "plugins/core/eventmonitoring/EventConsumerPlugin.h"

#include "plugins/support/ChildRequest.h"
#include "plugins/support/EventUserDeletion.h"
#include "plugins/support/Reply.h"

#include "common/JsonConstants.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "json/Array.h"
#include "json/Elements.h"

#include <chrono>
#include <exception>
#include <memory>
#include <thread>

namespace plugins {

using constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

// After a failed poll (neither 200 nor 410) the next one waits this long, so
// that an answer given at once the same way each time does not spin.
const std::chrono::seconds kFailedPollPause(1);

} // namespace

EventConsumerPlugin::EventConsumerPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

EventConsumerPlugin::~EventConsumerPlugin()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<EventConsumerPlugin>& EventConsumerPlugin::routes()
{
    using P = EventConsumerPlugin;
    static const RouteTable<P> table = {
        {http::RestApi::GET, "/eventconsumer", Access::Session, &P::dummyApiCall},
    };
    return table;
}

EventConsumerPlugin::Status EventConsumerPlugin::dummyApiCall(const RequestTarget& /*params*/,
                                                              const json::Object& /*request*/,
                                                              json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    return reply.success();
}

void EventConsumerPlugin::startPopEvents(std::string sessionId)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    m_sessionId = std::move(sessionId);
    if (subscribe()) {
        pollLoop();
    }
}

bool EventConsumerPlugin::subscribe()
{
    // 2.
    json::Object subscription;
    subscription[JsonConstants::AUTHENTICATION_SESSION_ID] = json::String(m_sessionId);
    json::Object answer;
    const http::RestApi addUser(http::RestApi::POST,
                                std::string("/") + JsonConstants::ADD_DELETE_USER_EVT_NOTIFICATION, false);
    // The consumer subscribes and polls as a client of the event handler's resources.
    if (executePlugin(&addUser, subscription, answer) != HTTP::HTTP_SUCCESS_OK) {
        utils::formatted_log_t(utils::CRITICAL, "internal error while notifying add user to eventhandler - "
                                                "event notification might not work properly");
        return false;
    }
    // 3.
    json::Object next;
    next[JsonConstants::AUTHENTICATION_SESSION_ID] = subscription[JsonConstants::AUTHENTICATION_SESSION_ID];
    next[JsonConstants::SERVER_ID] = json::String("0");
    // The consumer subscribes and polls as a client of the event handler's resources.
    if (support::getChild(*this, "/nextEventSubscriptionUri_", next, answer) != HTTP::HTTP_SUCCESS_OK) {
        utils::formatted_log_t(utils::CRITICAL, "internal error getNextEventSubscriptionUri call fail - "
                                                "event notification might not work properly");
        return false;
    }
    // 4.
    m_uri = utils::Conversion::trimPrefixURI(
        answer[JsonConstants::LAST_PROCESSED_EVENT].ConvertTo<json::String>().Value());
    return true;
}

void EventConsumerPlugin::pollLoop()
{
    while (!m_stop) {
        // 1.
        json::Object answer;
        http::HTTPCommand* childCommand = nullptr;
        const http::RestApi poll(http::RestApi::GET, m_uri, false);
        // The long poll waits in the event handler as a client's poll does.
        const HTTP::HTTPStatus_ status = executePlugin(&poll, answer, childCommand);
        const std::unique_ptr<http::HTTPCommand> child(childCommand);
        // 2.
        if (m_stop) {
            break;
        }
        // 3.
        if (status == HTTP::HTTP_CLIENT_ERROR_RESOURCE_GONE) {
            utils::formatted_log_t(utils::CRITICAL, "Event subscription resource no longer available");
            break;
        }
        // 4.
        if (status != HTTP::HTTP_SUCCESS_OK) {
            utils::formatted_log_t(utils::DEBUG, "Error in Pop the events from eventQ");
            std::this_thread::sleep_for(kFailedPollPause);
            continue;
        }
        // 5.
        m_uri = utils::Conversion::trimPrefixURI(child != nullptr ? child->getResponseHeader("Location")
                                                                  : std::string());
        utils::formatted_log_t(utils::DEBUG, "\n\n\nNext event subscription %1%") % m_uri;
        utils::formatted_log_t(utils::DEBUG, "event count %1%") %
            answer[JsonConstants::EVENT_COUNT].ConvertTo<json::Number>().Value();
        // 6.
        const json::Array events = answer[JsonConstants::VALUE_S].ConvertTo<json::Array>();
        for (const json::UnknownElement& event : events) {
            // An element that is no object throws json::Exception: the other events of the batch are handled.
            try {
                handleEvent(static_cast<const json::Object&>(event));
            } catch (const std::exception&) {
                utils::formatted_log_t(utils::CRITICAL, "an event that is not an object was dropped");
            }
        }
    }
}

void EventConsumerPlugin::stopPopEvents()
{
    // 1.
    LOG_FUNCTION_ENTRY();
    // 2. The server's stop may have ended the subscription already.
    const http::RestApi deleteUser(http::RestApi::DELETE,
                                   std::string("/") + JsonConstants::ADD_DELETE_USER_EVT_NOTIFICATION, false);
    // The consumer subscribes and polls as a client of the event handler's resources.
    if (support::eventUserDeletionFailed(executePlugin(&deleteUser))) {
        utils::formatted_log_t(utils::CRITICAL,
                               "internal error while notifying delete user to eventhandler - "
                               "event mechanism might not work properly");
    }
    // 3.
    m_stop = true;
}

} // namespace plugins
