/*
 * Carries SMTP text over one IPv4 TCP socket, in plain form until startTls() succeeds and through
 * OpenSSL afterwards. connect() must come first; send() and readReply() then choose the path by
 * whether m_ssl is set, and fail at once without a socket. readReply() pulls bytes with readSome()
 * and lets a fresh SmtpReplyScan find where the reply ends, while m_pending carries surplus bytes
 * to the next call. close() returns the object to its unconnected state, so connect() can be used
 * again.
 */
#include "plugins/core/eventmonitoring/SmtpConnection.h"

#include "utils/Logger.h"
#include "utils/SystemFacts.h"

#include <netdb.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace plugins {

namespace {

const int kConnectAttempts = 3;

bool isDigit(char c)
{
    // The cast matters where char is signed: a negative value passed to std::isdigit is undefined
    // behaviour.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// A line "ddd-text" (`length` bytes at `line`, without its line end)
// announces more lines of the same reply.
bool continuationLine(const char* line, std::size_t length)
{
    // The length test comes first so that a short line is not read past its end. "250-SIZE"
    // continues the reply; "250 OK", a bare "250" and text without a code all end it.
    return length >= 4 && isDigit(line[0]) && isDigit(line[1]) && isDigit(line[2]) && line[3] == '-';
}

int remainingMilliseconds(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Clamped at zero because poll() takes a negative timeout as an endless wait; with zero it
    // only checks what is already there.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

SmtpReplyScan::State SmtpReplyScan::scan(const std::string& bytes)
{
    while (m_state == State::Incomplete && m_scanned < bytes.size()) {
        const std::size_t newline = bytes.find('\n', m_scanned);
        if (newline == std::string::npos) {
            // No LF yet: the next call searches from here on, while m_lineStart still marks where
            // the unfinished line began.
            m_scanned = bytes.size();
            break;
        }
        const std::size_t lineEnd = newline + 1;
        m_scanned = lineEnd;
        if (lineEnd - m_lineStart > MAX_LINE || lineEnd > MAX_REPLY) {
            m_state = State::TooLong;
            break;
        }
        std::size_t textEnd = lineEnd - 1;
        if (textEnd > m_lineStart && bytes[textEnd - 1] == '\r') {
            --textEnd;
        }
        if (!continuationLine(bytes.data() + m_lineStart, textEnd - m_lineStart)) {
            m_end = lineEnd;
            m_state = State::Complete;
            break;
        }
        m_lineStart = lineEnd;
    }
    // The line being received already leaves no room for its LF.
    if (m_state == State::Incomplete && (m_scanned - m_lineStart >= MAX_LINE || m_scanned >= MAX_REPLY)) {
        // With 512 bytes held and no LF among them, the LF could only be byte 513, so the scan
        // gives up without waiting for it.
        m_state = State::TooLong;
    }
    return m_state;
}

SmtpConnection::~SmtpConnection()
{
    close();
}

// Port and timeout: the connection's two settings.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool SmtpConnection::connect(const std::string& host, int port, int timeoutSeconds)
{
    LOG_FUNCTION_ENTRY();
    close();
    m_connectFailure.clear();
    if (host.empty() || port <= 0 || port > 65535) {
        m_connectFailure = "\"port\" " + std::to_string(port) + " is no TCP port";
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr) {
        m_connectFailure = "\"host\" " + host + " has no IPv4 address";
        return false;
    }
    sockaddr_in address{};
    // The copy relies on the AF_INET hint, which makes the result a sockaddr_in. Only the first
    // address found is kept, and all attempts go to it.
    std::memcpy(&address, found->ai_addr, sizeof address);
    ::freeaddrinfo(found);
    // On Linux the send timeout also bounds ::connect(), and it applies to each attempt: with 5
    // seconds, three unanswered attempts take about 15.
    const timeval timeout{timeoutSeconds, 0};
    for (int attempt = 1; attempt <= kConnectAttempts; ++attempt) {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_socket < 0) {
            utils::formatted_log_t(utils::CRITICAL, "Error Creating Socket");
            return false;
        }
        ::setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        if (::connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            return true;
        }
        // Built before the socket is closed, since ::close() may overwrite errno.
        m_connectFailure = "\"host\" " + host + ", \"port\" " + std::to_string(port) +
                           ": the connection failed (" + utils::systemfacts::errorText(errno) + ")";
        ::close(m_socket);
        m_socket = -1;
        if (attempt < kConnectAttempts) {
            utils::formatted_log_t(utils::CRITICAL, "Unable to establish connection with Server re-trying");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    utils::formatted_log_t(utils::CRITICAL,
                           "all try failed, so throw an exception and close socket connection");
    return false;
}

bool SmtpConnection::send(const std::string& text)
{
    if (m_socket < 0) {
        return false;
    }
    std::size_t sent = 0;
    while (sent < text.size()) {
        long written;
        if (m_ssl != nullptr) {
            written = SSL_write(m_ssl, text.data() + sent, static_cast<int>(text.size() - sent));
        } else {
            do {
                // MSG_NOSIGNAL turns a write to a connection the peer has closed into an error
                // return; otherwise SIGPIPE could end the process.
                written = ::send(m_socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            } while (written < 0 && errno == EINTR);
        }
        if (written <= 0) {
            utils::formatted_log_t(utils::CRITICAL, "error sending data to server or TIMED OUT");
            return false;
        }
        // A write may take only part of the text, so the loop goes on from the first unsent byte.
        sent += static_cast<std::size_t>(written);
    }
    return true;
}

// Size and timeout: the buffer's size and the connection's setting.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
long SmtpConnection::readSome(char* buffer, int size, int timeoutMilliseconds)
{
    // Bytes OpenSSL has already decrypted no longer make the socket readable, so polling while
    // some are pending could time out with data at hand.
    if (m_ssl == nullptr || SSL_pending(m_ssl) == 0) {
        pollfd ready{m_socket, POLLIN, 0};
        int polled;
        do {
            polled = ::poll(&ready, 1, timeoutMilliseconds);
        } while (polled < 0 && errno == EINTR);
        if (polled <= 0) {
            return -1;
        }
    }
    if (m_ssl != nullptr) {
        const int read = SSL_read(m_ssl, buffer, size);
        // Only the peer's orderly TLS close counts as 0, like recv() at end of stream; other
        // failures become -1.
        return read > 0 ? read : (SSL_get_error(m_ssl, read) == SSL_ERROR_ZERO_RETURN ? 0 : -1);
    }
    long received;
    do {
        received = ::recv(m_socket, buffer, static_cast<std::size_t>(size), 0);
    } while (received < 0 && errno == EINTR);
    return received;
}

std::string SmtpConnection::readReply(int timeoutSeconds)
{
    if (m_socket < 0) {
        return std::string();
    }
    // One deadline covers the whole reply, so a server sending a byte at a time cannot extend the
    // wait. The steady clock ignores changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    std::string reply;
    reply.swap(m_pending);
    SmtpReplyScan scan;
    char buffer[1024];
    SmtpReplyScan::State state;
    while ((state = scan.scan(reply)) == SmtpReplyScan::State::Incomplete) {
        const long received = readSome(buffer, sizeof buffer, remainingMilliseconds(deadline));
        if (received <= 0) {
            utils::formatted_log_t(utils::CRITICAL, received == 0
                                                        ? "error receiving data to server or TIMED OUT"
                                                        : "error receiving data from server ");
            return std::string();
        }
        reply.append(buffer, static_cast<std::size_t>(received));
    }
    if (state == SmtpReplyScan::State::TooLong) {
        utils::formatted_log_t(utils::CRITICAL,
                               "SMTP protocol error: a reply line longer than %1% bytes or a reply longer "
                               "than %2% bytes; the connection is closed") %
            SmtpReplyScan::MAX_LINE % SmtpReplyScan::MAX_REPLY;
        // What follows can no longer be read as replies.
        close();
        return std::string();
    }
    // Keep what came after the reply's last line for the next reply.
    m_pending = reply.substr(scan.end());
    reply.resize(scan.end());
    utils::formatted_log_t(utils::DEBUG, "Received buffer %1%") % reply;
    return reply;
}

bool SmtpConnection::startTls(const std::string& host, const std::string& trustStore, int timeoutSeconds)
{
    LOG_FUNCTION_ENTRY();
    if (m_socket < 0 || m_ssl != nullptr) {
        return false;
    }
    // Bytes received in plain text before the handshake must not be read later as replies from the
    // encrypted session.
    m_pending.clear();
    m_context = SSL_CTX_new(TLS_client_method());
    if (m_context == nullptr) {
        return false;
    }
    SSL_CTX_set_min_proto_version(m_context, TLS1_2_VERSION);
    SSL_CTX_set_verify(m_context, SSL_VERIFY_PEER, nullptr);
    const int loaded = trustStore.empty()
                           ? SSL_CTX_set_default_verify_paths(m_context)
                           : SSL_CTX_load_verify_locations(m_context, trustStore.c_str(), nullptr);
    if (loaded != 1) {
        utils::formatted_log_t(utils::CRITICAL, "the TLS trust store cannot be read: %1%") % trustStore;
        return false;
    }
    m_ssl = SSL_new(m_context);
    if (m_ssl == nullptr) {
        return false;
    }
    SSL_set_fd(m_ssl, m_socket);
    // The name the certificate must carry: an address or a host name.
    X509_VERIFY_PARAM* parameters = SSL_get0_param(m_ssl);
    // An address literal is matched against the certificate's IP entries. When the host does not
    // parse as one, it is sent as the server name (SNI), which carries no addresses, and matched
    // as a host name.
    if (X509_VERIFY_PARAM_set1_ip_asc(parameters, host.c_str()) != 1) {
        SSL_set_tlsext_host_name(m_ssl, host.c_str());
        X509_VERIFY_PARAM_set1_host(parameters, host.c_str(), 0);
    }
    // Bounds the handshake's reads and stays set afterwards, so an SSL_read() that finds only part
    // of a record does not block indefinitely either.
    const timeval timeout{timeoutSeconds, 0};
    ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (SSL_connect(m_ssl) != 1 || SSL_get_verify_result(m_ssl) != X509_V_OK) {
        utils::formatted_log_t(utils::CRITICAL, "TLS with the SMTP server failed: %1%") %
            X509_verify_cert_error_string(SSL_get_verify_result(m_ssl));
        ERR_clear_error();
        // Back to null so that secured() reports false. The socket stays open and the context is
        // kept until close().
        SSL_free(m_ssl);
        m_ssl = nullptr;
        return false;
    }
    return true;
}

void SmtpConnection::close()
{
    // TLS ends before the socket is closed because SSL_shutdown() still has to send its closing
    // alert. Each handle is reset once released, so a repeated call does nothing.
    if (m_ssl != nullptr) {
        SSL_shutdown(m_ssl);
        SSL_free(m_ssl);
        m_ssl = nullptr;
    }
    if (m_context != nullptr) {
        SSL_CTX_free(m_context);
        m_context = nullptr;
    }
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    m_pending.clear();
}

} // namespace plugins
