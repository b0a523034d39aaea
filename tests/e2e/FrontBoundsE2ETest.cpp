// The shipped nginx configuration against slow and greedy clients, end to
// end (the real program behind nginx):
//   - one client address holds at most 1024 requests at once: the next one
//     from it is answered 503 with the server's busy answer, while a client
//     of another address is served;
//   - a header trickled a byte at a time is cut within nginx's header time,
//     well before nginx's default of a minute;
//   - a body above nginx's limit, on the API's paths and on the upload's, is
//     answered 413 with the server's own JSON.
// Clients of two addresses are two loopback addresses (127.0.0.1 and
// 127.0.0.201), both routed to the loopback interface.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/OpenRequests.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const std::size_t PER_ADDRESS = 1024;
// The greedy client's address: one no other test binds, since its 1024
// connections hold that many ports of it while they wait.
const char* const GREEDY = "127.0.0.201";

std::string prefixed(const std::string& path)
{
    return std::string(e2e::E2EServer::URI_PREFIX) + path;
}

// One request of HTTP/1.0 (nginx closes the connection after its answer),
// sent from `from` and read to its end.
std::string answerOf(int port, const std::string& request, const std::string& from = "")
{
    std::vector<e2e::OpenRequest> one(1);
    if (!e2e::sendRequest(one[0], port, request, from)) {
        return "";
    }
    e2e::readAnswers(one, Clock::now() + std::chrono::seconds(30));
    const std::string answer = one[0].answer;
    e2e::closeAll(one);
    return answer;
}

// The status list's first code and description of an answer's JSON body.
std::pair<double, std::string> firstStatus(const std::string& answer)
{
    e2e::HttpResponse response;
    response.body = e2e::bodyOf(answer);
    const json::Object body = e2e::parse(response);
    if (body.Find("status") == body.end()) {
        return {-1, ""};
    }
    const json::Object& first = static_cast<const json::Array&>(body["status"])[0];
    return {e2e::numberOf(first["code"]), e2e::textOf(first["description"])};
}

class FrontBoundsE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_files = e2e::raiseOpenFileLimit(8192, 4 * PER_ADDRESS);
        s_server = new e2e::E2EServer();
        s_server->start();
        s_port = e2e::portOf(s_server->url("/"));
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    static inline e2e::E2EServer* s_server = nullptr;
    static inline int s_port = 0;
    static inline bool s_files = false;
};

TEST_F(FrontBoundsE2E, OneAddressHoldsABoundedShareAndAnotherIsServed)
{
    if (!s_files) {
        GTEST_SKIP() << "the open-file limit is too low";
    }
    // Requests whose body never comes whole: nginx holds each while it
    // waits for the body, a byte of which comes now and then so that the
    // body's time-out does not end them.
    const std::string held = "POST " + prefixed("/servers/0/login") +
                             " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                             "Content-Length: 4096\r\n\r\n";
    std::vector<e2e::OpenRequest> greedy(PER_ADDRESS);
    for (e2e::OpenRequest& open : greedy) {
        ASSERT_TRUE(e2e::sendRequest(open, s_port, held, GREEDY));
    }
    const auto trickle = [&greedy] {
        for (e2e::OpenRequest& open : greedy) {
            ::send(open.socket, " ", 1, MSG_NOSIGNAL);
        }
    };

    // Once nginx holds them all, the next request of that address is refused
    // with the server's busy answer.
    const std::string get = "GET " + prefixed("/") + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    std::string refused;
    for (const auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end;) {
        trickle();
        refused = answerOf(s_port, get, GREEDY);
        if (e2e::statusOf(refused) == "503") {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_EQ("503", e2e::statusOf(refused)) << refused;
    EXPECT_EQ("1", e2e::headerOf(refused, "Retry-After"));
    EXPECT_EQ(std::make_pair(1.0, std::string("Server busy, try again later")), firstStatus(refused));

    // Another address is served meanwhile.
    trickle();
    const std::string served = answerOf(s_port, get);
    EXPECT_EQ("200", e2e::statusOf(served)) << served;
    e2e::closeAll(greedy);

    // And the greedy address again, once its requests have gone.
    std::string again;
    for (const auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end;) {
        again = answerOf(s_port, get, GREEDY);
        if (e2e::statusOf(again) == "200") {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_EQ("200", e2e::statusOf(again)) << again;
}

TEST_F(FrontBoundsE2E, AHeaderTrickledAByteAtATimeIsCutWithinNginxsHeaderTime)
{
    e2e::OpenRequest slow;
    ASSERT_TRUE(e2e::sendRequest(slow, s_port, "GET " + prefixed("/") + " HTTP/1.1\r\n"));
    // nginx's default is a minute; the shipped configuration cuts at 10 s.
    const auto end = Clock::now() + std::chrono::seconds(40);
    bool closed = false;
    while (!closed && Clock::now() < end) {
        ::send(slow.socket, "X", 1, MSG_NOSIGNAL);
        pollfd watched{slow.socket, POLLIN, 0};
        if (::poll(&watched, 1, 500) == 1) {
            char byte = 0;
            closed = ::recv(slow.socket, &byte, 1, 0) <= 0;
        }
    }
    ::close(slow.socket);
    EXPECT_TRUE(closed) << "a header trickled for 40 s was still being read";
}

TEST_F(FrontBoundsE2E, ABodyAboveNginxsLimitIsAnsweredWithTheServersOwn413)
{
    struct Case {
        const char* path;
        const char* type;
        const char* length; // above the location's client_max_body_size
    };
    const Case cases[] = {
        {"/servers/0/login", "application/json", "2000000"},
        {"/controllers/firmwares", "multipart/form-data; boundary=x", "30000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string answer = answerOf(
            s_port, "POST " + prefixed(c.path) + " HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Type: " + c.type +
                        "\r\nContent-Length: " + c.length + "\r\n\r\n");
        ASSERT_EQ("413", e2e::statusOf(answer)) << answer;
        EXPECT_EQ(std::make_pair(2.0, std::string("Request body too large")), firstStatus(answer)) << answer;
    }
}

} // namespace
