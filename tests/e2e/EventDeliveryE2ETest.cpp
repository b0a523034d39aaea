// Event delivery end to end: logged-in sessions that asked for events long-poll
// through nginx while a test plugin library queues events by the in-process
// PUT "/event_", as the monitor does. Settings: grouping gap 1 s, longest
// wait 3 s.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ELogin.h"
#include "e2e/support/E2EServer.h"

#include "LocalAccount.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

namespace {

// The session id from a login answer's "Set-Cookie" header, or an empty string when the header
// holds none. The pattern wants exactly 36 characters of lower-case hex digits and dashes.
std::string sessionOf(const HttpResponse& response)
{
    static const std::regex id("SESSIONID=([0-9a-f-]{36})");
    std::smatch match;
    // Kept in a named variable because the match holds iterators into this string; they must still
    // be valid when the group is read.
    const std::string value = response.header("Set-Cookie");
    return std::regex_search(value, match, id) ? match[1].str() : std::string();
}

std::vector<std::string> cookie(const std::string& session)
{
    return {"Cookie: SESSIONID=" + session};
}

// The path below the URI prefix of a poll URI or "Location".
std::string belowPrefix(const std::string& uri)
{
    // Requests here take paths below the prefix, so a URI ending in "/servers/0/eventMonitoring/7"
    // is cut to just that. Text without "/servers/" comes back unchanged, an empty header
    // included.
    const std::size_t at = uri.find("/servers/");
    return at == std::string::npos ? uri : uri.substr(at);
}

// One event as JSON text. The parameters are spliced in as they stand, with no quoting, so they
// must already be a valid JSON array. The defaults make an event without arguments; the type id
// goes into both the URI and the properties, and typeIdsOf reads the latter back.
std::string eventDocument(int typeId, int argType = 0, const std::string& parameters = "[]")
{
    return "{\"self\": {\"uri\": \"/e/" + std::to_string(typeId) +
           "\", \"type\": \"EVENT\"}, \"properties\": {\"systemId\": \"0\", \"typeId\": " +
           std::to_string(typeId) + ", \"controllerId\": 0, \"argType\": " + std::to_string(argType) +
           ", \"parameters\": " + parameters +
           ", \"message\": \"m\", \"isUseForUpdate\": false, \"isDuringBoot\": false}, \"uris\": "
           "{\"controller\": \"/c/0\"}}";
}

std::vector<int> typeIdsOf(const HttpResponse& answer)
{
    std::vector<int> types;
    // The parsed document needs a name: the array below is a reference into it and would dangle if
    // taken from a temporary.
    const json::Object body = parse(answer);
    const json::Array& values = body["values"];
    for (const json::UnknownElement& value : values) {
        types.push_back(static_cast<int>(numberOf(value["properties"]["typeId"])));
    }
    return types;
}

} // namespace

// One server and two accounts serve the whole suite, while each test logs in its own sessions and
// so starts from its own poll position. When an account cannot be created the server pointer stays
// null, and that null is what SetUp tests to skip.
class EventDelivery : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_reader = new authtest::LocalAccount(false);
        s_admin = new authtest::LocalAccount(true);
        if (!s_reader->created() || !s_admin->created()) {
            return;
        }
        // The accounts come first because the server's settings need the group of the admin
        // account.
        e2e::ServerOptions options;
        options.plugins["libEventInjectorPlugin.so"] = ORVIK_E2E_EVENT_INJECTOR;
        for (const char* file : {"alertspec.json", "alertparam.ini"}) {
            options.files[std::string("conf/languages/en-US/") + file] =
                std::string(ORVIK_E2E_ALERT_TEXTS) + "/" + file;
        }
        options.settings = {{"admin_group", s_admin->group()},
                            {"event_grouping_time_gap", "1"},
                            {"max_event_response_time", "3"}};
        s_server = new E2EServer(options);
        s_server->start();
    }
    // The server goes before the accounts it was set up with. Deleting null is harmless after a
    // skipped suite, and resetting the pointers lets a repeated run in the same process see null
    // again if its accounts fail.
    static void TearDownTestSuite()
    {
        delete s_server;
        delete s_reader;
        delete s_admin;
        s_server = nullptr;
        s_reader = s_admin = nullptr;
    }
    void SetUp() override
    {
        if (s_server == nullptr) {
            GTEST_SKIP() << s_reader->why() << " " << s_admin->why();
        }
    }

    // What a test keeps of a login; the poll stays empty when the login failed.
    struct Client {
        std::string session;
        std::string poll; // below the URI prefix
    };

    // Logs in asking for events and takes the first poll URI from the answer. A function that
    // returns a value cannot use ASSERT, so a failed login is only recorded here and callers stop
    // on the empty poll themselves.
    static Client loginWithEvents(const authtest::LocalAccount& account)
    {
        const HttpResponse made = s_server->request(
            "POST", "/servers/0/login", e2e::hostLoginWithEvents(account.name(), account.password()));
        EXPECT_EQ(200, made.status) << made.body;
        Client client;
        client.session = sessionOf(made);
        if (made.status == 200) {
            client.poll = belowPrefix(textOf(parse(made)["value"]["uris"]["eventMonitoring"]));
        }
        return client;
    }

    static void logout(const Client& client)
    {
        s_server->request("DELETE", "/servers/0/login", "", cookie(client.session));
    }

    // Sends all documents in one request, in the given order: two documents A and B become
    // {"events": [A,B]}.
    static HttpResponse queueEvents(const std::vector<std::string>& documents)
    {
        std::string events;
        for (const std::string& document : documents) {
            events += (events.empty() ? "" : ",") + document;
        }
        return s_server->request("POST", "/servers/0/testevents", "{\"events\": [" + events + "]}");
    }

    static std::future<HttpResponse> pollAsync(const Client& client)
    {
        // The async policy starts the request at once on its own thread; a deferred one would not
        // poll until get(), after the events were queued. The client is captured by copy, so the
        // thread does not depend on the caller's object. If an ASSERT leaves the test early, the
        // future's destructor still waits for the poll to end.
        return std::async(std::launch::async, [client] {
            return s_server->request("GET", client.poll, "", cookie(client.session));
        });
    }

    static authtest::LocalAccount* s_reader;
    static authtest::LocalAccount* s_admin;
    static E2EServer* s_server;
};

authtest::LocalAccount* EventDelivery::s_reader = nullptr;
authtest::LocalAccount* EventDelivery::s_admin = nullptr;
E2EServer* EventDelivery::s_server = nullptr;

TEST_F(EventDelivery, TwoClientsEachReceiveTheSameEventsOnce)
{
    const Client admin = loginWithEvents(*s_admin);
    const Client reader = loginWithEvents(*s_reader);
    ASSERT_NE("", admin.poll);
    ASSERT_NE("", reader.poll);

    std::future<HttpResponse> adminAnswer = pollAsync(admin);
    std::future<HttpResponse> readerAnswer = pollAsync(reader);
    // Gives both polls time to reach the server, so that the events meet clients that are already
    // waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // A virtual drive's state change (kind 8: drive, previous and new state)
    // and two events without arguments.
    const HttpResponse queued =
        queueEvents({eventDocument(81, 8, "[1, 3, 2]"), eventDocument(15), eventDocument(21)});
    ASSERT_EQ(200, queued.status) << queued.body;

    // Pointers, because futures cannot be copied into the list; the address also tells further
    // down which client the answer belongs to.
    for (std::future<HttpResponse>* answer : {&adminAnswer, &readerAnswer}) {
        const HttpResponse got = answer->get();
        ASSERT_EQ(200, got.status) << got.body;
        EXPECT_EQ((std::vector<int>{81, 15, 21}), typeIdsOf(got)) << got.body;
        EXPECT_EQ(3.0, numberOf(parse(got)["count"]));
        // Alert texts from the shipped en-US files; no "argType".
        const json::Object answerBody = parse(got);
        const json::Object& first = answerBody["values"][0]["properties"];
        EXPECT_EQ("Controller ID: 0 Logical drive state changed Virtual drive: 1 Previous state: Optimal New "
                  "state: Degraded ",
                  textOf(first["message"]));
        const json::Array& parameters = first["parameters"];
        // Three numbers were queued and four parameters come back. Index 2 is the previous state,
        // sent as 3 and answered as a word, which fits the message's order of controller, drive,
        // previous state, new state.
        ASSERT_EQ(4u, parameters.Size()) << got.body;
        EXPECT_EQ("OPTIMAL", textOf(parameters[2]));
        EXPECT_TRUE(first.Find("argType") == first.end()) << got.body;
        // Each follows its "Location" and has nothing new there.
        const std::string next = belowPrefix(got.header("Location"));
        ASSERT_NE(std::string::npos, next.find("/eventMonitoring/")) << got.header("Location");
        const Client& client = answer == &adminAnswer ? admin : reader;
        // With nothing new this request lasts until the longest wait ends, then answers 200 with a
        // count of 0 and the same "Location": an empty answer does not move the position.
        const HttpResponse again = s_server->request("GET", next, "", cookie(client.session));
        EXPECT_EQ(200, again.status) << again.body;
        EXPECT_EQ(0.0, numberOf(parse(again)["count"])) << again.body;
        EXPECT_EQ(got.header("Location"), again.header("Location"));
    }
    logout(admin);
    logout(reader);
}

TEST_F(EventDelivery, InternalResourcesAnswerNoOutsideRequestAndBatchesDoNotReachThem)
{
    const Client reader = loginWithEvents(*s_reader);
    ASSERT_NE("", reader.poll);
    const std::string event = "{\"event\": " + eventDocument(8) + "}";

    // From outside: refused, with a session or (for those registered with
    // authentication) refused by the session check first.
    EXPECT_EQ(400, s_server->request("PUT", "/event_", event, cookie(reader.session)).status);
    // The same request without a cookie: 401 instead of 400 shows that the session check comes
    // before the refusal of outside callers.
    EXPECT_EQ(401, s_server->request("PUT", "/event_", event).status);
    EXPECT_EQ(400, s_server
                       ->request("POST", "/user_", "{\"sessionid\": \"" + reader.session + "\"}",
                                 cookie(reader.session))
                       .status);
    // Sent without a cookie and still answered 400, not 401: no session check stands before this
    // one.
    EXPECT_EQ(400, s_server
                       ->request("GET", "/nextEventSubscriptionUri_",
                                 "{\"sessionid\": \"" + reader.session + "\", \"systemId\": \"0\"}")
                       .status);
    // The older event-history path has no history to answer without the monitor.
    EXPECT_EQ(404, s_server->request("GET", "/controller/0/eventhistory", "", cookie(reader.session)).status);

    // A batch sub-request does not reach them either.
    const std::string prefix = E2EServer::URI_PREFIX;
    // Builds one sub-request. The path gets the URI prefix here, unlike in direct requests, and
    // the body is inserted as raw JSON.
    auto element = [&prefix](const std::string& verb, const std::string& path, const std::string& body) {
        return "{\"uri\": \"" + prefix + path + "\", \"verb\": \"" + verb +
               "\", \"header\": {\"contentType\": \"application/json\"}, \"body\": " + body + "}";
    };
    const std::string batch = "{\"requests\": [" + element("PUT", "/event_", event) + "," +
                              element("POST", "/user_", "{\"sessionid\": \"" + reader.session + "\"}") + "]}";
    const HttpResponse batched = s_server->request("POST", "/servers/0/batch", batch, cookie(reader.session));
    // The batch as a whole succeeds even though its parts reach nothing, so the refusal has to be
    // read from each sub-response's empty body.
    EXPECT_EQ(200, batched.status) << batched.body;
    const json::Object answers = parse(batched);
    const json::Array& responses = answers["responses"];
    ASSERT_EQ(2u, responses.Size()) << batched.body;
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(static_cast<const json::Object&>(responses[i]["response"]["body"]).Empty())
            << batched.body;
    }

    // Nothing was queued: the poll runs out empty and stays where it was.
    const HttpResponse got = s_server->request("GET", reader.poll, "", cookie(reader.session));
    ASSERT_EQ(200, got.status) << got.body;
    // An event let through by the direct PUT or by the batch would be counted here.
    EXPECT_EQ(0.0, numberOf(parse(got)["count"])) << got.body;
    EXPECT_EQ(reader.poll, belowPrefix(got.header("Location")));
    logout(reader);
}

TEST_F(EventDelivery, APollWithoutASessionIsRefusedByTheSessionCheck)
{
    // No cookie at all gives 401, while a well-formed session id that the server does not know
    // gives 410.
    EXPECT_EQ(401, s_server->request("GET", "/servers/0/eventMonitoring/0").status);
    EXPECT_EQ(410, s_server
                       ->request("GET", "/servers/0/eventMonitoring/0", "",
                                 cookie("00000000-0000-0000-0000-000000000000"))
                       .status);
}

// The session's document names the poll its last answer named, so that a
// client that polls from the document gets no event a second time.
TEST_F(EventDelivery, TheSessionDocumentNamesThePollPositionReached)
{
    const Client client = loginWithEvents(*s_reader);
    ASSERT_NE("", client.poll);
    // This copy advances with each answer; client.poll keeps the login position for the comparison
    // after the loop.
    std::string poll = client.poll;
    // Two rounds, so that a document stuck at the login position or at the first answer's would be
    // noticed. The event is queued before the poll starts, and the exact list expected in the
    // second round, {21}, fails if 15 is delivered again.
    for (const int typeId : {15, 21}) {
        SCOPED_TRACE(typeId);
        const HttpResponse queued = queueEvents({eventDocument(typeId)});
        ASSERT_EQ(200, queued.status) << queued.body;
        const HttpResponse got = s_server->request("GET", poll, "", cookie(client.session));
        ASSERT_EQ(200, got.status) << got.body;
        EXPECT_EQ(std::vector<int>{typeId}, typeIdsOf(got)) << got.body;
        poll = belowPrefix(got.header("Location"));
    }
    // Without this check, a position that never moved would let the comparison with the session
    // document pass for nothing.
    ASSERT_NE(client.poll, poll);

    const HttpResponse document = s_server->request("GET", "/servers/0/session", "", cookie(client.session));
    ASSERT_EQ(200, document.status) << document.body;
    const std::string named = textOf(parse(document)["value"]["uris"]["eventMonitoring"]);
    EXPECT_EQ(poll, belowPrefix(named)) << document.body;
    // Polling from the document's own URI must find neither 15 nor 21 again, so it waits its time
    // out and counts 0.
    const HttpResponse again = s_server->request("GET", belowPrefix(named), "", cookie(client.session));
    EXPECT_EQ(200, again.status) << again.body;
    EXPECT_EQ(0.0, numberOf(parse(again)["count"])) << again.body;
    logout(client);
}
