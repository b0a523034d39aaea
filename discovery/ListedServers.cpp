/*
 * Builds the server list from what discovery holds and completes it with the stored local
 * description when no entry is marked as own. The `own` flag of each entry, not its text, then
 * decides the "isPivot" mark.
 */
#include "discovery/ListedServers.h"

#include "discovery/LocalRegistration.h"

#include "utils/Logger.h"
#include "json/Elements.h"
#include "json/Exception.h"
#include "json/Reader.h"

#include <algorithm>
#include <sstream>

namespace discovery {

bool listServers(Pelorin& pelorin, std::vector<DiscoveredServer>& servers, bool& discovered)
{
    servers = pelorin.discoveredServers();
    // Taken before the local entry is added, so it stays false when that entry is the only one.
    discovered = !servers.empty();
    const bool ownListed = std::any_of(servers.begin(), servers.end(),
                                       [](const DiscoveredServer& server) { return server.own; });
    utils::formatted_log_t(utils::DEBUG, "isLocalServerFound during the getServers call:%1%") % ownListed;
    if (!ownListed) {
        DiscoveredServer local;
        std::istringstream input(LocalRegistration::storedDescription());
        // The reader answers a text that is no document with its exception only.
        try {
            json::Reader::Read(local.description, input);
        } catch (const json::Exception& e) {
            utils::formatted_log_t(utils::ERROR, "The local description cannot be read: %1%") % e.what();
            // `servers` keeps discovery's entries here, but without the marks set below.
            return false;
        }
        local.own = true;
        servers.push_back(local);
    }
    for (DiscoveredServer& server : servers) {
        // Overwrites whatever "isPivot" value the description brought along.
        server.description["properties"]["isPivot"] = json::Boolean(server.own);
    }
    return true;
}

} // namespace discovery
