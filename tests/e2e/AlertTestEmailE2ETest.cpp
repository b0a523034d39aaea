// The test e-mail of the alert configuration end to end: the real program
// behind nginx with the Monitor library, an aiosmtpd server on loopback
// (run by /usr/bin/python3), full-access and read-only sessions.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"
#include "plugins/eventmonitoring/smtp/SmtpTestServer.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

const char* const TEST_PATH = "/servers/0/alertConfiguration/operations/test";

class AlertTestEmailE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        s_smtp = std::make_unique<smtptest::SmtpTestServer>(smtptest::SmtpTestServer::aiosmtpd({}));
        e2e::ServerOptions options = sessionOptions();
        options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_PLUGIN;
        options.files["conf/monitor/config-default.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
        options.files["conf/monitor/config-current.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
        startServer(options);
    }
    static void TearDownTestSuite()
    {
        SimulatedSessionsTest::TearDownTestSuite();
        s_smtp.reset();
    }

    // A test request for an e-mail action from `sender` to the test server.
    static std::string body(const std::string& sender, const std::string& host,
                            const std::string& authentication)
    {
        return R"({"subType": "NONE", "action": "EMAIL", "parameters": {"actions": [{"type": "EMAIL", "name": "e",)"
               R"( "sender": ")" +
               sender + R"(", "host": ")" + host + R"(", "port": )" + std::to_string(s_smtp->port()) +
               R"(, "to": ["ops@example.com"], "username": "u", "password": "p",)"
               R"( "authentication": {"type": ")" +
               authentication + R"("}}]}})";
    }
    static double code(const HttpResponse& answer) { return numberOf(parse(answer)["status"][0]["code"]); }

    static std::unique_ptr<smtptest::SmtpTestServer> s_smtp;
};

std::unique_ptr<smtptest::SmtpTestServer> AlertTestEmailE2E::s_smtp;

TEST_F(AlertTestEmailE2E, DescriptorOfTheTestOperation)
{
    const HttpResponse answer = readOnly("GET", TEST_PATH);
    ASSERT_EQ(200, answer.status) << answer.body;
    const json::Object value = parse(answer)["value"];
    EXPECT_EQ("TEST", textOf(value["properties"]["type"]));
    EXPECT_EQ("EMAIL", textOf(value["properties"]["action"][0]));
    EXPECT_EQ("ONGOING", textOf(value["properties"]["state"]));
    EXPECT_EQ("ALERT-CONFIGURATION", textOf(value["upon"]["type"]));
}

TEST_F(AlertTestEmailE2E, TestEmailReceivedByTheSmtpServer)
{
    const HttpResponse answer = full("POST", TEST_PATH, body("full@example.com", "127.0.0.1", "NONE"));
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ(0, code(answer)) << answer.body;
    const std::string message = s_smtp->messageWith("full@example.com");
    EXPECT_NE(std::string::npos, message.find("Test Email Successfully Sent")) << message;
    EXPECT_NE(std::string::npos, message.find("INFO | ")) << message;
}

TEST_F(AlertTestEmailE2E, AFailedTestMailSaysWhichSettingFailedAndWhy)
{
    // The test server speaks no TLS, and nothing listens on port 1.
    std::string refusedPort = body("port@example.com", "127.0.0.1", "NONE");
    const std::string port = "\"port\": " + std::to_string(s_smtp->port());
    refusedPort.replace(refusedPort.find(port), port.size(), "\"port\": 1");
    struct Case {
        std::string name;
        std::string body;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"unknown host", body("a@example.com", "no-such-host.invalid", "NONE"),
         "\"host\" no-such-host.invalid does not resolve to an address"},
        {"refused port", refusedPort,
         "\"host\" 127.0.0.1, \"port\" 1: the connection failed (Connection refused)"},
        {"login without TLS", body("login@example.com", "127.0.0.1", "LOGIN"),
         "\"authentication\": the server offers no TLS, and the login is sent only over TLS "
         "(smtp_allow_plain_authentication)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResponse answer = full("POST", TEST_PATH, c.body);
        EXPECT_EQ(200, answer.status) << answer.body;
        json::Object document = parse(answer);
        // The status the test mail has always answered, then the reason.
        EXPECT_EQ(9100, numberOf(document["status"][0]["code"])) << answer.body;
        EXPECT_EQ("Test Email Failed", textOf(document["status"][0]["description"])) << answer.body;
        EXPECT_EQ(9100, numberOf(document["status"][1]["code"])) << answer.body;
        EXPECT_EQ(c.reason, textOf(document["status"][1]["description"])) << answer.body;
    }
}

TEST_F(AlertTestEmailE2E, FailuresAndRefusals)
{
    // A host that does not resolve, and a login the server cannot take over TLS.
    const HttpResponse unresolved =
        full("POST", TEST_PATH, body("a@example.com", "no-such-host.invalid", "NONE"));
    EXPECT_EQ(200, unresolved.status) << unresolved.body;
    EXPECT_EQ(9100, code(unresolved));
    const HttpResponse login = full("POST", TEST_PATH, body("login@example.com", "127.0.0.1", "LOGIN"));
    EXPECT_EQ(200, login.status) << login.body;
    EXPECT_EQ(9100, code(login));
    EXPECT_EQ("", s_smtp->messageWith("login@example.com"));
    // A read-only session sends nothing.
    const HttpResponse refused = readOnly("POST", TEST_PATH, body("reader@example.com", "127.0.0.1", "NONE"));
    EXPECT_EQ(403, refused.status);
    EXPECT_EQ(5062, code(refused));
    EXPECT_EQ("", s_smtp->messageWith("reader@example.com"));
    // Bodies.
    struct Case {
        const char* body;
        long status;
        double code;
    };
    const Case cases[] = {
        {R"({"action": "EMAIL", "parameters": {}})", 400, 5002},
        {R"({"subType": "NONE", "action": "EMAIL", "parameters": {"actions": []}})", 400, 5002},
        // The client's configuration of another kind (once 500).
        {R"({"subType": 3, "action": "EMAIL", "parameters": {}})", 400, 9099},
        {R"({"subType": "NONE", "action": "EMAIL", "parameters": {"actions": [{"type": "EMAIL", "sender": "s",)"
         R"( "host": "h", "to": [], "authentication": {"type": "NONE"}}]}})",
         400, 5002},
    };
    for (const Case& c : cases) {
        const HttpResponse answer = full("POST", TEST_PATH, c.body);
        EXPECT_EQ(c.status, answer.status) << c.body;
        EXPECT_EQ(c.code, code(answer)) << c.body;
    }
}

} // namespace
