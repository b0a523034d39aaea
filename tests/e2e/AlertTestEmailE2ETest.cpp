// The test e-mail of the alert configuration end to end: the real program
// behind nginx with the Monitor library, an aiosmtpd server on loopback
// (run by /usr/bin/python3), full-access and read-only sessions.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"
#include "plugins/eventmonitoring/smtp/SmtpTestServer.h"

#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

const char* const TEST_PATH = "/servers/0/alertConfiguration/operations/test";
const char* const CONFIGURATION_PATH = "/servers/0/alertConfiguration";
const char* const MAILBOX = "a mail address (local-part@domain, without <, >, blanks or controls)";

json::Object parsedText(const std::string& text)
{
    json::Object object;
    std::istringstream in(text);
    json::Reader::Read(object, in);
    return object;
}

// The first action of a body's "parameters"."actions" (a test) or "actions" (an update).
json::Object& firstAction(json::Object& body)
{
    json::Object* holder = &body;
    if (body.Find("parameters") != body.end()) {
        holder = &body["parameters"].ConvertTo<json::Object>();
    }
    return (*holder)["actions"].ConvertTo<json::Array>()[0].ConvertTo<json::Object>();
}

// The body with the first action's member `member` ("port", "authentication.type") set to `value`.
std::string withMember(const std::string& body, const std::string& member, const std::string& value)
{
    json::Object changed = parsedText(body);
    json::Object* object = &firstAction(changed);
    std::string name = member;
    const std::size_t dot = member.find('.');
    if (dot != std::string::npos) {
        object = &(*object)[member.substr(0, dot)].ConvertTo<json::Object>();
        name = member.substr(dot + 1);
    }
    (*object)[name] = parsedText("{\"v\": " + value + "}")["v"];
    return e2e::writtenText(changed);
}

// The answer's status list as "code description" lines.
std::vector<std::string> statuses(const HttpResponse& answer)
{
    std::vector<std::string> lines;
    const json::Object document = parse(answer);
    const auto found = document.Find("status");
    if (found == document.end() || !found->element.Is<json::Array>()) {
        return lines;
    }
    for (const json::UnknownElement& status : found->element.CastTo<json::Array>()) {
        std::ostringstream line;
        line << numberOf(status["code"]) << " " << textOf(status["description"]);
        lines.push_back(line.str());
    }
    return lines;
}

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
        {R"({"subType": "NONE", "action": "EMAIL", "parameters": {"actions": [{"type": "EMAIL", "sender": "s@example.com",)"
         R"( "host": "h", "to": [], "authentication": {"type": "NONE"}}]}})",
         400, 5002},
    };
    for (const Case& c : cases) {
        const HttpResponse answer = full("POST", TEST_PATH, c.body);
        EXPECT_EQ(c.status, answer.status) << c.body;
        EXPECT_EQ(c.code, code(answer)) << c.body;
    }
}

// A member of another kind, or an address that is no mailbox, is the
// client's invalid configuration: 400 {9099}, then a status that names the
// member by its path in the body, what it takes and what it was given. No
// mail is sent, and no value the client never sent is named.
TEST_F(AlertTestEmailE2E, AMemberOfAnotherKindIsRefusedNamingIt)
{
    const std::string base = body("kinds@example.com", "127.0.0.1", "NONE");
    struct Row {
        std::string member;
        std::string value;
        std::string reason;
    };
    std::vector<Row> rows;
    const struct {
        const char* member;
        const char* takes;
    } members[] = {
        {"sender", "a text on one line"},
        {"host", "a text on one line"},
        {"port", "a whole number from 1 to 65535"},
        {"to", "an array"},
        {"username", "a text on one line"},
        {"password", "a text on one line"},
        {"name", "a text on one line"},
        {"authentication.type", "a text on one line"},
    };
    for (const auto& member : members) {
        for (const char* value : {"7", "true", "null", "[]", "{}"}) {
            // An empty list of recipients is of its kind (a missing member,
            // 5002), and so is port 7 (a port where nothing listens, 9100).
            if ((std::string(member.member) == "to" && std::string(value) == "[]") ||
                (std::string(member.member) == "port" && std::string(value) == "7")) {
                continue;
            }
            // An empty array and an object are named by their kind, and so
            // is every value given as a password.
            const bool password = std::string(member.member) == "password";
            const std::string given = std::string(value) == "[]"                 ? "an array of 0 elements"
                                      : std::string(value) == "{}"               ? "an object"
                                      : password && std::string(value) == "7"    ? "a number"
                                      : password && std::string(value) == "true" ? "a truth value"
                                                                                 : value;
            rows.push_back(
                {member.member, value,
                 "\"" + std::string(member.member) + "\" takes " + member.takes + "; given " + given});
        }
    }
    // A port is a number: the text "25" is neither read as 0 nor as 25.
    rows.push_back({"port", R"("25")", R"("port" takes a whole number from 1 to 65535; given "25")"});
    rows.push_back({"port", "25.5", "\"port\" takes a whole number from 1 to 65535; given 25.5"});
    rows.push_back({"port", "0", "\"port\" takes a whole number from 1 to 65535; given 0"});
    // Parameters after an address would reach MAIL FROM or RCPT TO.
    rows.push_back({"sender", R"("a@x> SIZE=1")",
                    std::string("\"sender\" takes ") + MAILBOX + R"(; given "a@x> SIZE=1")"});
    rows.push_back({"to", R"(["kinds@example.com", "b@y> NOTIFY=NEVER"])",
                    std::string("\"to[1]\" takes ") + MAILBOX + R"(; given "b@y> NOTIFY=NEVER")"});
    rows.push_back({"host", R"("")", R"("host" takes a text that is not empty; given "")"});

    const std::size_t mailsBefore = s_smtp->messageCount();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.member + " " + row.value);
        const HttpResponse answer = full("POST", TEST_PATH, withMember(base, row.member, row.value));
        EXPECT_EQ(400, answer.status) << answer.body;
        EXPECT_EQ((std::vector<std::string>{"9099 Invalid Alert Configuration received from Client",
                                            // the member's path from the body's top
                                            "9099 \"parameters.actions[0]." + row.reason.substr(1)}),
                  statuses(answer))
            << answer.body;
    }
    EXPECT_EQ(mailsBefore, s_smtp->messageCount()) << "a refused test sent mail";

    // The unchanged body is sent.
    const HttpResponse sent = full("POST", TEST_PATH, base);
    EXPECT_EQ(200, sent.status) << sent.body;
    EXPECT_EQ(0, code(sent)) << sent.body;
}

// Of two e-mail actions the last one is tested; two actions of one name are
// refused, as the update refuses them.
TEST_F(AlertTestEmailE2E, TheLastEmailActionIsTestedAndTwoOfOneNameAreRefused)
{
    const auto twoActions = [](const std::string& firstName, const std::string& secondName) {
        json::Object request = parsedText(body("first@example.com", "no-such-host.invalid", "NONE"));
        json::Array& actions =
            request["parameters"].ConvertTo<json::Object>()["actions"].ConvertTo<json::Array>();
        json::Object second = actions[0];
        second["sender"] = json::String("second@example.com");
        second["host"] = json::String("127.0.0.1");
        second["name"] = json::String(secondName);
        actions[0].ConvertTo<json::Object>()["name"] = json::String(firstName);
        actions.Insert(second);
        return e2e::writtenText(request);
    };
    const HttpResponse tested = full("POST", TEST_PATH, twoActions("first", "second"));
    EXPECT_EQ(200, tested.status) << tested.body;
    EXPECT_EQ(0, code(tested)) << tested.body;
    EXPECT_NE("", s_smtp->messageWith("second@example.com"));

    const HttpResponse refused = full("POST", TEST_PATH, twoActions("email", "email"));
    EXPECT_EQ(400, refused.status) << refused.body;
    EXPECT_EQ(
        (std::vector<std::string>{"9099 Invalid Alert Configuration received from Client",
                                  "9099 \"parameters.actions[1].name\" takes a name no other action of the "
                                  "list has; given \"email\", the name of parameters.actions[0]"}),
        statuses(refused))
        << refused.body;
}

// What the update refuses it names, and the stored configuration stays.
TEST_F(AlertTestEmailE2E, AnUpdateNamesWhatItRefusesAndStoresNothing)
{
    const std::string action =
        R"({"actions": [{"name": "email", "type": "EMAIL", "isActive": true, "host": "127.0.0.1", "port": 25,)"
        R"( "sender": "alerts@example.com", "to": ["ops@example.com"], "authentication": {"type": "NONE"}}]})";
    const HttpResponse before = full("GET", CONFIGURATION_PATH);
    ASSERT_EQ(200, before.status) << before.body;
    struct Case {
        std::string body;
        std::vector<std::string> statuses;
    };
    const std::string invalid = "9099 Invalid Alert Configuration received from Client";
    const std::vector<Case> cases = {
        {withMember(action, "sender", R"("a@x> SIZE=1")"),
         {invalid, std::string("9099 \"actions[0].sender\" takes ") + MAILBOX + R"(; given "a@x> SIZE=1")"}},
        {withMember(action, "to", R"(["b@y> NOTIFY=NEVER"])"),
         {invalid,
          std::string("9099 \"actions[0].to[0]\" takes ") + MAILBOX + R"(; given "b@y> NOTIFY=NEVER")"}},
        {withMember(action, "port", R"("25")"),
         {invalid, R"(9099 "actions[0].port" takes a whole number from 1 to 65535; given "25")"}},
        {R"({"events": [{"typeId": 91, "severity": "CRITICAL", "actions": ["systemlog"]}]})",
         {"5002 Invalid URI Parameter",
          R"(5002 "events" takes no member of this name; given an array of 1 element)"}},
    };
    for (const Case& c : cases) {
        const HttpResponse answer = full("PUT", CONFIGURATION_PATH, c.body);
        EXPECT_EQ(400, answer.status) << c.body << ": " << answer.body;
        EXPECT_EQ(c.statuses, statuses(answer)) << c.body << ": " << answer.body;
    }
    EXPECT_EQ(before.body, full("GET", CONFIGURATION_PATH).body);
}

} // namespace
