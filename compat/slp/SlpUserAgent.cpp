/*
 * Asks service agents for URLs by multicast and for attributes by unicast, each call blocking on a
 * socket of its own. Both searches encode a request under a fresh transaction id, send it and take
 * replies from receiveReply until a deadline, so a late answer to an earlier round or attempt no
 * longer matches. receiveReply filters on the header alone and fetches overflowed replies over
 * TCP; the callers then decode the whole message. The only state shared between calls is the
 * transaction id counter.
 */
#include "compat/slp/SlpUserAgent.h"

#include "compat/slp/SlpNetwork.h"
#include "compat/slp/SlpServiceUrl.h"
#include "compat/slp/slp.h"

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <set>

namespace slp {

namespace {

using Clock = std::chrono::steady_clock;

std::uint16_t nextXid()
{
    // Starts at a random value once per process and wraps from 65535 to 0; being atomic, it gives
    // concurrent searches different ids.
    static std::atomic<std::uint16_t> xid{static_cast<std::uint16_t>(std::random_device()())};
    return ++xid;
}

int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A deadline already past gives 0, never a negative timeout.
    return left > 0 ? static_cast<int>(left) : 0;
}

std::string joined(const std::set<std::string>& addresses)
{
    // The set makes the list sorted and free of duplicates: "b" and "a" give "a,b", an empty set
    // gives "".
    std::string list;
    for (const std::string& address : addresses) {
        list += (list.empty() ? "" : ",") + address;
    }
    return list;
}

// A socket for requests: bound to the interface's address (ephemeral
// port), multicast sent from that interface with loop-back on, so that a
// service agent of this host answers too.
bool requestSocket(const Settings& settings, net::Interface& interface, net::Descriptor& socket)
{
    if (!net::resolveInterface(settings.interfaceName, interface)) {
        return false;
    }
    socket = net::udpSocket();
    return socket.valid() && net::bindTo(socket.get(), interface.address, 0, false) &&
           net::setMulticastSending(socket.get(), interface, 255, true);
}

// One datagram that answers `xid` with `function`, read within the time; its
// bytes and sender. With `from`, datagrams of any other sender are skipped.
// A reply with the overflow flag is asked for again over TCP with
// `streamRequest`, and the stream's reply is handed back.
// The transaction id and the function id of the one request sent.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool receiveReply(int fd, std::uint16_t xid, std::uint8_t function, Clock::time_point deadline,
                  const Settings& settings, in_addr source, const in_addr* from,
                  const std::string& streamRequest, std::string& reply, sockaddr_in& sender)
{
    // The time left is worked out anew on each pass, so a stream of unrelated datagrams cannot
    // prolong the wait.
    while (net::waitReadable(fd, remainingMs(deadline))) {
        // Larger than any UDP payload, so recvfrom never cuts a datagram.
        std::uint8_t buffer[65536];
        socklen_t senderLength = sizeof sender;
        const ssize_t size = ::recvfrom(fd, buffer, sizeof buffer, MSG_DONTWAIT,
                                        reinterpret_cast<sockaddr*>(&sender), &senderLength);
        wire::Header header;
        // Only the fixed header is looked at, since an overflowed reply may be cut short and would
        // fail a full decode. Failed reads and foreign datagrams are skipped, not reported.
        if (size <= 0 || !wire::peekHeader(buffer, static_cast<std::size_t>(size), header) ||
            header.xid != xid || header.function != function ||
            (from != nullptr && sender.sin_addr.s_addr != from->s_addr)) {
            continue;
        }
        if ((header.flags & wire::OVERFLOW) == 0) {
            reply.assign(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size));
            return true;
        }
        // The stream goes to the sender's address but to the configured port, not the port the
        // datagram came from. It runs on its own timeout rather than on what is left of the
        // deadline; if it fails, the loop listens on for another reply.
        const sockaddr_in agent = net::endpoint(sender.sin_addr, settings.port);
        if (net::streamExchange(agent, source, streamRequest, reply,
                                static_cast<int>(settings.streamTimeoutMs))) {
            return true;
        }
    }
    return false;
}

} // namespace

int findServices(const std::string& serviceType, const std::string& scopes, const std::string& predicate,
                 std::vector<wire::UrlEntry>& found)
{
    const Settings settings = slp::settings();
    net::Interface interface;
    net::Descriptor socket;
    if (!requestSocket(settings, interface, socket)) {
        return SLP_NETWORK_INIT_FAILED;
    }
    const sockaddr_in group = net::groupEndpoint(settings.port);
    std::set<std::string> responders;
    // A round that brings a new responder leads to another, up to settings.rounds. If A and B
    // answer the first and C the second, the third lists "A,B,C" and, when nobody new answers, is
    // the last.
    for (unsigned int round = 0; round < settings.rounds; ++round) {
        wire::Header header;
        header.flags = wire::REQUEST_MULTICAST;
        header.xid = nextXid();
        wire::ServiceRequest request;
        request.previousResponders = joined(responders);
        request.serviceType = serviceType;
        request.scopes = scopes;
        request.predicate = predicate;
        const std::string datagram = wire::encode(header, request);
        if (datagram.size() > wire::MAX_DATAGRAM) {
            break; // the previous-responder list no longer fits: as converged as it gets
        }
        if (::sendto(socket.get(), datagram.data(), datagram.size(), MSG_NOSIGNAL,
                     reinterpret_cast<const sockaddr*>(&group), sizeof group) < 0) {
            // A failure in a later round keeps what earlier rounds found and counts as success.
            return round == 0 ? SLP_NETWORK_ERROR : SLP_OK;
        }
        // The TCP copy keeps the transaction id but goes to a single agent, so it carries neither
        // the multicast flag nor the responder list. The datagram is already encoded, so clearing
        // the list here does not alter it.
        wire::Header direct = header;
        direct.flags = 0;
        request.previousResponders.clear();
        const std::string streamRequest = wire::encode(direct, request);
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(settings.roundWaitMs);
        bool newResponder = false;
        std::string bytes;
        sockaddr_in sender{};
        // Runs until the round's deadline even after a reply, as the number of agents that will
        // answer is unknown.
        while (receiveReply(socket.get(), header.xid, wire::SRV_RPLY, deadline, settings, interface.address,
                            nullptr, streamRequest, bytes, sender)) {
            wire::Header replyHeader;
            wire::ServiceReply reply;
            if (!wire::decode(wire::bytes(bytes), bytes.size(), replyHeader, reply) || reply.error != 0) {
                // An agent whose reply is malformed or reports an error is not listed as a
                // responder, so the next round, if there is one, asks it again.
                continue;
            }
            const std::string responder = net::addressText(sender.sin_addr);
            // The insert stands on the left so that it runs every time; after `newResponder ||` it
            // would be skipped once the flag is set. A responder counts even if all its URLs are
            // dropped below.
            newResponder = responders.insert(responder).second || newResponder;
            for (const wire::UrlEntry& entry : reply.urls) {
                if (!urlNamesSender(entry.url, responder)) {
                    continue; // an agent speaks only for its own host
                }
                // Compared by exact text; the first entry wins, along with its lifetime. Entries
                // the caller already had in `found` count as known too.
                const bool known = std::any_of(found.begin(), found.end(), [&entry](const wire::UrlEntry& f) {
                    return f.url == entry.url;
                });
                if (!known) {
                    found.push_back(entry);
                }
            }
        }
        if (!newResponder) {
            break;
        }
    }
    return SLP_OK;
}

int findAttributes(const std::string& url, const std::string& scopes, std::string& attributes)
{
    const Settings settings = slp::settings();
    ServiceUrl parsed;
    if (!parseServiceUrl(url, parsed)) {
        return SLP_PARSE_ERROR;
    }
    // Only the URL's own host answers for it: one that names no address
    // cannot be asked.
    in_addr host{};
    if (!net::parseAddress(parsed.host, host)) {
        return SLP_PARAMETER_BAD;
    }
    net::Interface interface;
    net::Descriptor socket;
    if (!requestSocket(settings, interface, socket)) {
        return SLP_NETWORK_INIT_FAILED;
    }
    const sockaddr_in target = net::endpoint(host, settings.port);
    // Each of the two attempts has its own id and its own full wait, so silence costs twice
    // unicastWaitMs before the timeout is reported.
    for (int attempt = 0; attempt < 2; ++attempt) {
        wire::Header header;
        header.xid = nextXid();
        wire::AttributeRequest request;
        request.url = url;
        request.scopes = scopes;
        // The flags stay 0 and there is no responder list, so the same bytes also serve as the TCP
        // request on overflow.
        const std::string datagram = wire::encode(header, request);
        if (datagram.size() > wire::MAX_DATAGRAM) {
            return SLP_PARAMETER_BAD;
        }
        if (::sendto(socket.get(), datagram.data(), datagram.size(), MSG_NOSIGNAL,
                     reinterpret_cast<const sockaddr*>(&target), sizeof target) < 0) {
            return SLP_NETWORK_ERROR;
        }
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(settings.unicastWaitMs);
        std::string bytes;
        sockaddr_in sender{};
        while (receiveReply(socket.get(), header.xid, wire::ATTR_RPLY, deadline, settings, interface.address,
                            &host, datagram, bytes, sender)) {
            wire::Header replyHeader;
            wire::AttributeReply reply;
            // A reply that does not decode is passed over and the wait goes on until the deadline.
            if (wire::decode(wire::bytes(bytes), bytes.size(), replyHeader, reply)) {
                attributes = reply.attributes;
                // An agent's error 2 comes back as -2 and 0 as 0. The attributes are overwritten
                // in either case.
                return -static_cast<int>(reply.error);
            }
        }
    }
    return SLP_NETWORK_TIMED_OUT;
}

bool urlNamesSender(const std::string& url, const std::string& sender)
{
    ServiceUrl parsed;
    in_addr host{};
    // The host is parsed and written out again so that both sides have the form addressText gives,
    // which is how findServices makes `sender`.
    return parseServiceUrl(url, parsed) && net::parseAddress(parsed.host, host) &&
           net::addressText(host) == sender;
}

} // namespace slp
