#pragma once

// The network interfaces of the host, read with getifaddrs, and the choices
// made on them: which interface's physical address identifies the server and
// in which order the host's addresses are listed. Physical interfaces (those
// with a device behind them in sysfs) come first, in interface-index order;
// loopback interfaces and all-zero physical addresses are skipped, so the
// server identifier does not change when virtual interfaces come and go.

#include "utility_export.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace utils {

struct UTILITY_EXPORT NetworkInterface {
    std::string name;
    unsigned int index = 0;
    bool loopback = false;
    bool physical = false; // backed by a device (sysfs "device" link)
    bool hasMac = false;
    std::array<unsigned char, 6> mac{};
    std::vector<std::string> ipv4; // dotted texts
    std::vector<std::string> ipv6; // numeric texts, link-local ones with "%interface"
};

// Where the interface list comes from; tests put a fixed list in its place.
class UTILITY_EXPORT NetworkInterfaceSource {
public:
    virtual ~NetworkInterfaceSource() = default;
    // False when the list cannot be read.
    virtual bool interfaces(std::vector<NetworkInterface>& list) = 0;
};

// getifaddrs plus /sys/class/net/<name>/device for the physical test.
class UTILITY_EXPORT IfaddrsInterfaceSource : public NetworkInterfaceSource {
public:
    explicit IfaddrsInterfaceSource(std::string sysClassNet = "/sys/class/net");
    bool interfaces(std::vector<NetworkInterface>& list) override;

private:
    std::string m_sysClassNet;
};

namespace network {

// Non-loopback interfaces, physical ones first, each group by index.
UTILITY_EXPORT std::vector<NetworkInterface> preferredOrder(std::vector<NetworkInterface> list);

// "XX:XX:XX:XX:XX:XX" of the first preferred interface with a non-zero
// physical address; "0" when there is none.
UTILITY_EXPORT std::string serverIdentifier(const std::vector<NetworkInterface>& list);

// The IPv4 and IPv6 addresses of the preferred interfaces in their order.
UTILITY_EXPORT void hostAddresses(const std::vector<NetworkInterface>& list, std::vector<std::string>& ipv4,
                                  std::vector<std::string>& ipv6);

// Keeps the addresses whose first octet (text before the first ".") is none
// of the comma-separated first octets in privateRanges; an empty result
// becomes {"127.0.0.1"}. The comparison is on text.
UTILITY_EXPORT std::vector<std::string> filterPrivateIPs(const std::vector<std::string>& ipv4,
                                                         const std::string& privateRanges);

} // namespace network
} // namespace utils
