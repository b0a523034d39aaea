#pragma once

// The monitor's SMTP client: one object per message, one connection of its
// own per delivery (alert e-mail on the consumer thread and the test e-mail
// on a request thread never share a socket).
//
//     plugins::SendMail mail;
//     int failed = mail.DeliverMail(host, {"ops@example.com"}, body, sender, subject, dateText,
//                                   user, password, 25, encodePassword, authenticate);
//
// Without authentication the dialogue is HELO, MAIL FROM, RCPT TO, DATA and
// QUIT. With authentication it greets with EHLO, upgrades with STARTTLS (the
// server's certificate verified against the trust store), greets again and
// runs AUTH LOGIN; authentication on a connection without TLS only when the
// settings allow it. Every line ends with CR LF and the message is
// dot-stuffed. A sender or recipient that is no mailbox (utils/MailAddress.h:
// no angle brackets, blanks or controls) and a subject holding CR, LF or NUL
// are refused before anything is sent. A missing reply is a failure.

#include "plugins/core/eventmonitoring/SmtpConnection.h"

#include <string>
#include <vector>

namespace plugins {

class SendMail {
public:
    struct Settings {
        int replyTimeoutSeconds = 5;
        // The reply to the end of the message (RFC 5321 allows minutes).
        int finalReplyTimeoutSeconds = 30;
        // The CA file TLS servers are verified against; the system's when empty.
        std::string trustStore;
        // AUTH LOGIN on a connection without TLS.
        bool allowPlainAuthentication = false;

        // From the configuration (tls_trust_store, smtp_final_reply_timeout,
        // smtp_allow_plain_authentication).
        static Settings fromPreferences();
    };

    SendMail();
    explicit SendMail(Settings settings);
    virtual ~SendMail();
    SendMail(const SendMail&) = delete;
    SendMail& operator=(const SendMail&) = delete;

    // 0 when the server accepted the message, 1 on any failure (logged at
    // critical level; deliveryFailure() says which step failed).
    int DeliverMail(const std::string& host, const std::vector<std::string>& recipients,
                    const std::string& body, const std::string& sender, const std::string& subject,
                    const std::string& eventTime, const std::string& userName, const std::string& password,
                    int port, bool encodePassword, bool authenticate);

    // Why the last delivery failed, naming the setting at fault where one
    // is ("host", "port", "sender", "to", "authentication"); "" after a success.
    const std::string& deliveryFailure() const { return m_failure; }

    // The reply code: the leading digits of the reply's first word; 500 for
    // an empty or blank reply.
    static int checkSMTPreturnCode(const std::string& reply);
    // The DATA text after the header: every line end CR LF, lines beginning
    // with "." doubled, ended by "\r\n.\r\n".
    static std::string transparentData(const std::string& text);
    // An address as MAIL FROM and RCPT TO carry it: in angle brackets.
    static std::string pathOf(const std::string& address);

private:
    // What makes the message unsafe to send (an address that is no
    // mailbox, a subject with a line break or NUL); "" when nothing does.
    std::string unsafeValue() const;
    int ConnectToSMTPServer();
    int SendDataToSMTP();
    int greet();
    int authenticateLogin();
    std::string message() const;
    int CloseSMTPServerConnection();
    // Sends the text and reads the reply; the reply's code (500 when none came).
    int exchange(const std::string& text, int timeoutSeconds, std::string* reply = nullptr);
    // Runs the closing exchange, logs `text` at critical level, 1; `reason`
    // (the text when empty) is the failure kept for deliveryFailure().
    int failAfterClose(const char* text, const std::string& reason = std::string());
    // Keeps the first reason of a delivery.
    void noteFailure(const std::string& reason);

    Settings m_settings;
    SmtpConnection m_connection;
    std::vector<std::string> m_recipients;
    std::vector<std::string> m_accepted;
    std::string m_failure;
    std::string m_host;
    int m_port = 0;
    std::string m_sender;
    std::string m_body;
    std::string m_eventTime;
    std::string m_subject;
    std::string m_userName;
    std::string m_password;
    bool m_encodePassword = false;
    bool m_authenticate = false;
    int m_connected = 0;
};

} // namespace plugins
