// The SMTP client against real SMTP servers on loopback: aiosmtpd for
// delivery, refused recipients and authentication after STARTTLS, and a
// scripted fake server for the edge replies.
#include "plugins/core/eventmonitoring/SendMail.h"
#include "plugins/core/eventmonitoring/SmtpConnection.h"
#include "plugins/eventmonitoring/EventLogText.h"
#include "plugins/eventmonitoring/smtp/SmtpTestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using plugins::SendMail;
using smtptest::AiosmtpdOptions;
using smtptest::SmtpTestServer;

// Time-outs that only a server that never answers reaches (the test servers
// run late on a loaded machine); the rows that test a time-out set their own.
const int REPLY_TIMEOUT_SECONDS = 60;
// The reply to the final dot has a limit of its own, set apart from that of the other replies; the
// row lateReplyToFinalDot depends on the two being separate.
const int FINAL_REPLY_TIMEOUT_SECONDS = 120;

// An empty trustStore leaves the client with the system's certificates, which do not cover the
// test server. Authentication without TLS stays off unless a test asks for it.
SendMail::Settings testSettings(const std::string& trustStore = std::string(), bool allowPlain = false)
{
    SendMail::Settings settings;
    settings.replyTimeoutSeconds = REPLY_TIMEOUT_SECONDS;
    settings.finalReplyTimeoutSeconds = FINAL_REPLY_TIMEOUT_SECONDS;
    settings.trustStore = trustStore;
    settings.allowPlainAuthentication = allowPlain;
    return settings;
}

// The defaults form a mail that is accepted without a login, so each test sets only what it is
// about. With encodePassword true the password is given in clear and the client encodes it; with
// false it is already Base64.
struct Mail {
    std::vector<std::string> to = {"ops@example.com"};
    std::string body = "body";
    std::string sender = "monitor@example.com";
    std::string subject = "subject";
    std::string user;
    std::string password;
    bool encodePassword = true;
    bool authenticate = false;
};

// Uses a new client for each mail, so no state passes from one delivery to the next. The time
// stamp is fixed because it ends up in the GENERATED_ON line, which one test compares byte for
// byte. The result is 0 for a delivered mail and 1 for a failure.
int deliver(const SendMail::Settings& settings, int port, const Mail& mail)
{
    SendMail client(settings);
    return client.DeliverMail("127.0.0.1", mail.to, mail.body, mail.sender, mail.subject,
                              "2026-12-16 10:00:00", mail.user, mail.password, port, mail.encodePassword,
                              mail.authenticate);
}

class SmtpClientTest : public ::testing::Test {
protected:
    // Starts the three servers once for the whole suite: one without login that refuses a single
    // recipient, one with TLS and a login, and one that takes the login without TLS. As the tests
    // share them, each test gives its mail a subject of its own and finds its message by that
    // text.
    static void SetUpTestSuite()
    {
        AiosmtpdOptions plain;
        plain.rejected = {"refused@example.com"};
        s_plain = std::make_unique<SmtpTestServer>(SmtpTestServer::aiosmtpd(plain));
        AiosmtpdOptions secured;
        secured.tls = true;
        secured.login = "mailer:s3cret";
        s_tls = std::make_unique<SmtpTestServer>(SmtpTestServer::aiosmtpd(secured));
        AiosmtpdOptions plainLogin;
        plainLogin.login = "mailer:s3cret";
        plainLogin.plainAuthentication = true;
        s_plainLogin = std::make_unique<SmtpTestServer>(SmtpTestServer::aiosmtpd(plainLogin));
    }
    // The pointers are static and would otherwise keep the servers until the program exits.
    static void TearDownTestSuite()
    {
        s_plain.reset();
        s_tls.reset();
        s_plainLogin.reset();
    }

    static std::unique_ptr<SmtpTestServer> s_plain;
    static std::unique_ptr<SmtpTestServer> s_tls;
    static std::unique_ptr<SmtpTestServer> s_plainLogin;
};

std::unique_ptr<SmtpTestServer> SmtpClientTest::s_plain;
std::unique_ptr<SmtpTestServer> SmtpClientTest::s_tls;
std::unique_ptr<SmtpTestServer> SmtpClientTest::s_plainLogin;

TEST_F(SmtpClientTest, DeliversTheMessageWithCrLfLinesAndDotStuffing)
{
    Mail mail;
    mail.subject = "CRITICAL | delivery-byte-for-byte";
    // Bare LF and CR LF line ends, a line that begins with a dot, a lone dot.
    mail.body = "first line\n.hidden\r\n.\nlast\n";
    ASSERT_EQ(0, deliver(testSettings(), s_plain->port(), mail));
    // The server removes the dot stuffing again, so .hidden must arrive with its single dot.
    // Without stuffing the lone dot line would end the message early and lose the last line. The
    // bare LF ends arrive as CR LF, and the time stamp follows after a blank line.
    EXPECT_EQ("To: ops@example.com;\r\n"
              "From: monitor@example.com\r\n"
              "Subject: CRITICAL | delivery-byte-for-byte\r\n"
              "MIME-Version: 1.0\r\n"
              "Content-Type: text/plain; charset=utf-8\r\n"
              "\r\n"
              "first line\r\n"
              ".hidden\r\n"
              ".\r\n"
              "last\r\n"
              "\r\n"
              "GENERATED_ON: 2026-12-16 10:00:00\r\n",
              s_plain->messageWith("delivery-byte-for-byte"));
    // The envelope comes from the SMTP commands and not from the headers, so it is compared
    // separately.
    EXPECT_EQ(R"({"sender": "monitor@example.com", "recipients": ["ops@example.com"]})",
              s_plain->envelopeWith("delivery-byte-for-byte"));
}

TEST_F(SmtpClientTest, ARefusedRecipientIsLeftOutOfTheToLine)
{
    Mail mail;
    mail.subject = "refused-recipient";
    mail.to = {"first@example.com", "refused@example.com", "third@example.com"};
    // Created before the delivery, so that the lines this delivery logs are the ones examined.
    eventdoctest::LogSince log;
    ASSERT_EQ(0, deliver(testSettings(), s_plain->port(), mail));
    const std::string message = s_plain->messageWith("refused-recipient");
    // Position 0 means that the message begins with this To line. The header can name the accepted
    // recipients only if it is written after the server has answered for each address.
    EXPECT_EQ(0u, message.find("To: first@example.com;third@example.com;\r\n")) << message;
    EXPECT_EQ(
        R"({"sender": "monitor@example.com", "recipients": ["first@example.com", "third@example.com"]})",
        s_plain->envelopeWith("refused-recipient"));
    EXPECT_TRUE(log.contains("recipient address not accepted by server: refused@example.com"));
}

TEST_F(SmtpClientTest, AllRecipientsRefusedIsAFailure)
{
    Mail mail;
    mail.subject = "all-refused";
    mail.to = {"refused@example.com"};
    eventdoctest::LogSince log;
    // With one recipient accepted the mail still goes out, as in the test before; with none left
    // the delivery fails and no message reaches the server.
    EXPECT_EQ(1, deliver(testSettings(), s_plain->port(), mail));
    EXPECT_TRUE(log.contains("Recipient(s) not accepted.  Delivery is not possible"));
    EXPECT_EQ("", s_plain->messageWith("all-refused"));
}

TEST_F(SmtpClientTest, AuthenticatesWithLoginAfterStartTls)
{
    Mail mail;
    mail.subject = "login-after-starttls";
    mail.authenticate = true;
    mail.user = "mailer";
    mail.password = "s3cret";
    eventdoctest::LogSince log;
    // The server's own certificate serves as the trust store, which lets the TLS check succeed.
    // Plain authentication stays disallowed, so the login can only pass over TLS.
    ASSERT_EQ(0, deliver(testSettings(s_tls->certificate()), s_tls->port(), mail)) << log.text();
    EXPECT_NE("", s_tls->messageWith("login-after-starttls"));
    // The credentials are never logged.
    EXPECT_FALSE(log.contains("s3cret"));
    // This is the Base64 form of s3cret, the form in which AUTH LOGIN sends the password. Checking
    // only the clear text would miss a logged dialogue.
    EXPECT_FALSE(log.contains("czNjcmV0"));
}

TEST_F(SmtpClientTest, AStoredBase64PasswordIsSentAsItStands)
{
    Mail mail;
    mail.subject = "stored-base64-password";
    mail.authenticate = true;
    mail.user = "mailer";
    mail.password = "czNjcmV0"; // Base64 of "s3cret"
    // The server expects s3cret. If the client encoded the stored value once more, the server
    // would decode it to czNjcmV0 and refuse the login.
    mail.encodePassword = false;
    ASSERT_EQ(0, deliver(testSettings(s_tls->certificate()), s_tls->port(), mail));
    EXPECT_NE("", s_tls->messageWith("stored-base64-password"));
}

TEST_F(SmtpClientTest, AServerCertificateOutsideTheTrustStoreIsRefused)
{
    Mail mail;
    mail.subject = "untrusted-certificate";
    mail.authenticate = true;
    mail.user = "mailer";
    mail.password = "s3cret";
    // The system's store does not hold the test certificate.
    eventdoctest::LogSince log;
    // The same server and credentials as in the successful login; only the trust store is missing.
    // The failure at TLS has to end the delivery, not lead on to a login or a message without it.
    EXPECT_EQ(1, deliver(testSettings(), s_tls->port(), mail));
    EXPECT_TRUE(log.contains("TLS could not be started with the SMTP server"));
    EXPECT_EQ("", s_tls->messageWith("untrusted-certificate"));
}

TEST_F(SmtpClientTest, PlainAuthenticationOnlyWhenAllowed)
{
    Mail mail;
    mail.authenticate = true;
    mail.user = "mailer";
    mail.password = "s3cret";
    mail.subject = "plain-login-refused";
    eventdoctest::LogSince log;
    // The credentials are right and the server would take them, so the refusal is the client's own
    // decision.
    EXPECT_EQ(1, deliver(testSettings(), s_plainLogin->port(), mail));
    EXPECT_TRUE(log.contains("plain authentication is not allowed"));
    EXPECT_EQ("", s_plainLogin->messageWith("plain-login-refused"));

    // A new subject keeps this lookup apart from the first attempt, whose message must not be
    // there.
    mail.subject = "plain-login-allowed";
    EXPECT_EQ(0, deliver(testSettings(std::string(), true), s_plainLogin->port(), mail));
    EXPECT_NE("", s_plainLogin->messageWith("plain-login-allowed"));
}

// An address is one mailbox: parameters after it (SIZE, NOTIFY), a second
// address or a command after a line break would reach the SMTP dialogue; a
// line break in the subject would add headers. Each is refused before the
// client connects, and the failure names the value.
TEST_F(SmtpClientTest, AddressesThatAreNoMailboxAndLineBreaksInTheSubjectAreRefusedBeforeConnecting)
{
    // The common end of the failure text for addresses. Each expected text is the field's name in
    // quotes, a blank, the value as given, then this.
    const std::string mailbox =
        " is not a mail address (local-part@domain, without <, >, blanks or controls)";
    struct Case {
        const char* name;
        Mail mail;
        std::string failure;
    };
    std::vector<Case> cases;
    // The first recipient is valid, so these rows show that one malformed address stops the whole
    // mail. An address the server refuses is merely left out.
    const auto withRecipient = [](const std::string& address) {
        Mail mail;
        mail.to = {"ops@example.com", address};
        return mail;
    };
    const auto withSender = [](const std::string& address) {
        Mail mail;
        mail.sender = address;
        return mail;
    };
    const auto withSubject = [](const std::string& subject) {
        Mail mail;
        mail.subject = subject;
        return mail;
    };
    // Set between angle brackets in a RCPT command, this value would close the first address, end
    // the line and add a second command for another recipient, with the client's own closing
    // bracket completing it.
    const std::string injected = "ops@example.com>\r\nRCPT TO:<evil@example.com";
    cases.push_back({"recipient with CR LF", withRecipient(injected), "\"to\" " + injected + mailbox});
    cases.push_back({"recipient with a parameter", withRecipient("b@y> NOTIFY=NEVER"),
                     "\"to\" b@y> NOTIFY=NEVER" + mailbox});
    cases.push_back({"recipient in angle brackets", withRecipient("<b@example.com>"),
                     "\"to\" <b@example.com>" + mailbox});
    cases.push_back({"two recipients in one", withRecipient("b@example.com c@example.com"),
                     "\"to\" b@example.com c@example.com" + mailbox});
    cases.push_back({"sender with LF", withSender("monitor@example.com\nRCPT TO:<evil@example.com>"),
                     "\"sender\" monitor@example.com\nRCPT TO:<evil@example.com>" + mailbox});
    cases.push_back(
        {"sender with a parameter", withSender("a@x> SIZE=1"), "\"sender\" a@x> SIZE=1" + mailbox});
    // The value is empty, so two blanks stand next to each other in the expected text: the one
    // after the field's name and the one that begins the common end.
    cases.push_back({"empty sender", withSender(""), "\"sender\" " + mailbox});
    cases.push_back({"subject with CR",
                     withSubject("CRITICAL | Event occured on: host\rBcc: evil@example.com"),
                     "the subject holds a line break or NUL"});
    // The length is given because a constructor from a C string would stop at the NUL and leave a
    // harmless subject. It is 4 for host, 1 for the NUL and 21 for the rest.
    cases.push_back({"subject with NUL", withSubject(std::string("host\0Bcc: evil@example.com", 26)),
                     "the subject holds a line break or NUL"});
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A server that records anything it is sent.
        SmtpTestServer server = SmtpTestServer::scripted(R"([{"say": "220 ready\r\n"}, {"line": true}])");
        eventdoctest::LogSince log;
        // Built here instead of through deliver(), which drops its client before deliveryFailure()
        // could be read.
        SendMail client(testSettings());
        EXPECT_EQ(1, client.DeliverMail("127.0.0.1", row.mail.to, row.mail.body, row.mail.sender,
                                        row.mail.subject, "2026-12-16 10:00:00", row.mail.user,
                                        row.mail.password, server.port(), true, false));
        EXPECT_EQ(row.failure, client.deliveryFailure());
        EXPECT_TRUE(log.contains("E-mail not sent"));
        // An empty record shows that nothing was sent, not even a greeting command. A failure in
        // the middle of the dialogue would also return 1, so the result alone would not prove
        // this.
        EXPECT_EQ("", server.received());
    }
}

// One scripted dialogue and what it must give. A server that does not answer
// (no greeting, no reply to the final dot) stays silent until the client has
// given up, so that the row holds however late either side runs; the
// client's time-outs are the row's own.
struct EdgeCase {
    // Also becomes the last part of the test's name, so it has to be unique and made of letters,
    // digits and underscores, as GoogleTest requires.
    const char* name;
    const char* script;
    bool authenticate;
    int result;
    const char* logLine;  // a critical line the delivery logs
    // Looked for as a part of what was received, not compared with the whole. A row can therefore
    // check just the end of a dialogue, such as the final dot followed by Quit.
    const char* received; // what the server must have received
    int replyTimeoutSeconds = REPLY_TIMEOUT_SECONDS;
    int finalReplyTimeoutSeconds = FINAL_REPLY_TIMEOUT_SECONDS;
};

class SmtpEdgeReplyTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(SmtpEdgeReplyTest, GivesTheResultLogAndDialogueOfItsRow)
{
    const EdgeCase& row = GetParam();
    SmtpTestServer server = SmtpTestServer::scripted(row.script);
    Mail mail;
    mail.authenticate = row.authenticate;
    mail.user = "mailer";
    mail.password = "s3cret";
    eventdoctest::LogSince log;
    // Plain authentication is allowed for every row because the scripts offer no TLS; without it
    // the authLogin504 row would stop before AUTH LOGIN.
    SendMail::Settings settings = testSettings(std::string(), true);
    settings.replyTimeoutSeconds = row.replyTimeoutSeconds;
    settings.finalReplyTimeoutSeconds = row.finalReplyTimeoutSeconds;
    EXPECT_EQ(row.result, deliver(settings, server.port(), mail));
    EXPECT_TRUE(log.contains(row.logLine)) << log.text();
    // The log and the dialogue are checked along with the result, since different faults all give
    // the result 1 and only these tell them apart.
    EXPECT_NE(std::string::npos, server.received().find(row.received)) << server.received();
}

// The replies of a complete delivery after the greeting and HELO.
#define AFTER_HELO                                                                                           \
    R"({"line": true}, {"say": "250 sender ok\r\n"}, {"line": true}, {"say": "250 rcpt ok\r\n"},)"           \
    R"( {"line": true}, {"say": "354 go on\r\n"}, {"data": true})"

// Each script is a JSON list of server steps: say sends text, line takes one line from the client,
// data takes the message. AFTER_HELO is pasted in by joining string literals and has no comma at
// either end, so the row's own pieces must supply both. In lateReplyToFinalDot the pause of 6
// seconds exceeds the reply time-out of 5 but not the final one of 120, so the row fails if the
// wrong limit is applied.
const EdgeCase kEdgeCases[] = {
    {"greeting554", R"([{"say": "554 no service\r\n"}])", false, 1,
     "Connection not established successfully. return code 554", ""},
    {"noGreeting", "[]", false, 1, "Connection not established successfully. return code 500", "", 2},
    {"blankReplyToData",
     R"([{"say": "220 ready\r\n"}, {"line": true}, {"say": "250 hello\r\n"}, {"line": true}, {"say": "250 ok\r\n"},)"
     R"( {"line": true}, {"say": "250 ok\r\n"}, {"line": true}, {"say": "   \r\n"}, {"line": true}, {"say": "221 bye\r\n"}])",
     false, 1, "Invalid response to data command.", "Data\r\nQuit\r\n"},
    {"authLogin504",
     R"([{"say": "220 ready\r\n"}, {"line": true}, {"say": "250-here\r\n250 AUTH LOGIN\r\n"}, {"line": true},)"
     R"( {"say": "504 unrecognized\r\n"}, {"line": true}, {"say": "221 bye\r\n"}])",
     true, 1, "Error transferring data to the Server.", "EHLO you\r\nAUTH LOGIN\r\nQuit\r\n"},
    {"multiLineHeloReply",
     R"([{"say": "220 ready\r\n"}, {"line": true}, {"say": "250-first\r\n250-second\r\n250 last\r\n"}, )" AFTER_HELO
     R"(, {"say": "250 queued\r\n"}, {"line": true}, {"say": "221 bye\r\n"}])",
     false, 0, "", "helo you\r\nMail from: <monitor@example.com>\r\nRcpt to: <ops@example.com>\r\nData\r\n"},
    {"replySplitAcrossReads",
     R"([{"say": "220 ready\r\n"}, {"line": true}, {"split": ["25", "0 hello\r\n"]}, )" AFTER_HELO
     R"(, {"say": "250 queued\r\n"}, {"line": true}, {"say": "221 bye\r\n"}])",
     false, 0, "", "\r\n.\r\nQuit\r\n"},
    {"multiLineReplyTrickledByteByByte",
     R"([{"say": "220 ready\r\n"}, {"line": true}, {"trickle": "250-first\r\n250-second\r\n250 last\r\n"}, )" AFTER_HELO
     R"(, {"say": "250 queued\r\n"}, {"line": true}, {"say": "221 bye\r\n"}])",
     false, 0, "", "helo you\r\nMail from: <monitor@example.com>\r\nRcpt to: <ops@example.com>\r\nData\r\n"},
    // The reply to the final dot comes later than the reply time-out allows
    // for the other replies, well within the final reply's time-out.
    {"lateReplyToFinalDot",
     R"([{"say": "220 ready\r\n"}, {"line": true}, {"say": "250 hello\r\n"}, )" AFTER_HELO
     R"(, {"pause": 6}, {"say": "250 queued\r\n"}, {"line": true}, {"say": "221 bye\r\n"}])",
     false, 0, "", "\r\n.\r\nQuit\r\n", 5},
    // No reply to the final dot; the client's "Quit" afterwards is met with a hang-up.
    {"noReplyToFinalDot",
     R"([{"say": "220 ready\r\n"}, {"line": true}, {"say": "250 hello\r\n"}, )" AFTER_HELO
     R"(, {"line": true}, {"close": true}])",
     false, 1, "Invalid response when ending the mail message.", "\r\n.\r\nQuit\r\n", REPLY_TIMEOUT_SECONDS,
     4},
};

// Names the tests after their rows instead of by index, so a failure shows at once which dialogue
// broke.
INSTANTIATE_TEST_SUITE_P(Rows, SmtpEdgeReplyTest, ::testing::ValuesIn(kEdgeCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

TEST(SmtpReplyLimits, AnEndlessReplyFailsTheDeliveryAsAProtocolError)
{
    struct Case {
        const char* name;
        const char* script;
        const char* received; // all the server receives: nothing after the endless reply
    };
    // The three rows reach the limits in different ways: a line that never ends passes 512 bytes,
    // complete continuation lines add up to 65536 bytes, and the third does the first before the
    // client has sent anything.
    const Case cases[] = {
        {"one endless line", R"([{"say": "220 ready\r\n"}, {"line": true}, {"endless": "250 xxxxxxxx"}])",
         "helo you\r\n"},
        {"endless continuation lines",
         R"([{"say": "220 ready\r\n"}, {"line": true}, {"endless": "250-more of the same\r\n"}])",
         "helo you\r\n"},
        {"an endless greeting", R"([{"endless": "220-"}])", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SmtpTestServer server = SmtpTestServer::scripted(row.script);
        // The server sends for 5 seconds: a client without the limits would
        // read (and keep) all of it, whatever its reply time-out; with them
        // the delivery ends on the protocol error.
        eventdoctest::LogSince log;
        // The reply time-out stays at 60 seconds, far longer than the server sends, so a time-out
        // cannot be what ends the delivery here.
        EXPECT_EQ(1, deliver(testSettings(), server.port(), Mail()));
        EXPECT_TRUE(
            log.contains("SMTP protocol error: a reply line longer than 512 bytes or a reply longer than "
                         "65536 bytes; the connection is closed"))
            << log.text();
        // Compared as a whole: after the protocol error the client sends nothing more, not even
        // the Quit that follows other failures.
        EXPECT_EQ(row.received, server.received());
    }
}

TEST(SmtpReplyScan, FindsTheEndOfAReplyAsItsBytesArrive)
{
    // Three lines of 11, 11 and 10 bytes, so the reply ends at byte 32. The second line ends in a
    // bare LF, which has to count as a line end too. A hyphen after the code announces another
    // line, a blank marks the last one.
    const std::string reply = "250-first\r\n250-second\n250 last\r\n";
    const std::string next = "354 go on\r\n";
    plugins::SmtpReplyScan scan;
    std::string received;
    // The same scanner sees the growing text after every byte, and each call passes everything
    // received so far, not only the new byte.
    for (const char c : reply + next) {
        received += c;
        const auto state = scan.scan(received);
        // Up to byte 31 the reply is open, even with the last line's CR already there. From byte
        // 32 on it is complete and has to stay so while the 11 bytes of the next reply arrive.
        if (received.size() < reply.size()) {
            ASSERT_EQ(plugins::SmtpReplyScan::State::Incomplete, state) << received;
        } else {
            ASSERT_EQ(plugins::SmtpReplyScan::State::Complete, state) << received;
            EXPECT_EQ(reply.size(), scan.end()) << "the next reply is not part of it";
        }
    }
    // A fresh scanner given both replies at once must find the same end, so the result does not
    // depend on how the bytes were split over reads.
    plugins::SmtpReplyScan whole;
    EXPECT_EQ(plugins::SmtpReplyScan::State::Complete, whole.scan(reply + next));
    EXPECT_EQ(reply.size(), whole.end());
}

TEST(SmtpReplyScan, HoldsEachLineAndTheWholeReplyToTheirLimits)
{
    using State = plugins::SmtpReplyScan::State;
    // Each text gets a new scanner, so no position or line count carries over between the checks.
    const auto stateOf = [](const std::string& bytes) { return plugins::SmtpReplyScan().scan(bytes); };
    // MAX_LINE less 2 bytes for CR LF and 4 for the code and its separator: 512 - 6 = 506
    // characters, the longest text that fits on a line.
    const std::string longestText(plugins::SmtpReplyScan::MAX_LINE - 2 - 4, 'x');
    EXPECT_EQ(State::Complete, stateOf("250 " + longestText + "\r\n")) << "512 bytes with CR LF";
    EXPECT_EQ(State::TooLong, stateOf("250 " + longestText + "x\r\n"));
    EXPECT_EQ(State::Incomplete, stateOf("250 " + longestText + "\r")) << "the LF still fits";
    // 4 + 508 = 512 bytes without a line end. The LF could only be byte 513, so the scanner need
    // not wait for it. In the check above, 511 bytes still leave room for the LF.
    EXPECT_EQ(State::TooLong, stateOf("250 " + longestText + "xx")) << "known before the line ends";
    EXPECT_EQ(State::TooLong, stateOf("250-first\r\n250-" + longestText + "xx")) << "a later line too";

    // 128 lines of 512 bytes make 64 KiB.
    const std::string line = "250-" + longestText + "\r\n";
    std::string lines;
    for (int i = 0; i < 127; ++i) {
        lines += line;
    }
    const std::string last = "250 " + longestText + "\r\n";
    // 127 lines of 512 bytes are 65024, and the last line brings the reply to exactly 65536. The
    // assertion keeps the checks below on the limit if either constant changes.
    ASSERT_EQ(plugins::SmtpReplyScan::MAX_REPLY, lines.size() + last.size());
    EXPECT_EQ(State::Complete, stateOf(lines + last)) << "64 KiB in all";
    EXPECT_EQ(State::TooLong, stateOf(lines + line + "250 y\r\n"));
    // 128 continuation lines already fill the 65536 bytes, and the line that would end the reply
    // no longer fits. Refusing at this point keeps the client from reading on.
    EXPECT_EQ(State::TooLong, stateOf(lines + line)) << "known before the reply ends";
}

// Reading stops at the first character that is no digit, so 250-ready gives 250. A first word
// without leading digits gives 0, while a reply with no word at all counts as 500, the code the
// noGreeting row finds in the log.
TEST(SmtpReplyCode, IsTheLeadingDigitsOfTheFirstWord)
{
    EXPECT_EQ(250, SendMail::checkSMTPreturnCode("250-ready\r\n250 ok\r\n"));
    EXPECT_EQ(0, SendMail::checkSMTPreturnCode("ready 250\r\n"));
    EXPECT_EQ(500, SendMail::checkSMTPreturnCode("   \r\n"));
    EXPECT_EQ(500, SendMail::checkSMTPreturnCode(""));
}

// An address already in brackets is returned unchanged, so applying the function twice does not
// double them.
TEST(SmtpPath, PutsBareAddressesInAngleBrackets)
{
    EXPECT_EQ("<a@example.com>", SendMail::pathOf("a@example.com"));
    EXPECT_EQ("<a@example.com>", SendMail::pathOf("<a@example.com>"));
}

} // namespace
