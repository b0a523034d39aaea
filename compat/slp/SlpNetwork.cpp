/*
 * Wraps the IPv4 sockets of the SLP layer: interface lookup, multicast options and timed TCP
 * transfer, next to the process-wide settings. For a TCP exchange, streamExchange() connects,
 * sends the request with sendAll() and reads the reply with receiveMessage(), which learns the
 * message length from its first bytes. The waits go through poll with a limit, and sending and
 * receiving measure theirs against a steady-clock deadline. Failures are reported as false without
 * a reason.
 */
#include "compat/slp/SlpNetwork.h"

#include "compat/slp/SlpWire.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

namespace slp {

namespace {
// Guards g_settings. settings() returns a copy, so a caller keeps one consistent set while
// configure() replaces it.
std::mutex g_settingsMutex;
Settings g_settings;
} // namespace

void configure(const Settings& settings)
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_settings = settings;
}

Settings settings()
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    return g_settings;
}

namespace net {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as "wait without limit". A passed deadline
// gives 0, which still polls once.
int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The events are poll flags, constants at each call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool waitFor(int fd, short events, int timeoutMs)
{
    pollfd entry{fd, events, 0};
    int result = 0;
    do {
        result = ::poll(&entry, 1, timeoutMs);
    } while (result < 0 && errno == EINTR);
    // Hang-up and error count as ready, so that the caller's next socket call reports the actual
    // failure.
    return result > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0;
}

} // namespace

void Descriptor::reset(int fd)
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = fd;
}

bool parseAddress(const std::string& text, in_addr& address)
{
    // inet_pton returns 1 only for a full dotted address; "127.1" and host names fail.
    return ::inet_pton(AF_INET, text.c_str(), &address) == 1;
}

std::string addressText(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

// An empty setting means any interface and leaves named false. Otherwise the setting is an IPv4
// address or an interface name, and the first matching IPv4 entry is taken. Without a match the
// result is false, with the address still INADDR_ANY.
bool resolveInterface(const std::string& setting, Interface& interface)
{
    interface = Interface();
    interface.address.s_addr = htonl(INADDR_ANY);
    if (setting.empty()) {
        return true;
    }
    in_addr wanted{};
    const bool byAddress = parseAddress(setting, wanted);
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return false;
    }
    bool found = false;
    for (ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        // getifaddrs also lists entries without an address and those of other families; reading
        // these as sockaddr_in would be wrong.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) {
            continue;
        }
        const in_addr address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        const bool matches = byAddress ? address.s_addr == wanted.s_addr : setting == entry->ifa_name;
        if (matches) {
            interface.address = address;
            interface.named = true;
            interface.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
            found = true;
        }
    }
    ::freeifaddrs(list);
    return found;
}

Descriptor udpSocket()
{
    return Descriptor(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
}

Descriptor tcpSocket()
{
    return Descriptor(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

// The address is already in network byte order; only the port is converted here.
sockaddr_in endpoint(in_addr address, std::uint16_t port)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_addr = address;
    result.sin_port = htons(port);
    return result;
}

sockaddr_in groupEndpoint(std::uint16_t port)
{
    in_addr group{};
    parseAddress(MULTICAST_GROUP, group);
    return endpoint(group, port);
}

bool bindTo(int fd, in_addr address, std::uint16_t port, bool reuseAddress)
{
    const int on = 1;
    // Must precede bind, which is where the option takes effect.
    if (reuseAddress && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
        return false;
    }
    const sockaddr_in local = endpoint(address, port);
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

bool setMulticastSending(int fd, const Interface& interface, int ttl, bool loop)
{
    bool ok = true;
    if (interface.named) {
        ok = ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &interface.address, sizeof interface.address) == 0;
    }
    // A TTL of 0 keeps multicast within the host, which is all a loopback interface needs.
    const unsigned char timeToLive = static_cast<unsigned char>(interface.loopback ? 0 : ttl);
    const unsigned char loopBack = loop ? 1 : 0;
    // The call stands before "&& ok", so each option is still set after an earlier one failed,
    // while the failure is kept.
    ok = ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &timeToLive, sizeof timeToLive) == 0 && ok;
    ok = ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loopBack, sizeof loopBack) == 0 && ok;
    return ok;
}

bool joinGroup(int fd, const Interface& interface)
{
    ip_mreq membership{};
    parseAddress(MULTICAST_GROUP, membership.imr_multiaddr);
    // With INADDR_ANY, the system chooses the interface for the membership.
    membership.imr_interface = interface.address;
    return ::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) == 0;
}

bool waitReadable(int fd, int timeoutMs)
{
    return waitFor(fd, POLLIN, timeoutMs);
}

// The timeout covers the whole text, not each part. If the kernel takes 4096 of 10000 bytes, the
// loop waits again and goes on at offset 4096. After false, part of the text may already be sent.
bool sendAll(int fd, const std::string& bytes, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (!waitFor(fd, POLLOUT, remainingMs(deadline))) {
            return false;
        }
        // MSG_NOSIGNAL makes a closed connection an error return instead of a SIGPIPE that would
        // end the process; MSG_DONTWAIT keeps the deadline valid on a blocking socket.
        const ssize_t count =
            ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count < 0 && errno != EINTR && errno != EAGAIN) {
            return false;
        }
        sent += count > 0 ? static_cast<std::size_t>(count) : 0;
    }
    return true;
}

namespace {

// Fills up to a total of size bytes, counting what it already holds, so a second call with a
// larger size continues the same message.
bool receiveExactly(int fd, std::string& into, std::size_t size, Clock::time_point deadline)
{
    while (into.size() < size) {
        if (!waitReadable(fd, remainingMs(deadline))) {
            return false;
        }
        char buffer[4096];
        // Never asks for more than is missing, so bytes after the message stay in the socket.
        const std::size_t wanted = std::min(sizeof buffer, size - into.size());
        const ssize_t count = ::recv(fd, buffer, wanted, MSG_DONTWAIT);
        // A count of 0 means that the peer closed the connection before the message was complete.
        if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) {
            return false;
        }
        if (count > 0) {
            into.append(buffer, static_cast<std::size_t>(count));
        }
    }
    return true;
}

} // namespace

bool receiveMessage(int fd, std::string& message, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    message.clear();
    if (!receiveExactly(fd, message, wire::LENGTH_PREFIX, deadline)) {
        return false;
    }
    const std::size_t length = wire::announcedLength(wire::bytes(message), message.size());
    // Checked before the rest is read: a length below the fixed header cannot be a message, and
    // the upper limit bounds the memory that a peer can make this function use.
    if (length < wire::FIXED_HEADER || length > wire::MAX_STREAM_MESSAGE) {
        return false;
    }
    return receiveExactly(fd, message, length, deadline);
}

// Connecting, sending and receiving each get the full timeout, so with 1000 ms the exchange can
// take about three seconds.
bool streamExchange(const sockaddr_in& peer, in_addr source, const std::string& request, std::string& reply,
                    int timeoutMs)
{
    Descriptor socket = tcpSocket();
    // Port 0 lets the system pick the local port; only the source address is fixed.
    if (!socket.valid() || (source.s_addr != htonl(INADDR_ANY) && !bindTo(socket.get(), source, 0, false))) {
        return false;
    }
    // Non-blocking, so that connect returns at once with EINPROGRESS and the wait is limited by
    // poll.
    const int flags = ::fcntl(socket.get(), F_GETFL, 0);
    ::fcntl(socket.get(), F_SETFL, flags | O_NONBLOCK);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        if (errno != EINPROGRESS || !waitFor(socket.get(), POLLOUT, timeoutMs)) {
            return false;
        }
        // The socket also becomes writable when connecting fails; only SO_ERROR tells the two
        // apart.
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            return false;
        }
    }
    return sendAll(socket.get(), request, timeoutMs) && receiveMessage(socket.get(), reply, timeoutMs);
}

} // namespace net
} // namespace slp
