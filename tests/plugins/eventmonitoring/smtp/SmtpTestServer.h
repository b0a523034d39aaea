#pragma once

// An SMTP server for tests on a free loopback port, run by Debian's
// interpreter from smtp_test_server.py in a temporary folder of its own:
// aiosmtpd (real delivery, the messages kept as files) or a scripted fake
// for one connection.

#include "e2e/support/ChildProcess.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace smtptest {

struct AiosmtpdOptions {
    std::vector<std::string> rejected; // RCPT TO answered 550
    bool tls = false;                  // STARTTLS with a test certificate for 127.0.0.1
    std::string login;                 // "user:password" for AUTH LOGIN
    bool plainAuthentication = false;  // AUTH allowed without TLS
};

class SmtpTestServer {
public:
    static SmtpTestServer aiosmtpd(const AiosmtpdOptions& options);
    // `scriptJson` is the JSON list of steps of smtp_test_server.py.
    static SmtpTestServer scripted(const std::string& scriptJson);

    SmtpTestServer(SmtpTestServer&&) = default;
    ~SmtpTestServer();

    int port() const { return m_port; }
    const std::string& folder() const { return m_folder; }
    // The CA file of a TLS server.
    std::string certificate() const { return m_folder + "/ca.pem"; }
    // The DATA bytes of the accepted message whose text holds `marker`; empty when none.
    std::string messageWith(const std::string& marker) const;
    // The envelope (JSON text) of that message.
    std::string envelopeWith(const std::string& marker) const;
    // How many messages the server accepted so far.
    std::size_t messageCount() const;
    // What the scripted server received.
    std::string received() const;

private:
    SmtpTestServer();
    void start(const std::vector<std::string>& arguments);
    std::string fileWith(const std::string& marker, const char* extension) const;

    std::unique_ptr<e2e::ChildProcess> m_process;
    std::string m_folder;
    int m_port = 0;
};

// The whole content of a file; empty when it cannot be read.
std::string fileText(const std::string& path);

} // namespace smtptest
