#pragma once

// The service agent's TCP clients, served from the agent's poll loop without
// ever waiting on one: every accepted connection is non-blocking, reads one
// request and writes its reply as fast as the client takes them, and is
// closed when the reply is out or at its deadline, whichever comes first. At
// most LIMIT are open at once; while that many are, further clients wait in
// the listen backlog. So a client that connects and says nothing keeps one
// place for one deadline and delays neither the datagram answers nor other
// clients.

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

    explicit StreamConnections(std::chrono::milliseconds deadline) : m_deadline(deadline) {}

    bool full() const { return m_connections.size() >= LIMIT; }
    // Takes the clients waiting at the (non-blocking) listener, as many as there is place for.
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

    static void read(Connection& connection, const ServiceTable& table);
    static void write(Connection& connection);

    std::chrono::milliseconds m_deadline;
    std::vector<Connection> m_connections;
};

} // namespace slp
