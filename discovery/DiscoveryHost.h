#pragma once

// What discovery asks of the host: its primary IPv4 address, its address
// sets, its name (and whether it resolves) and its server identifier, read
// through the Linux layer (utils). Tests put fixed or changing facts in place
// with ScopedDiscoveryHost.

#include <string>
#include <vector>

namespace discovery {

class DiscoveryHost {
public:
    virtual ~DiscoveryHost() = default;
    // False when the host has no address (the text is then unchanged).
    virtual bool serverIp(std::string& ip) = 0;
    // At most utils::System::MAX_SERVER_ADDRESSES of each; false on failure.
    virtual bool serverIPSet(std::vector<std::string>& ipv4, std::vector<std::string>& ipv6) = 0;
    virtual bool hostName(std::string& name) = 0;
    // Whether the name resolves to an address (quietly: it may not, and the
    // host is still served).
    virtual bool nameResolves(const std::string& name) = 0;
    // "XX:XX:XX:XX:XX:XX" or "0".
    virtual std::string macAddress() = 0;
};

// The facts in effect: the Linux layer's, or a test's.
DiscoveryHost& discoveryHost();

// While it lives, discoveryHost() answers `host`. For tests; not nested.
class ScopedDiscoveryHost {
public:
    explicit ScopedDiscoveryHost(DiscoveryHost& host);
    ~ScopedDiscoveryHost();
    ScopedDiscoveryHost(const ScopedDiscoveryHost&) = delete;
    ScopedDiscoveryHost& operator=(const ScopedDiscoveryHost&) = delete;
};

} // namespace discovery
