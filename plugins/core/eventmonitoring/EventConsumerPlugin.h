#pragma once

// The monitor's own subscriber to the event queue. The start-up instance,
// made on the plugin manager's request-less command (session "monitor"),
// subscribes (POST "/user_"), asks its first URI (GET
// "/nextEventSubscriptionUri_") and long-polls on "startEventConsumer",
// following each answer's "Location". Every event it keeps goes into its
// controller's events file and through the alert actions its alert rule
// lists. The per-request instance answers GET "/eventconsumer".

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"

#include <atomic>
#include <string>

namespace plugins {

namespace model {
struct ControllerSasAddress;
} // namespace model

class EventConsumerPlugin : public BasePlugin {
public:
    EventConsumerPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~EventConsumerPlugin() override;

    //   GET /eventconsumer (session)
    static const RouteTable<EventConsumerPlugin>& routes();

    // The consumer thread's body; returns when the consumer ends.
    void startPopEvents(std::string sessionId);
    // Ends the subscription and raises the stop flag.
    void stopPopEvents();

    // The handling of one event: drop rules, events file, actions.
    void handleEvent(json::Object event);

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    Status dummyApiCall(const RequestTarget& params, const json::Object& request, json::Object& response);
    // True when the subscription is made and m_uri holds the first URI.
    bool subscribe();
    void pollLoop();
    // Stores the event in its controller's events file, when the server's
    // controller list holds the controller.
    void storeEvent(json::Object& properties);
    void logToStandaredLogFile(const json::Object& event, const model::ControllerSasAddress& controller);
    void runActions(json::Object& event);

    std::string m_sessionId;
    std::string m_uri;
    std::atomic<bool> m_stop{false};
};

} // namespace plugins
