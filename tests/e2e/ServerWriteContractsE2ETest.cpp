// The declared bodies of the server's own writes end to end: the login, the
// batch's envelope and the alert configuration. Each request below breaks
// its route's body and is refused with the route's first status and a
// second one that names the member, with nothing changed: no session made,
// no sub-request run, no command sent to a controller, the configuration
// as it was.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ETraceCommands.h"
#include "e2e/support/E2ETracedSessions.h"
#include "e2e/support/E2EWriteRefusals.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;

const std::string ALERTS = "/servers/0/alertConfiguration";

struct Refused {
    const char* what;
    const char* method;
    std::string path;
    std::string body;
    int http;
    double code;
    const char* reason; // a part of the second status
};

class ServerWriteContracts : public e2e::TracedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        e2e::ServerOptions options =
            sessionOptions({{e2e::VOLATILE_REFRESH_SETTING, e2e::VOLATILE_REFRESH_A_DAY}});
        options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_PLUGIN;
        options.files["conf/monitor/config-default.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
        options.files["conf/monitor/config-current.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
        ASSERT_TRUE(traceSimulator("server-contracts", options));
        startServer(options);
    }

    // The full-access account's login with `flag` as its event-monitoring flag.
    static std::string loginWith(const std::string& flag)
    {
        return R"({"username": ")" + s_admin->name() + R"(", "password": ")" + s_admin->password() +
               R"(", "authentication": {"type": "HOST"}, "isEventMonitoringEnabled": )" + flag + "}";
    }

    // A batch of a write that changes the controller, then `second`.
    static std::string batchWith(const std::string& second)
    {
        return R"({"requests": [{"uri": ")" + std::string(e2e::E2EServer::URI_PREFIX) +
               R"(/servers/0/controllers/0", "verb": "PUT", "header": {"contentType": "application/json"},)"
               R"( "body": {"operationRate": {"ccPercentage": 31}}}, )" +
               second + "]}";
    }

    // Sends each request (a login without a session) and expects its
    // refusal as every declared body's (e2e::expectRefusals), with no session
    // made and the alert configuration unchanged.
    static void expectRefused(const std::vector<Refused>& cases)
    {
        const std::string configuration = full("GET", ALERTS).body;
        const auto send = [&](const e2e::WriteRefusal& c) {
            const HttpResponse answer = c.path == "/servers/0/login"
                                            ? s_server->request(c.method, c.path, c.body)
                                            : full(c.method, c.path, c.body);
            EXPECT_EQ("", answer.cookie()) << "a session was made";
            EXPECT_EQ(configuration, full("GET", ALERTS).body);
            return answer;
        };
        for (const Refused& c : cases) {
            SCOPED_TRACE(c.what);
            e2e::expectRefusals(s_trace, {{c.method, c.path, c.body, c.http, c.code, c.reason}}, send);
        }
    }
};

// Whether a session watches events is true or false: any other value is
// refused, never read as false, and no session is made.
TEST_F(ServerWriteContracts, ALoginTakesItsMembersOfTheirKindsOnly)
{
    const char* const flag = R"("isEventMonitoringEnabled" takes true or false; given )";
    std::vector<Refused> cases;
    for (const char* value : {R"("yes")", R"("true")", "1", "null", "[]"}) {
        cases.push_back({value, "POST", "/servers/0/login", loginWith(value), 400, 1, flag});
    }
    cases.push_back({"a user name of another kind", "POST", "/servers/0/login",
                     R"({"username": 7, "password": "x", "authentication": {"type": "HOST"}})", 400, 1,
                     R"("username" takes a text; given 7)"});
    cases.push_back({"no kind of login", "POST", "/servers/0/login", R"({"username": "a", "password": "x"})",
                     400, 1, R"("authentication" takes an object; given nothing)"});
    cases.push_back({"a password of another kind", "POST", "/servers/0/login",
                     R"({"username": "a", "password": 47110815, "authentication": {"type": "HOST"}})", 400, 1,
                     R"("password" takes a text; given a number)"});
    expectRefused(cases);
    // The refusal of a password never repeats it, nor does the log.
    const HttpResponse numeric =
        s_server->request("POST", "/servers/0/login",
                          R"({"username": "a", "password": 47110815, "authentication": {"type": "HOST"}})");
    EXPECT_EQ(std::string::npos, numeric.body.find("47110815")) << numeric.body;
    EXPECT_EQ(std::string::npos, s_server->logText().find("47110815"));
    // The same login with the flag of its kind is taken.
    const HttpResponse taken = s_server->request("POST", "/servers/0/login", loginWith("false"));
    EXPECT_EQ(200, taken.status) << taken.body;
    EXPECT_NE("", taken.cookie());
}

// A batch whose envelope holds a member of another kind runs none of its
// sub-requests: a path or a body that is not one is never read as empty.
TEST_F(ServerWriteContracts, ABatchRefusedByItsEnvelopeRunsNothing)
{
    const std::string get = R"("verb": "GET", "header": {"contentType": "application/json"})";
    expectRefused({
        {"a path of another kind", "POST", "/servers/0/batch", batchWith("{\"uri\": 7, " + get + "}"), 400, 2,
         R"("requests[1].uri" takes a text; given 7)"},
        {"a body that is no object", "POST", "/servers/0/batch",
         batchWith(R"({"uri": "/x", "body": "x", )" + get + "}"), 400, 2,
         R"("requests[1].body" takes an object; given "x")"},
        {"a header that is no object", "POST", "/servers/0/batch",
         batchWith(R"({"uri": "/x", "verb": "GET", "header": []})"), 400, 2,
         R"("requests[1].header" takes an object; given an array of 0 elements)"},
    });
}

// An update of the alert configuration, and its test mail, name the member
// they miss, as they name one of another kind.
TEST_F(ServerWriteContracts, AlertWritesNameTheMemberTheyMiss)
{
    const std::string test = ALERTS + "/operations/test";
    expectRefused({
        {"a rule without its actions", "PUT", ALERTS, R"({"global": [{"severity": "INFO"}]})", 400, 5002,
         R"("global[0].actions" takes an array; given nothing)"},
        {"an action without its name", "PUT", ALERTS,
         R"({"actions": [{"type": "SYSTEMLOG", "isActive": true}]})", 400, 5002,
         R"("actions[0].name" takes a text on one line; given nothing)"},
        {"an action that is no object", "PUT", ALERTS, R"({"actions": [5]})", 400, 9099,
         R"("actions[0]" takes an object; given 5)"},
        {"a test mail without its action", "POST", test,
         R"({"subType": "NONE", "parameters": {"actions": []}})", 400, 5002,
         R"("action" takes "EMAIL"; given nothing)"},
        {"a test mail of an action of another kind", "POST", test,
         R"({"subType": "NONE", "action": ["EMAIL"], "parameters": {"actions": []}})", 400, 9099,
         R"("action" takes "EMAIL"; given an array of 1 element)"},
    });
}

// A write that reads no body takes none or an empty one: a member is refused
// and named, never left unread as if it had been taken, and the write is not
// made (the session is not ended, the configuration not rolled back).
TEST_F(ServerWriteContracts, WritesThatReadNoBodyRefuseEveryMember)
{
    const char* const unread = R"("zz" takes no member of this name; given 1)";
    const struct {
        const char* method;
        const char* path;
    } writes[] = {
        {"POST", "/rollback"},
        {"DELETE", "/servers/0/login"},
        {"POST", "/forcecache"},
        {"POST", "/controller/0/selectivecache"},
        {"PUT", "/controller/0/firmware/0000000001"},
    };
    std::vector<e2e::WriteRefusal> cases;
    for (const auto& write : writes) {
        cases.push_back({write.method, write.path, R"({"zz": 1})", 400, 5002, unread});
    }
    // Each with the full-access session, the logout's included.
    const std::string configuration = full("GET", ALERTS).body;
    e2e::expectRefusals(s_trace, cases,
                        [](const e2e::WriteRefusal& c) { return full(c.method, c.path, c.body); });
    EXPECT_EQ(configuration, full("GET", ALERTS).body);
    const HttpResponse still = full("GET", "/servers/0");
    EXPECT_EQ(200, still.status) << "the session was ended: " << still.body;
}

} // namespace
