/*
 * Answers two REST requests, one with a plain success and one by loading an indirect agent. The
 * constructor binds the shared route table to the new object, and the table ties each method and
 * path to its access level and handler. Each handler wraps the response object in a support::Reply
 * and returns the status that comes of it.
 */
#include "plugins/core/eventmonitoring/EventProducerPlugin.h"

#include "plugins/core/eventmonitoring/IndirectAgent.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "utils/Logger.h"

namespace plugins {

EventProducerPlugin::EventProducerPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

EventProducerPlugin::~EventProducerPlugin()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<EventProducerPlugin>& EventProducerPlugin::routes()
{
    using http::RestApi;
    using P = EventProducerPlugin;
    // Built on the first call and shared by all instances, so the returned reference stays valid;
    // the language makes this first initialisation thread-safe.
    static const RouteTable<P> table = {
        {RestApi::GET, "/eventproducer", Access::None, &P::dummyApiCall},
        {RestApi::POST, "/loadIndirectAgent", Access::Full, &P::loadIndirectAgent, indirectagent::loadBody()},
    };
    return table;
}

EventProducerPlugin::Status EventProducerPlugin::dummyApiCall(const RequestTarget& /*params*/,
                                                              const json::Object& /*request*/,
                                                              json::Object& response)
{
    // Neither target nor body is looked at and no controller is asked, so a success says only that
    // requests reach this plugin.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    return reply.success();
}

EventProducerPlugin::Status EventProducerPlugin::loadIndirectAgent(const RequestTarget& /*params*/,
                                                                   const json::Object& request,
                                                                   json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // It adds a server and makes the repository connect to an address of the
    // caller's choice: full access only (the row's access).
    return indirectagent::loadIndirectAgent(request, support::commandTable(),
                                            getHTTPCommand()->getRequestURI(), reply);
}

} // namespace plugins
