// Kept FastCGI connections: the front web server's end of the connection is
// the test's end of a socket pair, speaking FastCGI records by hand.
#include "launcher/KeptConnections.h"

#include "http/FCGIHTTPCommand.h"

#include "support/WaitFor.h"

#include <fcgiapp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// One FastCGI record of request 1.
std::string record(unsigned char type, const std::string& content)
{
    std::string header = {1,
                          static_cast<char>(type),
                          0,
                          1,
                          static_cast<char>(content.size() >> 8),
                          static_cast<char>(content.size() & 0xff),
                          0,
                          0};
    return header + content;
}

std::string parameter(const std::string& name, const std::string& value)
{
    return std::string(1, static_cast<char>(name.size())) + std::string(1, static_cast<char>(value.size())) +
           name + value;
}

// A responder request with the keep-connection flag, its method and, when
// given, a cookie header (its pair split between two records).
std::string keptRequest(const std::string& method, const std::string& cookies = "")
{
    const std::string begin = {0, 1, 1, 0, 0, 0, 0, 0};
    std::string params = record(4, parameter("REQUEST_METHOD", method));
    if (!cookies.empty()) {
        const std::string pair = parameter("HTTP_COOKIE", cookies);
        params += record(4, pair.substr(0, 5)) + record(4, pair.substr(5));
    }
    return record(1, begin) + params + record(4, "") + record(5, "");
}

// What the front web server reads until the end of a request's answer.
std::string readAnswer(int socket)
{
    std::string received;
    char buffer[4096];
    while (received.find(std::string{1, 3, 0, 1}) == std::string::npos) {
        const ssize_t count = ::read(socket, buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        received.append(buffer, static_cast<std::size_t>(count));
    }
    return received;
}

class KeptConnectionsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(0, FCGX_Init()); }

    void SetUp() override { ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, m_ends)); }
    void TearDown() override
    {
        if (m_ends[0] >= 0) {
            ::close(m_ends[0]);
        }
    }

    // A record as a finished request of a kept connection leaves it, on the
    // server's end of the test's connection or of another one.
    FCGX_Request* openRecord(int connection = -1)
    {
        auto* request = new FCGX_Request;
        FCGX_InitRequest(request, -1, 0);
        request->ipcFd = connection >= 0 ? connection : m_ends[1];
        // As the previous request of a kept connection left it.
        request->keepConnection = 1;
        return request;
    }

    // Dispatched requests, read on the dispatching thread as a job reads
    // them and answered at once by the test; a connection that has ended
    // is freed by the read.
    void dispatched(FCGX_Request* request, const std::string& cookies)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_cookies.push_back(cookies);
        }
        if (!m_kept->readNext(request)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_ended;
            m_changed.notify_all();
            return;
        }
        m_kept->readDone(request);
        std::lock_guard<std::mutex> lock(m_mutex);
        const char* method = FCGX_GetParam("REQUEST_METHOD", request->envp);
        m_methods.push_back(method != nullptr ? method : "");
        m_requests.push_back(request);
        m_changed.notify_all();
    }
    FCGX_Request* waitForDispatch(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_changed.wait_for(lock, testsupport::WAIT_LIMIT, [&] { return m_requests.size() >= count; })) {
            return nullptr;
        }
        return m_requests[count - 1];
    }

    // Whether the test's end of the connection sees it end within the wait
    // limit (closed with bytes of the test's still unread, it ends reset).
    static bool seesEnd(int end)
    {
        pollfd ready{end, POLLIN, 0};
        char byte = 0;
        if (::poll(&ready, 1, static_cast<int>(testsupport::WAIT_LIMIT_MS)) != 1) {
            return false;
        }
        const ssize_t read = ::read(end, &byte, 1);
        return read == 0 || (read < 0 && errno == ECONNRESET);
    }

    launcher::KeptConnections* m_kept = nullptr;
    int m_ends[2] = {-1, -1};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_methods;
    std::vector<std::string> m_cookies;
    std::vector<FCGX_Request*> m_requests;
    std::size_t m_ended = 0;
};

TEST_F(KeptConnectionsTest, EachNextRequestOfAKeptConnectionIsDispatched)
{
    launcher::KeptConnections kept(
        [this](FCGX_Request* request, const std::string& cookies) { dispatched(request, cookies); });
    m_kept = &kept;
    kept.giveBack(openRecord());
    std::size_t sent = 0;
    for (const std::string method : {"GET", "PUT", "DELETE"}) {
        const std::string bytes = keptRequest(method, method == "PUT" ? "a=1; SESSIONID=x" : "");
        ASSERT_EQ(static_cast<ssize_t>(bytes.size()), ::write(m_ends[0], bytes.data(), bytes.size()));
        FCGX_Request* request = waitForDispatch(++sent);
        ASSERT_NE(nullptr, request) << method;
        EXPECT_EQ(method, m_methods.back());
        EXPECT_TRUE(request->keepConnection);
        FCGX_PutS("Status: 200\r\n\r\nok", request->out);
        FCGX_Finish_r(request);
        EXPECT_NE(std::string::npos, readAnswer(m_ends[0]).find("ok"));
        // The answered record goes back with its connection still open.
        kept.giveBack(request);
    }
    // The front web server closes the connection: its record is handed over
    // once more, and the read finds no request.
    ::close(m_ends[0]);
    m_ends[0] = -1;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        EXPECT_TRUE(m_changed.wait_for(lock, testsupport::WAIT_LIMIT, [&] { return m_ended == 1; }));
    }
    kept.stop();
    EXPECT_EQ(3u, m_methods.size());
    // Each dispatch names the cookie header of its request as it arrived.
    EXPECT_EQ((std::vector<std::string>{"", "a=1; SESSIONID=x", "", ""}), m_cookies);
}

TEST_F(KeptConnectionsTest, WithoutConnectionsTheThreadEndsAndTheNextConnectionStartsOne)
{
    const auto threads = [] {
        return std::distance(boost::filesystem::directory_iterator("/proc/self/task"),
                             boost::filesystem::directory_iterator());
    };
    const auto before = threads();
    launcher::KeptConnections kept(
        [this](FCGX_Request* request, const std::string& cookies) { dispatched(request, cookies); });
    m_kept = &kept;
    kept.giveBack(openRecord());
    EXPECT_EQ(before + 1, threads());
    // The front web server closes its only connection.
    ::close(m_ends[0]);
    EXPECT_TRUE(testsupport::waitFor([&] { return threads() == before; }, testsupport::WAIT_LIMIT, 50ms));

    ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, m_ends));
    kept.giveBack(openRecord());
    const std::string bytes = keptRequest("GET");
    ASSERT_EQ(static_cast<ssize_t>(bytes.size()), ::write(m_ends[0], bytes.data(), bytes.size()));
    FCGX_Request* request = waitForDispatch(1);
    ASSERT_NE(nullptr, request);
    FCGX_Finish_r(request);
    kept.giveBack(request);
    kept.stop();
    EXPECT_EQ(before, threads());
}

TEST_F(KeptConnectionsTest, AfterTheStopConnectionsAreClosed)
{
    launcher::KeptConnections kept(
        [this](FCGX_Request* request, const std::string& cookies) { dispatched(request, cookies); });
    m_kept = &kept;
    kept.giveBack(openRecord());
    kept.stop();
    char byte;
    // The front web server sees the end of the connection.
    EXPECT_EQ(0, ::read(m_ends[0], &byte, 1));

    // A record given back after the stop is not kept either.
    ::close(m_ends[0]);
    ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, m_ends));
    kept.giveBack(openRecord());
    EXPECT_EQ(0, ::read(m_ends[0], &byte, 1));
    EXPECT_TRUE(m_methods.empty());
}

// A new connection that brings no request, and one whose request stops
// halfway, are ended at the read limit without taking a job's thread.
TEST_F(KeptConnectionsTest, ConnectionsThatBringNoRequestInTimeAreEnded)
{
    std::vector<std::thread> readers;
    launcher::KeptConnections kept(
        [this, &readers](FCGX_Request* request, const std::string& cookies) {
            readers.emplace_back([this, request, cookies] { dispatched(request, cookies); });
        },
        launcher::KeptConnections::Limits{std::chrono::milliseconds(200)});
    m_kept = &kept;
    kept.takeNew(openRecord());
    EXPECT_TRUE(seesEnd(m_ends[0]));

    ::close(m_ends[0]);
    ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, m_ends));
    const std::string half = keptRequest("GET").substr(0, 20);
    ASSERT_EQ(static_cast<ssize_t>(half.size()), ::write(m_ends[0], half.data(), half.size()));
    kept.takeNew(openRecord());
    EXPECT_TRUE(seesEnd(m_ends[0]));
    kept.stop();
    EXPECT_TRUE(readers.empty());
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_TRUE(m_methods.empty());
}

// A request sent a few bytes at a time, on a new connection and on a kept
// one, is dispatched once, when its last record has arrived, and reads whole.
TEST_F(KeptConnectionsTest, ARequestSentSlowlyIsDispatchedOnlyOnceWhole)
{
    launcher::KeptConnections kept(
        [this](FCGX_Request* request, const std::string& cookies) { dispatched(request, cookies); });
    m_kept = &kept;
    const std::string bytes = keptRequest("PATCH");
    const auto sendSlowly = [&] {
        for (std::size_t sent = 0; sent + 1 < bytes.size(); sent += 7) {
            const std::size_t piece = std::min<std::size_t>(7, bytes.size() - 1 - sent);
            ASSERT_EQ(static_cast<ssize_t>(piece), ::write(m_ends[0], bytes.data() + sent, piece));
            // Slowly: the pieces arrive one by one.
            std::this_thread::sleep_for(3ms);
        }
    };
    kept.takeNew(openRecord());
    sendSlowly();
    // Everything but the last byte has arrived: nothing is dispatched yet.
    EXPECT_EQ(0u, m_requests.size());
    ASSERT_EQ(1, ::write(m_ends[0], bytes.data() + bytes.size() - 1, 1));
    FCGX_Request* request = waitForDispatch(1);
    ASSERT_NE(nullptr, request);
    EXPECT_EQ("PATCH", m_methods.back());
    FCGX_Finish_r(request);
    readAnswer(m_ends[0]);
    kept.giveBack(request);

    sendSlowly();
    EXPECT_EQ(1u, m_requests.size());
    ASSERT_EQ(1, ::write(m_ends[0], bytes.data() + bytes.size() - 1, 1));
    request = waitForDispatch(2);
    ASSERT_NE(nullptr, request);
    EXPECT_EQ("PATCH", m_methods.back());
    FCGX_Finish_r(request);
    kept.giveBack(request);
    kept.stop();
}

} // namespace

// A kept connection that waits idle past the idle limit is closed; one that
// brings its request in time is served.
TEST_F(KeptConnectionsTest, AKeptConnectionIdleBeyondItsLimitIsClosed)
{
    launcher::KeptConnections::Limits limits;
    limits.idle = std::chrono::milliseconds(300);
    launcher::KeptConnections kept(
        [this](FCGX_Request* request, const std::string& cookies) { dispatched(request, cookies); }, limits);
    m_kept = &kept;
    kept.giveBack(openRecord());
    const std::string bytes = keptRequest("GET");
    ASSERT_EQ(static_cast<ssize_t>(bytes.size()), ::write(m_ends[0], bytes.data(), bytes.size()));
    FCGX_Request* request = waitForDispatch(1);
    ASSERT_NE(nullptr, request);
    FCGX_Finish_r(request);
    readAnswer(m_ends[0]);
    kept.giveBack(request);
    // Nothing more comes.
    EXPECT_TRUE(seesEnd(m_ends[0]));
    kept.stop();
}

// Beyond the idle connections' bound a record given back is closed at once,
// and the connections kept are still served.
TEST_F(KeptConnectionsTest, BeyondTheIdleBoundARecordGivenBackIsClosed)
{
    launcher::KeptConnections::Limits limits;
    limits.idleAtMost = 1;
    launcher::KeptConnections kept(
        [this](FCGX_Request* request, const std::string& cookies) { dispatched(request, cookies); }, limits);
    m_kept = &kept;
    kept.giveBack(openRecord());
    int other[2] = {-1, -1};
    ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, other));
    kept.giveBack(openRecord(other[1]));
    EXPECT_TRUE(seesEnd(other[0]));
    ::close(other[0]);

    const std::string bytes = keptRequest("GET");
    ASSERT_EQ(static_cast<ssize_t>(bytes.size()), ::write(m_ends[0], bytes.data(), bytes.size()));
    FCGX_Request* request = waitForDispatch(1);
    ASSERT_NE(nullptr, request);
    FCGX_Finish_r(request);
    kept.giveBack(request);
    kept.stop();
}

namespace {

// Served as a job serves a request: the command made of it, answered, the
// record given back; what each command read is kept.
class ServedConnectionsTest : public KeptConnectionsTest {
protected:
    struct Served {
        std::string method;
        http::HTTPCommand::RequestBodyState_ state;
        std::string body;
        std::string longHeader;
        std::string cookies;
    };

    void serve(FCGX_Request* request, const std::string& cookies)
    {
        if (!m_kept->readNext(request)) {
            return;
        }
        std::unique_ptr<http::FCGIHTTPCommand> command(http::FCGIHTTPCommand::create(request, ""));
        m_kept->readDone(request);
        command->sendResponse();
        m_kept->giveBack(command->releaseRequest());
        std::lock_guard<std::mutex> lock(m_mutex);
        m_served.push_back(Served{command->getRequestHeader("REQUEST_METHOD"), command->getRequestBodyState(),
                                  command->getRequestBodyInString(), command->getRequestHeader("HTTP_X_LONG"),
                                  cookies});
        m_changed.notify_all();
    }
    bool waitForServed(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, testsupport::WAIT_LIMIT, [&] { return m_served.size() >= count; });
    }
    std::vector<Served> served()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_served;
    }

    std::vector<Served> m_served;
};

// A request of the given parameters and body, the body in records of at
// most 60000 bytes.
std::string requestOf(const std::string& params, const std::string& body)
{
    const std::string begin = {0, 1, 1, 0, 0, 0, 0, 0};
    std::string bytes = record(1, begin);
    for (std::size_t at = 0; at < params.size(); at += 60000) {
        bytes += record(4, params.substr(at, 60000));
    }
    bytes += record(4, "");
    for (std::size_t at = 0; at < body.size(); at += 60000) {
        bytes += record(5, body.substr(at, 60000));
    }
    return bytes + record(5, "");
}

// A parameter whose value takes four length bytes.
std::string longParameter(const std::string& name, const std::string& value)
{
    const std::size_t length = value.size();
    return std::string(1, static_cast<char>(name.size())) +
           std::string{static_cast<char>(0x80 | (length >> 24)), static_cast<char>((length >> 16) & 0xff),
                       static_cast<char>((length >> 8) & 0xff), static_cast<char>(length & 0xff)} +
           name + value;
}

} // namespace

// A request whose body is too large to be taken is answered without it, and
// its connection stays ready for the next request: the rest of the body is
// not read as one.
TEST_F(ServedConnectionsTest, ABodyTooLargeToTakeLeavesTheConnectionReadyForTheNextRequest)
{
    launcher::KeptConnections kept(
        [this](FCGX_Request* request, const std::string& cookies) { serve(request, cookies); });
    m_kept = &kept;
    const std::string body(70000, 'a');
    const std::string bytes = requestOf(
        parameter("REQUEST_METHOD", "POST") + parameter("CONTENT_LENGTH", std::to_string(body.size())), body);
    kept.takeNew(openRecord());
    std::thread writer([&] {
        ASSERT_EQ(static_cast<ssize_t>(bytes.size()), ::write(m_ends[0], bytes.data(), bytes.size()));
    });
    readAnswer(m_ends[0]);
    writer.join();

    const std::string next = keptRequest("GET");
    ASSERT_EQ(static_cast<ssize_t>(next.size()), ::write(m_ends[0], next.data(), next.size()));
    EXPECT_TRUE(waitForServed(2)) << "the next request was not served";
    const std::vector<Served> requests = served();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("POST", requests[0].method);
    EXPECT_EQ(http::HTTPCommand::REQUEST_BODY_TOO_LARGE, requests[0].state);
    EXPECT_EQ("GET", requests[1].method);
    kept.stop();
}

// Requests larger than what is looked at in the socket, sent but for their
// last record, are not dispatched while requests of other connections are
// served; once whole each reads as sent (its long header, its cookies, a
// body the request core keeps, or one too large that it drains) and is
// answered on its own connection, which then serves its next request.
TEST_F(ServedConnectionsTest, ALargeRequestIsDispatchedOnlyOnceWholeAndReadsAsSent)
{
    launcher::KeptConnections kept(
        [this](FCGX_Request* request, const std::string& cookies) { serve(request, cookies); });
    m_kept = &kept;
    const std::string header(90000, 'h');
    const std::string keptBody = "{\"name\":\"" + std::string(60000, 'k') + "\"}";
    const std::string drainedBody(300000, 'd');
    struct Case {
        std::string params;
        std::string body;
    };
    const std::vector<Case> cases = {
        {parameter("REQUEST_METHOD", "PATCH") + longParameter("HTTP_X_LONG", header) +
             parameter("HTTP_COOKIE", "SESSIONID=abc") + parameter("CONTENT_TYPE", "application/json") +
             parameter("CONTENT_LENGTH", std::to_string(keptBody.size())),
         keptBody},
        {parameter("REQUEST_METHOD", "POST") +
             parameter("CONTENT_LENGTH", std::to_string(drainedBody.size())),
         drainedBody},
    };
    std::vector<std::array<int, 2>> connections(cases.size());
    std::vector<std::string> lastRecords;
    std::vector<std::thread> writers;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, connections[i].data()));
        const std::string bytes = requestOf(cases[i].params, cases[i].body);
        lastRecords.push_back(bytes.substr(bytes.size() - 8));
        kept.takeNew(openRecord(connections[i][1]));
        const int end = connections[i][0];
        writers.emplace_back([end, bytes] {
            const std::string sent = bytes.substr(0, bytes.size() - 8);
            for (std::size_t at = 0; at < sent.size();) {
                const ssize_t count = ::write(end, sent.data() + at, sent.size() - at);
                ASSERT_GT(count, 0);
                at += static_cast<std::size_t>(count);
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    // Requests of another connection come and go meanwhile.
    kept.takeNew(openRecord());
    for (std::size_t round = 1; round <= 3; ++round) {
        const std::string next = keptRequest("GET");
        ASSERT_EQ(static_cast<ssize_t>(next.size()), ::write(m_ends[0], next.data(), next.size()));
        ASSERT_TRUE(waitForServed(round));
        readAnswer(m_ends[0]);
    }
    EXPECT_EQ(3u, served().size()) << "a large request was dispatched before it was whole";

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const int end = connections[i][0];
        ASSERT_EQ(8, ::write(end, lastRecords[i].data(), 8));
        ASSERT_TRUE(waitForServed(4 + 2 * i));
        EXPECT_NE(std::string::npos, readAnswer(end).find(std::string{1, 3, 0, 1})) << i;
        const std::string next = keptRequest("DELETE");
        ASSERT_EQ(static_cast<ssize_t>(next.size()), ::write(end, next.data(), next.size()));
        ASSERT_TRUE(waitForServed(5 + 2 * i)) << "the next request was not served " << i;
        readAnswer(end);
        ::close(end);
    }
    const std::vector<Served> requests = served();
    ASSERT_EQ(7u, requests.size());
    EXPECT_EQ("PATCH", requests[3].method);
    EXPECT_EQ(http::HTTPCommand::REQUEST_BODY_OK, requests[3].state);
    EXPECT_EQ(keptBody, requests[3].body);
    EXPECT_EQ(header, requests[3].longHeader);
    EXPECT_EQ("SESSIONID=abc", requests[3].cookies);
    EXPECT_EQ("DELETE", requests[4].method);
    EXPECT_EQ("POST", requests[5].method);
    EXPECT_EQ(http::HTTPCommand::REQUEST_BODY_TOO_LARGE, requests[5].state);
    EXPECT_EQ("DELETE", requests[6].method);
    kept.stop();
}

// A connection whose request brings more parameters than a front web
// server sends is closed before it is dispatched; the memory it took is given
// back, so that another large request is still taken whole.
TEST_F(ServedConnectionsTest, ParametersBeyondTheirBoundCloseTheConnection)
{
    launcher::KeptConnections kept(
        [this](FCGX_Request* request, const std::string& cookies) { serve(request, cookies); });
    m_kept = &kept;
    const std::string huge = requestOf(
        parameter("REQUEST_METHOD", "GET") +
            longParameter("HTTP_X_LONG", std::string(launcher::KeptConnections::PARAMETERS_AT_MOST + 1, 'p')),
        "");
    kept.takeNew(openRecord());
    std::thread writer([&] {
        for (std::size_t at = 0; at < huge.size();) {
            const ssize_t count = ::send(m_ends[0], huge.data() + at, huge.size() - at, MSG_NOSIGNAL);
            if (count <= 0) {
                return;
            }
            at += static_cast<std::size_t>(count);
        }
    });
    EXPECT_TRUE(seesEnd(m_ends[0]));
    writer.join();

    int other[2] = {-1, -1};
    ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, other));
    kept.takeNew(openRecord(other[1]));
    const std::string large = requestOf(
        parameter("REQUEST_METHOD", "PUT") + longParameter("HTTP_X_LONG", std::string(200000, 'q')), "");
    ASSERT_EQ(static_cast<ssize_t>(large.size()), ::send(other[0], large.data(), large.size(), MSG_NOSIGNAL));
    ASSERT_TRUE(waitForServed(1));
    readAnswer(other[0]);
    ::close(other[0]);
    const std::vector<Served> requests = served();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("PUT", requests[0].method);
    EXPECT_EQ(200000u, requests[0].longHeader.size());
    kept.stop();
}

// Closing the oldest takes the idle connections first, longest idle first,
// then the connections that have waited longest for their request.
TEST_F(KeptConnectionsTest, TheOldestWaitingConnectionsAreClosedIdleOnesFirst)
{
    launcher::KeptConnections kept(
        [this](FCGX_Request* request, const std::string& cookies) { dispatched(request, cookies); });
    m_kept = &kept;
    // In order of age: a new one, two idle ones, another new one.
    std::vector<std::array<int, 2>> connections(4);
    for (std::size_t i = 0; i < connections.size(); ++i) {
        ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, connections[i].data()));
        FCGX_Request* record = openRecord(connections[i][1]);
        if (i == 1 || i == 2) {
            kept.giveBack(record);
        } else {
            kept.takeNew(record);
        }
        // Each waits from a later time than the one before.
        const auto since = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() == since) {
        }
    }
    const auto open = [&] {
        std::vector<bool> states;
        for (const auto& connection : connections) {
            pollfd ready{connection[0], POLLIN, 0};
            states.push_back(::poll(&ready, 1, 0) == 0);
        }
        return states;
    };
    ASSERT_EQ(2u, kept.closeOldest(2));
    EXPECT_TRUE(seesEnd(connections[1][0]));
    EXPECT_TRUE(seesEnd(connections[2][0]));
    EXPECT_EQ((std::vector<bool>{true, false, false, true}), open());
    ASSERT_EQ(1u, kept.closeOldest(1));
    EXPECT_TRUE(seesEnd(connections[0][0]));
    EXPECT_TRUE(open()[3]);
    // Fewer wait than asked for: those there are closed.
    EXPECT_EQ(1u, kept.closeOldest(5));
    EXPECT_TRUE(seesEnd(connections[3][0]));
    EXPECT_EQ(0u, kept.closeOldest(1));
    for (const auto& connection : connections) {
        ::close(connection[0]);
    }
    kept.stop();
}
