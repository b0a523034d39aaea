#include "discovery/DiscoveryMap.h"

#include "utils/Logger.h"

#include <mutex>

namespace discovery {

namespace {
std::recursive_mutex g_mapMutex;
ServerMap g_servers;
} // namespace

void DiscoveryMap::addDiscoveredHost(const std::string& ip, const std::string& description, bool cimHost)
{
    std::lock_guard<std::recursive_mutex> lock(g_mapMutex);
    if (cimHost) {
        g_servers.emplace(ip, json::Object());
        return;
    }
    insertDescription(g_servers, ip, description);
}

ServerMap DiscoveryMap::getDiscoveredHost()
{
    utils::formatted_log_t(utils::DEBUG, "DiscoveryMap :: getDiscoveredHost Enter");
    std::lock_guard<std::recursive_mutex> lock(g_mapMutex);
    utils::formatted_log_t(utils::DEBUG, "DiscoveryMap :: getDiscoveredHost Exit");
    return g_servers;
}

void DiscoveryMap::updateServerList(const ServerMap& servers)
{
    utils::formatted_log_t(utils::DEBUG, "DiscoveryMap :: updateServerList Enter");
    std::lock_guard<std::recursive_mutex> lock(g_mapMutex);
    g_servers = servers;
    utils::formatted_log_t(utils::DEBUG, "DiscoveryMap :: updateServerList Exit");
}

} // namespace discovery
