// A server under attack from strangers without a session: six loopback
// addresses keep eight wrong logins each waiting in the login throttle (48
// in all, sent again as they are answered) while 60 connections straight to
// the FastCGI socket send their requests a byte at a time. Neither holds a
// request thread: an administrator logged in before the attack has every
// GET answered, and a right login from a clean client succeeds within 5 s.
// Requests too large to be looked at whole, sent slowly, and kept
// connections up to the server's limit of open files leave a login served
// as well.
// The real program behind nginx with its default pool, throw-away local
// accounts (root only).
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ELogin.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/OpenRequests.h"

#include "LocalAccount.h"
#include "http/FastCGIClient.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using e2e::E2EServer;
using e2e::HttpResponse;

namespace {

const int ADDRESSES = 6;
const int WAITING_PER_ADDRESS = 8;
const int SLOW_CONNECTIONS = 60;
const int ADMIN_GETS = 40;
const std::chrono::seconds SETUP_LIMIT(90);
const std::chrono::seconds RIGHT_LOGIN_LIMIT(5);
const char* const PARKED_LINE = "waits for the login throttle, parked";

std::string attackerAddress(int i)
{
    return "127.0.3." + std::to_string(i + 1);
}

HttpResponse loginFrom(E2EServer& server, const std::string& from, const std::string& user,
                       const std::string& password)
{
    e2e::HttpRequest request;
    request.method = "POST";
    request.url = server.url("/servers/0/login");
    request.body = e2e::hostLogin(user, password);
    request.headers = {"Content-Type: application/json"};
    request.localAddress = from;
    return e2e::send(request);
}

// A connection to the FastCGI socket that sends a whole request a byte at
// a time; -1 when it cannot connect.
int connectFastCgi(const std::string& path)
{
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (client < 0 || ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        if (client >= 0) {
            ::close(client);
        }
        return -1;
    }
    return client;
}

// Keeps SLOW_CONNECTIONS connections sending slowly until `attacking` ends:
// each sends the next byte of its request every pass; one the server closed
// (at its read limit) is opened again.
void sendSlowly(const std::string& socketPath, const std::atomic<bool>& attacking)
{
    const std::string request = testhttp::FastCGIClient::encodeRequest(
        {{"REQUEST_METHOD", "GET"},
         {"REQUEST_URI", std::string(E2EServer::URI_PREFIX) + "/servers/0/session"},
         {"DOCUMENT_URI", std::string(E2EServer::URI_PREFIX) + "/servers/0/session"},
         {"REMOTE_ADDR", "127.0.4.1"}},
        "");
    struct Slow {
        int socket = -1;
        std::size_t sent = 0;
    };
    std::vector<Slow> slow(SLOW_CONNECTIONS);
    while (attacking.load()) {
        for (Slow& connection : slow) {
            if (connection.socket < 0) {
                connection.socket = connectFastCgi(socketPath);
                connection.sent = 0;
            }
            // The last byte never goes: the request never arrives whole.
            if (connection.socket < 0 || connection.sent + 1 >= request.size()) {
                continue;
            }
            if (::send(connection.socket, request.data() + connection.sent, 1, MSG_NOSIGNAL | MSG_DONTWAIT) !=
                1) {
                ::close(connection.socket);
                connection.socket = -1;
                continue;
            }
            ++connection.sent;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (Slow& connection : slow) {
        if (connection.socket >= 0) {
            ::close(connection.socket);
        }
    }
}

// Sends all of the bytes, however slowly the server takes them; false when
// the connection fails.
bool sendAll(int socket, const std::string& bytes)
{
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t count = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(count);
    }
    return true;
}

// A request of the FastCGI socket's front web server for `path`.
std::string fastCgiRequest(const std::string& method, const std::string& path, const std::string& body = "")
{
    const std::string uri = std::string(E2EServer::URI_PREFIX) + path;
    testhttp::CgiParameters parameters = {{"REQUEST_METHOD", method},
                                          {"REQUEST_URI", uri},
                                          {"DOCUMENT_URI", uri},
                                          {"REMOTE_ADDR", "127.0.4.1"}};
    if (!body.empty()) {
        parameters.push_back({"CONTENT_TYPE", "application/json"});
        parameters.push_back({"CONTENT_LENGTH", std::to_string(body.size())});
    }
    return testhttp::FastCGIClient::encodeRequest(parameters, body);
}

// A server of the default settings and an administrator account, for a
// test that loads it and then logs in.
class LoginUnderLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!e2e::raiseOpenFileLimit(4096, 1200)) {
            GTEST_SKIP() << "the open-file limit is too low";
        }
        m_admin = std::make_unique<authtest::LocalAccount>(true);
        if (!m_admin->created()) {
            GTEST_SKIP() << m_admin->why();
        }
        e2e::ServerOptions options;
        options.settings = {{"admin_group", m_admin->group()}};
        m_server = std::make_unique<E2EServer>(options);
        m_server->start();
    }

    std::unique_ptr<authtest::LocalAccount> m_admin;
    std::unique_ptr<E2EServer> m_server;
};

// The administrator logs in through nginx, and the session's GET and a GET
// without a session are answered as ever.
void expectLoginAndGetsServed(E2EServer& server, const authtest::LocalAccount& admin)
{
    const HttpResponse login = loginFrom(server, "127.0.0.9", admin.name(), admin.password());
    ASSERT_EQ(200, login.status) << login.body;
    const HttpResponse own = server.request("GET", "/servers/0/session", "", {"Cookie: " + login.cookie()});
    EXPECT_EQ(200, own.status) << own.body;
    const HttpResponse stranger = server.request("GET", "/servers/0/session");
    EXPECT_EQ(401, stranger.status) << stranger.body;
}

} // namespace

// Requests larger than what the server looks at in its socket, sent but
// for their last record, hold no request thread: more of them than the
// pool has threads leave a login and requests without a session served.
TEST_F(LoginUnderLoad, SlowRequestsLargerThanALookLeaveALoginAndRequestsServed)
{
    E2EServer& server = *m_server;
    const std::string request = fastCgiRequest("POST", "/servers/0/session", std::string(100000, 'x'));
    std::vector<int> slow;
    for (int i = 0; i < SLOW_CONNECTIONS; ++i) {
        const int connection = connectFastCgi(server.fastcgiSocket());
        ASSERT_GE(connection, 0);
        slow.push_back(connection);
        // All but the record that ends the body.
        ASSERT_TRUE(sendAll(connection, request.substr(0, request.size() - 8))) << i;
    }
    expectLoginAndGetsServed(server, *m_admin);
    for (const int connection : slow) {
        ::close(connection);
    }
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
}

// A server near its limit of open files, the limit filled with kept
// connections that wait idle, keeps descriptors in reserve: new connections
// close the oldest idle ones, and a right login (a logon check of its own)
// is served.
TEST_F(LoginUnderLoad, IdleKeptConnectionsUpToTheOpenFileLimitLeaveARightLoginServed)
{
    E2EServer& server = *m_server;
    const std::size_t connections = 900;
    const rlimit low{600, 600};
    ASSERT_EQ(0, ::prlimit(server.serverPid(), RLIMIT_NOFILE, &low, nullptr)) << std::strerror(errno);

    // Requests that ask for their connection to be kept (the flag of their
    // first record), each answered and then left idle.
    std::string kept = fastCgiRequest("GET", "/e2e/readiness");
    kept[10] = 1;
    std::vector<pollfd> open;
    for (std::size_t i = 0; i < connections; ++i) {
        const int connection = connectFastCgi(server.fastcgiSocket());
        ASSERT_GE(connection, 0);
        ASSERT_TRUE(sendAll(connection, kept)) << i;
        open.push_back(pollfd{connection, POLLIN, 0});
    }
    // Until each has its answer, or has been closed for a newer one.
    const std::string end = {1, 3, 0, 1};
    std::vector<std::string> answers(open.size());
    std::size_t settled = 0;
    const auto deadline = std::chrono::steady_clock::now() + SETUP_LIMIT;
    while (settled < open.size() && std::chrono::steady_clock::now() < deadline) {
        if (::poll(open.data(), open.size(), 1000) <= 0) {
            continue;
        }
        for (std::size_t i = 0; i < open.size(); ++i) {
            if (open[i].fd < 0 || open[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t count = ::recv(open[i].fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (count > 0) {
                answers[i].append(buffer, static_cast<std::size_t>(count));
            }
            if (count == 0 || (count < 0 && errno != EAGAIN) || answers[i].find(end) != std::string::npos) {
                // Settled: no longer watched, still open unless the server closed it.
                open[i].fd = -1 - open[i].fd;
                ++settled;
            }
        }
    }
    EXPECT_EQ(open.size(), settled) << "connections neither answered nor closed";
    expectLoginAndGetsServed(server, *m_admin);
    for (const pollfd& connection : open) {
        ::close(connection.fd < 0 ? -1 - connection.fd : connection.fd);
    }
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
}

TEST(LoginAttack, WaitingWrongLoginsAndSlowFastCgiPeersLeaveTheAdministratorAndARightLoginServed)
{
    if (!e2e::raiseOpenFileLimit(4096, 1024)) {
        GTEST_SKIP() << "the open-file limit is too low";
    }
    authtest::LocalAccount guessed(false);
    authtest::LocalAccount admin(true);
    if (!guessed.created() || !admin.created()) {
        GTEST_SKIP() << guessed.why() << " " << admin.why();
    }
    e2e::ServerOptions options;
    // The line that tells a login waits parked (below).
    options.settings = {{"admin_group", admin.group()}, {"log_level", "16"}};
    E2EServer server(options);
    server.start();
    const HttpResponse adminLogin = loginFrom(server, "127.0.0.1", admin.name(), admin.password());
    ASSERT_EQ(200, adminLogin.status) << adminLogin.body;
    const std::string adminCookie = "Cookie: " + adminLogin.cookie();

    // Five failures of each address make its next attempts wait.
    const std::string wrong = guessed.password() + "-wrong";
    {
        std::vector<std::thread> failing;
        for (int i = 0; i < ADDRESSES; ++i) {
            failing.emplace_back([&server, &guessed, &wrong, i] {
                for (int failure = 0; failure < 5; ++failure) {
                    EXPECT_EQ(401, loginFrom(server, attackerAddress(i), guessed.name(), wrong).status);
                }
            });
        }
        for (std::thread& thread : failing) {
            thread.join();
        }
    }

    // The attack: the waiting logins, sent again as they are answered, and
    // the slow connections.
    std::atomic<bool> attacking{true};
    std::atomic<int> loginsAnswered{0};
    const int port = e2e::portOf(server.url("/"));
    const std::string body = e2e::hostLogin(guessed.name(), wrong);
    const std::string loginRequest = "POST " + std::string(E2EServer::URI_PREFIX) +
                                     "/servers/0/login HTTP/1.0\r\nHost: 127.0.0.1\r\n"
                                     "Content-Type: application/json\r\nContent-Length: " +
                                     std::to_string(body.size()) + "\r\n\r\n" + body;
    std::thread guessing([&] {
        std::vector<e2e::OpenRequest> open(ADDRESSES * WAITING_PER_ADDRESS);
        while (attacking.load()) {
            for (std::size_t i = 0; i < open.size(); ++i) {
                if (open[i].socket >= 0 && !open[i].ended) {
                    continue;
                }
                if (open[i].ended) {
                    ++loginsAnswered;
                    std::vector<e2e::OpenRequest> done(1);
                    std::swap(done[0], open[i]);
                    e2e::closeAll(done);
                }
                e2e::sendRequest(open[i], port, loginRequest,
                                 attackerAddress(static_cast<int>(i) % ADDRESSES));
            }
            e2e::readAnswers(open, std::chrono::steady_clock::now() + std::chrono::milliseconds(100), 1);
        }
        e2e::closeAll(open);
    });
    std::thread slow(sendSlowly, server.fastcgiSocket(), std::cref(attacking));

    // Every one of the 48 waits parked in the server before the measures.
    const auto attackStart = std::chrono::steady_clock::now();
    std::size_t parked = 0;
    while (std::chrono::steady_clock::now() - attackStart < SETUP_LIMIT) {
        parked = e2e::occurrences(server.logText(), PARKED_LINE);
        if (parked >= static_cast<std::size_t>(ADDRESSES * WAITING_PER_ADDRESS)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_GE(parked, static_cast<std::size_t>(ADDRESSES * WAITING_PER_ADDRESS)) << "logins waiting parked";

    int answered = 0;
    for (int i = 0; i < ADMIN_GETS; ++i) {
        const HttpResponse get = server.request("GET", "/servers/0/session", "", {adminCookie});
        EXPECT_EQ(200, get.status) << "GET " << i << ": " << get.body;
        answered += get.status == 200 ? 1 : 0;
    }
    const auto rightStart = std::chrono::steady_clock::now();
    const HttpResponse right = loginFrom(server, "127.0.0.9", admin.name(), admin.password());
    const auto rightTook =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - rightStart);
    EXPECT_EQ(200, right.status) << right.body;
    EXPECT_LT(rightTook, RIGHT_LOGIN_LIMIT) << rightTook.count() << " ms";
    // Few of the wrong logins were answered meanwhile: the rest still wait.
    const int answeredLogins = loginsAnswered.load();
    attacking.store(false);
    guessing.join();
    slow.join();
    std::cout << "under attack: administrator's GETs answered " << answered << " of " << ADMIN_GETS
              << ", a right login in " << rightTook.count() << " ms, wrong logins answered meanwhile "
              << answeredLogins << std::endl;
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
}
