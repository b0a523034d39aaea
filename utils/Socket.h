#pragma once

// The blocking TCP client connection the monitor's mail delivery uses:
//
//     utils::Socket* socket = utils::Socket::get_instance();   // opens a socket
//     if (socket->connect(host, 25) == 0) {
//         char reply[utils::Socket::BUFFER_SIZE];
//         socket->recv(reply);
//         socket->send("HELO me\r\n");
//     }
//     socket->close();

#include "utility_export.h"

#include <string>

namespace utils {

class UTILITY_EXPORT Socket {
public:
    static const int BUFFER_SIZE = 1024;

    // The one socket object of the process, with a freshly opened socket.
    static Socket* get_instance();

    virtual ~Socket() = default;
    // 0 when a socket was created, 1 otherwise.
    virtual int open() = 0;
    // 0 when connected (three attempts), -1 otherwise.
    virtual int connect(std::string host, int port) = 0;
    // 0 when any of the text was sent (two attempts), 1 otherwise.
    virtual int send(const char* text) = 0;
    // Reads until the reply ends with CR LF, the peer closes or the time-out;
    // buffer (BUFFER_SIZE bytes) holds the last read, zero-terminated. 0.
    virtual int recv(char* buffer) = 0;
    // 0 when an open socket was closed, 1 otherwise.
    virtual int close() = 0;
};

// POSIX sockets; SIGPIPE is never raised (MSG_NOSIGNAL).
class UTILITY_EXPORT PosixSocket : public Socket {
public:
    explicit PosixSocket(int timeoutMilliseconds = 5000);
    ~PosixSocket() override;
    PosixSocket(const PosixSocket&) = delete;
    PosixSocket& operator=(const PosixSocket&) = delete;

    int open() override;
    int connect(std::string host, int port) override;
    int send(const char* text) override;
    int recv(char* buffer) override;
    int close() override;

    bool isOpen() const { return m_open != 0; }

private:
    bool setTimeouts();

    int m_open = 0;
    int m_socket = -1;
    int m_timeoutMilliseconds;
};

} // namespace utils
