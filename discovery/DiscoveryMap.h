#pragma once

// The servers discovery currently knows, keyed by IP address: replaced
// whole after every SLP pass of a gateway, changed one server at a time by
// the multicast heartbeat. Every operation holds the map's lock, always the
// last lock taken; callers that change one entry change a copy and hand it
// back with updateServerList.

#include "discovery/ServerDescriptions.h"

#include <string>

namespace discovery {

class DiscoveryMap {
public:
    DiscoveryMap() = delete;

    // A CIM host as an empty object; otherwise the parsed description (see
    // insertDescription). An entry already there stays.
    static void addDiscoveredHost(const std::string& ip, const std::string& description, bool cimHost);
    static ServerMap getDiscoveredHost();
    static void updateServerList(const ServerMap& servers);
};

} // namespace discovery
