/*
 * Keeps one listener thread running while services are registered and passes the requests it
 * receives to the service table. Registering opens the sockets, makes a wake-up pipe and starts
 * the thread; removing the last service writes to the pipe, joins the thread and closes the
 * sockets. The thread polls the pipe, the UDP sockets and the TCP clients in one loop, and a
 * datagram must pass the header, sender and multicast-flag checks before the table composes its
 * reply. m_listenerMutex guards starting and stopping only: the table has its own lock, and the
 * thread reads the sockets and settings without one, as they stay unchanged while it runs.
 */
#include "compat/slp/SlpServiceAgent.h"

#include "compat/slp/SlpSenderCheck.h"
#include "compat/slp/SlpStreamConnections.h"
#include "compat/slp/SlpWire.h"
#include "compat/slp/slp.h"

#include "utils/Logger.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace slp {

ServiceAgent& ServiceAgent::instance()
{
    static ServiceAgent agent;
    return agent;
}

ServiceAgent::~ServiceAgent()
{
    stopListener();
}

int ServiceAgent::registerService(const std::string& url, std::uint16_t lifetime,
                                  const std::string& attributes)
{
    // A scratch table tests the URL first, so a bad one neither starts the listener nor touches
    // m_table, and a listener that fails to start leaves nothing registered.
    ServiceTable probe;
    if (!probe.add(url, lifetime, attributes)) {
        return SLP_INVALID_REGISTRATION;
    }
    if (!startListener()) {
        return SLP_NETWORK_INIT_FAILED;
    }
    m_table.add(url, lifetime, attributes);
    return SLP_OK;
}

int ServiceAgent::deregisterService(const std::string& url)
{
    if (!m_table.remove(url)) {
        return SLP_INVALID_REGISTRATION;
    }
    if (m_table.empty()) {
        stopListener();
    }
    return SLP_OK;
}

void ServiceAgent::stop()
{
    // Emptied first, so a request handled before the thread ends finds no service.
    m_table.clear();
    stopListener();
}

bool ServiceAgent::listening() const
{
    return m_thread.joinable();
}

bool ServiceAgent::startListener()
{
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    if (m_thread.joinable()) {
        return true;
    }
    // A copy, so a later configure() takes effect at the next start and not under the running
    // thread.
    m_settings = settings();
    net::Interface interface;
    // Logs before closing the sockets, because closing could change errno. After a failure no
    // socket stays open and a later registration can try again.
    const auto fail = [this](const char* step) {
        utils::formatted_log_t(utils::ERROR, "SLP service agent: %1% on port %2% failed: %3%") % step %
            m_settings.port % std::strerror(errno);
        m_group.reset();
        m_unicast.reset();
        m_stream.reset();
        return false;
    };
    if (!net::resolveInterface(m_settings.interfaceName, interface)) {
        utils::formatted_log_t(utils::ERROR, "SLP service agent: no IPv4 interface \"%1%\"") %
            m_settings.interfaceName;
        return false;
    }
    in_addr group{};
    net::parseAddress(MULTICAST_GROUP, group);
    m_group = net::udpSocket();
    // With a named interface this socket is bound to the group address and receives multicast
    // only, so unicast requests need the second socket below. Otherwise it is bound to every
    // address and takes both kinds.
    if (!m_group.valid() ||
        !net::bindTo(m_group.get(), interface.named ? group : interface.address, m_settings.port, true) ||
        !reportArrivals(m_group.get())) {
        return fail("binding the multicast listener");
    }
    if (!net::joinGroup(m_group.get(), interface)) {
        return fail("joining the multicast group");
    }
    m_replySocket = m_group.get();
    if (interface.named) {
        m_unicast = net::udpSocket();
        if (!m_unicast.valid() || !net::bindTo(m_unicast.get(), interface.address, m_settings.port, true) ||
            !reportArrivals(m_unicast.get())) {
            return fail("binding the unicast listener");
        }
        // Replies to multicast requests leave from here too, so that their source is the
        // interface's own address.
        m_replySocket = m_unicast.get();
    }
    // Another agent listening here (or no privilege for the port) stops us here.
    m_stream = net::tcpSocket();
    // Non-blocking, because a client may give up between poll and accept, and a blocking accept
    // would then hold up the whole thread. The existing descriptor flags are read first and kept.
    if (!m_stream.valid() || !net::bindTo(m_stream.get(), interface.address, m_settings.port, true) ||
        ::listen(m_stream.get(), StreamConnections::BACKLOG) != 0 ||
        ::fcntl(m_stream.get(), F_SETFL, ::fcntl(m_stream.get(), F_GETFL, 0) | O_NONBLOCK) != 0) {
        return fail("binding the TCP listener");
    }
    int pipeEnds[2] = {-1, -1};
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return fail("making the wake-up pipe");
    }
    m_wakeRead.reset(pipeEnds[0]);
    m_wakeWrite.reset(pipeEnds[1]);
    m_table.setOwnAddress(interface.named ? net::addressText(interface.address) : std::string());
    m_interface = interface;
    // Started last: run() uses the members set above without a lock, and starting the thread makes
    // those writes visible to it.
    m_thread = std::thread(&ServiceAgent::run, this);
    return true;
}

void ServiceAgent::stopListener()
{
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    if (!m_thread.joinable()) {
        return;
    }
    const char wake = 1;
    // A signal can interrupt the write before the byte is in the pipe; without the retry the join
    // below could wait forever.
    while (::write(m_wakeWrite.get(), &wake, 1) < 0 && errno == EINTR) {
    }
    // The descriptors are closed only after the join. Closed earlier, their numbers could be
    // reused while the thread still polls them. run() never takes m_listenerMutex, so joining with
    // it held cannot deadlock.
    m_thread.join();
    m_group.reset();
    m_unicast.reset();
    m_stream.reset();
    m_wakeRead.reset();
    m_wakeWrite.reset();
    m_replySocket = -1;
}

void ServiceAgent::run()
{
    ::pthread_setname_np(::pthread_self(), "slpagent");
    StreamConnections connections(std::chrono::milliseconds(m_settings.agentStreamDeadlineMs));
    SenderCheck senders(m_interface);
    std::vector<pollfd> entries;
    for (;;) {
        // A negative descriptor is skipped by poll: no unicast socket, or no
        // place for another TCP client.
        entries = {{m_wakeRead.get(), POLLIN, 0},
                   {m_group.get(), POLLIN, 0},
                   {m_unicast.get(), POLLIN, 0},
                   {connections.canAccept() ? m_stream.get() : -1, POLLIN, 0}};
        // The four fixed entries keep the indexes 0 to 3 used below, so the first client's entry
        // has index 4.
        const std::size_t firstConnection = entries.size();
        connections.addPollEntries(entries);
        if (::poll(entries.data(), entries.size(), connections.pollTimeoutMs()) < 0) {
            if (errno == EINTR) {
                continue;
            }
            utils::formatted_log_t(utils::ERROR, "SLP service agent: poll failed: %1%") %
                std::strerror(errno);
            return;
        }
        // Tested before the sockets, so a stop is not delayed by waiting requests. An error on the
        // pipe ends the thread as well.
        if (entries[0].revents != 0) {
            return;
        }
        if (entries[1].revents & POLLIN) {
            answerDatagram(m_group.get(), senders);
        }
        if (entries[2].revents & POLLIN) {
            answerDatagram(m_unicast.get(), senders);
        }
        // The poll results describe the clients held before the poll, so these are served before a
        // new one is accepted. The new client gets its entry in the next round.
        connections.serve(entries, firstConnection, m_table);
        if (entries[3].revents & POLLIN) {
            connections.accept(m_stream.get());
        }
    }
}

void ServiceAgent::answerDatagram(int fd, SenderCheck& senders)
{
    // Larger than the biggest UDP payload over IPv4 (65507 bytes), so no datagram is cut short.
    std::uint8_t buffer[65536];
    Arrival arrival;
    const ssize_t size = receiveDatagram(fd, buffer, sizeof buffer, arrival);
    wire::Header header;
    // The header is checked first, so bytes that are no SLP message do not cause the host's
    // interfaces to be read.
    if (size <= 0 || !wire::peekHeader(buffer, static_cast<std::size_t>(size), header) ||
        !senders.answers(arrival)) {
        return;
    }
    // A request sent to the group says so: one that does not would get the
    // larger reply of a unicast request.
    if (IN_MULTICAST(ntohl(arrival.destination.s_addr)) && (header.flags & wire::REQUEST_MULTICAST) == 0) {
        return;
    }
    // The false marks a datagram reply, which makes the table apply its size limits.
    const std::string reply = m_table.answer(buffer, static_cast<std::size_t>(size), false);
    if (!reply.empty()) {
        ::sendto(m_replySocket, reply.data(), reply.size(), MSG_NOSIGNAL,
                 reinterpret_cast<const sockaddr*>(&arrival.sender), sizeof arrival.sender);
    }
}

} // namespace slp
