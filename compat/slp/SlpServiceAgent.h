#pragma once

// The service-agent role of the SLP layer, one per process: the table of
// the services registered through SLPReg and the listener that answers other
// agents' service and attribute requests for them (UDP on the SLP port,
// joined to the SLP multicast group, and TCP on the same port for replies
// that do not fit a datagram). The first registration starts the listener,
// the last deregistration stops and joins it.
//
// The listener is one thread that never waits on a peer: datagrams are
// answered as they come, only to the senders SenderCheck allows, and TCP
// clients are served side by side, each within a short deadline
// (StreamConnections).

#include "compat/slp/SlpNetwork.h"
#include "compat/slp/SlpServiceTable.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace slp {

class SenderCheck;

class ServiceAgent {
public:
    static ServiceAgent& instance();

    ServiceAgent() = default;
    ~ServiceAgent();
    ServiceAgent(const ServiceAgent&) = delete;
    ServiceAgent& operator=(const ServiceAgent&) = delete;

    // SLP_OK; SLP_INVALID_REGISTRATION for a URL that does not parse;
    // SLP_NETWORK_INIT_FAILED (logged) when the listener cannot start (the
    // port is taken or needs a privilege), and nothing is registered.
    int registerService(const std::string& url, std::uint16_t lifetime, const std::string& attributes);
    // SLP_OK, or SLP_INVALID_REGISTRATION for a URL not registered.
    int deregisterService(const std::string& url);
    // Removes every registration and stops the listener.
    void stop();
    bool listening() const;

    // The registered services and the replies to requests for them.
    const ServiceTable& table() const { return m_table; }

private:
    bool startListener();
    void stopListener();
    void run();
    void answerDatagram(int fd, SenderCheck& senders);

    ServiceTable m_table;

    std::mutex m_listenerMutex; // starting and stopping
    std::thread m_thread;
    net::Descriptor m_group;
    net::Descriptor m_unicast;
    net::Descriptor m_stream;
    net::Descriptor m_wakeRead;
    net::Descriptor m_wakeWrite;
    int m_replySocket = -1;
    Settings m_settings;
    net::Interface m_interface;
};

} // namespace slp
