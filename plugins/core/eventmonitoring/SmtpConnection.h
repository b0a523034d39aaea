#pragma once

// One TCP connection to an SMTP server, owned by one delivery: connect,
// send, read whole replies (every byte kept across reads, multi-line replies
// read up to their last line) and an upgrade to TLS with the server's
// certificate verified against a trust store.

#include <string>

struct ssl_st;
struct ssl_ctx_st;

namespace plugins {

class SmtpConnection {
public:
    SmtpConnection() = default;
    ~SmtpConnection();
    SmtpConnection(const SmtpConnection&) = delete;
    SmtpConnection& operator=(const SmtpConnection&) = delete;

    // False when the host has no IPv4 address or nobody answers (three attempts).
    bool connect(const std::string& host, int port, int timeoutSeconds);
    // False when not every byte could be sent.
    bool send(const std::string& text);
    // One whole reply; empty when it did not arrive within the seconds, the
    // connection ended or a read failed.
    std::string readReply(int timeoutSeconds);
    // Runs the TLS handshake on the connection and verifies the server's
    // certificate and its name against `host`; the CA file `trustStore`, or
    // the system's store when it is empty.
    bool startTls(const std::string& host, const std::string& trustStore, int timeoutSeconds);
    bool secured() const { return m_ssl != nullptr; }
    void close();

    // True when `reply` holds a complete reply: a last line ends it, that is
    // a line that is not "ddd-..." (RFC 5321 section 4.2.1).
    static bool completeReply(const std::string& reply);

private:
    // Bytes available within the deadline; <0 on error or time-out, 0 on close.
    long readSome(char* buffer, int size, int timeoutMilliseconds);

    int m_socket = -1;
    ssl_ctx_st* m_context = nullptr;
    ssl_st* m_ssl = nullptr;
    std::string m_pending; // bytes received after the last complete reply
};

} // namespace plugins
