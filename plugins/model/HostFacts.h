#pragma once

// What the server documents tell of the host, read through the Linux layer
// (utils::System) at each request. Tests put fixed facts in place with
// ScopedHostFacts, so the documents can be compared whole.

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace model {

struct HostFacts {
    // The server identifier ("XX:XX:XX:XX:XX:XX" or "0"), the same one the
    // repository names the local server by.
    std::string serverIdentifier;
    // Each empty when the query fails.
    std::string serverIp; // the host's first address
    std::string osName;
    std::string osFullName;
    std::string osCodeName;
    std::string osArch;
    std::string locale;
    std::string hostName;
    // False when the address lookup failed.
    bool addressesRead = false;
    std::vector<std::string> ipv4; // private ranges filtered out, at most 8
    std::vector<std::string> ipv6; // at most 8
    std::uint64_t memoryGB = 0;
    std::uint32_t cpuCount = 0;
};

// The facts of this host, or the fixed ones a test put in place.
HUBREX_EXPORT HostFacts hostFacts();

// Whether {server_id} names this server: "0" or the server identifier in
// lower case, compared exactly.
HUBREX_EXPORT bool isLocalServer(const std::string& serverId, const HostFacts& facts);

// While it lives, hostFacts() answers `facts`. For tests; not nested.
class HUBREX_EXPORT ScopedHostFacts {
public:
    explicit ScopedHostFacts(const HostFacts& facts);
    ~ScopedHostFacts();
    ScopedHostFacts(const ScopedHostFacts&) = delete;
    ScopedHostFacts& operator=(const ScopedHostFacts&) = delete;
};

} // namespace model
} // namespace plugins
