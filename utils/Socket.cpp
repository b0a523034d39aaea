/*
 * Runs an IPv4 TCP client connection with a few retries and with timeouts on its calls.
 * get_instance hands out one shared PosixSocket and opens a new descriptor on each call, which
 * drops a connection an earlier caller still had. The order of use is then connect, send and recv,
 * and close. open and close keep m_socket and m_open in step, and connect may swap the descriptor
 * in between.
 */
#include "utils/Socket.h"

#include "utils/Logger.h"
#include "utils/System.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace utils {

namespace {

const int CONNECT_ATTEMPTS = 3;
const int SEND_ATTEMPTS = 2;
const int EXTRA_READS_AFTER_CLOSE = 3;

void pauseOneMillisecond()
{
    timespec pause{0, 1000000};
    ::nanosleep(&pause, nullptr);
}

bool endsWithLineEnd(const std::string& text)
{
    // The size test comes first because size() - 2 is unsigned: for a text of one character it
    // would wrap round and compare would throw.
    return text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
}

} // namespace

Socket* Socket::get_instance()
{
    static PosixSocket socket;
    socket.open();
    return &socket;
}

PosixSocket::PosixSocket(int timeoutMilliseconds) : m_timeoutMilliseconds(timeoutMilliseconds) {}

PosixSocket::~PosixSocket()
{
    if (m_socket >= 0) {
        ::close(m_socket);
    }
}

int PosixSocket::open()
{
    LOG_FUNCTION_ENTRY();
    // A socket an earlier user left open would leak: close it.
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
        m_open = 0;
    }
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0) {
        formatted_log_t(CRITICAL, "Error Creating Socket");
        return 1;
    }
    formatted_log_t(DEBUG, "Created Socket for Server Connection");
    m_open = 1;
    // Also bounds a connect to an unanswering host.
    setTimeouts();
    return 0;
}

bool PosixSocket::setTimeouts()
{
    // Split because tv_usec must stay below one million: 2500 ms gives 2 s and 500000
    // microseconds.
    timeval timeout{m_timeoutMilliseconds / 1000,
                    static_cast<suseconds_t>(m_timeoutMilliseconds % 1000) * 1000};
    return ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) == 0 &&
           ::setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) == 0;
}

int PosixSocket::connect(std::string host, int port)
{
    LOG_FUNCTION_ENTRY();
    const HostEntry* entry = System::get_instance()->getHostByName(host);
    // The range is tested before the cast to 16 bits below, which would turn port 65537 into 1.
    if (entry == nullptr || port <= 0 || port > 65535) {
        return -1;
    }
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    bool found = false;
    for (const sockaddr_storage& candidate : entry->addresses) {
        // The socket is made for AF_INET, so the first IPv4 address is taken and other families
        // are passed over.
        if (candidate.ss_family == AF_INET) {
            std::memcpy(&address, &candidate, sizeof address);
            found = true;
            break;
        }
    }
    if (!found || m_socket < 0) {
        return -1;
    }
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    formatted_log_t(DEBUG, "Connect to the SMTP server using socket call");
    formatted_log_t(DEBUG, "re-try connecting to SMTP server for maximum 3 time");
    for (int attempt = 1;; ++attempt) {
        if (::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            formatted_log_t(CRITICAL, "Server Connection have been established");
            break;
        }
        if (attempt == CONNECT_ATTEMPTS) {
            formatted_log_t(CRITICAL, "all try failed, so throw an exception and close socket connection");
            return -1;
        }
        formatted_log_t(CRITICAL, "Unable to establish connection with Server re-trying");
        pauseOneMillisecond();
        // A socket whose connect failed is not reused: take a fresh one.
        const int fresh = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fresh >= 0) {
            ::close(m_socket);
            m_socket = fresh;
            // Timeouts belong to the descriptor, so the replacement needs them set again before
            // the next attempt.
            setTimeouts();
        }
    }
    formatted_log_t(DEBUG, "setting timeout for recv() function");
    formatted_log_t(DEBUG, "setting timeout for send() function");
    if (!setTimeouts()) {
        formatted_log_t(CRITICAL, "Socket Error");
    }
    return 0;
}

int PosixSocket::send(const char* text)
{
    LOG_FUNCTION_ENTRY();
    // A null text counts as empty; nothing can be sent for it, so the result is 1.
    const std::size_t length = text ? std::strlen(text) : 0;
    for (int attempt = 1; attempt <= SEND_ATTEMPTS; ++attempt) {
        ssize_t sent;
        do {
            // MSG_NOSIGNAL turns a send on a broken connection into an error return; otherwise
            // SIGPIPE would by default end the process.
            sent = ::send(m_socket, text, length, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        if (sent > 0) {
            return 0;
        }
        if (attempt < SEND_ATTEMPTS) {
            pauseOneMillisecond();
        }
    }
    formatted_log_t(CRITICAL, "error sending data to server or TIMED OUT");
    return 1;
}

int PosixSocket::recv(char* buffer)
{
    LOG_FUNCTION_ENTRY();
    std::memset(buffer, 0, BUFFER_SIZE);
    std::string reply;
    int closedReads = 0;
    for (;;) {
        std::memset(buffer, 0, BUFFER_SIZE);
        ssize_t received;
        do {
            // One byte less than BUFFER_SIZE, so the zeroed last byte still ends the text. The
            // caller's buffer must hold BUFFER_SIZE bytes.
            received = ::recv(m_socket, buffer, BUFFER_SIZE - 1, 0);
        } while (received < 0 && errno == EINTR);
        if (received > 0) {
            reply.append(buffer, static_cast<std::size_t>(received));
            // Tested on the gathered reply, not on the single read, so a "\r" that ends one read
            // and a "\n" that starts the next still count as a line end.
            if (endsWithLineEnd(reply)) {
                break;
            }
        } else if (received == 0) {
            // The fourth read that finds the connection closed ends the loop.
            if (++closedReads > EXTRA_READS_AFTER_CLOSE) {
                formatted_log_t(CRITICAL, "error receiving data to server or TIMED OUT");
                break;
            }
        } else {
            // A receive timeout also arrives here, as a negative result with EAGAIN.
            formatted_log_t(CRITICAL, "error receiving data from server ");
            break;
        }
    }
    formatted_log_t(DEBUG, "Received buffer %1%") % reply;
    return 0;
}

int PosixSocket::close()
{
    LOG_FUNCTION_ENTRY();
    if (!m_open) {
        formatted_log_t(DEBUG, "Socket is already closed");
        return 1;
    }
    const int fd = m_socket;
    // Cleared before the system call, so that even after a failed ::close the destructor does not
    // close a number the system may have given out again.
    m_socket = -1;
    m_open = 0;
    if (::close(fd) != 0) {
        formatted_log_t(CRITICAL, "System call failed");
        return 1;
    }
    formatted_log_t(DEBUG, "Socket is already closed");
    return 0;
}

} // namespace utils
