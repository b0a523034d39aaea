#include "discovery/PelorinPlugin.h"

#include "discovery/DiscoveryHost.h"
#include "discovery/LocalRegistration.h"
#include "discovery/LocalServerMatch.h"
#include "discovery/Pelorin.h"

#include "plugins/support/Reply.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/StringHelper.h"
#include "json/Array.h"
#include "json/Elements.h"
#include "json/Exception.h"
#include "json/Reader.h"

#include <sstream>

namespace plugins {

PelorinPlugin::PelorinPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    bindRoutes(this, routes());
}

const RouteTable<PelorinPlugin>& PelorinPlugin::routes()
{
    static const RouteTable<PelorinPlugin> table = {
        {http::RestApi::GET, "/servers", false, &PelorinPlugin::getDiscoveredServers},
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
    const json::Object::const_iterator value = response.Find("value");
    if (value != response.end() && value->element.Is<json::Object>()) {
        document = value->element.CastTo<json::Object>();
    }
    return status == http::HTTPCommand::HTTP_SUCCESS_OK;
}

PelorinPlugin::Status PelorinPlugin::getDiscoveredServers(const ParameterMap& /*params*/,
                                                          const json::Object& /*request*/,
                                                          json::Object& response)
{
    support::Reply reply(response);
    // 1. The discovered descriptions, in the order of their address keys.
    json::Array servers = discovery::Pelorin::getInstance().getDiscoveredServerList();
    bool isLocalServerFound = false;
    // 2. None: an empty list.
    if (servers.Empty()) {
        response["count"] = json::Number(0);
        response["values"] = json::Array();
    } else {
        reply.success();
    }
    // 3. Each entry marked whether it is the local server.
    const discovery::HostAddresses host = discovery::readHostAddresses();
    const std::string domain = launcher::Preferences::get_instance()->getLocalHostDomain();
    for (std::size_t i = 0; i < servers.Size(); ++i) {
        if (!servers[i].Is<json::Object>()) {
            return reply.failure(http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL);
        }
        json::Object entry = servers[i];
        const bool local = discovery::isLocalServer(entry, host, domain);
        isLocalServerFound = isLocalServerFound || local;
        servers[i]["properties"]["isPivot"] = json::Boolean(local);
    }
    if (!servers.Empty()) {
        response["count"] = json::Number(static_cast<double>(servers.Size()));
        response["values"] = servers;
    }
    // 4.
    utils::formatted_log_t(utils::DEBUG, "isLocalServerFound during the getServers call:%1%") %
        isLocalServerFound;
    // 5. No local entry: the stored local description, marked.
    if (!isLocalServerFound) {
        json::Object local;
        std::istringstream input(discovery::LocalRegistration::storedDescription());
        try {
            json::Reader::Read(local, input);
        } catch (const json::Exception& e) {
            utils::formatted_log_t(utils::ERROR, "The local description cannot be read: %1%") % e.what();
            return reply.failure(http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL);
        }
        local["properties"]["isPivot"] = json::Boolean(true);
        servers.Insert(local);
        response["count"] = json::Number(static_cast<double>(servers.Size()));
        response["values"] = servers;
    }
    // 6.
    return reply.success();
}

} // namespace plugins
