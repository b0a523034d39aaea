#pragma once

// One TCP connection to an SMTP server, owned by one delivery: connect,
// send, read whole replies (every byte kept across reads, multi-line replies
// read up to their last line, each received byte looked at once, within the
// limits below) and an upgrade to TLS with the server's certificate verified
// against a trust store.

#include <cstddef>
#include <string>

struct ssl_st;
struct ssl_ctx_st;

namespace plugins {

// Where the reply at the start of a growing byte string ends, found as the
// bytes arrive: each call looks only at the bytes the previous calls did not
// see. A reply ends with its first line that is not "ddd-..." (RFC 5321
// section 4.2.1); lines end with LF, a CR before it is part of the line end.
class SmtpReplyScan {
public:
    // The longest reply line, its CR LF included (RFC 5321 section 4.5.3.1.5).
    static constexpr std::size_t MAX_LINE = 512;
    // The longest reply, all its lines together.
    static constexpr std::size_t MAX_REPLY = 65536;

    enum class State { Incomplete, Complete, TooLong };

    // `bytes` holds what came so far: the bytes of the last call and more.
    // TooLong as soon as a line or the reply cannot stay within the limits.
    State scan(const std::string& bytes);
    // Once Complete: the reply's length, up to its last line's LF.
    std::size_t end() const { return m_end; }

private:
    State m_state = State::Incomplete;
    std::size_t m_scanned = 0;   // bytes looked at
    std::size_t m_lineStart = 0; // where the line being received begins
    std::size_t m_end = 0;
};

class SmtpConnection {
public:
    SmtpConnection() = default;
    ~SmtpConnection();
    SmtpConnection(const SmtpConnection&) = delete;
    SmtpConnection& operator=(const SmtpConnection&) = delete;

    // False when the host has no IPv4 address or nobody answers (three attempts).
    bool connect(const std::string& host, int port, int timeoutSeconds);
    // Why the last connect failed, for the operator: "" after a success.
    const std::string& connectFailure() const { return m_connectFailure; }
    // False when not every byte could be sent.
    bool send(const std::string& text);
    // One whole reply; empty when it did not arrive within the seconds, the
    // connection ended or a read failed. A reply beyond the limits of
    // SmtpReplyScan is a protocol error: empty, and the connection closed.
    std::string readReply(int timeoutSeconds);
    // Runs the TLS handshake on the connection and verifies the server's
    // certificate and its name against `host`; the CA file `trustStore`, or
    // the system's store when it is empty.
    bool startTls(const std::string& host, const std::string& trustStore, int timeoutSeconds);
    bool secured() const { return m_ssl != nullptr; }
    void close();

private:
    // Bytes available within the deadline; <0 on error or time-out, 0 on close.
    long readSome(char* buffer, int size, int timeoutMilliseconds);

    int m_socket = -1;
    std::string m_connectFailure;
    ssl_ctx_st* m_context = nullptr;
    ssl_st* m_ssl = nullptr;
    std::string m_pending; // bytes received after the last complete reply
};

} // namespace plugins
