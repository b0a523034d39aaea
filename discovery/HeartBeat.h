#pragma once

// The multicast heartbeat: beside SLP, servers announce their registration
// and deregistration in a fixed-size record (HeartbeatRecord.h) sent to the
// SLP multicast group on port 1847, and a gateway's receiver turns the
// records into entries of the discovery map.

#include <cstdint>
#include <string>

namespace heartbeat {

class HeartBeat {
public:
    virtual ~HeartBeat() = default;
    // 0 when sent or when the heartbeat is switched off (enable_multicast
    // 0), 1 when sending failed.
    virtual int performMulticast(const std::string& serviceUrl, std::int32_t kind, std::uint16_t lifetime,
                                 const std::string& attributes) = 0;
    // Starts the receiver; one receiver at most runs.
    virtual void startNotificationThread() = 0;
    // Stops and joins the receiver and closes its socket.
    virtual void stopNotificationThread() = 0;
};

} // namespace heartbeat
