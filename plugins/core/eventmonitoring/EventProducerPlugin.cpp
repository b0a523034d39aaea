#include "plugins/core/eventmonitoring/EventProducerPlugin.h"

#include "plugins/support/Reply.h"

#include "utils/Logger.h"

namespace plugins {

EventProducerPlugin::EventProducerPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::EventProducerPlugin::EventProducerPlugin");
    bindRoutes(this, routes());
}

EventProducerPlugin::~EventProducerPlugin()
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::EventProducerPlugin::~EventProducerPlugin");
}

const RouteTable<EventProducerPlugin>& EventProducerPlugin::routes()
{
    using http::RestApi;
    using P = EventProducerPlugin;
    static const RouteTable<P> table = {
        {RestApi::GET, "/eventproducer", false, &P::dummyApiCall},
    };
    return table;
}

EventProducerPlugin::Status EventProducerPlugin::dummyApiCall(const ParameterMap& /*params*/,
                                                              const json::Object& /*request*/,
                                                              json::Object& response)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::EventProducerPlugin::dummyApiCall");
    support::Reply reply(response);
    return reply.success();
}

} // namespace plugins
