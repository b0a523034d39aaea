/*
 * Creates a TUN interface, configures it through ioctl calls, and exchanges raw IPv4 packets with
 * the kernel through its descriptor. The constructor makes the interface, gives it address and
 * mask, brings it up and turns reverse-path filtering off, stopping at the first step that fails.
 * After that inject() builds IP and UDP headers around a payload and writes them, while nextSent()
 * reads packets back and strips the headers. Failing steps go through fail(), which keeps the text
 * of errno. The interface lives as long as the descriptor, which the destructor closes.
 */
#include "compat/slp/TunDevice.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <net/route.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace slptest {

namespace {

const std::size_t IP_HEADER = 20;
const std::size_t UDP_HEADER = 8;

sockaddr_in socketAddress(const std::string& text)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    ::inet_pton(AF_INET, text.c_str(), &result.sin_addr);
    return result;
}

sockaddr_in maskOf(int prefixLength)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    // Prefix 0 is handled apart because shifting a 32-bit value by 32 is undefined. For 24 the
    // shift is 8, which gives 0xffffff00, or 255.255.255.0.
    result.sin_addr.s_addr = htonl(prefixLength == 0 ? 0 : ~std::uint32_t(0) << (32 - prefixLength));
    return result;
}

// Writes in network byte order over bytes that must already exist; the string is not extended.
void put16(std::string& bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<char>(value >> 8);
    bytes[at + 1] = static_cast<char>(value & 0xff);
}

std::uint16_t get16(const unsigned char* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

// The ones' complement sum of the 16-bit words, for which the checksum field itself must still be
// zero. Carries are folded back in: 0x1fffe becomes 0xfffe + 1 = 0xffff, and its complement 0 is
// the result.
std::uint16_t headerChecksum(const std::string& header)
{
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at + 1 < header.size(); at += 2) {
        sum += get16(reinterpret_cast<const unsigned char*>(header.data()) + at);
    }
    while (sum > 0xffff) {
        sum = (sum & 0xffff) + (sum >> 16);
    }
    return static_cast<std::uint16_t>(~sum);
}

// An interface request on a throw-away socket.
bool interfaceControl(unsigned long request, ifreq& settings)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const bool ok = fd >= 0 && ::ioctl(fd, request, &settings) == 0;
    if (fd >= 0) {
        // close() may change errno, and the caller's fail() still has to report why the ioctl
        // failed.
        const int saved = errno;
        ::close(fd);
        errno = saved;
    }
    return ok;
}

} // namespace

TunDevice::TunDevice(const std::string& name, const std::string& address, int prefixLength) : m_name(name)
{
    m_fd = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0) {
        fail("opening /dev/net/tun");
        return;
    }
    ifreq settings{};
    std::strncpy(settings.ifr_name, name.c_str(), IFNAMSIZ - 1);
    // IFF_TUN gives bare IP packets without an Ethernet header. IFF_NO_PI leaves out the four
    // bytes of packet information that would otherwise come first and shift the offsets used by
    // inject() and nextSent().
    settings.ifr_flags = IFF_TUN | IFF_NO_PI;
    if (::ioctl(m_fd, TUNSETIFF, &settings) != 0) {
        fail("making " + name);
        return;
    }
    const sockaddr_in own = socketAddress(address);
    // Address, netmask and flags share one union inside ifreq, so each step overwrites the value
    // of the one before. Only the name carries over from step to step.
    std::memcpy(&settings.ifr_addr, &own, sizeof own);
    if (!interfaceControl(SIOCSIFADDR, settings)) {
        fail("adding " + address);
        return;
    }
    const sockaddr_in mask = maskOf(prefixLength);
    std::memcpy(&settings.ifr_netmask, &mask, sizeof mask);
    if (!interfaceControl(SIOCSIFNETMASK, settings)) {
        fail("masking " + address);
        return;
    }
    // The flags are read first so that setting IFF_UP keeps the others; at this point the union
    // still holds the netmask.
    if (!interfaceControl(SIOCGIFFLAGS, settings)) {
        fail("reading the flags of " + name);
        return;
    }
    settings.ifr_flags |= IFF_UP;
    if (!interfaceControl(SIOCSIFFLAGS, settings)) {
        fail("bringing " + name + " up");
        return;
    }
    // The kernel applies the larger of the "all" value and the interface's own, so both have to be
    // 0.
    for (const std::string& scope : {std::string("all"), name}) {
        std::ofstream filter("/proc/sys/net/ipv4/conf/" + scope + "/rp_filter");
        if (!(filter << "0\n")) {
            fail("turning the reverse-path filter of " + scope + " off");
            return;
        }
    }
}

TunDevice::~TunDevice()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

// Must run before another call changes errno. It returns false so that callers can write "ok ||
// fail(...)".
bool TunDevice::fail(const std::string& step)
{
    m_problem = step + ": " + std::strerror(errno);
    return false;
}

bool TunDevice::route(const std::string& network, int prefixLength)
{
    rtentry route{};
    const sockaddr_in destination = socketAddress(network);
    const sockaddr_in mask = maskOf(prefixLength);
    std::memcpy(&route.rt_dst, &destination, sizeof destination);
    std::memcpy(&route.rt_genmask, &mask, sizeof mask);
    // Without RTF_GATEWAY the network counts as directly reachable through the interface. The
    // device name is copied because rt_dev is a pointer to non-const characters.
    route.rt_flags = RTF_UP;
    std::string device = m_name;
    route.rt_dev = &device[0];
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const bool ok = fd >= 0 && ::ioctl(fd, SIOCADDRT, &route) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return ok || fail("routing " + network + " through " + m_name);
}

bool TunDevice::inject(const UdpDatagram& datagram)
{
    std::string packet(IP_HEADER + UDP_HEADER, '\0');
    packet[0] = 0x45; // version 4, five header words
    // The total covers both headers: a payload of 42 bytes gives 70 here and 50 in the UDP length
    // below. The field has 16 bits, so a payload can be at most 65507 bytes.
    put16(packet, 2, static_cast<std::uint16_t>(IP_HEADER + UDP_HEADER + datagram.payload.size()));
    packet[8] = 64; // time to live
    packet[9] = IPPROTO_UDP;
    // in_addr is already in network order and is copied as it is; the ports are in host order and
    // go through put16().
    std::memcpy(&packet[12], &datagram.source, 4);
    std::memcpy(&packet[16], &datagram.destination, 4);
    // Comes after the other IP header fields are filled in, while bytes 10 and 11 are still zero,
    // because the sum covers the whole header.
    put16(packet, 10, headerChecksum(packet.substr(0, IP_HEADER)));
    put16(packet, IP_HEADER, datagram.sourcePort);
    put16(packet, IP_HEADER + 2, datagram.destinationPort);
    put16(packet, IP_HEADER + 4, static_cast<std::uint16_t>(UDP_HEADER + datagram.payload.size()));
    packet += datagram.payload; // the UDP checksum stays 0: none (IPv4)
    return ::write(m_fd, packet.data(), packet.size()) == static_cast<ssize_t>(packet.size()) ||
           fail("writing to " + m_name);
}

bool TunDevice::nextSent(UdpDatagram& datagram, int timeoutMs)
{
    for (;;) {
        pollfd entry{m_fd, POLLIN, 0};
        if (::poll(&entry, 1, timeoutMs) <= 0) {
            return false;
        }
        unsigned char packet[65536];
        const ssize_t size = ::read(m_fd, packet, sizeof packet);
        // The size is tested first, so after a failed read (-1) no packet byte is looked at. The
        // cast keeps the comparison signed; as an unsigned number -1 would pass as a huge size.
        if (size < static_cast<ssize_t>(IP_HEADER + UDP_HEADER) || (packet[0] >> 4) != 4 ||
            packet[9] != IPPROTO_UDP) {
            continue; // what else the host sends out here (IPv6 router solicitations, ...)
        }
        // The low four bits count 32-bit words: 0x45 gives 5 * 4 = 20. A header with options is
        // longer, so the UDP header is looked for at this offset and not at a fixed 20.
        const std::size_t headerSize = (packet[0] & 0x0f) * 4u;
        const std::size_t total = get16(packet + 2);
        // Keeps the payload length below from wrapping around and the copy inside the bytes that
        // were read.
        if (headerSize + UDP_HEADER > total || total > static_cast<std::size_t>(size)) {
            continue;
        }
        std::memcpy(&datagram.source, packet + 12, 4);
        std::memcpy(&datagram.destination, packet + 16, 4);
        datagram.sourcePort = get16(packet + headerSize);
        datagram.destinationPort = get16(packet + headerSize + 2);
        datagram.payload.assign(reinterpret_cast<const char*>(packet) + headerSize + UDP_HEADER,
                                total - headerSize - UDP_HEADER);
        return true;
    }
}

} // namespace slptest
