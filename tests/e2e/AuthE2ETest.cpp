// Logins, sessions, logout and batch end to end: the real program behind
// nginx, host logins of throw-away local accounts (root only), LDAP logins
// against a slapd on loopback, and a probe plugin whose state-changing
// handler checks the session's access level.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ELogin.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/OpenRequests.h"

#include "LocalAccount.h"
#include "SlapdServer.h"

#include "support/TempHome.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <regex>
#include <thread>
#include <vector>

namespace {

using e2e::E2EServer;
using e2e::hostLogin;
using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

std::uint64_t codeOf(const HttpResponse& response)
{
    return static_cast<std::uint64_t>(numberOf(parse(response)["status"][0]["code"]));
}

// An LDAP login naming DC=corp,DC=local, below the unit when one is given.
std::string ldapLogin(const std::string& user, const std::string& password, const std::string& unit = "")
{
    const std::string unitPart = unit.empty() ? "" : "{\"key\": \"ou\", \"values\": \"" + unit + "\"}, ";
    return "{\"username\": \"" + user + "\", \"password\": \"" + password +
           "\", \"authentication\": {\"type\": \"LDAP\", \"info\": {\"DN\": [" + unitPart +
           "{\"key\": \"DC\", \"values\": \"corp\"}, "
           "{\"key\": \"DC\", \"values\": \"local\"}]}}, \"isEventMonitoringEnabled\": false}";
}

// The session identifier of a Set-Cookie value written exactly as the server writes it.
std::string sessionOf(const HttpResponse& response)
{
    static const std::regex exact(
        "SESSIONID=([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}); Path=/;HttpOnly; "
        "SameSite=Strict");
    std::string value = response.header("Set-Cookie");
    value.erase(value.find_last_not_of("\r\n") + 1);
    std::smatch match;
    return std::regex_match(value, match, exact) ? match[1].str() : std::string();
}

std::vector<std::string> cookie(const std::string& session)
{
    return {"Cookie: SESSIONID=" + session};
}

// The threads of a process, as the kernel lists them.
int threadsOf(int pid)
{
    int count = 0;
    if (DIR* tasks = ::opendir(("/proc/" + std::to_string(pid) + "/task").c_str())) {
        while (const dirent* entry = ::readdir(tasks)) {
            count += entry->d_name[0] != '.' ? 1 : 0;
        }
        ::closedir(tasks);
    }
    return count;
}

// The resident memory of a process in kB (VmRSS), 0 when unknown.
long residentKilobytesOf(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string name;
    while (status >> name) {
        long value = 0;
        if (name == "VmRSS:" && status >> value) {
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

e2e::ServerOptions withProbe(std::map<std::string, std::string> settings = {})
{
    e2e::ServerOptions options;
    options.plugins["libAccessProbePlugin.so"] = ORVIK_E2E_ACCESS_PROBE;
    options.settings = std::move(settings);
    return options;
}

class HostAccounts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_reader = new authtest::LocalAccount(false);
        s_admin = new authtest::LocalAccount(true);
    }
    static void TearDownTestSuite()
    {
        delete s_reader;
        delete s_admin;
        s_reader = s_admin = nullptr;
    }
    void SetUp() override
    {
        if (!s_reader->created() || !s_admin->created()) {
            GTEST_SKIP() << s_reader->why() << " " << s_admin->why();
        }
    }
    // Settings that make the admin account's group the administrators group.
    static std::map<std::string, std::string> settings(std::map<std::string, std::string> more = {})
    {
        more["admin_group"] = s_admin->group();
        return more;
    }
    static HttpResponse login(E2EServer& server, const authtest::LocalAccount& account,
                              const std::vector<std::string>& headers = {})
    {
        return server.request("POST", "/servers/0/login", hostLogin(account.name(), account.password()),
                              headers);
    }
    // A host login of the account sent from a loopback address of its own.
    static HttpResponse loginFrom(E2EServer& server, const std::string& from,
                                  const authtest::LocalAccount& account, const std::string& password,
                                  const std::string& query = "")
    {
        e2e::HttpRequest request;
        request.method = "POST";
        request.url = server.url("/servers/0/login" + query);
        request.body = hostLogin(account.name(), password);
        request.headers = {"Content-Type: application/json"};
        request.timeoutSeconds = 120;
        request.localAddress = from;
        return e2e::send(request);
    }
    // The log lines of the account's login attempts from the client.
    static std::vector<std::string>
    attemptLines(const std::string& log, const authtest::LocalAccount& account, const std::string& client)
    {
        std::vector<std::string> lines;
        const std::string mark =
            "login attempt of '" + account.name() + "' (HOST) on server '0' from '" + client + "' ";
        for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
            lines.push_back(log.substr(at, log.find('\n', at) - at));
        }
        return lines;
    }
    // The wait a log line of an attempt names, in milliseconds; -1 without one.
    static long waitOf(const std::string& line)
    {
        static const std::regex wait("after a wait of ([0-9]+) ms");
        std::smatch match;
        return std::regex_search(line, match, wait) ? std::stol(match[1].str()) : -1;
    }

    static authtest::LocalAccount* s_reader;
    static authtest::LocalAccount* s_admin;
};

authtest::LocalAccount* HostAccounts::s_reader = nullptr;
authtest::LocalAccount* HostAccounts::s_admin = nullptr;

TEST_F(HostAccounts, LoginSessionDocumentAndLogout)
{
    // Everything logged, to show that no session identifier or password is.
    E2EServer server(withProbe(settings({{"log_level", "32"}})));
    server.start();

    const HttpResponse made = login(server, *s_reader);
    ASSERT_EQ(200, made.status) << made.body;
    const std::string session = sessionOf(made);
    ASSERT_FALSE(session.empty()) << made.header("Set-Cookie");
    const json::Object madeBody = parse(made);
    EXPECT_EQ(0u, codeOf(made));
    EXPECT_EQ("READACCESS", textOf(madeBody["value"]["properties"]["accessLevel"]));
    EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/servers/0/session",
              textOf(madeBody["value"]["self"]["uri"]));

    const HttpResponse document = server.request("GET", "/servers/0/session", "", cookie(session));
    ASSERT_EQ(200, document.status) << document.body;
    const json::Object documentBody = parse(document);
    EXPECT_EQ(s_reader->name(), textOf(documentBody["value"]["properties"]["username"]));
    EXPECT_EQ("HOST", textOf(documentBody["value"]["properties"]["authentication"]["type"]));

    // Missing cookie, unknown or malformed session, a server the session is not logged in to.
    EXPECT_EQ(401, server.get("/servers/0/session").status);
    EXPECT_EQ(410,
              server.request("GET", "/servers/0/session", "", cookie("0badc0de-0000-4000-8000-000000000000"))
                  .status);
    EXPECT_EQ(410, server.request("GET", "/servers/0/session", "", {"Cookie: SESSIONID=garbage"}).status);
    EXPECT_EQ(410, server.request("GET", "/servers/7/session", "", cookie(session)).status);

    // The login information names the session of a logged-in caller.
    const HttpResponse info = server.request("GET", "/servers/0/login", "", cookie(session));
    EXPECT_EQ(200, info.status);
    EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/servers/0/session",
              textOf(parse(info)["value"]["uris"]["session"]));

    // A batch that carries a login with the password: refused, and its
    // password reaches no log line (the request and answer dumps included).
    const std::string batch = "{\"requests\": [{\"uri\": \"" + std::string(E2EServer::URI_PREFIX) +
                              "/servers/0/login\", \"verb\": \"POST\", \"header\": {\"contentType\": "
                              "\"application/json\"}, \"body\": " +
                              hostLogin(s_reader->name(), s_reader->password()) + "}]}";
    EXPECT_EQ(200, server.request("POST", "/servers/0/batch", batch, cookie(session)).status);

    const HttpResponse out = server.request("DELETE", "/servers/0/login", "", cookie(session));
    EXPECT_EQ(200, out.status) << out.body;
    EXPECT_EQ(0u, codeOf(out));
    EXPECT_EQ(410, server.request("GET", "/servers/0/session", "", cookie(session)).status);
    EXPECT_EQ(401, server.request("DELETE", "/servers/0/login").status);
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
    const std::string log = server.logText();
    EXPECT_NE(std::string::npos, log.find("plugins::AuthenticationPlugin::login"));
    EXPECT_NE(std::string::npos, log.find("HTTP Response:"));
    EXPECT_NE(std::string::npos, log.find("/servers/0/batch"));
    EXPECT_EQ(std::string::npos, log.find(session));
    EXPECT_EQ(std::string::npos, log.find(s_reader->password()));
}

TEST_F(HostAccounts, WrongPasswordAndForeignCookiesGetNoSessionOfTheirChoosing)
{
    E2EServer server(withProbe(settings()));
    server.start();

    const HttpResponse refused = server.request("POST", "/servers/0/login",
                                                hostLogin(s_reader->name(), s_reader->password() + "-wrong"));
    EXPECT_EQ(401, refused.status);
    EXPECT_EQ("", refused.header("Set-Cookie"));

    // A cookie the server never issued is not adopted, nor is a malformed one.
    const std::string chosen = "0badc0de-0000-4000-8000-000000000001";
    const HttpResponse first = login(server, *s_reader, cookie(chosen));
    ASSERT_EQ(200, first.status) << first.body;
    EXPECT_NE(chosen, sessionOf(first));
    EXPECT_EQ(410, server.request("GET", "/servers/0/session", "", cookie(chosen)).status);
    const HttpResponse second = login(server, *s_admin, {"Cookie: SESSIONID=garbage"});
    ASSERT_EQ(200, second.status) << second.body;
    EXPECT_NE(sessionOf(first), sessionOf(second));
    EXPECT_EQ(410,
              server.request("GET", "/servers/0/session", "", {"Cookie: SESSIONID=other-garbage"}).status);

    // Nor is a live session of another user: a full-access login with the
    // reader's cookie gets a session of its own, the reader's stays
    // read-only, and a logout ends the session it names.
    const std::string reader = sessionOf(first);
    const HttpResponse admin = login(server, *s_admin, cookie(reader));
    ASSERT_EQ(200, admin.status) << admin.body;
    const std::string adminSession = sessionOf(admin);
    EXPECT_NE(reader, adminSession);
    EXPECT_EQ("FULLACCESS", textOf(parse(admin)["value"]["properties"]["accessLevel"]));
    EXPECT_EQ("READACCESS",
              textOf(parse(server.request("GET", "/servers/0/session", "",
                                          cookie(reader)))["value"]["properties"]["accessLevel"]));
    EXPECT_EQ(403, server.request("PUT", "/servers/0/accessprobe", "{}", cookie(reader)).status);
    EXPECT_EQ(200, server.request("PUT", "/servers/0/accessprobe", "{}", cookie(adminSession)).status);
    EXPECT_EQ(200, server.request("DELETE", "/servers/0/login", "", cookie(adminSession)).status);
    EXPECT_EQ(410, server.request("GET", "/servers/0/session", "", cookie(adminSession)).status);
    EXPECT_EQ(200, server.request("GET", "/servers/0/session", "", cookie(reader)).status);
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
}

TEST_F(HostAccounts, StateChangingHandlersNeedFullAccess)
{
    E2EServer server(withProbe(settings()));
    server.start();

    const std::string reader = sessionOf(login(server, *s_reader));
    const std::string admin = sessionOf(login(server, *s_admin));
    ASSERT_FALSE(reader.empty());
    ASSERT_FALSE(admin.empty());

    const HttpResponse denied = server.request("PUT", "/servers/0/accessprobe", "{}", cookie(reader));
    EXPECT_EQ(403, denied.status) << denied.body;
    EXPECT_EQ(5062u, codeOf(denied));
    EXPECT_EQ("User does not posses sufficient permission to perform this Operation.",
              textOf(parse(denied)["status"][0]["description"]));
    EXPECT_EQ(200, server.request("PUT", "/servers/0/accessprobe", "{}", cookie(admin)).status);
    EXPECT_EQ(401, server.request("PUT", "/servers/0/accessprobe", "{}").status);
    EXPECT_EQ("FULLACCESS",
              textOf(parse(server.request("GET", "/servers/0/session", "",
                                          cookie(admin)))["value"]["properties"]["accessLevel"]));
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
}

TEST_F(HostAccounts, BatchRunsSeveralRequestsWithTheCallersSession)
{
    E2EServer server(withProbe(settings()));
    server.start();
    const std::string reader = sessionOf(login(server, *s_reader));
    ASSERT_FALSE(reader.empty());

    const std::string prefix = E2EServer::URI_PREFIX;
    auto element = [&prefix](const std::string& verb, const std::string& path, const std::string& body) {
        return "{\"uri\": \"" + prefix + path + "\", \"verb\": \"" + verb +
               "\", \"header\": {\"contentType\": \"application/json\"}, \"body\": " + body + "}";
    };
    const std::string batch =
        "{\"requests\": [" + element("GET", "/servers/0/session", "{}") + "," +
        element("PUT", "/servers/0/accessprobe", "{}") + "," +
        element("GET", "/servers/0/accessprobe", "{}") + "," +
        element("POST", "/servers/0/login", hostLogin(s_reader->name(), s_reader->password())) + "," +
        element("GET", "/servers/7/accessprobe", "{}") + "]}";
    const HttpResponse answer = server.request("POST", "/servers/0/batch", batch, cookie(reader));
    ASSERT_EQ(200, answer.status) << answer.body;
    const json::Object body = parse(answer);
    const json::Array& responses = body["responses"];
    ASSERT_EQ(5u, responses.Size());
    EXPECT_EQ(s_reader->name(), textOf(responses[0]["response"]["body"]["value"]["properties"]["username"]));
    EXPECT_EQ(5062.0, numberOf(responses[1]["response"]["body"]["status"][0]["code"]));
    EXPECT_EQ(1.0, numberOf(responses[2]["response"]["body"]["accessLevel"]));
    // A batched login is refused (its echo would carry the password back), and
    // so is a server the session is not logged in to.
    EXPECT_TRUE(static_cast<const json::Object&>(responses[3]["response"]["body"]).Empty());
    EXPECT_TRUE(static_cast<const json::Object&>(responses[4]["response"]["body"]).Empty());
    EXPECT_EQ(3.0, numberOf(responses[3]["request"]["id"]));
    EXPECT_TRUE(static_cast<const json::Object&>(responses[3]["request"]["body"]).Empty());
    EXPECT_EQ(std::string::npos, answer.body.find(s_reader->password())) << answer.body;

    // The batch itself needs a session.
    EXPECT_EQ(401, server.request("POST", "/servers/0/batch", batch).status);
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
}

// Failed logins make their client wait, as nginx names the client
// (REMOTE_ADDR), for the account they failed at; that account waits only
// briefly from any other client, and other accounts not at all. Every attempt
// is logged without its password. That the waits hold no PAM transaction, and
// that PAM's failure delays are slept outside them, is shown in process
// (AuthTests, LoginAttempts; PamTransactions).
TEST_F(HostAccounts, FailedLoginsMakeTheirClientWaitButNoOtherClient)
{
    E2EServer server(withProbe(settings()));
    server.start();
    const std::string wrong = s_reader->password() + "-wrong";
    std::vector<std::thread> first;
    std::atomic<int> refused{0};
    for (int i = 0; i < 4; ++i) {
        first.emplace_back([&] {
            if (loginFrom(server, "127.0.0.2", *s_reader, wrong).status == 401) {
                ++refused;
            }
        });
    }
    for (std::thread& thread : first) {
        thread.join();
    }
    // From the fifth failure on the client waits before each attempt at the
    // account, twice as long each time: after the seventh, 4 s (counted here
    // from the moment the seventh was sent, which is before the server
    // counted it).
    auto lastFailure = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) {
        lastFailure = std::chrono::steady_clock::now();
        EXPECT_EQ(401, loginFrom(server, "127.0.0.2", *s_reader, wrong).status);
    }
    EXPECT_EQ(4, refused.load());

    // The right password from that client waits; meanwhile the right password
    // from a third client and another account from a fourth go through.
    HttpResponse failedClient;
    std::thread failedLogin(
        [&] { failedClient = loginFrom(server, "127.0.0.2", *s_reader, s_reader->password()); });
    const HttpResponse right = loginFrom(server, "127.0.0.1", *s_reader, s_reader->password());
    const HttpResponse other = loginFrom(server, "127.0.0.3", *s_admin, s_admin->password());
    failedLogin.join();
    EXPECT_GE(std::chrono::steady_clock::now() - lastFailure, std::chrono::seconds(4));
    EXPECT_EQ(200, failedClient.status) << failedClient.body;
    EXPECT_EQ(200, right.status) << right.body;
    EXPECT_EQ(200, other.status) << other.body;
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();

    // One log line for every attempt, naming the client nginx saw.
    const std::string log = server.logText();
    const std::vector<std::string> fromFailed = attemptLines(log, *s_reader, "127.0.0.2");
    ASSERT_EQ(8u, fromFailed.size()) << log;
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_NE(std::string::npos, fromFailed[i].find("credentials refused, answered 401"))
            << fromFailed[i];
    }
    EXPECT_NE(std::string::npos, fromFailed[7].find("credentials accepted, answered 200")) << fromFailed[7];
    EXPECT_GT(waitOf(fromFailed[7]), 0) << fromFailed[7];
    // The account's own wait is a short one: the client that never failed
    // did not wait the failed client's 4 s.
    const std::vector<std::string> accepted = attemptLines(log, *s_reader, "127.0.0.1");
    ASSERT_EQ(1u, accepted.size()) << log;
    EXPECT_NE(std::string::npos, accepted[0].find("credentials accepted, answered 200")) << accepted[0];
    EXPECT_LT(waitOf(accepted[0]), 4000) << accepted[0];
    const std::vector<std::string> others = attemptLines(log, *s_admin, "127.0.0.3");
    ASSERT_EQ(1u, others.size()) << log;
    EXPECT_NE(std::string::npos, others[0].find("after a wait of 0 ms: credentials accepted")) << others[0];
    EXPECT_EQ(std::string::npos, log.find(wrong));
    EXPECT_EQ(std::string::npos, log.find(s_reader->password()));
}

// Forty wrong passwords for one account from eight clients while its user
// checks the right one from a ninth, again and again until the guessing is
// over: every check of the user goes through, after the account's short wait
// at most, as the server counts it.
TEST_F(HostAccounts, WrongPasswordsFromEightClientsNeverKeepTheUserOut)
{
    E2EServer server(withProbe(settings()));
    server.start();
    const std::string wrong = s_reader->password() + "-wrong";
    std::atomic<int> refused{0};
    std::vector<std::thread> guessers;
    for (int client = 11; client <= 18; ++client) {
        guessers.emplace_back([&, client] {
            for (int guess = 0; guess < 5; ++guess) {
                const HttpResponse answer =
                    loginFrom(server, "127.0.0." + std::to_string(client), *s_reader, wrong);
                if (answer.status == 401 && codeOf(answer) == 7u) {
                    ++refused;
                }
            }
        });
    }
    std::atomic<bool> over{false};
    std::thread ending([&] {
        for (std::thread& guesser : guessers) {
            guesser.join();
        }
        over = true;
    });
    int tries = 0;
    int accepted = 0;
    do {
        ++tries;
        if (loginFrom(server, "127.0.0.20", *s_reader, s_reader->password(), "?authenticateonly=1").status ==
            200) {
            ++accepted;
        }
    } while (!over || tries < 3);
    ending.join();
    EXPECT_EQ(40, refused.load());
    EXPECT_EQ(tries, accepted);
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();

    const std::vector<std::string> lines = attemptLines(server.logText(), *s_reader, "127.0.0.20");
    ASSERT_EQ(static_cast<std::size_t>(tries), lines.size());
    for (const std::string& line : lines) {
        EXPECT_NE(std::string::npos, line.find("credentials accepted, answered 200")) << line;
        EXPECT_LE(waitOf(line), 5000) << line;
        EXPECT_GE(waitOf(line), 0) << line;
    }
}

// Wrong logins sent at once from as many clients hold no more request threads
// than the pool is planned for (here 10: max_user_count 2, thread count 10)
// and few logon places: the others are answered busy at once, with
// Retry-After, and a right login goes through once the flood is answered.
TEST_F(HostAccounts, ALoginFloodHoldsBoundedThreadsAndIsAnsweredBusyBeyondThem)
{
    constexpr int FLOOD = 200;
    constexpr int POOL = 10;
    if (!e2e::raiseOpenFileLimit(4096, 4 * FLOOD)) {
        GTEST_SKIP() << "the open-file limit is too low for " << FLOOD << " logins";
    }
    E2EServer server(withProbe(settings({{"max_user_count", "2"}, {"request_max_thread_count", "10"}})));
    server.start();
    const int pid = server.serverPid();
    const int before = threadsOf(pid);
    const long memoryBefore = residentKilobytesOf(pid);
    std::atomic<bool> flooding{true};
    std::atomic<int> peak{before};
    std::thread sampler([&] {
        while (flooding.load()) {
            peak.store(std::max(peak.load(), threadsOf(pid)));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });

    const int port = e2e::portOf(server.url("/"));
    const std::string path = std::string(E2EServer::URI_PREFIX) + "/servers/0/login";
    std::vector<e2e::OpenRequest> logins(FLOOD);
    for (int i = 0; i < FLOOD; ++i) {
        // Unknown accounts, each from a client of its own: no wait of the
        // login throttle, every one for a logon.
        const std::string body = hostLogin("orvik-flood-" + std::to_string(i), "wrong");
        const std::string request = "POST " + path +
                                    " HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                    "Content-Length: " +
                                    std::to_string(body.size()) + "\r\n\r\n" + body;
        const std::string from = "127.20." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1);
        ASSERT_TRUE(e2e::sendRequest(logins[static_cast<std::size_t>(i)], port, request, from));
    }
    e2e::readAnswers(logins, std::chrono::steady_clock::now() + std::chrono::minutes(3));
    flooding.store(false);
    sampler.join();
    const long memoryAfter = residentKilobytesOf(pid);

    std::map<std::string, int> statuses;
    for (const e2e::OpenRequest& open : logins) {
        const std::string status = e2e::statusOf(open.answer);
        ++statuses[status];
        if (status == "503") {
            EXPECT_EQ("5", e2e::headerOf(open.answer, "Retry-After")) << open.answer;
            EXPECT_NE(std::string::npos, open.answer.find("Server busy, try again later")) << open.answer;
        }
    }
    e2e::closeAll(logins);
    EXPECT_EQ(FLOOD, statuses["401"] + statuses["503"]) << "first answer: " << logins.front().answer;
    EXPECT_GT(statuses["503"], 0);
    // The pool's threads, its refusing threads, and a few that end meanwhile or keep connections.
    EXPECT_LE(peak.load() - before, POOL + 4 + 10);
    std::cout << FLOOD << " logins at once: threads " << before << " -> " << peak.load()
              << ", resident memory " << memoryBefore / 1024 << " -> " << memoryAfter / 1024
              << " MB; answered 401: " << statuses["401"] << ", 503: " << statuses["503"] << std::endl;

    e2e::HttpRequest right;
    right.method = "POST";
    right.url = server.url("/servers/0/login");
    right.body = hostLogin(s_reader->name(), s_reader->password());
    right.headers = {"Content-Type: application/json"};
    right.localAddress = "127.0.0.9";
    const HttpResponse answer = e2e::send(right);
    EXPECT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
}

TEST_F(HostAccounts, LocalUserLimitHolds)
{
    E2EServer server(withProbe(settings({{"max_user_count", "2"}})));
    server.start();
    // Both sessions ask for events: their documents name the first poll. A
    // read-only login never takes the last place: it is kept for full access.
    for (const authtest::LocalAccount* account : {s_reader, s_admin}) {
        const HttpResponse made = server.request(
            "POST", "/servers/0/login", e2e::hostLoginWithEvents(account->name(), account->password()));
        ASSERT_EQ(200, made.status) << made.body;
        const std::string poll = textOf(parse(made)["value"]["uris"]["eventMonitoring"]);
        EXPECT_NE(std::string::npos, poll.find("/servers/0/eventMonitoring/")) << made.body;
        if (account == s_reader) {
            const HttpResponse last = login(server, *s_reader);
            EXPECT_EQ(401, last.status);
            EXPECT_EQ(2u, codeOf(last));
            EXPECT_EQ("max user count reached", textOf(parse(last)["status"][0]["description"]));
        }
    }
    const HttpResponse third = login(server, *s_reader);
    EXPECT_EQ(401, third.status);
    EXPECT_EQ(2u, codeOf(third));
    EXPECT_EQ("", third.header("Set-Cookie"));
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
    // Both registrations worked, and the sessions ended with the server
    // without complaint, the server's own special session too, which is never
    // registered for events and so has nothing to unregister.
    const std::string log = server.logText();
    EXPECT_EQ(std::string::npos, log.find("notifying add user to eventhandler"));
    EXPECT_EQ(std::string::npos, log.find("while notifying timedout user")) << log;
}

TEST_F(HostAccounts, IdleSessionsExpire)
{
    E2EServer server(withProbe(settings({{"session_timeout", "2"}})));
    server.start();
    const std::string session = sessionOf(login(server, *s_reader));
    ASSERT_FALSE(session.empty());
    EXPECT_EQ(200, server.request("GET", "/servers/0/session", "", cookie(session)).status);
    // Refused from the moment the idle time reaches the time-out, and gone
    // after the next clean-up pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(2300));
    EXPECT_EQ(410, server.request("GET", "/servers/0/session", "", cookie(session)).status);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(410, server.request("GET", "/servers/0/session", "", cookie(session)).status);
    EXPECT_EQ(410, server.request("DELETE", "/servers/0/login", "", cookie(session)).status);
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
}

TEST(BypassedAuthentication, EveryRequestRunsWithFullAccessWithoutASession)
{
    E2EServer server(withProbe({{"bypassAuthentication", "true"}}));
    server.start();
    EXPECT_EQ(200, server.request("PUT", "/servers/0/accessprobe", "{}").status);
    const HttpResponse document = server.get("/servers/0/session");
    ASSERT_EQ(200, document.status) << document.body;
    EXPECT_EQ("FULLACCESS", textOf(parse(document)["value"]["properties"]["accessLevel"]));

    const std::string batch = "{\"requests\": [{\"uri\": \"" + std::string(E2EServer::URI_PREFIX) +
                              "/servers/0/accessprobe\", \"verb\": \"PUT\", \"header\": {\"contentType\": "
                              "\"application/json\"}, \"body\": {}}]}";
    const HttpResponse answer = server.request("POST", "/servers/0/batch", batch);
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_TRUE(
        static_cast<const json::Boolean&>(parse(answer)["responses"][0]["response"]["body"]["changed"])
            .Value())
        << answer.body;
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
}

TEST(RemoteAgentLogin, LoginAndLogoutRegisterTheAgentWithTheRepository)
{
    const std::string events = testsupport::processHome().file("remote-agent-events.txt");
    e2e::ServerOptions options = withProbe();
    options.plugins["libRemoteAgentProbe.so"] = ORVIK_E2E_REMOTE_AGENT_PROBE;
    options.environment["ORVIK_TEST_REMOTE_EVENTS"] = events;
    E2EServer server(options);
    server.start();

    const HttpResponse info = server.get("/servers/esx-7/login");
    ASSERT_EQ(200, info.status) << info.body;
    const json::Object infoBody = parse(info);
    EXPECT_EQ("HOST", textOf(infoBody["value"]["properties"]["authentications"][0]["type"]));
    EXPECT_EQ("en-US", textOf(infoBody["value"]["properties"]["supportedLocales"][0]));

    const std::string login = "{\"username\": \"remote-user\", \"password\": \"%\", \"authentication\": "
                              "{\"type\": \"HOST\"}, \"isEventMonitoringEnabled\": false}";
    auto withPassword = [&login](const std::string& password) {
        std::string body = login;
        return body.replace(body.find('%'), 1, password);
    };
    const HttpResponse refused = server.request("POST", "/servers/esx-7/login", withPassword("wrong"));
    EXPECT_EQ(401, refused.status);
    EXPECT_EQ(7u, codeOf(refused));
    // The agent would be handed a password cut at the NUL: refused before it is asked.
    const HttpResponse cut =
        server.request("POST", "/servers/esx-7/login", withPassword("remote-pw\\u0000x"));
    EXPECT_EQ(401, cut.status);
    EXPECT_EQ(65537u, codeOf(cut)) << cut.body;

    const HttpResponse made = server.request("POST", "/servers/esx-7/login", withPassword("remote-pw"));
    ASSERT_EQ(200, made.status) << made.body;
    const std::string session = sessionOf(made);
    ASSERT_FALSE(session.empty());
    EXPECT_EQ("FULLACCESS", textOf(parse(made)["value"]["properties"]["accessLevel"]));
    EXPECT_EQ("load esx-7 esx-7 remote-user 5989 " + session + "\n", e2e::readFile(events));

    EXPECT_EQ(200, server.request("GET", "/servers/esx-7/session", "", cookie(session)).status);
    EXPECT_EQ(410, server.request("GET", "/servers/0/session", "", cookie(session)).status);
    const HttpResponse sessionInfo = server.request("GET", "/servers/esx-7/login", "", cookie(session));
    EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/servers/esx-7/session",
              textOf(parse(sessionInfo)["value"]["uris"]["session"]));

    // An agent kind without a remote authenticator.
    const HttpResponse unsupported =
        server.request("POST", "/servers/peer-2/login", withPassword("remote-pw"));
    EXPECT_EQ(404, unsupported.status);

    const HttpResponse out = server.request("DELETE", "/servers/esx-7/login", "", cookie(session));
    EXPECT_EQ(200, out.status) << out.body;
    EXPECT_EQ("load esx-7 esx-7 remote-user 5989 " + session + "\nunload esx-7 " + session + "\n",
              e2e::readFile(events));
    EXPECT_EQ(410, server.request("GET", "/servers/esx-7/session", "", cookie(session)).status);

    // A login with a live session's cookie gets a session of its own; its
    // logout leaves the other one alive.
    const std::string parent =
        sessionOf(server.request("POST", "/servers/esx-7/login", withPassword("remote-pw")));
    ASSERT_FALSE(parent.empty());
    const HttpResponse child =
        server.request("POST", "/servers/esx-7/login", withPassword("remote-pw"), cookie(parent));
    ASSERT_EQ(200, child.status) << child.body;
    const std::string own = sessionOf(child);
    ASSERT_FALSE(own.empty());
    EXPECT_NE(parent, own);
    EXPECT_EQ(200, server.request("DELETE", "/servers/esx-7/login", "", cookie(own)).status);
    EXPECT_EQ(410, server.request("GET", "/servers/esx-7/session", "", cookie(own)).status);
    EXPECT_EQ(200, server.request("GET", "/servers/esx-7/session", "", cookie(parent)).status);
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
}

// A refused login whose authenticator or logon service gives no code of its
// own answers the catalogue's answer for its status, never the success code.
TEST(LoginRefusals, RefusalsWithoutACodeOfTheirOwnAnswerTheCatalogue)
{
    const std::string dnDetails = "{\"DN\": [{\"key\": \"DC\", \"values\": \"corp\"}, "
                                  "{\"key\": \"DC\", \"values\": \"local\"}]}";
    const std::string invalidInput = "Invalid Input";
    const std::string badCredentials = "Logon failure: unknown user name or bad password";
    const std::string notOffered = "Operation is either not allowed or not supported";
    struct Case {
        const char* what;
        bool ldapOn;
        std::string body;
        int status;
        std::uint64_t code;
        const std::string& description;
    };
    const Case cases[] = {
        {"domain login without a domain name", false,
         R"({"username": "u", "password": "p", "authentication": {"type": "DOMAIN", "info": {"domain": "x"}}})",
         400, 2, invalidInput},
        {"host login without a user name", false, hostLogin("", "p"), 400, 2, invalidInput},
        {"directory login without its parts", false,
         R"({"username": "u", "password": "p", "authentication": {"type": "LDAP"}})", 400, 2, invalidInput},
        {"directory login while directory logins are off", false, ldapLogin("alice", "alice-pw"), 404, 69637,
         notOffered},
        {"directory login without its parts, directory on", true,
         R"({"username": "u", "password": "p", "authentication": {"type": "LDAP"}})", 400, 2, invalidInput},
        {"directory login with an empty password", true, ldapLogin("alice", ""), 401, 65537, badCredentials},
    };
    for (bool ldapOn : {false, true}) {
        std::map<std::string, std::string> settings = {{"ldap_mode", ldapOn ? "true" : "false"}};
        if (ldapOn) {
            // Nothing listens there: an empty password is refused before any connection.
            settings["ldap_server"] = "127.0.0.1";
            settings["dn_details"] = dnDetails;
        }
        E2EServer server(withProbe(settings));
        server.start();
        for (const Case& c : cases) {
            if (c.ldapOn != ldapOn) {
                continue;
            }
            const HttpResponse refused = server.request("POST", "/servers/0/login", c.body);
            EXPECT_EQ(c.status, refused.status) << c.what << ": " << refused.body;
            EXPECT_EQ(c.code, codeOf(refused)) << c.what << ": " << refused.body;
            EXPECT_EQ(c.description, textOf(parse(refused)["status"][0]["description"])) << c.what;
            EXPECT_EQ("", refused.header("Set-Cookie")) << c.what;
        }
        EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
    }
}

TEST(LdapLogin, DirectoryAccountsGetTheirLevelFromTheDirectory)
{
    if (!systemtest::SlapdServer::available()) {
        GTEST_SKIP() << "slapd is not installed (Debian packages slapd, ldap-utils)";
    }
    const std::string caFile = testsupport::processHome().file("ldap-e2e-ca.crt");
    systemtest::SlapdServer slapd(caFile);
    ASSERT_TRUE(slapd.running()) << slapd.error();

    e2e::ServerOptions options =
        withProbe({{"ldap_mode", "true"},
                   {"ldap_server", "127.0.0.1"},
                   {"ldap_port_number", std::to_string(slapd.port())},
                   {"dn_details", "{\"DN\": [{\"key\": \"DC\", \"values\": \"corp\"}, "
                                  "{\"key\": \"DC\", \"values\": \"local\"}]}"}});
    options.environment["LDAPTLS_CACERT"] = caFile;
    E2EServer server(options);
    server.start();

    const HttpResponse info = server.get("/servers/0/login");
    ASSERT_EQ(200, info.status) << info.body;
    // Directory names ignore letter case; host account names do not.
    const json::Object infoBody = parse(info);
    bool listed = false;
    for (const json::UnknownElement& kind :
         static_cast<const json::Array&>(infoBody["value"]["properties"]["authentications"])) {
        const std::string type = textOf(kind["type"]);
        const bool sensitive =
            static_cast<const json::Boolean&>(kind["info"]["isUsernameCaseSensitive"]).Value();
        EXPECT_EQ(type != "LDAP", sensitive) << type;
        listed = listed || type == "LDAP";
    }
    EXPECT_TRUE(listed) << info.body;

    const HttpResponse alice = server.request("POST", "/servers/0/login", ldapLogin("alice", "alice-pw"));
    ASSERT_EQ(200, alice.status) << alice.body;
    EXPECT_EQ("FULLACCESS", textOf(parse(alice)["value"]["properties"]["accessLevel"]));
    const HttpResponse bob = server.request("POST", "/servers/0/login", ldapLogin("bob", "bob-pw"));
    ASSERT_EQ(200, bob.status) << bob.body;
    EXPECT_EQ("READACCESS", textOf(parse(bob)["value"]["properties"]["accessLevel"]));
    EXPECT_EQ("LDAP", textOf(parse(server.request(
                          "GET", "/servers/0/session", "",
                          cookie(sessionOf(bob))))["value"]["properties"]["authentication"]["type"]));

    EXPECT_EQ(200, server.request("PUT", "/servers/0/accessprobe", "{}", cookie(sessionOf(alice))).status);
    EXPECT_EQ(403, server.request("PUT", "/servers/0/accessprobe", "{}", cookie(sessionOf(bob))).status);

    const HttpResponse wrong = server.request("POST", "/servers/0/login", ldapLogin("bob", "nope"));
    EXPECT_EQ(401, wrong.status);
    EXPECT_EQ("", wrong.header("Set-Cookie"));

    // The directory takes "BOB" for bob: on bob's own session that is the same
    // user, already logged in.
    const HttpResponse upper = server.request("POST", "/servers/0/login", ldapLogin("BOB", "bob-pw"));
    EXPECT_EQ(200, upper.status) << upper.body;
    const HttpResponse again =
        server.request("POST", "/servers/0/login", ldapLogin("BOB", "bob-pw"), cookie(sessionOf(bob)));
    EXPECT_EQ(401, again.status);
    EXPECT_EQ("An user is already Logged in with Different Credentials",
              textOf(parse(again)["status"][0]["description"]));
    const HttpResponse cut = server.request("POST", "/servers/0/login", ldapLogin("bob\\u0000x", "bob-pw"));
    EXPECT_EQ(401, cut.status);
    EXPECT_EQ(65537u, codeOf(cut)) << cut.body;
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();

    // The directory name a login gives must lie under the configured one:
    // with the people's unit configured, alice (outside it) is refused
    // before the directory is asked; dave, inside, logs in.
    options.settings["dn_details"] = "{\"DN\": [{\"key\": \"DC\", \"values\": \"corp\"}, {\"key\": \"DC\", "
                                     "\"values\": \"local\"}, {\"key\": \"ou\", \"values\": \"People\"}]}";
    E2EServer people(options);
    people.start();
    const HttpResponse outside = people.request("POST", "/servers/0/login", ldapLogin("alice", "alice-pw"));
    EXPECT_EQ(401, outside.status) << outside.body;
    EXPECT_EQ(65537u, codeOf(outside)) << outside.body;
    EXPECT_EQ("", outside.header("Set-Cookie"));
    const HttpResponse inside =
        people.request("POST", "/servers/0/login", ldapLogin("dave", "dave-pw", "People"));
    EXPECT_EQ(200, inside.status) << inside.body;
    EXPECT_EQ("READACCESS", textOf(parse(inside)["value"]["properties"]["accessLevel"]));
    // The directory binds "\uFF44ave" (a fullwidth d) as dave: five failures
    // of dave make that spelling wait the account's wait, from another client
    // too (counted here from the moment the fifth was sent).
    auto lastFailure = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) {
        lastFailure = std::chrono::steady_clock::now();
        EXPECT_EQ(401,
                  people.request("POST", "/servers/0/login", ldapLogin("dave", "guess", "People")).status);
    }
    e2e::HttpRequest fullwidth;
    fullwidth.method = "POST";
    fullwidth.url = people.url("/servers/0/login");
    fullwidth.body = ldapLogin("\uFF44ave", "dave-pw", "People");
    fullwidth.headers = {"Content-Type: application/json"};
    fullwidth.localAddress = "127.0.0.5";
    const HttpResponse asDave = e2e::send(fullwidth);
    EXPECT_GE(std::chrono::steady_clock::now() - lastFailure, std::chrono::seconds(2));
    EXPECT_EQ(200, asDave.status) << asDave.body;
    EXPECT_EQ(0, people.stopServer()) << people.serverOutput();
    EXPECT_NE(std::string::npos, people.logText().find("is not under 'ou=People,DC=corp,DC=local'"));
}

} // namespace
