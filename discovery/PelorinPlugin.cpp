/*
 * Answers the two discovery list routes and reads the local server's own document for the
 * registration. Both handlers get their servers from listServers on the shared Pelorin, copy the
 * descriptions into a JSON array and report through Reply; they differ in the "address" member and
 * in the "count". readLocalDocument takes another path: it runs a GET in-process through
 * executePlugin and keeps the "value" of the answer.
 */
#include "discovery/PelorinPlugin.h"

#include "discovery/DiscoveryHost.h"
#include "discovery/ListedServers.h"
#include "discovery/Pelorin.h"

#include "plugins/support/Reply.h"
#include "utils/StringHelper.h"
#include "json/Array.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

PelorinPlugin::PelorinPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    bindRoutes(this, routes());
}

const RouteTable<PelorinPlugin>& PelorinPlugin::routes()
{
    // Built once, on the first call, and shared by the plugin objects, since each constructor
    // binds its routes from it.
    static const RouteTable<PelorinPlugin> table = {
        {http::RestApi::GET, "/servers", Access::None, &PelorinPlugin::getDiscoveredServers},
        {http::RestApi::GET, "/discoveredservers_", Access::InProcessWithoutSession,
         &PelorinPlugin::getServerAddresses},
    };
    return table;
}

bool PelorinPlugin::readLocalDocument(json::Object& document) const
{
    std::string identifier = discovery::discoveryHost().macAddress();
    utils::StringHelper::to_lower(identifier);
    const http::RestApi restApi(http::RestApi::GET, "/servers/" + identifier, false);
    json::Object response;
    const Status status = executePlugin(&restApi, response);
    // The document is filled whenever "value" is an object, even if the status is not 200, so a
    // caller must go by the return value and not by whether the document has members.
    const json::Object::const_iterator value = response.Find("value");
    if (value != response.end() && value->element.Is<json::Object>()) {
        document = value->element.CastTo<json::Object>();
    }
    return status == http::HTTPCommand::HTTP_SUCCESS_OK;
}

PelorinPlugin::Status PelorinPlugin::getDiscoveredServers(const RequestTarget& /*params*/,
                                                          const json::Object& /*request*/,
                                                          json::Object& response)
{
    support::Reply reply(response);
    // 1. to 5. The known servers, the local one marked.
    std::vector<discovery::DiscoveredServer> servers;
    bool discovered = false;
    const bool listed = discovery::listServers(discovery::Pelorin::getInstance(), servers, discovered);
    // With servers discovered the status comes first, else the list does.
    if (discovered) {
        reply.success();
    }
    if (!listed) {
        return reply.internalFailure();
    }
    json::Array values;
    for (const discovery::DiscoveredServer& server : servers) {
        values.Insert(server.description);
    }
    // The count is taken from the finished array, so it agrees with "values"; with no servers the
    // answer is 0 and an empty array.
    response["count"] = json::Number(static_cast<double>(values.Size()));
    response["values"] = values;
    // 6.
    return reply.success();
}

PelorinPlugin::Status PelorinPlugin::getServerAddresses(const RequestTarget& /*params*/,
                                                        const json::Object& /*request*/,
                                                        json::Object& response)
{
    support::Reply reply(response);
    std::vector<discovery::DiscoveredServer> servers;
    bool discovered = false;
    if (!discovery::listServers(discovery::Pelorin::getInstance(), servers, discovered)) {
        return reply.internalFailure();
    }
    json::Array values;
    for (discovery::DiscoveredServer& server : servers) {
        // Written into this request's own vector, which is why the loop variable is not const; an
        // "address" already in the description is replaced by the one discovery recorded.
        server.description["address"] = json::String(server.address);
        values.Insert(server.description);
    }
    reply.success();
    response["values"] = values;
    return reply.success();
}

} // namespace plugins
