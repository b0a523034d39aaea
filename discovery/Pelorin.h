#pragma once

// SLP discovery as the rest of the library sees it: register and deregister
// the local server, the list of known servers, and removing one server.

#include "json/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace discovery {

// The system's SLP service type and the start of its registration URLs.
const char* const SERVICE_TYPE = "service:x-mgmt.orlune:orvik";
const char* const REGISTRATION_URL_PREFIX = "service:x-mgmt.orlune:orvik://";
// A VMware host's CIM server.
const char* const CIM_SERVICE_TYPE = "service:wbem";

// One server discovery knows.
struct DiscoveredServer {
    // Where discovery heard it: the host of its SLP URL, which sent the
    // replies, or the sender of its heartbeat; for the local server, the
    // address it registered with.
    std::string address;
    json::Object description;
    // The local server's own registration.
    bool own = false;
};

class Pelorin {
public:
    // The process-wide RemotePelorin, made on first use.
    static Pelorin& getInstance();

    virtual ~Pelorin() = default;
    // The SLP result in 16 bits (65535: no handle was open to deregister).
    virtual std::uint16_t registerSLPService(const std::string& description, bool isUpdate,
                                             const std::string& url) = 0;
    virtual std::uint16_t deRegisterSLPService(const std::string& url) = 0;
    // The discovery map's servers in address order, or the last pass's when
    // the map is empty; the local server's own registration in its place
    // (whatever else was heard from that address), marked.
    virtual std::vector<DiscoveredServer> discoveredServers() = 0;
    virtual bool isDiscoveryRunning() = 0;
    // Whether the address was known to the last pass or the discovery map.
    virtual bool removeSpecificServer(const std::string& ip) = 0;
    // Stops the discovery thread and the heartbeat receiver and deregisters.
    virtual void stop() = 0;
};

} // namespace discovery
