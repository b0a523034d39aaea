#pragma once

// The heartbeat over POSIX sockets. A record is sent from a new socket each
// time (multicast loop-back off, time-to-live 255, 0 on a loopback
// interface), from the interface that `slp_interface` names. The receiver
// is one thread blocked in poll on its socket and a wake-up pipe; stopping
// wakes and joins it.
//
// Records are outside input: only a datagram of exactly one record whose
// texts each end inside their field is read, and only when it comes from
// the address it speaks for (the "ip=" of a registration, the ip field of a
// deregistration) and that address is not this host's own (OwnHost);
// anything else is logged and dropped.

#include "discovery/HeartBeat.h"

#include "compat/slp/SlpNetwork.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace discovery {

const std::uint16_t HEARTBEAT_PORT = 1847;

class MulticastHeartBeat : public heartbeat::HeartBeat {
public:
    static MulticastHeartBeat& instance();

    MulticastHeartBeat() = default;
    ~MulticastHeartBeat() override;
    MulticastHeartBeat(const MulticastHeartBeat&) = delete;
    MulticastHeartBeat& operator=(const MulticastHeartBeat&) = delete;

    int performMulticast(const std::string& serviceUrl, std::int32_t kind, std::uint16_t lifetime,
                         const std::string& attributes) override;
    void startNotificationThread() override;
    void stopNotificationThread() override;
    bool receiving() const;

    // Applies one received datagram that came from `sourceIp` to the
    // discovery map; false when it was refused or changes nothing.
    static bool processRecord(const std::uint8_t* data, std::size_t size, const std::string& sourceIp);

private:
    void receive();

    std::atomic<bool> m_active{true};
    std::mutex m_mutex;
    std::thread m_thread;
    slp::net::Descriptor m_socket;
    slp::net::Descriptor m_wakeRead;
    slp::net::Descriptor m_wakeWrite;
};

} // namespace discovery
