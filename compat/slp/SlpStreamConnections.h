#pragma once

// The service agent's TCP clients, served from the agent's poll loop without
// ever waiting on one: every accepted connection is non-blocking, reads one
// request and writes its reply as fast as the client takes them, and is
// closed when the reply is out or at its deadline, whichever comes first. At
// most LIMIT are open at once. When every place is taken and another client
// waits in the listen backlog, the oldest connection whose request is not yet
// whole makes way for it, one accepted before the newcomers, so that each has
// had a turn of the poll loop to send its request. So clients that connect
// and say nothing, however many, delay neither the datagram answers nor a
// client that asks.

#include "compat/slp/SlpNetwork.h"

#include <poll.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace slp {

class ServiceTable;

class StreamConnections {
public:
    static const std::size_t LIMIT = 16;
    // The listen backlog for the agent's TCP socket: room for a burst of
    // clients, which accept() then goes through.
    static const int BACKLOG = 128;

    explicit StreamConnections(std::chrono::milliseconds deadline) : m_deadline(deadline) {}

    bool full() const { return m_connections.size() >= LIMIT; }
    // Whether accept() can take a client now: a place is free or can be freed.
    bool canAccept() const;
    // Takes the clients waiting at the (non-blocking) listener, as many as
    // there is place for, closing for each one beyond LIMIT the oldest
    // connection accepted before this call that has not sent its whole request.
    void accept(int listener);
    // One entry per open connection, appended in their order.
    void addPollEntries(std::vector<pollfd>& entries) const;
    // Moves each connection on as its entry (from `first` on, in the order
    // addPollEntries gave them) allows, answering through `table`; then closes
    // those done or past their deadline.
    void serve(const std::vector<pollfd>& entries, std::size_t first, const ServiceTable& table);
    // How long a poll may wait for the next deadline: -1 when none is open.
    int pollTimeoutMs() const;

private:
    using Clock = std::chrono::steady_clock;

    struct Connection {
        net::Descriptor socket;
        Clock::time_point deadline;
        std::string request;
        std::string reply;
        std::size_t sent = 0;
        bool replying = false;
        bool done = false;
    };

    // The index of the oldest connection among the first `count` still
    // waiting for its request; `count` when there is none.
    std::size_t oldestWaiting(std::size_t count) const;
    static void read(Connection& connection, const ServiceTable& table);
    static void write(Connection& connection);

    std::chrono::milliseconds m_deadline;
    std::vector<Connection> m_connections;
};

} // namespace slp
