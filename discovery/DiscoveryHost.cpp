/*
 * Answers discovery's questions about the local machine by passing them to the utils layer, unless
 * a substitute is installed. discoveryHost() looks at one atomic pointer on every call, and null
 * means the built-in SystemHost.
 */
#include "discovery/DiscoveryHost.h"

#include "utils/System.h"
#include "utils/SystemHostResolver.h"

#include <atomic>
#include <string>
#include <vector>

namespace discovery {

namespace {

class SystemHost : public DiscoveryHost {
public:
    bool serverIp(std::string& ip) override { return utils::System::get_instance()->getServerIp(ip) != 0; }
    bool serverIPSet(std::vector<std::string>& ipv4, std::vector<std::string>& ipv6) override
    {
        int ipv4Count = 0;
        int ipv6Count = 0;
        // A result of 0 means failure; both lists are then emptied so that no partial set reaches
        // the caller.
        if (utils::System::get_instance()->getServerIPSet(ipv4, ipv6, ipv4Count, ipv6Count) == 0) {
            ipv4.clear();
            ipv6.clear();
            return false;
        }
        return true;
    }
    bool hostName(std::string& name) override
    {
        return utils::System::get_instance()->getHostName(name) != 0;
    }
    bool nameResolves(const std::string& name) override { return utils::hostresolver::resolves(name); }
    std::string macAddress() override { return utils::System::get_instance()->getMACAddress(); }
};

SystemHost g_systemHost;
std::atomic<DiscoveryHost*> g_host{nullptr};

} // namespace

DiscoveryHost& discoveryHost()
{
    DiscoveryHost* host = g_host.load();
    return host != nullptr ? *host : g_systemHost;
}

ScopedDiscoveryHost::ScopedDiscoveryHost(DiscoveryHost& host)
{
    // Only the address is kept, so the host must outlive this object.
    g_host.store(&host);
}

ScopedDiscoveryHost::~ScopedDiscoveryHost()
{
    // Goes back to the system host, not to an earlier substitute, which is why these objects must
    // not be nested.
    g_host.store(nullptr);
}

} // namespace discovery
