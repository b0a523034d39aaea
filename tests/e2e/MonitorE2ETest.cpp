// The Monitor plugin library end to end: the real program behind nginx with
// the repository over the controller simulator, the library in the plugins
// folder, `monitor_log_level` 255 (every controller's history comes from its
// events file), events files seeded by hand, the factory alert configuration
// in conf/monitor. Logged-in sessions with full and with read-only access.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ELogin.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"
#include "e2e/support/E2ESimulatorHome.h"

#include "json/Elements.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

// The tests search answer bodies, the log and the configuration file for this text, so it must
// stay distinctive: a common word would match by chance and fail the searches.
const char* const TEST_PASSWORD = "Mon1tor-E2E-Secret";
// Its base64, the form the monitor's mail client sends.
const char* const TEST_PASSWORD_BASE64 = "TW6mWVBrok4KSrUeF3LnfcI5";

void writeText(const std::string& path, const std::string& text)
{
    // Replaces the whole file. The stream flushes and closes on return, so a request sent right
    // after the call meets the complete text.
    std::ofstream out(path, std::ios::trunc);
    out << text;
}

// One server serves every test of this suite, so files a test changes under its home stay changed
// for the next one. A test therefore seeds or removes what it depends on and puts the
// configuration back.
class MonitorE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        // Without the accounts there is nobody to log in as, so no server is started.
        if (!createAccounts()) {
            return;
        }
        // The events files are the tests' own: the producer reads no controller's
        // log back at start (3: from the newest event on), which would write its
        // events into them while a test seeds or removes them.
        e2e::ServerOptions options = sessionOptions(
            {{"monitor_log_level", "255"}, {"log_level", "16"}, {"retrieve_range_of_events_since", "3"}});
        options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_PLUGIN;
        options.plugins["libMonitorProbe.so"] = ORVIK_E2E_MONITOR_PROBE;
        // Default and current start from the same factory file. That lets the rollback test
        // compare the configuration after the rollback with the DEFAULT one.
        options.files["conf/monitor/config-default.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
        options.files["conf/monitor/config-current.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
        // The logs folder lies under the server's home, which is asked from the server object, so
        // the start comes first. An existing folder is left as it is by mkdir.
        startServer(options);
        ::mkdir((s_server->home() + "/conf/monitor/logs").c_str(), 0755);
    }

    // The path is given without the URI prefix that the links in the answers carry. The cookie
    // goes in as a complete header line.
    static HttpResponse as(const std::string& cookie, const std::string& method, const std::string& path,
                           const std::string& body = "")
    {
        return s_server->request(method, path, body, {cookie});
    }
    // Reads the first status entry, so it suits answers that carry a status list; 0 there means
    // success.
    static double code(const HttpResponse& answer) { return numberOf(parse(answer)["status"][0]["code"]); }

    // The controller's SAS address from the controllers list.
    static std::string sasAddress(int controller)
    {
        // Held in a local because the loop walks references into it; a temporary would be gone
        // before the first pass.
        json::Object list = parse(as(s_adminCookie, "GET", "/servers/0/sasAddresses"));
        for (const json::UnknownElement& entry : static_cast<const json::Array&>(list["controllers"])) {
            if (numberOf(entry["ctrlId"]) == controller) {
                return textOf(entry["sasAddress"]);
            }
        }
        // A controller missing from the list gives an empty address, and a file name built from it
        // would start with the underscore. The paging test checks for this before it writes.
        return std::string();
    }
    static std::string eventsFile(int controller)
    {
        std::string name = sasAddress(controller) + "_" + std::to_string(controller) + "_log.json";
        // The suffix and extension are upper-cased too: address 500ab of controller 0 gives
        // 500AB_0_LOG.JSON. On a case-sensitive file system any other spelling is a different
        // file, and the library would not find the seeded events.
        for (char& c : name) {
            // The inner cast matters: toupper is undefined for a negative char.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return s_server->home() + "/conf/monitor/logs/" + name;
    }
    // Read from disk rather than through the API, so it shows what was really stored.
    static std::string currentConfiguration()
    {
        return e2e::readFile(s_server->home() + "/conf/monitor/config-current.json");
    }
};

TEST_F(MonitorE2E, SeededEventsFilePagedNewestFirstWithLinks)
{
    const std::string path = eventsFile(0);
    ASSERT_FALSE(sasAddress(0).empty());
    json::Array events;
    // 45 events are more than one default page of 30, which leaves a second page of 15.
    for (int sequence = 1; sequence <= 45; ++sequence) {
        json::Object properties;
        properties["sequenceNumber"] = json::Number(sequence);
        properties["isPersistent"] = json::Boolean(true);
        json::Object item;
        item["properties"] = properties;
        // Inserted oldest first, so the newest-first order of the answer has to come from the
        // library and not from the file.
        events.Insert(item);
    }
    json::Object history;
    history["events"] = events;
    json::Object document;
    document["lastProcessedEvent"] = json::Number(45);
    document["eventhistory"] = history;
    std::ostringstream text;
    json::Writer::Write(document, text);
    // The server is already running, so the history must be picked up from disk when it is
    // requested, not just at start.
    writeText(path, text.str());

    const std::string base = std::string(E2EServer::URI_PREFIX) + "/servers/0/controllers/0/eventhistory";
    // Reading the history needs no full access: both sessions must get the same page and links.
    for (const std::string& cookie : {s_adminCookie, s_readerCookie}) {
        const HttpResponse newest = as(cookie, "GET", "/servers/0/controllers/0/eventhistory");
        ASSERT_EQ(200, newest.status) << newest.body;
        json::Object page = parse(newest);
        EXPECT_EQ(0, code(newest));
        // The count is that of the page, not of the history: 30 of the 45 events when no limit is
        // sent.
        EXPECT_EQ(30, numberOf(page["count"]));
        EXPECT_EQ(45, numberOf(page["values"][0]["properties"]["sequenceNumber"]));
        // Offsets count back from the newest event, so prev leads to older ones at 0 + 30 = 30.
        // The first page is the one that ends with the oldest event, 45 - 30 = 15, and the last is
        // the newest, offset 0. The current link repeats the request, here without a query.
        EXPECT_EQ(base + ";rel=\"current\"," + base + "?offset=30&limit=30;rel=\"prev\"," + base +
                      "?offset=15&limit=30;rel=\"first\"," + base + "?offset=0&limit=30;rel=\"last\"",
                  newest.header("Link"));
    }

    // Offset 30 skips sequences 45 to 16 and leaves 15 to 1. The limit of 5 does not shorten the
    // page: all 15 come back, and the other links use 30. There is no prev link, since nothing
    // older remains; next goes to 30 - 30 = 0.
    const HttpResponse oldest =
        as(s_adminCookie, "GET", "/servers/0/controllers/0/eventhistory?offset=30&limit=5");
    ASSERT_EQ(200, oldest.status) << oldest.body;
    json::Object page = parse(oldest);
    EXPECT_EQ(15, numberOf(page["count"]));
    EXPECT_EQ(15, numberOf(page["values"][0]["properties"]["sequenceNumber"]));
    EXPECT_EQ(base + "?offset=30&limit=5;rel=\"current\"," + base + "?offset=0&limit=30;rel=\"next\"," +
                  base + "?offset=15&limit=30;rel=\"first\"," + base + "?offset=0&limit=30;rel=\"last\"",
              oldest.header("Link"));

    for (const char* query : {"?offset=-1&limit=30", "?offset=&limit=30"}) {
        const HttpResponse refused =
            as(s_adminCookie, "GET", std::string("/servers/0/controllers/0/eventhistory") + query);
        EXPECT_EQ(404, refused.status) << query;
        EXPECT_EQ(69633, code(refused)) << query;
    }
    // An offset past the 45 events is answered 500, unlike the malformed ones above, though with
    // the same code.
    const HttpResponse beyond =
        as(s_adminCookie, "GET", "/servers/0/controllers/0/eventhistory?offset=46&limit=30");
    EXPECT_EQ(500, beyond.status);
    EXPECT_EQ(69633, code(beyond));
}

TEST_F(MonitorE2E, ControllerWithoutEventsFileAndUnknownController)
{
    ::unlink(eventsFile(1).c_str());
    // No event kept yet: an empty history, not an error.
    const HttpResponse none = as(s_adminCookie, "GET", "/servers/0/controllers/1/eventhistory");
    EXPECT_EQ(200, none.status) << none.body;
    EXPECT_EQ(0, code(none));
    // Matches the text with the writer's spaces around the colon, so a change of the output format
    // breaks this check as well.
    EXPECT_NE(std::string::npos, none.body.find("\"count\" : 0")) << none.body;
    // A controller the server does not have answers as everywhere.
    const HttpResponse unknown = as(s_adminCookie, "GET", "/servers/0/controllers/77/eventhistory");
    EXPECT_EQ(404, unknown.status) << unknown.body;
    EXPECT_EQ(69633, code(unknown));
    // With the events file as the history, clearing empties it.
    const HttpResponse cleared = as(s_adminCookie, "DELETE", "/servers/0/controllers/0/eventhistory");
    EXPECT_EQ(200, cleared.status) << cleared.body;
}

TEST_F(MonitorE2E, ConfigurationUpdatedReadAndRolledBack)
{
    // Taken before any update, to show byte for byte that the refused requests wrote nothing.
    const std::string factory = currentConfiguration();
    // INFO is tied to the email action, which the delivery check further down relies on. The
    // password is spliced in from the constant, so the later searches look for exactly what was
    // sent.
    const std::string body = std::string(R"({"global": [{"severity": "INFO", "actions": ["email"]}],
        "actions": [{"name": "email", "type": "EMAIL", "isActive": false, "host": "smtp.example.test",
        "port": 587, "sender": "alerts@example.test", "to": ["ops@example.test"],
        "authentication": {"type": "LOGIN"}, "username": "alerts", "password": ")") +
                             TEST_PASSWORD + R"("}]})";

    // A read-only session changes nothing.
    const HttpResponse refused = as(s_readerCookie, "PUT", "/servers/0/alertConfiguration", body);
    EXPECT_EQ(403, refused.status);
    EXPECT_EQ(5062, code(refused));
    const HttpResponse refusedRollback = as(s_readerCookie, "POST", "/rollback", "{}");
    EXPECT_EQ(403, refusedRollback.status);
    EXPECT_EQ(5062, code(refusedRollback));
    EXPECT_EQ(factory, currentConfiguration());

    const HttpResponse updated = as(s_adminCookie, "PUT", "/servers/0/alertConfiguration", body);
    ASSERT_EQ(200, updated.status) << updated.body;
    EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/servers/0/alertConfiguration",
              textOf(parse(updated)["uri"]["self"]));

    const HttpResponse read = as(s_readerCookie, "GET", "/servers/0/alertConfiguration");
    ASSERT_EQ(200, read.status) << read.body;
    json::Object document = parse(read);
    EXPECT_EQ("ALERT-CONFIGURATION", textOf(document["value"]["self"]["type"]));
    // A reference into the parsed document, which must outlive the loop.
    const json::Array& actions = document["value"]["properties"]["actions"];
    bool found = false;
    for (const json::UnknownElement& element : actions) {
        const json::Object& action = element;
        if (textOf(action["name"]) == "email") {
            found = true;
            EXPECT_EQ("smtp.example.test", textOf(action["host"]));
            // The body sent false; the action is expected to read back as active.
            EXPECT_TRUE(static_cast<const json::Boolean&>(action["isActive"]).Value());
            // The member must be absent altogether; an empty or masked password would fail here
            // too.
            EXPECT_TRUE(action.Find("password") == action.end());
        }
    }
    EXPECT_TRUE(found) << read.body;
    EXPECT_EQ(std::string::npos, read.body.find(TEST_PASSWORD));

    const HttpResponse action = as(s_adminCookie, "GET", "/servers/0/alerts/actionConfig/email");
    ASSERT_EQ(200, action.status) << action.body;
    EXPECT_EQ(std::string::npos, action.body.find("password")) << "only the monitor's session sees it";
    // An action name that is not configured answers 410, not 404.
    EXPECT_EQ(410, as(s_adminCookie, "GET", "/servers/0/alerts/actionConfig/nothing").status);

    // In process, only the monitor's own session gets the password.
    const HttpResponse monitor = as(s_adminCookie, "GET", "/monitorprobe/actionConfig/email/monitor");
    ASSERT_EQ(200, monitor.status) << monitor.body;
    json::Object monitorAnswer = parse(monitor);
    // The outer status tells that the probe answered; childStatus is the result of the request it
    // made in process. Both must be checked.
    EXPECT_EQ(200, numberOf(monitorAnswer["childStatus"]));
    EXPECT_EQ(TEST_PASSWORD_BASE64, textOf(monitorAnswer["child"]["configuration"]["password"]));
    const HttpResponse caller = as(s_adminCookie, "GET", "/monitorprobe/actionConfig/email/caller");
    ASSERT_EQ(200, caller.status) << caller.body;
    EXPECT_EQ(200, numberOf(parse(caller)["childStatus"]));
    EXPECT_EQ(std::string::npos, caller.body.find("password"));

    // The body names no event, so event 5 gets its action through the global rule for its
    // severity: 0 is INFO, hence email.
    const HttpResponse delivery = as(s_adminCookie, "GET", "/alerts/event/5/severity/0");
    ASSERT_EQ(200, delivery.status) << delivery.body;
    EXPECT_EQ("INFO", textOf(parse(delivery)["severity"]));
    EXPECT_EQ("email", textOf(parse(delivery)["alertDelivery"][0]["name"]));
    // This is 2^64 - 1, the bit pattern of -1 in 64 bits. The severity must be read over the full
    // unsigned range, as a narrower or signed parse could not hold it.
    const HttpResponse progress = as(s_adminCookie, "GET", "/alerts/event/5/severity/18446744073709551615");
    ASSERT_EQ(200, progress.status);
    EXPECT_EQ("PROGRESS", textOf(parse(progress)["severity"]));

    const HttpResponse defaults =
        as(s_adminCookie, "GET", "/servers/0/alertConfiguration?alertconfig=DEFAULT");
    ASSERT_EQ(200, defaults.status);
    // The factory host, not the one sent above: the update left the default configuration alone.
    EXPECT_EQ("127.0.0.1", textOf(parse(defaults)["value"]["properties"]["actions"][1]["host"]));

    const HttpResponse rolledBack = as(s_adminCookie, "POST", "/rollback", "{}");
    ASSERT_EQ(200, rolledBack.status) << rolledBack.body;
    EXPECT_EQ(0, code(rolledBack));
    EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/summary", textOf(parse(rolledBack)["uri"]["root"]));
    const HttpResponse after = as(s_adminCookie, "GET", "/servers/0/alertConfiguration");
    EXPECT_EQ(parse(defaults)["value"]["properties"], parse(after)["value"]["properties"]);

    // The clear password is nowhere: not in the log (written at the debug
    // level), not in the files.
    ASSERT_NE(std::string::npos, s_server->logText().find("Update Alert configuration - file name"));
    // The line asserted above proves that the update was logged; without it these searches would
    // pass on an empty log.
    EXPECT_EQ(std::string::npos, s_server->logText().find(TEST_PASSWORD));
    EXPECT_EQ(std::string::npos, s_server->logText().find(TEST_PASSWORD_BASE64));
    EXPECT_EQ(std::string::npos, currentConfiguration().find(TEST_PASSWORD));
}

TEST_F(MonitorE2E, OlderSeverityListReadFromTheFile)
{
    // The file is replaced under the running server and restored right after the request, ahead of
    // the assertions, so a failure cannot leave the other tests with this shortened configuration.
    const std::string saved = currentConfiguration();
    writeText(
        s_server->home() + "/conf/monitor/config-current.json",
        R"({"alertConfiguration": {"events": [{"code": 4, "severity": 2}, {"code": 9, "severity": 0}]}})");
    const HttpResponse answer = as(s_readerCookie, "GET", "/loadSeverityList");
    writeText(s_server->home() + "/conf/monitor/config-current.json", saved);
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object document = parse(answer);
    EXPECT_EQ(9, numberOf(document["events"][1]["code"]));
    EXPECT_EQ(2, numberOf(document["events"][0]["severity"]));
    // The list comes back bare, without a status member, so the code helper does not apply here.
    EXPECT_TRUE(document.Find("status") == document.end());
}

} // namespace

namespace {

// The library loads as library 400, serves, and stops and unloads with the
// program's orderly stop.
TEST(MonitorLibraryE2E, LoadsServesAndStopsCleanly)
{
    e2e::ServerOptions options = e2e::simulatorHome(true);
    options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_PLUGIN;
    options.files["conf/monitor/config-current.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
    // A server of its own, because the test stops it and checks the exit code.
    E2EServer server(options);
    server.start();
    const HttpResponse answer = server.get("/alerts/event/1/severity/3");
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ("FATAL", textOf(parse(answer)["severity"]));
    // At the default monitor_log_level 1 a "BK" controller's history is the
    // controller's own event log.
    const HttpResponse history = server.get("/servers/0/controllers/0/eventhistory");
    EXPECT_EQ(200, history.status) << history.body;
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
}

// The critical lines of `log` that tell of an internal error.
std::string internalErrors(const std::string& log)
{
    std::istringstream lines(log);
    std::string line;
    std::string found;
    while (std::getline(lines, line)) {
        if (line.find("Critical: internal error") != std::string::npos) {
            found += line + "\n";
        }
    }
    // Returns the lines rather than a flag, so a failed comparison with the empty string prints
    // them.
    return found;
}

// Sessions that never asked for events have nothing to unregister: their
// logouts, the logout of a session that did ask, and the stop (which ends
// the sessions still open, then the monitor's own subscription) log no
// internal error, while the answers stay what they were.
TEST(MonitorSessionsE2E, LogoutsAndTheStopLogNoInternalError)
{
    authtest::LocalAccount account(true);
    if (!account.created()) {
        // Creating a local account may not be possible on the machine, so the test is skipped with
        // the reason instead of failing.
        GTEST_SKIP() << account.why();
    }
    // With the bypass off, the logins below are real ones, and the account's group makes it an
    // administrator.
    e2e::ServerOptions options =
        e2e::simulatorHome({{"bypassAuthentication", "0"}, {"admin_group", account.group()}});
    options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_PLUGIN;
    options.files["conf/monitor/config-current.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
    E2EServer server(options);
    server.start();
    const auto login = [&](bool events) {
        const HttpResponse made =
            server.request("POST", "/servers/0/login",
                           events ? e2e::hostLoginWithEvents(account.name(), account.password())
                                  : e2e::hostLogin(account.name(), account.password()));
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a lambda
        // that returns a string cannot do.
        EXPECT_EQ(200, made.status) << made.body;
        return "Cookie: " + made.cookie();
    };
    for (const bool events : {false, false, false, true}) {
        SCOPED_TRACE(events ? "registered for events" : "not registered");
        const HttpResponse out = server.request("DELETE", "/servers/0/login", "", {login(events)});
        EXPECT_EQ(200, out.status) << out.body;
        EXPECT_EQ(0, numberOf(parse(out)["status"][0]["code"]));
    }
    // Checked before the stop as well, so that an error from a logout can be told from one logged
    // while stopping.
    EXPECT_EQ("", internalErrors(server.logText()));
    // Left open for the stop to end.
    login(false);
    login(true);
    // The stop must be over before the log is read again, or its last lines could be missed.
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
    EXPECT_EQ("", internalErrors(server.logText()));
}

} // namespace
