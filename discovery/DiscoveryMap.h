#pragma once

// The servers discovery currently knows, keyed by IP address: replaced
// whole after every SLP pass of a gateway, changed one server at a time by
// the multicast heartbeat. Every operation holds the map's lock, always the
// last lock taken; callers that change one entry change a copy and hand it
// back with updateServerList.
//
// A server's name (its "properties" / "displayId") stays with the address
// it was first heard from alone: while that address still claims it, or was
// last heard claiming it fewer than HELD_PASSES passes ago, a claim from any
// other address is left out, so that an announcer cannot take a known
// server's name (nor make it ambiguous) by claiming it too. Names first
// heard from several addresses in the same pass are held by none of them:
// all are listed, and the gateway forwards to none of them.

#include "discovery/ServerDescriptions.h"

#include <string>

namespace discovery {

class DiscoveryMap {
public:
    DiscoveryMap() = delete;

    // Passes a holder may go unheard before its name is free.
    static constexpr unsigned int HELD_PASSES = 3;

    // A CIM host as an empty object; otherwise the parsed description (see
    // insertDescription), unless another address holds its name. An entry
    // already there stays.
    static void addDiscoveredHost(const std::string& ip, const std::string& description, bool cimHost);
    static ServerMap getDiscoveredHost();
    // Replaces the content; a name's holder that it lacks lets go of the name.
    static void updateServerList(const ServerMap& servers);
    // Replaces the content with what one SLP pass heard, less the claims of
    // names that other addresses hold; a name claimed by one address alone
    // and held by none becomes that address's.
    static void replaceAfterPass(const ServerMap& heard);
};

} // namespace discovery
