// Every answer says whose fault a failure is: a request the client got wrong
// (no body, a member of another kind, an element the controller does not
// have) answers a 4xx with a status object, and a file of the server's own
// that it cannot use answers a 5xx that says so, never a refusal of the
// client's configuration. The real program behind nginx over the default
// simulated hardware, with the Monitor library (event history, alert
// configuration) and a full-access session.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

using e2e::HttpResponse;

class FaultSideE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        e2e::ServerOptions options = sessionOptions();
        options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_PLUGIN;
        options.files["conf/monitor/config-default.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
        options.files["conf/monitor/config-current.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
        startServer(options);
    }
};

// The status code of the answer's first status object; -1 without one.
long codeOf(const HttpResponse& answer)
{
    const std::string code = e2e::statusCode(answer);
    return code.empty() ? -1 : std::stol(code);
}

struct Case {
    const char* method;
    const char* path;
    const char* body;
    long status;
    long code;
};

void expectAnswers(const HttpResponse& answer, const Case& c)
{
    EXPECT_EQ(c.status, answer.status) << c.method << " " << c.path << " " << c.body << ": " << answer.body;
    EXPECT_EQ(c.code, codeOf(answer)) << c.method << " " << c.path << " " << c.body << ": " << answer.body;
}

const char* const DRIVE = "/servers/0/controllers/0/physicalDevices/10/operations/";

// Requests that name no action, or carry a member of another kind: the
// operation's refusal of what it does not offer, 400 {69637}, as the drive's
// SECURITY answers a wrong action (each once answered 500 {1}).
TEST_F(FaultSideE2E, OperationRequestsWithoutTheirMembersAreRefused)
{
    const std::string drive = DRIVE;
    const Case cases[] = {
        {"POST", "LOCATE", "", 400, 69637},
        {"POST", "SPARE", "", 400, 69637},
        {"POST", "STATE-CHANGE", "", 400, 69637},
        {"POST", "ERASE", "", 400, 69637},
        {"POST", "CLEAR", "", 400, 69637},
        {"POST", "REBUILD", "", 400, 69637},
        {"POST", "REMOVAL", "", 400, 69637},
        {"POST", "SECURITY", "", 400, 69637},
        {"POST", "COPYBACK", "", 400, 69637},
        {"POST", "SPARE", R"({"action": "CREATE", "parameters": {}})", 400, 69637},
        // Drive 10 takes none of these actions now: what its descriptor
        // does not allow is refused as such before the members are read.
        {"POST", "SPARE", R"({"action": "CREATE", "parameters": {"spareType": "DEDICATED"}})", 400, 69636},
        {"POST", "STATE-CHANGE", R"({"action": "START", "parameters": {}})", 400, 69637},
        {"POST", "ERASE", R"({"action": "START", "parameters": {}})", 400, 69636},
        {"POST", "COPYBACK", R"({"action": "START"})", 400, 69636},
        {"POST", "COPYBACK", R"({"action": "START", "parameters": 5})", 400, 69637},
        {"POST", "COPYBACK", R"({"action": "START", "parameters": {"element": "x"}})", 400, 69636},
        {"POST", "COPYBACK", R"({"action": "START", "parameters": {"element": {"uri": 5}}})", 400, 69636},
        {"POST", "COPYBACK", R"({"action": "START", "parameters": {"element": {"uri": null}}})", 400, 69636},
    };
    for (const Case& c : cases) {
        expectAnswers(full(c.method, drive + c.path, c.body), {c.method, c.path, c.body, c.status, c.code});
    }
    const std::string group = "/servers/0/controllers/0/drivegroups/0/operations/SECURITY";
    for (const char* body : {"", R"({"action": 5})", R"({"action": null})", R"({"action": ["ENABLE"]})"}) {
        expectAnswers(full("POST", group, body), {"POST", "drive group SECURITY", body, 400, 69637});
    }
    const std::string learn = "/servers/0/controllers/0/energypack/operations/LEARN";
    for (const char* body : {"", R"({"action": 7})"}) {
        expectAnswers(full("POST", learn, body), {"POST", "LEARN", body, 400, 69637});
    }
}

// An alert configuration or test e-mail with a member of another kind is the
// client's invalid configuration: 400 {9099}, never 500.
TEST_F(FaultSideE2E, AlertConfigurationsOfAnotherKindAreTheClients)
{
    const char* const rule = R"({"severity": "FATAL", "actions": []})";
    const std::string withRule = std::string(R"({"global": [)") + rule + R"(], "actions": 5})";
    const std::string email =
        R"({"name": "email", "type": "EMAIL", "isActive": false, "host": "127.0.0.1", "port": 25,)"
        R"( "sender": "a@example.test", "to": ["o@example.test"], "authentication": {"type": "NONE"}})";
    const std::string withActions = R"({"global": 5, "actions": [)" + email + "]}";
    for (const std::string& body :
         {std::string(R"({"actions": 5})"), std::string(R"({"actions": "x"})"), withRule, withActions}) {
        expectAnswers(full("PUT", "/servers/0/alertConfiguration", body),
                      {"PUT", "/servers/0/alertConfiguration", body.c_str(), 400, 9099});
    }
    const char* const test = "/servers/0/alertConfiguration/operations/test";
    for (const char* body : {
             R"({"subType": 5, "action": "EMAIL", "parameters": {}})",
             R"({"subType": "NONE", "action": 5, "parameters": {}})",
             R"({"subType": "NONE", "action": "EMAIL", "parameters": 5})",
             R"({"subType": "NONE", "action": "EMAIL", "parameters": {"actions": 5}})",
             R"({"subType": "NONE", "action": "EMAIL", "parameters": {"actions": [5]}})",
         }) {
        expectAnswers(full("POST", test, body), {"POST", test, body, 400, 9099});
    }
}

// A virtual drive the controller does not have, a controller the server does
// not have, a body without what it must hold: answered as the element or the
// request that is missing, each with its status object.
TEST_F(FaultSideE2E, MissingElementsAndBodiesAnswerWithTheirStatus)
{
    const Case cases[] = {
        {"POST", "/servers/0/controllers/0/virtualdrives/99/operations/LOCATE",
         R"({"action": "START", "parameters": {"locateTimeInSec": 10}})", 404, 69634},
        {"POST", "/servers/0/controllers/0/virtualdrives/99/operations/CONSISTENCY-CHECK",
         R"({"action": "START"})", 404, 69634},
        {"GET", "/servers/0/controllers/0/virtualdrives/99/operations/ERASE", "", 404, 69634},
        {"GET", "/servers/0/controllers/0/virtualdrives/99/operations", "", 404, 69634},
        {"PUT", "/servers/0/controllers/0/virtualdrives/99", R"({"name": "x"})", 404, 69634},
        // The event history answers a missing controller as every resource does.
        {"GET", "/servers/0/controllers/99/eventhistory", "", 404, 69633},
        {"DELETE", "/servers/0/controllers/99/eventhistory", "", 404, 69633},
        {"GET", "/servers/0/controllers/99/downloadevtlogs", "", 404, 69633},
        {"GET", "/servers/0/controllers/99/events/1", "", 404, 69633},
        {"GET", "/servers/0/controllers/99/event/operations/REPORT", "", 404, 69633},
        {"POST", "/servers/0/controllers/99/event/operations/REPORT", R"({"action": "DOWNLOAD"})", 404,
         69633},
        {"GET", "/servers/0/controllers/99", "", 404, 69633},
        {"POST", "/controller/0/virtualdrives", R"({"parameters": "x"})", 400, 2},
        {"POST", "/controller/0/virtualdrives", "{}", 400, 2},
    };
    for (const Case& c : cases) {
        expectAnswers(full(c.method, c.path, c.body), c);
    }
}

// The server's own alert files in a form it cannot use: the valid update and
// the rollback answer 500 with a status that names the server's file, never
// {9099, "Invalid Alert Configuration received from Client"}; the file is
// left as it is and the next request with the file back succeeds.
TEST_F(FaultSideE2E, TheServersOwnFilesAreTheServersFault)
{
    const std::string put = R"({"actions": [{"name": "email", "type": "EMAIL", "isActive": false,)"
                            R"( "host": "smtp.example.test", "port": 587, "sender": "a@example.test",)"
                            R"( "to": ["o@example.test"], "authentication": {"type": "LOGIN"},)"
                            R"( "username": "alerts", "password": "secret"}]})";
    struct File {
        const char* path;
        bool readByUpdate;
        bool readByRollback;
    } files[] = {
        {"conf/monitor/config-current.json", true, false},
        {"conf/monitor/config-default.json", false, true},
        {"conf/alert-credential.key", true, false},
    };
    ASSERT_EQ(200, full("PUT", "/servers/0/alertConfiguration", put).status)
        << "a first update makes the key";
    for (const File& file : files) {
        SCOPED_TRACE(file.path);
        const std::string path = s_server->home() + "/" + file.path;
        const std::string kept = path + ".kept";
        ASSERT_EQ(0, std::rename(path.c_str(), kept.c_str()));
        ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600));
        for (const bool update : {true, false}) {
            if (update ? !file.readByUpdate : !file.readByRollback) {
                continue;
            }
            const HttpResponse answer =
                update ? full("PUT", "/servers/0/alertConfiguration", put) : full("POST", "/rollback", "{}");
            EXPECT_EQ(500, answer.status) << answer.body;
            EXPECT_EQ(1, codeOf(answer)) << answer.body;
            EXPECT_NE(std::string::npos, answer.body.find("The server cannot use its own file"))
                << answer.body;
            EXPECT_EQ(std::string::npos, answer.body.find("received from Client")) << answer.body;
        }
        struct stat st {};
        EXPECT_EQ(0, ::lstat(path.c_str(), &st));
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the server's file is left as it is";
        ASSERT_EQ(0, std::remove(path.c_str()));
        ASSERT_EQ(0, std::rename(kept.c_str(), path.c_str()));
        EXPECT_EQ(200, full("PUT", "/servers/0/alertConfiguration", put).status);
    }
}

} // namespace
