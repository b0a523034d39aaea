#pragma once

// Whether a discovered description is the local server: one of its NICs
// carries one of the host's addresses, or its first NIC's IPv4 text holds the
// configured local-host domain (an empty domain matches nothing).

#include "json/Object.h"

#include <string>
#include <vector>

namespace discovery {

struct HostAddresses {
    std::string primary;  // the host's first IPv4 address ("" when unknown)
    bool setRead = false; // false: only `primary` is known
    std::vector<std::string> ipv4;
    std::vector<std::string> ipv6;
};

// The host's addresses as discovery reads them (DiscoveryHost).
HostAddresses readHostAddresses();

// `entry` is a copy: missing members on the first NIC's path are made on it.
bool isLocalServer(json::Object& entry, const HostAddresses& host, const std::string& localHostDomain);

} // namespace discovery
