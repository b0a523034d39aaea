#pragma once

// What the discovery tests share: the configuration they run under (a
// gateway with the heartbeat on, SLP on the host address of the private
// network) and small helpers.

#include "discovery/DiscoveryHost.h"

#include "json/Object.h"

#include <string>
#include <vector>

namespace discoverytest {

const char* const LISTENING_PORT = "9000";

// Host facts that a test sets and changes.
class FixedHost : public discovery::DiscoveryHost {
public:
    bool serverIp(std::string& ip) override
    {
        if (primary.empty()) {
            return false;
        }
        ip = primary;
        return true;
    }
    bool serverIPSet(std::vector<std::string>& v4, std::vector<std::string>& v6) override
    {
        v4 = ipv4;
        v6 = ipv6;
        return setRead;
    }
    bool hostName(std::string& name) override
    {
        name = host;
        return !host.empty();
    }
    bool nameResolves(const std::string& name) override { return name == resolvable; }
    std::string macAddress() override { return "0A:1B:2C:3D:4E:5F"; }

    std::string primary = "192.0.2.1";
    std::vector<std::string> ipv4 = {"192.0.2.1"};
    std::vector<std::string> ipv6;
    bool setRead = true;
    std::string host = "storage-01";
    std::string resolvable = "storage-01";
};

json::Object parse(const std::string& text);
std::string write(const json::Object& object);

// A server document as discovery registers it: compact JSON whose first NIC
// carries `ipv4`.
std::string description(const std::string& displayId, const std::string& ipv4);

} // namespace discoverytest
