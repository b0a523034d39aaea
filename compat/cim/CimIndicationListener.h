#pragma once

// A CIM-XML indication listener (DSP0200 export): a plain HTTP server that
// accepts POST "/test" with "CIMExport: MethodRequest" and
// "CIMExportMethod: ExportIndication" holding one ExportIndication of one
// instance, answers 200 with an empty export response and hands the
// instance, with the sender's IP address, to the consumer on the listener's
// own thread. Requests are bounded (header and body sizes, a read time-out)
// and served one connection at a time; anything else is answered 400 or 404
// and never reaches the consumer.

#include "compat/cim/CimTypes.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace cim {

class CimIndicationListener {
public:
    using Consumer = std::function<void(const std::string& peerAddress, const CimInstance& indication)>;

    CimIndicationListener(const std::string& address, unsigned port, Consumer consumer);
    ~CimIndicationListener();
    CimIndicationListener(const CimIndicationListener&) = delete;
    CimIndicationListener& operator=(const CimIndicationListener&) = delete;

    // Binds and starts the thread; false (with the reason) when the port
    // cannot be bound.
    bool start(std::string& problem);
    // Stops and joins the thread; safe to repeat.
    void stop();
    // The bound port (useful when 0 was asked for).
    unsigned port() const { return m_port; }

    static const std::size_t MAX_HEADER_BYTES = std::size_t{16} * 1024;
    static const std::size_t MAX_BODY_BYTES = std::size_t{256} * 1024;

private:
    void run();
    void serve(int connection, const std::string& peer);

    std::string m_address;
    unsigned m_port;
    Consumer m_consumer;
    int m_socket = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace cim
