// Request routing of a gateway installation end to end (GatewayRemotes): a
// request runs here unless its "{server_id}" names another server that
// discovery lists, and then goes to the address discovery heard that server
// at, only for a live session of this server with the access its route
// needs, and never with this server's session cookie.
#include "GatewayRemotes.h"

#include "json/Array.h"
#include "json/Elements.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

const std::string PREFIX = e2e::E2EServer::URI_PREFIX;

// One suite in both files: one server for them all.
using e2e::GatewayRemotes;

TEST_F(GatewayRemotes, EachRequestGoesWhereItsServerIs)
{
    const std::string pivot = pivotId();
    ASSERT_FALSE(pivot.empty());
    struct Case {
        const char* what;
        std::string path;
        long status;
        std::size_t genuine; // requests the instance of remote1 received
        std::size_t hostile; // requests the instance on 192.0.2.4 received
    };
    const Case cases[] = {
        {"no server identifier", "/managedservers", 200, 0, 0},
        {"server 0", "/systems_/0", 200, 0, 0},
        {"the pivot server", "/systems_/" + pivot, 200, 0, 0},
        {"a VMware host", "/systems_/192.0.2.3", 200, 0, 0},
        {"a server discovery lists", "/systems_/remote1", 200, 1, 0},
        {"a server whose description names another address: the address that announced it", "/systems_/fake1",
         200, 0, 1},
        {"a server discovery does not list", "/systems_/nowhere", 404, 0, 0},
        {"a REST API nobody serves", "/servers/remote1/nothing/served/here", 405, 0, 0},
    };
    for (const Case& c : cases) {
        clearLogs();
        const HttpResponse answer = full("GET", c.path);
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body;
        EXPECT_EQ(genuineRequests().size(), c.genuine) << c.what;
        EXPECT_EQ(hostileRequests().size(), c.hostile) << c.what;
        if (c.status == 404) {
            EXPECT_EQ(code(answer), 69634) << c.what;
        }
    }
    expectNoLocalSessionSent();
}

TEST_F(GatewayRemotes, ADescriptionWithParenthesesIsListedAndNamesNoTarget)
{
    json::Object servers = parse(s_server->get("/servers"));
    const json::Array& values = servers["values"];
    std::string osName;
    for (std::size_t i = 0; i < values.Size(); ++i) {
        if (textOf(values[i]["properties"]["displayId"]) == "fake1") {
            osName = textOf(values[i]["properties"]["os"]["name"]);
            EXPECT_FALSE(values[i]["properties"]["isPivot"].CastTo<json::Boolean>().Value());
        }
    }
    EXPECT_EQ(osName, "Debian12(bookworm)");

    // The request goes to 192.0.2.4, which announced it, not to the 192.0.2.2
    // its description names; and without this server's session.
    const HttpResponse answer =
        s_server->request("GET", "/servers/fake1/users?page=2", "", {"Cookie: other=1; " + adminPair()});
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_TRUE(genuineRequests().empty());
    const std::vector<json::Object> requests = hostileRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(textOf(requests[0]["path"]), PREFIX + "/servers/fake1/users?page=2");
    EXPECT_EQ(textOf(requests[0]["cookie"]).find("other"), std::string::npos);
    expectNoLocalSessionSent();
}

TEST_F(GatewayRemotes, TheRemoteAnswerReachesTheClientWithoutItsCookie)
{
    const HttpResponse answer =
        s_server->request("GET", "/servers/remote1/users?page=2", "", {"Cookie: other=1; " + adminPair()});
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_TRUE(parse(answer)["remote"].CastTo<json::Boolean>().Value());
    EXPECT_EQ(answer.header("Location"), "") << "never a Location of the managed server";
    EXPECT_EQ(answer.header("Link"), "</api/next>; rel=next");
    EXPECT_EQ(answer.header("Set-Cookie"), "") << "the managed server's cookie stays on the gateway";
    const std::vector<json::Object> requests = genuineRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(textOf(requests[0]["path"]), PREFIX + "/servers/remote1/users?page=2") << "the URI as received";
    EXPECT_EQ(textOf(requests[0]["method"]), "GET");
    EXPECT_EQ(textOf(requests[0]["cookie"]).find("other"), std::string::npos) << "no cookie of the client";
    expectNoLocalSessionSent();
}

TEST_F(GatewayRemotes, AManagedServerNeitherRedirectsTheClientNorChoosesItsStatus)
{
    struct Case {
        const char* what;
        std::string query;
        long status; // the client's
    };
    const Case cases[] = {
        {"a redirect elsewhere", "status=302&location=http://evil.example/phish", 500},
        {"a status this server never answers", "status=299", 500},
        {"a Location holding control bytes", "location=/api/x%01%0b%1b%5b31m", 200},
        {"a status of this server's own", "status=404", 404},
        {"created", "status=201", 201},
    };
    for (const Case& c : cases) {
        // A read-only session's read, as any other.
        const HttpResponse answer = readOnly("GET", "/servers/remote1/users?behaviour=hostile&" + c.query);
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body;
        EXPECT_EQ(answer.header("Location"), "") << c.what;
        json::Object document = parse(answer);
        if (c.status == 500) {
            EXPECT_EQ(code(answer), 5069) << c.what;
            EXPECT_EQ(textOf(document["status"][0]["description"]), "Gateway error") << c.what;
            EXPECT_TRUE(document.Find("remote") == document.end()) << c.what << ": " << answer.body;
            continue;
        }
        // What it says reaches the client without its control bytes; a Link
        // holding them not at all.
        EXPECT_EQ(answer.header("Link"), "") << c.what;
        EXPECT_EQ(textOf(document["text"]), "ab[31m") << c.what;
        EXPECT_EQ(textOf(document["name"]), "v") << c.what;
    }
    EXPECT_EQ(genuineRequests().size(), std::size(cases));
    expectNoLocalSessionSent();
}

// Characters a reader may take for a line end, a terminal command or a turn
// of direction reach the client escaped in the body, bytes outside any UTF-8
// character not at all; a Link holding a raw C1 byte does not reach it.
TEST_F(GatewayRemotes, UnicodeLineEndsAndDirectionTurnsOfAManagedServerReachTheClientEscaped)
{
    const HttpResponse answer = readOnly("GET", "/servers/remote1/users?behaviour=unicode");
    ASSERT_EQ(answer.status, 200) << answer.body;
    for (const char* raw : {"\xC2\x85", "\xC2\x9B", "\xE2\x80\xA8", "\xE2\x80\xAE"}) {
        EXPECT_EQ(answer.body.find(raw), std::string::npos) << answer.body;
    }
    EXPECT_NE(answer.body.find(R"("a\u0085b\u009Bc\u2028d\u202Ee")"), std::string::npos) << answer.body;
    EXPECT_NE(answer.body.find(R"("n\u0085me")"), std::string::npos) << answer.body;
    EXPECT_EQ(textOf(parse(answer)["text"]), "a\xC2\x85"
                                             "b\xC2\x9B"
                                             "c\xE2\x80\xA8"
                                             "d\xE2\x80\xAE"
                                             "e");
    // Bytes that are no part of a UTF-8 character go; characters that are, stay.
    EXPECT_EQ(textOf(parse(answer)["raw"]), "xyz");
    EXPECT_EQ(textOf(parse(answer)["kept"]), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(answer.header("Link"), "");
}

TEST_F(GatewayRemotes, OnlyALiveSessionWithTheAccessOfTheRouteIsForwarded)
{
    const std::string upload = R"({"a.path":" html/report/secret.json--"})";
    struct Case {
        const char* what;
        std::string method;
        std::string path;
        std::string body;
        std::vector<std::string> headers;
        long status;
        bool forwarded;
    };
    const Case cases[] = {
        {"no session cookie: the upload attempt of a path in the body",
         "POST",
         "/servers/remote1/controllers/0/operations/REPORT?x=upload-file",
         upload,
         {},
         401,
         false},
        {"no session cookie: a read", "GET", "/servers/remote1/users", "", {}, 401, false},
        {"a session this server does not know",
         "GET",
         "/servers/remote1/users",
         "",
         {"Cookie: SESSIONID=99999999-8888-7777-6666-555555555555"},
         410,
         false},
        {"a read-only session changing state",
         "POST",
         "/servers/remote1/controllers/0/operations/REPORT",
         "{}",
         {s_readerCookie},
         403,
         false},
        {"a read-only session deleting",
         "DELETE",
         "/servers/remote1/controllers/0/configuration",
         "",
         {s_readerCookie},
         403,
         false},
        {"a read-only session reading", "GET", "/servers/remote1/users", "", {s_readerCookie}, 200, true},
        {"a read-only session logging in there",
         "POST",
         "/servers/remote1/login",
         R"({"username":"u","password":"p","authentication":{"type":"HOST"}})",
         {s_readerCookie},
         200,
         true},
    };
    for (const Case& c : cases) {
        clearLogs();
        const HttpResponse answer = s_server->request(c.method, c.path, c.body, c.headers);
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body;
        EXPECT_EQ(genuineRequests().size(), c.forwarded ? 1u : 0u) << c.what;
        if (c.status == 403) {
            EXPECT_EQ(code(answer), 5062) << c.what;
        }
    }
    expectNoLocalSessionSent();
}

TEST_F(GatewayRemotes, ALocal410IsNotRevivedForAnUnknownSession)
{
    e2e::HttpRequest request;
    request.url = s_server->url("/servers/0/users");
    request.headers = {"Cookie: SESSIONID=99999999-8888-7777-6666-555555555555"};
    EXPECT_EQ(e2e::send(request).status, 410);
    request.url = s_server->url("/servers/192.0.2.3/users");
    EXPECT_EQ(e2e::send(request).status, 410) << "a VMware host too";
}

TEST_F(GatewayRemotes, AServerClaimedFromASecondAddressStaysWithTheFirst)
{
    // 192.0.2.4 now also claims to be remote1: discovery keeps the name
    // with the address it knew, and requests go on there.
    announceFromHostilePeer("remote1", false);
    EXPECT_EQ(s_server->get("/servers").body.find("Debian12(bookworm)"), std::string::npos);
    clearLogs();
    EXPECT_EQ(full("GET", "/servers/remote1/users").status, 200);
    EXPECT_EQ(genuineRequests().size(), 1u);
    EXPECT_TRUE(hostileRequests().empty());
    // And to be this server: its identifier still means this server.
    const std::string pivot = pivotId();
    announceFromHostilePeer(pivot, false);
    clearLogs();
    EXPECT_EQ(full("GET", "/systems_/" + pivot).status, 200);
    EXPECT_TRUE(hostileRequests().empty());
    EXPECT_TRUE(genuineRequests().empty());
    announceFromHostilePeer("fake1");
}

TEST_F(GatewayRemotes, TheAddressesDiscoveryHeardAreForThisServerAlone)
{
    EXPECT_EQ(full("GET", "/discoveredservers_").status, 400);
    EXPECT_EQ(s_server->get("/discoveredservers_").status, 400);
    const std::string batch = R"({"requests": [{"uri": ")" + PREFIX +
                              R"(/discoveredservers_", "verb": "GET", "header": {}, "body": {}}]})";
    const HttpResponse answer = full("POST", "/servers/0/batch", batch);
    EXPECT_EQ(answer.body.find("192.0.2.2"), std::string::npos) << answer.body;
}

// A managed server that takes requests and never answers holds at most six
// request threads here: the requests for it beyond those are answered busy
// at once, without reaching it.
TEST_F(GatewayRemotes, AManagedServerThatNeverAnswersHoldsFewRequestThreads)
{
    constexpr int REQUESTS = 30;
    constexpr int PER_SERVER = 6;
    clearLogs();
    const std::string release = s_genuine->log + ".release";
    std::remove(release.c_str());
    std::mutex mutex;
    std::vector<HttpResponse> answers;
    std::vector<std::thread> clients;
    for (int i = 0; i < REQUESTS; ++i) {
        clients.emplace_back([&] {
            HttpResponse answer = readOnly("GET", "/servers/remote1/users?behaviour=hang");
            std::lock_guard<std::mutex> lock(mutex);
            answers.push_back(answer);
        });
    }
    const auto answered = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return answers.size();
    };
    const bool atOnce = testsupport::waitFor(
        [&] { return answered() >= REQUESTS - PER_SERVER && genuineRequests().size() >= PER_SERVER; });
    const std::size_t held = genuineRequests().size();
    std::ofstream(release).put('\n');
    for (std::thread& client : clients) {
        client.join();
    }
    std::remove(release.c_str());
    EXPECT_TRUE(atOnce) << "answered before the server answered: " << answered();
    EXPECT_EQ(held, static_cast<std::size_t>(PER_SERVER));
    int busy = 0;
    for (const HttpResponse& answer : answers) {
        if (answer.status == 503) {
            ++busy;
            EXPECT_EQ(answer.header("Retry-After"), "5");
            EXPECT_EQ(textOf(parse(answer)["status"][0]["description"]), "Server busy, try again later");
        } else {
            EXPECT_EQ(answer.status, 200) << answer.body;
        }
    }
    EXPECT_EQ(busy, REQUESTS - PER_SERVER);
}

} // namespace
