/*
 * Moves each TCP client from reading to replying to closed, one non-blocking step at a time. The
 * poll loop gets its entries from addPollEntries and its timeout from pollTimeoutMs, then serve()
 * matches the results back to the connections by position, so nothing may remove a connection in
 * between. A request that is whole goes through the ServiceTable, and its reply is sent at once as
 * far as the socket takes it. read() and write() only mark a connection done; serve() erases it,
 * which closes the socket.
 */
#include "compat/slp/SlpStreamConnections.h"

#include "compat/slp/SlpServiceTable.h"
#include "compat/slp/SlpWire.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace slp {

namespace {

// How many more bytes the request needs (0: it is whole); false for bytes
// that are no SLP message this agent takes.
bool bytesWanted(const std::string& request, std::size_t& wanted)
{
    if (request.size() < wire::LENGTH_PREFIX) {
        wanted = wire::LENGTH_PREFIX - request.size();
        return true;
    }
    // A request never outgrows its announced length, because read() receives no more than
    // `wanted`; the subtraction below relies on that. An empty request wants 5 bytes; if those
    // announce 49, the next call wants 44.
    const std::size_t length = wire::announcedLength(wire::bytes(request), request.size());
    if (length < wire::FIXED_HEADER || length > wire::MAX_STREAM_MESSAGE) {
        return false;
    }
    wanted = length - request.size();
    return true;
}

bool wouldBlock()
{
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

} // namespace

bool StreamConnections::canAccept() const
{
    return !full() || oldestWaiting(m_connections.size()) < m_connections.size();
}

void StreamConnections::accept(int listener)
{
    // Those accepted before this call come first, newcomers are appended.
    std::size_t earlier = m_connections.size();
    // Ends when the backlog is empty, accept4 fails, or the places are full with no earlier
    // waiting connection left to give up.
    for (;;) {
        const std::size_t waiting = oldestWaiting(earlier);
        if (full() && waiting == earlier) {
            return;
        }
        net::Descriptor socket(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!socket.valid()) {
            return;
        }
        // The old connection goes only once a newcomer is in hand, so an empty backlog costs
        // nobody a place. `earlier` shrinks with the erase, or it would count a newcomer among the
        // old ones.
        if (full()) {
            m_connections.erase(m_connections.begin() + static_cast<std::ptrdiff_t>(waiting));
            --earlier;
        }
        Connection connection;
        connection.socket = std::move(socket);
        connection.deadline = Clock::now() + m_deadline;
        m_connections.push_back(std::move(connection));
    }
}

void StreamConnections::addPollEntries(std::vector<pollfd>& entries) const
{
    for (const Connection& connection : m_connections) {
        entries.push_back(
            {connection.socket.get(), static_cast<short>(connection.replying ? POLLOUT : POLLIN), 0});
    }
}

void StreamConnections::serve(const std::vector<pollfd>& entries, std::size_t first,
                              const ServiceTable& table)
{
    // Connections appended after the poll entries were made have no entry and are left for the
    // next round.
    const std::size_t polled = entries.size() > first ? entries.size() - first : 0;
    for (std::size_t index = 0; index < std::min(polled, m_connections.size()); ++index) {
        Connection& connection = m_connections[index];
        if (entries[first + index].revents == 0) {
            continue;
        }
        if (connection.replying) {
            write(connection);
        } else {
            read(connection, table);
        }
    }
    // Erased only after the loop, as an earlier erase would shift later connections away from
    // their entries.
    const Clock::time_point now = Clock::now();
    m_connections.erase(std::remove_if(m_connections.begin(), m_connections.end(),
                                       [now](const Connection& c) { return c.done || now >= c.deadline; }),
                        m_connections.end());
}

int StreamConnections::pollTimeoutMs() const
{
    if (m_connections.empty()) {
        return -1;
    }
    Clock::time_point earliest = m_connections.front().deadline;
    for (const Connection& connection : m_connections) {
        earliest = std::min(earliest, connection.deadline);
    }
    // Rounded up: with 0.4 ms left the poll waits 1 ms, where 0 would make the loop spin until the
    // deadline. A deadline already past gives 0, not a negative number, which poll takes as no
    // limit.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(earliest - Clock::now()).count();
    return static_cast<int>(
        std::min<decltype(left)>(std::max<decltype(left)>(left, 0), std::numeric_limits<int>::max()));
}

std::size_t StreamConnections::oldestWaiting(std::size_t count) const
{
    const auto end = m_connections.begin() + static_cast<std::ptrdiff_t>(count);
    return static_cast<std::size_t>(
        std::find_if(m_connections.begin(), end, [](const Connection& c) { return !c.replying; }) -
        m_connections.begin());
}

void StreamConnections::read(Connection& connection, const ServiceTable& table)
{
    for (;;) {
        std::size_t wanted = 0;
        if (!bytesWanted(connection.request, wanted)) {
            connection.done = true;
            return;
        }
        if (wanted == 0) {
            break;
        }
        char buffer[4096];
        const ssize_t count =
            ::recv(connection.socket.get(), buffer, std::min(wanted, sizeof buffer), MSG_DONTWAIT);
        if (count > 0) {
            connection.request.append(buffer, static_cast<std::size_t>(count));
        } else if (count < 0 && wouldBlock()) {
            return;
        } else if (count == 0 || errno != EINTR) {
            // The client closed before its request was whole, or the socket failed; an interrupted
            // call is tried again.
            connection.done = true;
            return;
        }
    }
    connection.reply = table.answer(wire::bytes(connection.request), connection.request.size(), true);
    if (connection.reply.empty()) {
        connection.done = true;
        return;
    }
    connection.replying = true;
    write(connection);
}

void StreamConnections::write(Connection& connection)
{
    while (connection.sent < connection.reply.size()) {
        const ssize_t count = ::send(connection.socket.get(), connection.reply.data() + connection.sent,
                                     connection.reply.size() - connection.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count > 0) {
            connection.sent += static_cast<std::size_t>(count);
        } else if (count < 0 && wouldBlock()) {
            return;
        } else if (count == 0 || errno != EINTR) {
            break;
        }
    }
    // Reached with the reply fully sent or the socket failed; either way the connection is
    // finished.
    connection.done = true;
}

} // namespace slp
