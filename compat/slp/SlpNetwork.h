#pragma once

// Where the SLP layer (and the heartbeat beside it) sends and listens: the
// settings of the layer and the socket steps both roles share. Every socket
// is IPv4 and close-on-exec.
//
// The interface setting keeps traffic where it belongs: empty leaves the
// choice to the host (every interface); an interface name or IPv4 address
// binds the listeners to its address, joins the multicast group there only
// and sends multicast from it. On a loopback device the multicast
// time-to-live is 0, so nothing sent through it leaves the host.

#include <netinet/in.h>

#include <cstdint>
#include <string>

namespace slp {

const char* const MULTICAST_GROUP = "239.255.255.253";

struct Settings {
    std::string interfaceName; // interface name or IPv4 address; empty: the host's choice
    std::uint16_t port = 427;
    unsigned int rounds = 3;             // multicast requests of one search, at most
    unsigned int roundWaitMs = 400;      // how long each waits for replies
    unsigned int unicastWaitMs = 1000;   // how long a unicast request waits for its reply
    unsigned int streamTimeoutMs = 3000; // connect, send and receive over TCP
    // How long the service agent gives one TCP client, from accepting it to its reply's last byte.
    unsigned int agentStreamDeadlineMs = 1000;
};

// Replaces the layer's settings; searches and listeners started afterwards use them.
void configure(const Settings& settings);
Settings settings();

namespace net {

// A descriptor closed when the object goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : m_fd(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd = -1);

private:
    int m_fd;
};

struct Interface {
    in_addr address{}; // INADDR_ANY when no interface is named
    bool named = false;
    bool loopback = false;
};

// The interface a setting names (see above); false when a named interface
// does not exist or has no IPv4 address.
bool resolveInterface(const std::string& setting, Interface& interface);

Descriptor udpSocket();
Descriptor tcpSocket();
bool bindTo(int fd, in_addr address, std::uint16_t port, bool reuseAddress);
// Multicast options of a sending socket: the interface, the time-to-live (0
// on a loopback interface, `ttl` otherwise) and loop-back.
bool setMulticastSending(int fd, const Interface& interface, int ttl, bool loop);
bool joinGroup(int fd, const Interface& interface);
sockaddr_in endpoint(in_addr address, std::uint16_t port);
sockaddr_in groupEndpoint(std::uint16_t port);
// False when the text is not a dotted IPv4 address.
bool parseAddress(const std::string& text, in_addr& address);
std::string addressText(in_addr address);

// True when the descriptor became readable within the time.
bool waitReadable(int fd, int timeoutMs);
bool sendAll(int fd, const std::string& bytes, int timeoutMs);
// One whole SLP message from a stream (its length from its header, at most
// wire::MAX_STREAM_MESSAGE); false on a short, oversized or late message.
bool receiveMessage(int fd, std::string& message, int timeoutMs);
// Sends one request over TCP and reads one reply. `source` is the local
// address to connect from (INADDR_ANY: the host's choice).
bool streamExchange(const sockaddr_in& peer, in_addr source, const std::string& request, std::string& reply,
                    int timeoutMs);

} // namespace net
} // namespace slp
