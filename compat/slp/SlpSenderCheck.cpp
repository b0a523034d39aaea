/*
 * Reads a UDP datagram together with the kernel's note of its destination and interface, then
 * judges from a cached list of the host's IPv4 networks whether its sender gets an answer.
 * reportArrivals has to be called on a socket before receiveDatagram reads from it, because a
 * datagram without that note comes back as -1. The Arrival filled in there is what answers()
 * judges. The cache has no lock, so a SenderCheck is for use by one thread.
 */
#include "compat/slp/SlpSenderCheck.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace slp {

namespace {

// The index of the device an address entry belongs to ("eth0:1" is a label on "eth0").
unsigned int deviceIndex(const char* label)
{
    // Without a colon find() gives npos and the whole label is kept. An index of 0 means that no
    // such device exists.
    const std::string name(label);
    return ::if_nametoindex(name.substr(0, name.find(':')).c_str());
}

std::uint32_t hostOrder(const sockaddr* address)
{
    return ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
}

} // namespace

bool reportArrivals(int fd)
{
    const int on = 1;
    return ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) == 0;
}

ssize_t receiveDatagram(int fd, void* buffer, std::size_t capacity, Arrival& arrival)
{
    iovec part{buffer, capacity};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr message{};
    message.msg_name = &arrival.sender;
    message.msg_namelen = sizeof arrival.sender;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // MSG_DONTWAIT returns at once even if the datagram poll announced is gone by now.
    const ssize_t size = ::recvmsg(fd, &message, MSG_DONTWAIT);
    if (size < 0 || arrival.sender.sin_family != AF_INET) {
        return -1;
    }
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
            in_pktinfo info{};
            std::memcpy(&info, CMSG_DATA(header), sizeof info);
            arrival.destination = info.ipi_addr;
            arrival.interfaceIndex = static_cast<unsigned int>(info.ipi_ifindex);
            return size;
        }
    }
    return -1;
}

bool SenderCheck::answers(const Arrival& arrival)
{
    const Clock::time_point now = Clock::now();
    if (!m_read || now - m_readAt >= std::chrono::seconds(1)) {
        read();
        // Stamped even when read() failed, so a failing host is asked once a second and not for
        // every datagram.
        m_readAt = now;
        m_read = true;
    }
    // Comes before the interface test, since the host's own requests may arrive over another
    // interface than the configured one.
    if (isOwnAddress(arrival.sender.sin_addr)) {
        return true;
    }
    // If the configured address has gone from the host, the index is 0 and matches no real
    // interface.
    if (m_configured.named && arrival.interfaceIndex != m_configuredIndex) {
        return false;
    }
    return isNeighbour(arrival.interfaceIndex, arrival.sender.sin_addr);
}

void SenderCheck::read()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return; // the last reading stays
    }
    m_networks.clear();
    m_configuredIndex = 0;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        const unsigned int index = deviceIndex(entry->ifa_name);
        if (index == 0 || entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) {
            continue;
        }
        const std::uint32_t address = hostOrder(entry->ifa_addr);
        // An entry without a netmask counts as a network of that single address.
        const std::uint32_t mask = entry->ifa_netmask != nullptr ? hostOrder(entry->ifa_netmask) : ~0u;
        m_networks.push_back({index, address, mask});
        if (m_configured.named && address == ntohl(m_configured.address.s_addr)) {
            m_configuredIndex = index;
        }
    }
    ::freeifaddrs(list);
}

bool SenderCheck::isOwnAddress(in_addr sender) const
{
    const std::uint32_t host = ntohl(sender.s_addr);
    return std::any_of(m_networks.begin(), m_networks.end(),
                       [host](const Network& network) { return network.address == host; });
}

bool SenderCheck::isNeighbour(unsigned int interfaceIndex, in_addr sender) const
{
    const std::uint32_t host = ntohl(sender.s_addr);
    return std::any_of(m_networks.begin(), m_networks.end(), [&](const Network& network) {
        const bool broadcast = network.mask < 0xfffffffeu && (host & ~network.mask) == ~network.mask;
        return network.interfaceIndex == interfaceIndex &&
               (host & network.mask) == (network.address & network.mask) && !broadcast;
    });
}

} // namespace slp
