// The gateway's HTTP client where no peer is needed: an interrupted client
// sends nothing, no answer leaves the answer as it was, and a peer that
// takes the connection and never answers, or answers a byte at a time
// without end, holds it only until its deadline or an interruption.
#include "gateway/HttpClient.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

namespace {

TEST(GatewayHttpClient, AnInterruptedClientSendsNothing)
{
    gateway::HttpClient client(false);
    client.interrupt();
    EXPECT_TRUE(client.isInterrupted());
    gateway::RemoteAnswer answer;
    EXPECT_TRUE(client.send(gateway::HttpClient::GET, "127.0.0.1:1/x", "", "", answer));
    EXPECT_EQ(answer.status, 0);
    EXPECT_TRUE(client.upload("127.0.0.1:1/x", gateway::UploadFile(), "", answer));
    EXPECT_EQ(answer.status, 0);
}

TEST(GatewayHttpClient, NoAnswerLeavesTheAnswer)
{
    gateway::HttpClient client(false);
    gateway::RemoteAnswer answer;
    answer.body = "unchanged";
    EXPECT_FALSE(client.send(gateway::HttpClient::GET, "127.0.0.1:1/x", "", "", answer));
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.body, "unchanged");
}

// A listening socket on a free loopback port; `port` stays 0 when none could be had.
int loopbackListener(int& port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(listener, 16) == 0 &&
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    return listener;
}

// A loopback listener whose connections the kernel takes (its backlog) and
// nobody ever answers.
class SilentPeer {
public:
    SilentPeer() { m_socket = loopbackListener(m_port); }
    ~SilentPeer() { ::close(m_socket); }
    SilentPeer(const SilentPeer&) = delete;
    SilentPeer& operator=(const SilentPeer&) = delete;
    int port() const { return m_port; }
    int socket() const { return m_socket; }

private:
    int m_socket = -1;
    int m_port = 0;
};

TEST(GatewayHttpClient, AnExchangeEndsAtTheClientsDeadline)
{
    SilentPeer peer;
    ASSERT_NE(0, peer.port());
    const std::string url = "127.0.0.1:" + std::to_string(peer.port()) + "/x";
    gateway::HttpClient client(false);
    const auto start = std::chrono::steady_clock::now();
    client.setDeadline(start + std::chrono::seconds(1));
    gateway::RemoteAnswer answer;
    EXPECT_FALSE(client.send(gateway::HttpClient::GET, url, "", "", answer));
    EXPECT_FALSE(client.upload(url, gateway::UploadFile(), "", answer));
    EXPECT_EQ(answer.status, 0);
    // Well before the exchange's own limit, however busy the machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::seconds(gateway::HttpClient::TRANSFER_SECONDS));
}

// A loopback listener that answers one connection with the given bytes,
// after reading the request's head.
class CannedPeer {
public:
    explicit CannedPeer(std::string answer) : m_answer(std::move(answer))
    {
        m_socket = loopbackListener(m_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~CannedPeer()
    {
        ::shutdown(m_socket, SHUT_RDWR);
        m_thread.join();
        ::close(m_socket);
    }
    CannedPeer(const CannedPeer&) = delete;
    CannedPeer& operator=(const CannedPeer&) = delete;
    std::string url() const { return "127.0.0.1:" + std::to_string(m_port) + "/x"; }

private:
    void serve()
    {
        const int connection = ::accept(m_socket, nullptr, nullptr);
        if (connection < 0) {
            return;
        }
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) {
                break;
            }
            head.append(buffer, static_cast<std::size_t>(got));
        }
        for (std::size_t sent = 0; sent < m_answer.size();) {
            const ssize_t put =
                ::send(connection, m_answer.data() + sent, m_answer.size() - sent, MSG_NOSIGNAL);
            if (put <= 0) {
                break;
            }
            sent += static_cast<std::size_t>(put);
        }
        ::close(connection);
    }

    std::string m_answer;
    int m_socket = -1;
    int m_port = 0;
    std::thread m_thread;
};

std::string httpAnswer(const std::string& headers, const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n" + headers +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// {"a":[1,1,...]}: `count` values in the array, two bytes each.
std::string numbers(std::size_t count)
{
    std::string body = "{\"a\":[";
    for (std::size_t i = 0; i < count; ++i) {
        body += i == 0 ? "1" : ",1";
    }
    return body + "]}";
}

// An answer costs what reading it builds: 800 KB of small values is past
// what one answer may cost, though its bytes and its count of values are
// far from their bounds; and a header line or a head too long for the front web
// server to pass on is no answer either. What is cut holds nothing of the
// budget afterwards.
TEST(GatewayHttpClient, AnAnswerIsBoundedByWhatItCostsAndByItsHeaders)
{
    const std::string longLink = "Link: </api/next>; rel=next" + std::string(5000, ' ') + "\r\n";
    std::string manyHeaders;
    for (int i = 0; i < 9; ++i) {
        manyHeaders += "X-Filler-" + std::to_string(i) + ": " + std::string(1000, 'f') + "\r\n";
    }
    const struct {
        const char* what;
        std::string answer;
        bool taken;
    } cases[] = {
        {"a hundred thousand values", httpAnswer("", numbers(100000)), true},
        {"four hundred thousand values in 800 KB", httpAnswer("", numbers(400000)), false},
        {"a plain Link", httpAnswer("Link: </api/next>; rel=next\r\n", "{}"), true},
        {"a Link of 5000 bytes", httpAnswer(longLink, "{}"), false},
        {"a head of more than 8 KB", httpAnswer(manyHeaders, "{}"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CannedPeer peer(c.answer);
        gateway::HttpClient client(false);
        gateway::RemoteAnswer answer;
        EXPECT_EQ(c.taken, client.send(gateway::HttpClient::GET, peer.url(), "", "", answer));
        EXPECT_EQ(c.taken ? 200 : 0, answer.status);
        EXPECT_EQ(!c.taken, answer.pastBound);
        if (c.taken) {
            EXPECT_EQ(answer.held.bytes(), gateway::AnswerBounds::parsedBytes(
                                               answer.body.size(), answer.body == "{}" ? 1 : 100002));
        }
        answer = gateway::RemoteAnswer();
        EXPECT_EQ(0u, gateway::AnswerBudget::process().held());
    }
}

// A loopback peer that answers one connection a byte at a time, a few
// milliseconds apart, for as long as the client reads: an answer that
// never ends, though bytes keep coming.
class TricklingPeer {
public:
    TricklingPeer()
    {
        if (m_listening.port() != 0) {
            m_thread = std::thread([this] { trickle(); });
        }
    }
    ~TricklingPeer()
    {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    TricklingPeer(const TricklingPeer&) = delete;
    TricklingPeer& operator=(const TricklingPeer&) = delete;
    int port() const { return m_listening.port(); }
    bool accepted() const { return m_accepted; }

private:
    void trickle()
    {
        pollfd listening{m_listening.socket(), POLLIN, 0};
        while (!m_stop && ::poll(&listening, 1, 20) <= 0) {
        }
        if (m_stop) {
            return;
        }
        const int connection = ::accept(m_listening.socket(), nullptr, nullptr);
        m_accepted = true;
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n";
        for (std::size_t sent = 0; !m_stop; ++sent) {
            const char byte = sent < answer.size() ? answer[sent] : ' ';
            if (::send(connection, &byte, 1, MSG_NOSIGNAL) != 1) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::close(connection);
    }

    SilentPeer m_listening;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_accepted{false};
    std::thread m_thread;
};

// A trickling answer is cut by the client's deadline, however steadily its
// bytes come, and by an interruption (the server's stop) at once.
TEST(GatewayHttpClient, ATricklingAnswerIsCutByTheDeadlineOrAnInterruption)
{
    const struct {
        const char* what;
        bool interrupt;
    } cases[] = {{"the deadline", false}, {"an interruption", true}};
    for (const auto& entry : cases) {
        TricklingPeer peer;
        ASSERT_NE(0, peer.port());
        gateway::HttpClient client(false);
        const auto start = std::chrono::steady_clock::now();
        // The interruption comes long before the deadline.
        client.setDeadline(start +
                           std::chrono::seconds(entry.interrupt ? gateway::HttpClient::TRANSFER_SECONDS : 1));
        std::thread interrupter;
        if (entry.interrupt) {
            interrupter = std::thread([&client, &peer] {
                testsupport::waitFor([&peer] { return peer.accepted(); });
                client.interrupt();
            });
        }
        gateway::RemoteAnswer answer;
        EXPECT_FALSE(client.send(gateway::HttpClient::GET, "127.0.0.1:" + std::to_string(peer.port()) + "/x",
                                 "", "", answer))
            << entry.what;
        const auto took = std::chrono::steady_clock::now() - start;
        if (interrupter.joinable()) {
            interrupter.join();
        }
        EXPECT_EQ(answer.status, 0) << entry.what;
        // Well before the exchange's own limit, however busy the machine.
        EXPECT_LT(took, std::chrono::seconds(gateway::HttpClient::TRANSFER_SECONDS) / 2) << entry.what;
    }
}

TEST(GatewayHttpClient, TheFirstCookiePair)
{
    EXPECT_EQ(gateway::firstCookiePair(" SESSIONID=abc; Path=/; HttpOnly\r\n"), "SESSIONID=abc");
    EXPECT_EQ(gateway::firstCookiePair("other=1"), "other=1");
}

} // namespace
