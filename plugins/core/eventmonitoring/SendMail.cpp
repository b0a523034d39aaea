/*
 * Sends one plain-text mail over SMTP, optionally after a login. DeliverMail stores its arguments
 * in members, checks the addresses and subject, then runs connect, send and close in that order;
 * the helpers read those members rather than taking parameters. Commands and their replies must
 * alternate strictly, since a reply is matched to a command only by its position. m_connected
 * tells whether a session is open that can still take a Quit, and m_failure keeps the first reason
 * noted for a failed mail.
 */
#include "plugins/core/eventmonitoring/SendMail.h"

#include "plugins/core/eventmonitoring/AlertSpecification.h"

#include "utils/Conversion.h"
#include "utils/KeyValueParser.h"
#include "utils/Logger.h"
#include "utils/MailAddress.h"
#include "utils/Preferences.h"

#include <cctype>
#include <sstream>

namespace plugins {

namespace {

const int kReady = 220;
const int kOk = 250;
const int kClosing = 221;
const int kAuthContinue = 334;
const int kAuthenticated = 235;
const int kStartInput = 354;
const int kAuthMechanismUnknown = 504;
// Stands in for an empty reply. No step waits for 500, so silence counts as a refusal everywhere
// the code is compared.
const int kNoReply = 500;

bool headerSafe(const std::string& value)
{
    // The length 3 is needed: without it the string would end at the NUL and that character would
    // not be searched for.
    return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

std::string generatedOnLabel()
{
    const AlertSpecification::Table table = AlertSpecification::get_instance().getAlertParamsLocaData();
    // Without a table the key itself serves as the label in the mail.
    return table != nullptr ? table->get_resource_key_value("GENERATED_ON") : std::string("GENERATED_ON");
}

} // namespace

// Preferences are read once, when the object is constructed; later changes reach only new objects.
// replyTimeoutSeconds is not read from them and keeps its initial value.
SendMail::Settings SendMail::Settings::fromPreferences()
{
    Settings settings;
    const utils::Preferences* preferences = utils::Preferences::get_instance();
    settings.trustStore = preferences->getTlsTrustStore();
    settings.finalReplyTimeoutSeconds = static_cast<int>(preferences->getSmtpFinalReplyTimeout());
    settings.allowPlainAuthentication = preferences->getSmtpAllowPlainAuthentication();
    return settings;
}

SendMail::SendMail() : SendMail(Settings::fromPreferences()) {}

SendMail::SendMail(Settings settings) : m_settings(std::move(settings)) {}

SendMail::~SendMail() = default;

// Takes the leading digits of the reply's first word. For "250-host" it goes 2, 25, 250 and stops
// at the hyphen, so the first line of a multi-line reply works too. A word that starts with no
// digit gives 0.
int SendMail::checkSMTPreturnCode(const std::string& reply)
{
    std::istringstream words(reply);
    std::string first;
    if (!(words >> first)) {
        utils::formatted_log_t(utils::DEBUG, "error: strtok returned null");
        return kNoReply;
    }
    utils::formatted_log_t(utils::DEBUG, "strtok returned %1%") % first;
    int code = 0;
    for (char c : first) {
        // Stopping once the code exceeds 99999 limits it to six digits, so a long run of digits
        // cannot overflow the int.
        if (!std::isdigit(static_cast<unsigned char>(c)) || code > 99999) {
            break;
        }
        code = code * 10 + (c - '0');
    }
    return code;
}

// An address already in angle brackets is kept, so the brackets are not doubled in the Mail and
// Rcpt commands.
std::string SendMail::pathOf(const std::string& address)
{
    if (!address.empty() && address.front() == '<' && address.back() == '>') {
        return address;
    }
    return "<" + address + ">";
}

// Prepares text for the SMTP data phase, where a line holding a single dot ends the message. Line
// ends become CR LF, a dot at the start of a line is doubled, and the closing dot line is added.
// "a\n.b" becomes "a", "..b" and ".", each ended by CR LF.
std::string SendMail::transparentData(const std::string& text)
{
    std::string data;
    data.reserve(text.size() + 16);
    bool lineStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR LF is consumed as one line end; a lone CR or a lone LF counts as one as well.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            data += "\r\n";
            lineStart = true;
            continue;
        }
        if (lineStart && c == '.') {
            data += '.';
        }
        data += c;
        lineStart = false;
    }
    // The closing dot must stand on its own line, so unfinished text gets a line end first. Empty
    // text still counts as at a line start and yields just the dot line.
    if (!lineStart) {
        data += "\r\n";
    }
    return data + ".\r\n";
}

// Returns the reason for the first value refused, or an empty string when all pass. The body is
// not checked here because transparentData handles its line breaks and dots.
std::string SendMail::unsafeValue() const
{
    // One mailbox each: an address with a line break, a blank or an angle
    // bracket would carry SMTP parameters or a further command.
    const auto noMailbox = [](const char* member, const std::string& address) {
        return std::string("\"") + member + "\" " + address + " is not " + utils::MAILBOX_FORM;
    };
    if (!utils::isMailbox(m_sender)) {
        return noMailbox("sender", m_sender);
    }
    for (const std::string& recipient : m_recipients) {
        if (!utils::isMailbox(recipient)) {
            return noMailbox("to", recipient);
        }
    }
    if (!headerSafe(m_subject)) {
        return "the subject holds a line break or NUL";
    }
    return std::string();
}

// Sends one command and waits for its answer. The caller may pass a string to receive the full
// reply text, which the code alone does not carry.
int SendMail::exchange(const std::string& text, int timeoutSeconds, std::string* reply)
{
    m_connection.send(text);
    const std::string answer = m_connection.readReply(timeoutSeconds);
    if (reply != nullptr) {
        *reply = answer;
    }
    return checkSMTPreturnCode(answer);
}

// Returns 0 when the server took the message for at least one recipient, otherwise 1. A partly
// refused recipient list is still a success: with three recipients and one refused, the mail goes
// to the other two.
int SendMail::DeliverMail(const std::string& host, const std::vector<std::string>& recipients,
                          const std::string& body, const std::string& sender, const std::string& subject,
                          const std::string& eventTime, const std::string& userName,
                          const std::string& password, int port, bool encodePassword, bool authenticate)
{
    LOG_FUNCTION_ENTRY();
    // 1.
    m_host = host;
    m_recipients = recipients;
    // The object can be used for several mails; without this reset, recipients accepted for an
    // earlier one would count for this mail and appear in its "To" line.
    m_accepted.clear();
    m_body = body;
    m_sender = sender;
    m_subject = subject;
    m_eventTime = eventTime;
    m_userName = userName;
    m_password = password;
    m_port = port;
    m_encodePassword = encodePassword;
    m_authenticate = authenticate;
    m_connected = 0;
    m_failure.clear();
    // An address that is no mailbox, or a line break in the subject, would
    // add parameters, commands or headers.
    const std::string unsafe = unsafeValue();
    if (!unsafe.empty()) {
        noteFailure(unsafe);
        utils::formatted_log_t(utils::CRITICAL,
                               "E-mail not sent: the sender or a recipient is no mail address, or the "
                               "subject holds a line break or NUL");
        return 1;
    }
    utils::formatted_log_t(utils::DEBUG, "Sending email:");
    utils::formatted_log_t(utils::DEBUG, "connecting to SMTP server");
    int result = 0;
    // 2.
    if (ConnectToSMTPServer() != 0) {
        utils::formatted_log_t(utils::CRITICAL, "Error Connecting to the server.");
        result = 1;
    } else {
        // 3.
        utils::formatted_log_t(utils::DEBUG, "Connected");
        utils::formatted_log_t(utils::DEBUG, "sending mail data to SMTP server");
        if (SendDataToSMTP() != 0) {
            utils::formatted_log_t(utils::CRITICAL, "Error transferring data to the Server.");
            // Quit is sent only while the session is open, as CloseSMTPServerConnection reports a
            // failure otherwise.
            result = 1;
        } else if (m_connected == 1) {
            // 4.
            utils::formatted_log_t(utils::DEBUG, "close server connection");
            if (CloseSMTPServerConnection() != 0) {
                utils::formatted_log_t(utils::CRITICAL, "Unable to close Socket Connection.");
                result = 1;
            }
        }
        if (result == 0) {
            // 5.
            utils::formatted_log_t(utils::DEBUG, "Message queued for delivery.");
        }
    }
    // 6.
    m_connection.close();
    return result;
}

int SendMail::ConnectToSMTPServer()
{
    LOG_FUNCTION_ENTRY();
    if (!m_connection.connect(m_host, m_port, m_settings.replyTimeoutSeconds)) {
        noteFailure(m_connection.connectFailure());
        return 1;
    }
    utils::formatted_log_t(utils::DEBUG, "Wait for the server to reply with a helo");
    // An SMTP server speaks first, so its greeting must be read before a command is sent;
    // otherwise it would be taken as the answer to that command.
    const std::string greeting = m_connection.readReply(m_settings.replyTimeoutSeconds);
    utils::formatted_log_t(utils::DEBUG, "ConnectToSMTPServer::recMEssage= %1% retval %2%") % greeting % 0;
    const int code = checkSMTPreturnCode(greeting);
    if (code != kReady) {
        utils::formatted_log_t(utils::CRITICAL, "Connection not established successfully. return code %1%") %
            code;
        noteFailure("\"host\" " + m_host + ", \"port\" " + std::to_string(m_port) +
                    ": the server did not greet as an SMTP server (reply " + std::to_string(code) + ")");
        return 1;
    }
    // Set only after a 220 greeting. Before that there is no SMTP session in which a Quit would
    // make sense.
    m_connected = 1;
    return 0;
}

int SendMail::greet()
{
    // Without a login plain HELO is enough: no extensions are asked for, and TLS is not started on
    // this path.
    if (!m_authenticate) {
        utils::formatted_log_t(utils::DEBUG, "before sending");
        const int code = exchange("helo you\r\n", m_settings.replyTimeoutSeconds);
        utils::formatted_log_t(utils::DEBUG, "sent helo");
        return code == kOk
                   ? 0
                   : failAfterClose("sender not accepted by server", "the server refused the greeting");
    }
    // The credentials only cross an encrypted connection (or a plain one
    // that the settings explicitly allow).
    std::string reply;
    if (exchange("EHLO you\r\n", m_settings.replyTimeoutSeconds, &reply) != kOk) {
        return failAfterClose("sender not accepted by server", "the server refused the greeting");
    }
    // Extension keywords are case-insensitive in SMTP, so the search runs on an upper-cased copy
    // of the whole reply.
    std::string upper = reply;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (upper.find("STARTTLS") != std::string::npos) {
        if (exchange("STARTTLS\r\n", m_settings.replyTimeoutSeconds) != kReady ||
            !m_connection.startTls(m_host, m_settings.trustStore, m_settings.replyTimeoutSeconds)) {
            // No Quit is sent here, since after a failed handshake the two sides may no longer
            // agree on how the stream is read. Clearing m_connected records that no session is
            // left.
            m_connection.close();
            m_connected = 0;
            utils::formatted_log_t(utils::CRITICAL, "TLS could not be started with the SMTP server");
            noteFailure(
                "\"authentication\": TLS could not be started with the server (its certificate is checked "
                "against tls_trust_store and must name \"host\")");
            return 1;
        }
        // SMTP starts afresh once TLS is up: what the server said before encryption no longer
        // holds, so the greeting is repeated before the login.
        if (exchange("EHLO you\r\n", m_settings.replyTimeoutSeconds) != kOk) {
            return failAfterClose("sender not accepted by server", "the server refused the greeting");
        }
    } else if (!m_settings.allowPlainAuthentication) {
        return failAfterClose(
            "SMTP authentication refused: the server offers no TLS and plain authentication is not allowed",
            "\"authentication\": the server offers no TLS, and the login is sent only over TLS "
            "(smtp_allow_plain_authentication)");
    }
    return authenticateLogin();
}

// Runs the LOGIN dialogue in fixed order: the command answered by 334, the user name answered by
// 334, the password answered by 235. It relies on greet() having settled the encryption question
// first.
int SendMail::authenticateLogin()
{
    utils::formatted_log_t(utils::DEBUG, "Check for authorization...");
    std::string reply;
    const int code = exchange("AUTH LOGIN\r\n", m_settings.replyTimeoutSeconds, &reply);
    if (code == kAuthMechanismUnknown) {
        utils::formatted_log_t(utils::DEBUG, "SASL AUTH LOGIN not present");
        // The reason is noted before the session is closed, and failure is returned whatever the
        // server answers to Quit.
        noteFailure("\"authentication\": the server does not offer the LOGIN authentication");
        CloseSMTPServerConnection();
        return 1;
    }
    if (code != kAuthContinue) {
        utils::formatted_log_t(utils::DEBUG, "No authentication supported in the Mail server");
        noteFailure("\"authentication\": the server does not take a login");
        CloseSMTPServerConnection();
        return 1;
    }
    utils::formatted_log_t(utils::DEBUG, "AUTH Login supported");
    const std::string user =
        (m_userName.empty() ? std::string() : utils::Conversion::encodeStringtoBase64(m_userName)) + "\r\n";
    // LOGIN expects base64. With m_encodePassword false the password goes out as given, so the
    // caller must supply it already encoded. An empty one is sent as a blank line.
    const std::string secret = m_password.empty() ? std::string()
                               : m_encodePassword ? utils::Conversion::encodeStringtoBase64(m_password)
                                                  : m_password;
    utils::formatted_log_t(utils::DEBUG, "AUTH begin: %1%") % reply;
    if (exchange(user, m_settings.replyTimeoutSeconds) != kAuthContinue) {
        return failAfterClose("Username not OK", "\"username\" was refused by the server");
    }
    if (exchange(secret + "\r\n", m_settings.replyTimeoutSeconds) != kAuthenticated) {
        return failAfterClose("Not authenticated",
                              "\"username\" and \"password\": the server refused the login");
    }
    return 0;
}

// Returns 0 only after the server confirmed the complete message with 250. The failures past the
// greeting go through failAfterClose, so the session is already closed when 1 is returned.
int SendMail::SendDataToSMTP()
{
    LOG_FUNCTION_ENTRY();
    // 1.
    if (m_connected != 1) {
        utils::formatted_log_t(utils::CRITICAL, "Not connected to Socket, can not send data.");
        return 1;
    }
    // 2, 3.
    if (greet() != 0) {
        return 1;
    }
    // 4.
    utils::formatted_log_t(utils::DEBUG, "Set sender mail id");
    m_connection.send("Mail from: " + pathOf(m_sender) + "\r\n");
    utils::formatted_log_t(utils::DEBUG, "Wait for the server to respond with an OK");
    if (checkSMTPreturnCode(m_connection.readReply(m_settings.replyTimeoutSeconds)) != kOk) {
        return failAfterClose("sender not accepted by server",
                              "\"sender\" " + m_sender + " was refused by the server");
    }
    // 5.
    for (const std::string& recipient : m_recipients) {
        // The raw reply is needed here: a missing reply and a real 500 give the same code, but the
        // first ends the mail while the second only drops this recipient.
        const std::string reply = [&] {
            m_connection.send("Rcpt to: " + pathOf(recipient) + "\r\n");
            return m_connection.readReply(m_settings.replyTimeoutSeconds);
        }();
        if (reply.empty()) {
            // A late reply would be read as the answer to the next command.
            return failAfterClose("no reply from server to a recipient");
        }
        if (checkSMTPreturnCode(reply) == kOk) {
            // Only accepted recipients are collected; message() builds the "To" line from this
            // list, not from m_recipients.
            m_accepted.push_back(recipient);
        } else {
            utils::formatted_log_t(utils::CRITICAL, "recipient address not accepted by server: %1%") %
                recipient;
        }
    }
    // 6.
    if (m_accepted.empty()) {
        return failAfterClose("Recipient(s) not accepted.  Delivery is not possible",
                              "\"to\": the server accepted none of the recipients");
    }
    // 7.
    if (exchange("Data\r\n", m_settings.replyTimeoutSeconds) != kStartInput) {
        return failAfterClose("Invalid response to data command.");
    }
    // 8, 9.
    if (exchange(message(), m_settings.finalReplyTimeoutSeconds) != kOk) {
        return failAfterClose("Invalid response when ending the mail message.");
    }
    utils::formatted_log_t(utils::DEBUG, "Sent data successfully to Server.");
    return 0;
}

// Must run after the recipient loop, which fills m_accepted. Two accepted addresses a and b give
// "To: a;b;".
std::string SendMail::message() const
{
    std::string to = "To: ";
    for (const std::string& address : m_accepted) {
        to += address + ";";
    }
    std::string header = to + "\r\n" + "From: " + m_sender + "\r\n" + "Subject: " + m_subject + "\r\n" +
                         "MIME-Version: 1.0\r\n" + "Content-Type: text/plain; charset=utf-8\r\n" + "\r\n";
    // The empty line ending the header separates it from the body. Body, label and event time pass
    // through transparentData together, so the closing dot line comes after all of them.
    return header + transparentData(m_body + "\r\n" + generatedOnLabel() + ": " + m_eventTime);
}

// Fails only when no session is open. An unexpected answer to Quit is just logged, because by then
// the mail has either been accepted or already failed.
int SendMail::CloseSMTPServerConnection()
{
    LOG_FUNCTION_ENTRY();
    if (m_connected != 1) {
        utils::formatted_log_t(utils::CRITICAL, "Sever not connected");
        return 1;
    }
    if (exchange("Quit\r\n", m_settings.replyTimeoutSeconds) != kClosing) {
        utils::formatted_log_t(utils::CRITICAL, "Unable to close connection with Server.");
    }
    utils::formatted_log_t(utils::DEBUG, "Server Connection Cosed.");
    m_connected = 0;
    return 0;
}

// Common exit for refused steps: notes the reason, ends the session, logs the text and returns 1
// for the caller to pass on. With an empty reason the log text serves as the reason.
int SendMail::failAfterClose(const char* text, const std::string& reason)
{
    noteFailure(reason.empty() ? std::string(text) : reason);
    // A session that is already gone is skipped, which avoids a misleading "not connected" log
    // line.
    if (m_connected == 1) {
        CloseSMTPServerConnection();
    }
    utils::formatted_log_t(utils::CRITICAL, text);
    return 1;
}

void SendMail::noteFailure(const std::string& reason)
{
    // The first reason stays, as it is nearest to the cause; DeliverMail clears it for each mail.
    if (m_failure.empty()) {
        m_failure = reason;
    }
}

} // namespace plugins
