#include "plugins/event/EventHandlerPlugin.h"

#include "common/JsonConstants.h"
#include "http/SessionCookie.h"
#include "plugins/event/EventQ.h"
#include "plugins/framework/PluginHost.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/Reply.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/ServerIdentity.h"
#include "json/Elements.h"

#include <boost/algorithm/string/replace.hpp>

namespace plugins {

using constants::JsonConstants;
using HTTP = http::HTTPCommand;

bool EventHandlerPlugin::m_shutdown = false;

namespace {
const char* const POLL_TEMPLATE = "/servers/{server_id}/eventMonitoring/{event_id}";
const char* const SERVER_ID_VARIABLE = "{server_id}";
const char* const EVENT_ID_VARIABLE = "{event_id}";
} // namespace

EventHandlerPlugin::EventHandlerPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

EventHandlerPlugin::~EventHandlerPlugin()
{
    LOG_FUNCTION_ENTRY();
}

namespace {

// A body of one required member of `rule`'s kind, refused 400 without a body.
support::BodyContract childBody(support::MemberRule rule)
{
    return {{support::required(std::move(rule))},
            support::Closed::No,
            std::string(),
            &support::Reply::refusedWithoutBody};
}

// PUT /event_: the event to queue, an object.
const support::BodyContract& eventBody()
{
    static const support::BodyContract contract = childBody(support::object(JsonConstants::VORN_EVENT));
    return contract;
}

// POST /user_: the session to register, a text.
const support::BodyContract& userBody()
{
    static const support::BodyContract contract =
        childBody(support::text(JsonConstants::AUTHENTICATION_SESSION_ID));
    return contract;
}

} // namespace

const RouteTable<EventHandlerPlugin>& EventHandlerPlugin::routes()
{
    static const RouteTable<EventHandlerPlugin> table = {
        {http::RestApi::GET, POLL_TEMPLATE, Access::Session, &EventHandlerPlugin::getEvent,
         Terms::SessionCookie},
        {http::RestApi::GET, "/nextEventSubscriptionUri_", Access::InProcessWithoutSession,
         &EventHandlerPlugin::getNextEventSubscriptionUri},
        {http::RestApi::PUT, "/event_", Access::InProcess, &EventHandlerPlugin::addEventInQ, eventBody()},
        {http::RestApi::GET, "/controller/{controller_id}/eventhistory", Access::Session,
         &EventHandlerPlugin::getEventHistory},
        {http::RestApi::POST, "/user_", Access::InProcess, &EventHandlerPlugin::addUser, userBody()},
        {http::RestApi::DELETE, "/user_", Access::InProcess, &EventHandlerPlugin::deleteUser, nullptr,
         Terms::SessionCookie, support::noBody()},
    };
    return table;
}

std::string EventHandlerPlugin::pollUri(const std::string& serverId, const std::string& eventId)
{
    std::string uri = utils::Preferences::get_instance()->get_uri_prefix() + POLL_TEMPLATE;
    boost::replace_all(uri, EVENT_ID_VARIABLE, eventId);
    boost::replace_all(uri, SERVER_ID_VARIABLE, serverId);
    return uri;
}

void EventHandlerPlugin::markShutdown()
{
    EventQ* queue = EventQ::get_instance();
    utils::Lock lock(&queue->mutex(), false);
    m_shutdown = true;
    // Polls that wait parked (http/RequestParking.h) wake as well.
    queue->signalEvent();
}

HTTP::HTTPStatus_ EventHandlerPlugin::addEventInQ(const RequestTarget&, const json::Object& request,
                                                  json::Object& /*response*/)
{
    LOG_FUNCTION_ENTRY();
    // 1. In-process children only: the row's access.
    // 2. The member "event", an object (the row's body).
    const json::Object& event = support::objectAt(request, JsonConstants::VORN_EVENT);
    // 3. Queued only while a session is registered; 4. answered 200 either way.
    EventQ::get_instance()->addEvent(event);
    return HTTP::HTTP_SUCCESS_OK;
}

HTTP::HTTPStatus_ EventHandlerPlugin::addUser(const RequestTarget&, const json::Object& request,
                                              json::Object& /*response*/)
{
    LOG_FUNCTION_ENTRY();
    // 1. In-process children only: the row's access.
    // 2. The member "sessionid", a string (the row's body).
    // 3.-5. Registered with the newest queued number as its mark.
    registerClient(http::SessionID(support::textAt(request, JsonConstants::AUTHENTICATION_SESSION_ID)));
    return HTTP::HTTP_SUCCESS_OK;
}

HTTP::HTTPStatus_ EventHandlerPlugin::deleteUser(const RequestTarget&, const json::Object&,
                                                 json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1. In-process children only: the row's access.
    // 2. The session of the request's cookie, which the row asks for.
    // 3.-5. Clean-up first, then the entry goes.
    if (!unregisterClient(getHTTPCommand()->getSessionCookie()->getSessionId())) {
        return reply.refusedWithoutBodyNotFound();
    }
    return HTTP::HTTP_SUCCESS_OK;
}

HTTP::HTTPStatus_ EventHandlerPlugin::getNextEventSubscriptionUri(const RequestTarget&,
                                                                  const json::Object& request,
                                                                  json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1. In-process children only: the row's access.
    // 2. "sessionid" and "systemId", strings.
    const json::String* sessionText =
        json::find<json::String>(request, JsonConstants::AUTHENTICATION_SESSION_ID);
    const json::String* serverIdText = json::find<json::String>(request, JsonConstants::SERVER_ID);
    if (sessionText == nullptr || serverIdText == nullptr) {
        utils::formatted_log_t(utils::CRITICAL,
                               "subscription request without the texts sessionid and systemId");
        return reply.refusedWithoutBody();
    }
    const std::string& session = sessionText->Value();
    const std::string& serverId = serverIdText->Value();
    utils::formatted_log_t(utils::DEBUG, "received subscription request with sessionIDStr = %1%") %
        http::SessionID(session).to_log_string();
    utils::formatted_log_t(utils::DEBUG, "received subscription request with strServerID = %1%") % serverId;
    // 3. The poll the session's last poll answer named, else its mark.
    std::string position;
    if (!nextPollPosition(http::SessionID(session), position)) {
        return reply.refusedWithoutBodyNotFound();
    }
    // 4.
    const Status status = reply.success();
    // 5.-6.
    response[JsonConstants::LAST_PROCESSED_EVENT] = json::String(pollUri(serverId, position));
    return status;
}

HTTP::HTTPStatus_ EventHandlerPlugin::getEventHistory(const RequestTarget& params,
                                                      const json::Object& request, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    // The per-controller event history is served by the monitor's resource
    // of this server, which answers for the older path too; without the
    // monitor there is no history to answer.
    const std::string path = support::childPath(
        {"servers", utils::LOCAL_SERVER_ID, "controllers", params.controller().text(), "eventhistory"});
    if (!host().serves(http::RestApi(http::RestApi::GET, path, false))) {
        return support::Reply(response).refusedWithoutBodyNotFound();
    }
    return support::forwardChild(*this, http::RestApi::GET, path, request, response);
}

} // namespace plugins
