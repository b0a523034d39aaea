#pragma once

// The event producer's REST resources: a liveness resource that needs no
// session and the loading of an indirect agent. The same class is the producer's publishing instance, made
// once on the plugin manager's request-less command in the "monitor" session, through which the producer
// makes its in-process requests (the alert rule of an event, the publication to "/event_", the controllers'
// SAS addresses).

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"

namespace plugins {

class EventProducerPlugin : public BasePlugin {
public:
    EventProducerPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~EventProducerPlugin() override;

    //   GET  /eventproducer (no session)
    //   POST /loadIndirectAgent (full access)
    static const RouteTable<EventProducerPlugin>& routes();

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    Status dummyApiCall(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status loadIndirectAgent(const RequestTarget& params, const json::Object& request,
                             json::Object& response);
};

} // namespace plugins
