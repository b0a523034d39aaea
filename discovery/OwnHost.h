#pragma once

// This host's own addresses as discovery reads them (DiscoveryHost). A
// server heard from one of them is this host, never another server: the
// local server is listed from its own registration alone.

#include <string>

namespace discovery {

// Whether the IPv4 address text is a loopback address (127.0.0.0/8) or one
// of the host's own addresses.
bool isOwnHostAddress(const std::string& address);

} // namespace discovery
