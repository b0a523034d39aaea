#pragma once

// Which datagram requests the service agent answers. A reply goes to
// whatever source address its request carries, and a small request can draw
// a reply many times its size, so the agent must not answer a forged sender:
//   - a request from one of the host's own addresses is answered: this
//     host sent it (the kernel drops one that comes in from outside), and
//     the reply stays in this host anyway;
//   - with an interface configured, a request that came in on any other
//     interface is not (multicast ones neither);
//   - any other request, sent to one of the host's own addresses, a
//     broadcast or the multicast group, is answered only when its sender is
//     a neighbour: a host on a network of the interface it came in on (not
//     that network's broadcast address).
// So a search from beyond a multicast router goes unanswered: one from a
// stranger cannot be told from a forged one.
//
// The host's networks are read from its interfaces, again when the last
// reading is more than a second old, so that an address the host gains or
// loses counts soon after.

#include "compat/slp/SlpNetwork.h"

#include <netinet/in.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace slp {

// Where a received datagram came from and how it arrived.
struct Arrival {
    sockaddr_in sender{};
    in_addr destination{};           // the datagram's destination address (a group for multicast)
    unsigned int interfaceIndex = 0; // the interface it came in on
};

// Makes the socket report each datagram's destination and interface.
bool reportArrivals(int fd);
// One datagram and how it arrived; its size, or -1 when none could be read
// or the socket did not report how it arrived.
ssize_t receiveDatagram(int fd, void* buffer, std::size_t capacity, Arrival& arrival);

class SenderCheck {
public:
    explicit SenderCheck(const net::Interface& configured) : m_configured(configured) {}

    bool answers(const Arrival& arrival);

private:
    using Clock = std::chrono::steady_clock;

    struct Network {
        unsigned int interfaceIndex;
        std::uint32_t address; // one of the host's own, host order
        std::uint32_t mask;
    };

    void read();
    bool isOwnAddress(in_addr sender) const;
    bool isNeighbour(unsigned int interfaceIndex, in_addr sender) const;

    net::Interface m_configured;
    unsigned int m_configuredIndex = 0;
    std::vector<Network> m_networks;
    Clock::time_point m_readAt;
    bool m_read = false;
};

} // namespace slp
