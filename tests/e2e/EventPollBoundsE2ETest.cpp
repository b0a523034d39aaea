// The bound on long polls end to end: the real program behind nginx, a
// read-only session sends 200 polls of the event resource at once (longest
// wait ten minutes). Four wait; every other one is answered at once with what
// a poll gets when no event arrives. Meanwhile another user's request is
// served, and the four waiting polls receive the next event. The polls are
// plain sockets to nginx on this one thread.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ELogin.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/OpenRequests.h"

#include "LocalAccount.h"

#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

using e2e::E2EServer;
using e2e::HttpResponse;

namespace {

const std::size_t POLLS = 200;
const std::size_t WAITING = 4;
const std::chrono::seconds GENEROUS(60);

json::Object parseBody(const std::string& answer)
{
    json::Object document;
    std::istringstream in(e2e::bodyOf(answer));
    json::Reader::Read(document, in);
    return document;
}

std::string eventDocument(int typeId)
{
    return "{\"self\": {\"uri\": \"/e/" + std::to_string(typeId) +
           "\", \"type\": \"EVENT\"}, \"properties\": {\"systemId\": \"0\", \"typeId\": " +
           std::to_string(typeId) +
           ", \"controllerId\": 0, \"argType\": 0, \"parameters\": [], \"message\": \"m\", "
           "\"isUseForUpdate\": false, \"isDuringBoot\": false}, \"uris\": {\"controller\": \"/c/0\"}}";
}

} // namespace

TEST(EventPollBounds, ASessionsPollsBeyondFourAreAnsweredAtOnceAndOthersAreServedMeanwhile)
{
    // Each poll holds a client connection here and in nginx and a FastCGI
    // connection in nginx and in the server (which inherits this limit).
    if (!e2e::raiseOpenFileLimit(4096, 4 * POLLS)) {
        GTEST_SKIP() << "the open-file limit is too low for " << POLLS << " polls";
    }
    authtest::LocalAccount reader(false);
    authtest::LocalAccount admin(true);
    if (!reader.created() || !admin.created()) {
        GTEST_SKIP() << reader.why() << " " << admin.why();
    }
    e2e::ServerOptions options;
    options.plugins["libEventInjectorPlugin.so"] = ORVIK_E2E_EVENT_INJECTOR;
    for (const char* file : {"alertspec.json", "alertparam.ini"}) {
        options.files[std::string("conf/languages/en-US/") + file] =
            std::string(ORVIK_E2E_ALERT_TEXTS) + "/" + file;
    }
    options.settings = {
        {"admin_group", admin.group()}, {"event_grouping_time_gap", "1"}, {"max_event_response_time", "600"}};
    E2EServer server(options);
    server.start();
    const HttpResponse readerLogin = server.request(
        "POST", "/servers/0/login", e2e::hostLoginWithEvents(reader.name(), reader.password()));
    ASSERT_EQ(200, readerLogin.status) << readerLogin.body;
    const std::string poll = e2e::textOf(e2e::parse(readerLogin)["value"]["uris"]["eventMonitoring"]);
    const HttpResponse adminLogin =
        server.request("POST", "/servers/0/login", e2e::hostLogin(admin.name(), admin.password()));
    ASSERT_EQ(200, adminLogin.status) << adminLogin.body;

    const std::string request =
        "GET " + poll + " HTTP/1.0\r\nHost: 127.0.0.1\r\nCookie: " + readerLogin.cookie() + "\r\n\r\n";
    const int port = e2e::portOf(server.url("/"));
    std::vector<e2e::OpenRequest> polls(POLLS);
    for (e2e::OpenRequest& open : polls) {
        ASSERT_TRUE(e2e::sendRequest(open, port, request));
    }
    e2e::readAnswers(polls, std::chrono::steady_clock::now() + GENEROUS, POLLS - WAITING);

    // Every poll answered: the empty answer, naming the poll's own index, or
    // (those that came while every request thread was busy) the busy answer.
    std::vector<e2e::OpenRequest*> waiting;
    std::size_t answered = 0;
    for (e2e::OpenRequest& open : polls) {
        if (!open.ended) {
            waiting.push_back(&open);
            continue;
        }
        ++answered;
        if (e2e::statusOf(open.answer) == "503") {
            EXPECT_EQ("5", e2e::headerOf(open.answer, "Retry-After")) << open.answer;
            continue;
        }
        ASSERT_EQ("200", e2e::statusOf(open.answer)) << open.answer;
        EXPECT_EQ(poll, e2e::headerOf(open.answer, "Location"));
        json::Object body = parseBody(open.answer);
        EXPECT_EQ(0, e2e::numberOf(body["count"]));
        EXPECT_TRUE(static_cast<const json::Array&>(body["values"]).Empty());
        EXPECT_EQ(0, e2e::numberOf(body["status"][0]["code"]));
        EXPECT_EQ("success", e2e::textOf(body["status"][0]["description"]));
    }
    ASSERT_EQ(POLLS - WAITING, answered) << "polls answered at once";

    // Another user's request is served while the four wait.
    const HttpResponse other =
        server.request("GET", "/servers/0/session", "", {"Cookie: " + adminLogin.cookie()});
    EXPECT_EQ(200, other.status) << other.body;
    for (const e2e::OpenRequest* open : waiting) {
        EXPECT_FALSE(e2e::answerArrived(*open)) << open->answer;
    }

    // The four receive the next event.
    const HttpResponse queued =
        server.request("POST", "/servers/0/testevents", "{\"events\": [" + eventDocument(21) + "]}");
    ASSERT_EQ(200, queued.status) << queued.body;
    e2e::readAnswers(polls, std::chrono::steady_clock::now() + GENEROUS);
    for (const e2e::OpenRequest* open : waiting) {
        ASSERT_EQ("200", e2e::statusOf(open->answer)) << open->answer;
        json::Object body = parseBody(open->answer);
        EXPECT_EQ(1, e2e::numberOf(body["count"]));
        EXPECT_EQ(21, e2e::numberOf(body["values"][0]["properties"]["typeId"]));
    }
    e2e::closeAll(polls);
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
}
