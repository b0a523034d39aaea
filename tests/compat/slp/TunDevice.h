#pragma once

// A network interface of the tests' private network whose far side is the
// test itself (a TUN device): an IPv4 datagram written to it comes in on the
// interface as if another host had sent it, and whatever the host sends out
// through it is read back in the order it was sent. So requests from
// addresses that no local socket can take (a neighbour on the interface's
// network, a stranger behind it) reach the code under test, and its replies
// to them can be looked for.
//
// The interface goes with the object. The kernel's reverse-path filter is
// off for it, so that a datagram from behind another interface is handed on
// and the code under test decides about it.

#include <netinet/in.h>

#include <cstdint>
#include <string>

namespace slptest {

struct UdpDatagram {
    in_addr source{};
    std::uint16_t sourcePort = 0;
    in_addr destination{};
    std::uint16_t destinationPort = 0;
    std::string payload;
};

class TunDevice {
public:
    // Makes the interface `name` with `address`/`prefixLength` and brings it up.
    TunDevice(const std::string& name, const std::string& address, int prefixLength);
    ~TunDevice();
    TunDevice(const TunDevice&) = delete;
    TunDevice& operator=(const TunDevice&) = delete;

    // False (see problem()) when the interface could not be made.
    bool valid() const { return m_fd >= 0 && m_problem.empty(); }
    const std::string& problem() const { return m_problem; }

    // Routes `network`/`prefixLength` out through this interface.
    bool route(const std::string& network, int prefixLength);
    // Hands one datagram to the host as come in on this interface.
    bool inject(const UdpDatagram& datagram);
    // The next UDP datagram the host sent out through this interface, waiting
    // at most `timeoutMs` (0: only one already there); false when none came.
    bool nextSent(UdpDatagram& datagram, int timeoutMs);

private:
    bool fail(const std::string& step);

    int m_fd = -1;
    std::string m_name;
    std::string m_problem;
};

} // namespace slptest
