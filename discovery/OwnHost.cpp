/*
 * Tests an address text against the loopback prefix, then the host's primary address, then its
 * IPv4 set, stopping at the first match; a failed lookup counts as no match.
 */
#include "discovery/OwnHost.h"

#include "discovery/DiscoveryHost.h"

#include <algorithm>
#include <vector>

namespace discovery {

bool isOwnHostAddress(const std::string& address)
{
    if (address.compare(0, 4, "127.") == 0) {
        return true;
    }
    std::string primary;
    if (discoveryHost().serverIp(primary) && primary == address) {
        return true;
    }
    std::vector<std::string> ipv4;
    std::vector<std::string> ipv6;
    return discoveryHost().serverIPSet(ipv4, ipv6) &&
           std::find(ipv4.begin(), ipv4.end(), address) != ipv4.end();
}

} // namespace discovery
