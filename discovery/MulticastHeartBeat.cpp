/*
 * Sends registration records to a multicast group and applies those received from other hosts to
 * the discovery map. performMulticast encodes one record and sends it from a socket of its own,
 * independent of the receiver. startNotificationThread opens the receiving socket and a wake-up
 * pipe, then runs receive on a thread, which passes each datagram to processRecord for decoding
 * and checking. m_mutex serialises start and stop; the thread itself never takes it and reads only
 * the atomic m_active and the descriptors, which stay open until it is joined.
 */
#include "discovery/MulticastHeartBeat.h"

#include "discovery/Announcement.h"
#include "discovery/DiscoveryMap.h"
#include "discovery/HeartbeatRecord.h"
#include "discovery/OwnHost.h"

#include "utils/Contained.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace discovery {

namespace {

const int MULTICAST_TTL = 255;

// The address out of "service:x-mgmt.orlune:orvik://" + address + ":" + port.
std::string addressOfUrl(const std::string& url)
{
    const std::size_t slash = url.rfind('/');
    const std::size_t colon = url.rfind(':');
    if (slash == std::string::npos || colon == std::string::npos || colon <= slash) {
        return std::string();
    }
    return url.substr(slash + 1, colon - slash - 1);
}

void printHeader(const char* title, const HeartbeatRecord& record)
{
    std::printf("%s!\nIP: %s\nService URL: %s\nLifetime: %d!\n", title, record.ip.c_str(),
                record.serviceUrl.c_str(), record.lifetime);
    std::printf("------------------------------------\n");
}

bool applyRegistration(const HeartbeatRecord& record, const std::string& sourceIp)
{
    printHeader("REGISTRATION", record);
    const Announcement announcement = readAnnouncement(record.attributes, nullptr);
    // The address comes from the attributes, not from the record's ip field, since it is the key
    // under which the server is entered in the map. A host can thus register only the address it
    // sends from.
    if (announcement.ip != sourceIp) {
        utils::formatted_log_t(utils::ERROR, "Heartbeat registration for IP=%1% refused: sent from %2%") %
            announcement.ip % sourceIp;
        return false;
    }
    utils::formatted_log_t(utils::DEBUG, "slpAttributeCallback found for IP=%1%, with strServerDetail=%2%") %
        announcement.ip % announcement.description;
    DiscoveryMap::addDiscoveredHost(announcement.ip, announcement.description, announcement.cimHost);
    return true;
}

bool applyDeregistration(const HeartbeatRecord& record, const std::string& sourceIp)
{
    printHeader("DEREGISTRATION", record);
    // Here the ip field is compared, because it names the entry to be erased.
    if (record.ip != sourceIp) {
        utils::formatted_log_t(utils::ERROR, "Heartbeat deregistration for IP=%1% refused: sent from %2%") %
            record.ip % sourceIp;
        return false;
    }
    utils::formatted_log_t(utils::DEBUG,
                           "DEREGISTRATION! lpslpData->ipAddress=%1%, with lpslpData->srvURL=%2%") %
        record.ip % record.serviceUrl;
    // Works on a copy of the map, which is handed back only when an entry was really erased; an
    // unknown address changes nothing and answers false.
    ServerMap servers = DiscoveryMap::getDiscoveredHost();
    std::printf(" BEFORE UPDATING MAP %zu\n", servers.size());
    const bool removed = servers.erase(record.ip) > 0;
    if (removed) {
        DiscoveryMap::updateServerList(servers);
    }
    std::printf(" AFTER UPDATING MAP %zu\n", servers.size());
    return removed;
}

// Shared by sender and receiver, so both follow the same interface setting; it is read on each
// call.
bool resolveInterface(slp::net::Interface& interface)
{
    const std::string setting = utils::Preferences::get_instance()->getSlpInterface();
    if (!slp::net::resolveInterface(setting, interface)) {
        utils::formatted_log_t(utils::ERROR, "Heartbeat: no IPv4 interface \"%1%\"") % setting;
        return false;
    }
    return true;
}

} // namespace

MulticastHeartBeat& MulticastHeartBeat::instance()
{
    static MulticastHeartBeat heartBeat;
    return heartBeat;
}

MulticastHeartBeat::~MulticastHeartBeat()
{
    // A thread still joinable at destruction would end the process.
    stopNotificationThread();
}

// The kind and lifetime: constants of the heartbeat.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int MulticastHeartBeat::performMulticast(const std::string& serviceUrl, std::int32_t kind,
                                         std::uint16_t lifetime, const std::string& attributes)
{
    // Switched-off multicast counts as success: nothing is sent and the caller sees 0.
    if (utils::Preferences::get_instance()->get_enable_multicast() == 0) {
        return 0;
    }
    HeartbeatRecord record;
    record.kind = kind;
    // Receivers compare this address with the datagram's source when deregistering. It is empty
    // when the URL does not have the expected form.
    record.ip = addressOfUrl(serviceUrl);
    record.serviceUrl = serviceUrl;
    record.attributes = attributes;
    record.lifetime = lifetime;
    const char* what = kind == HEARTBEAT_JOIN       ? "Join multicast group"
                       : kind == HEARTBEAT_REGISTER ? "Register"
                                                    : "Deregister";
    std::printf("performMulticast(%s): About to perform multicasting for srvUrl: %s\n", what,
                serviceUrl.c_str());
    std::string bytes;
    // Encoded before any socket is opened, so a record that does not fit costs no network work and
    // is never sent cut short.
    if (!encodeHeartbeatRecord(record, bytes)) {
        utils::formatted_log_t(utils::ERROR,
                               "Heartbeat record for %1% not sent: a text does not fit its field") %
            serviceUrl;
        return 1;
    }
    std::printf("Multicast Address:%s, Port:%d, IP TTL:%d, Interval:%d\n", slp::MULTICAST_GROUP,
                HEARTBEAT_PORT, MULTICAST_TTL, 2);
    slp::net::Interface interface;
    if (!resolveInterface(interface)) {
        return 1;
    }
    slp::net::Descriptor socket = slp::net::udpSocket();
    if (!socket.valid()) {
        std::printf("socket() failed, Err: %d\n", errno);
        return 1;
    }
    // The bound address becomes the datagram's source, which receivers check against the address
    // the record speaks for. Port 0 lets the system choose a free port. A failure here, or in the
    // two steps after it, is printed and the send is still tried.
    if (!slp::net::bindTo(socket.get(), interface.address, 0, false)) {
        std::printf("bind() port: %d failed, Err: %d\n", HEARTBEAT_PORT, errno);
    }
    if (!slp::net::joinGroup(socket.get(), interface)) {
        std::printf("setsockopt() IP_ADD_MEMBERSHIP address %s failed, Err: %d\n", slp::MULTICAST_GROUP,
                    errno);
    }
    if (!slp::net::setMulticastSending(socket.get(), interface, MULTICAST_TTL, false)) {
        std::printf("setsockopt() IP_MULTICAST_TTL failed, Err: %d\n", errno);
    }
    const sockaddr_in group = slp::net::groupEndpoint(HEARTBEAT_PORT);
    // UDP gives no receipt: a result of 0 from this method means that the system took the
    // datagram, not that another host read it.
    if (::sendto(socket.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL,
                 reinterpret_cast<const sockaddr*>(&group), sizeof group) < 0) {
        std::printf("sendto() failed, Error: %d\n", errno);
        return 1;
    }
    return 0;
}

void MulticastHeartBeat::startNotificationThread()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set before the check for a running thread, so a start that finds one still turns the
    // processing of records on.
    m_active = true;
    if (m_thread.joinable()) {
        return;
    }
    slp::net::Interface interface;
    if (!resolveInterface(interface)) {
        return;
    }
    in_addr group{};
    slp::net::parseAddress(slp::MULTICAST_GROUP, group);
    m_socket = slp::net::udpSocket();
    // With a named interface the socket is bound to the group address, and Linux then delivers
    // only datagrams sent to that group. The conditions run in order and stop at the first
    // failure, so errno below belongs to the step that failed.
    if (!m_socket.valid() ||
        !slp::net::bindTo(m_socket.get(), interface.named ? group : interface.address, HEARTBEAT_PORT,
                          true) ||
        !slp::net::joinGroup(m_socket.get(), interface)) {
        std::printf("Error condition @ CreateNetConnections  , exiting\n");
        utils::formatted_log_t(utils::ERROR, "Heartbeat receiver on port %1% not started: %2%") %
            HEARTBEAT_PORT % std::strerror(errno);
        m_socket.reset();
        return;
    }
    int pipeEnds[2] = {-1, -1};
    // Non-blocking, so that the write in stopNotificationThread cannot hang, and closed on exec,
    // so that child programs do not inherit the ends. On failure the socket is given up too, and a
    // later start begins afresh.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_socket.reset();
        return;
    }
    m_wakeRead.reset(pipeEnds[0]);
    m_wakeWrite.reset(pipeEnds[1]);
    // Started last, because receive uses the socket and the pipe without a lock and must find them
    // ready.
    m_thread = std::thread(&MulticastHeartBeat::receive, this);
}

void MulticastHeartBeat::stopNotificationThread()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Cleared before the wake-up, so a datagram read in the meantime is dropped rather than
    // applied.
    m_active = false;
    if (!m_thread.joinable()) {
        return;
    }
    const char wake = 1;
    // One byte is enough to make the pipe readable; the write is repeated only when a signal
    // interrupted it.
    while (::write(m_wakeWrite.get(), &wake, 1) < 0 && errno == EINTR) {
    }
    // Joining with m_mutex held cannot deadlock, as receive never takes it. The descriptors are
    // closed only afterwards: closed earlier, their numbers could be reused while the thread still
    // polls them.
    m_thread.join();
    m_socket.reset();
    m_wakeRead.reset();
    m_wakeWrite.reset();
}

bool MulticastHeartBeat::receiving() const
{
    return m_thread.joinable();
}

void MulticastHeartBeat::receive()
{
    ::pthread_setname_np(::pthread_self(), "slpnotification");
    for (;;) {
        pollfd entries[2] = {{m_wakeRead.get(), POLLIN, 0}, {m_socket.get(), POLLIN, 0}};
        // Waits without a time limit, so the pipe is what gets a quiet receiver to stop.
        if (::poll(entries, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            utils::formatted_log_t(utils::ERROR, "Heartbeat receiver: poll failed: %1%") %
                std::strerror(errno);
            return;
        }
        // Looked at before the socket, so a stop wins over datagrams that are still waiting. Any
        // event on the pipe counts, also an error.
        if (entries[0].revents != 0) {
            return;
        }
        if ((entries[1].revents & POLLIN) == 0) {
            continue;
        }
        std::array<std::uint8_t, 2048> buffer{}; // zeroed for every read
        sockaddr_in sender{};
        socklen_t senderLength = sizeof sender;
        // MSG_TRUNC makes the result the datagram's full length even when the buffer holds less:
        // 3000 bytes sent give 3000 here, and the size check below refuses them instead of reading
        // a cut record. MSG_DONTWAIT matters because poll can report a datagram that the kernel
        // then discards; a blocking read would leave the thread deaf to the pipe.
        const ssize_t size =
            ::recvfrom(m_socket.get(), buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC,
                       reinterpret_cast<sockaddr*>(&sender), &senderLength);
        // Covers a datagram that is gone again as well as an interrupted read; the loop simply
        // returns to poll.
        if (size < 0) {
            continue;
        }
        std::printf("nBytesToBeRead:%zd\n", size);
        // Each datagram is handled on its own, so that an exception from one does not end the
        // thread and with it the reception of all later ones.
        utils::runContained(
            [&] {
                if (m_active && static_cast<std::size_t>(size) <= buffer.size()) {
                    processRecord(buffer.data(), static_cast<std::size_t>(size),
                                  slp::net::addressText(sender.sin_addr));
                } else if (m_active) {
                    utils::formatted_log_t(utils::ERROR, "Heartbeat datagram of %1% bytes from %2% refused") %
                        size % slp::net::addressText(sender.sin_addr);
                }
            },
            "Heartbeat receiver: a datagram failed");
    }
}

// The checks go from form to sender to content: the bytes must decode, the sender must be another
// host, and the apply functions then compare the sender with the address in the record. It is
// static and uses no member, so it works without a running receiver.
bool MulticastHeartBeat::processRecord(const std::uint8_t* data, std::size_t size,
                                       const std::string& sourceIp)
{
    HeartbeatRecord record;
    if (!decodeHeartbeatRecord(data, size, record)) {
        utils::formatted_log_t(utils::ERROR,
                               "Heartbeat datagram of %1% bytes from %2% refused: not one record") %
            size % sourceIp;
        return false;
    }
    // Join records are let through from this host as well, since they are only printed and never
    // touch the map.
    if (record.kind != HEARTBEAT_JOIN && isOwnHostAddress(sourceIp)) {
        utils::formatted_log_t(utils::ERROR, "Heartbeat record from %1% refused: this host's own address") %
            sourceIp;
        return false;
    }
    switch (record.kind) {
    case HEARTBEAT_JOIN:
        std::printf("Joined multicast group IP %s!\n", record.ip.c_str());
        std::printf("------------------------------------\n");
        return false;
    case HEARTBEAT_REGISTER:
        return applyRegistration(record, sourceIp);
    case HEARTBEAT_DEREGISTER:
        return applyDeregistration(record, sourceIp);
    // The kind is a plain number from the network, so values outside the enum do arrive here, for
    // example 7; they change nothing.
    default:
        return false;
    }
}

} // namespace discovery
