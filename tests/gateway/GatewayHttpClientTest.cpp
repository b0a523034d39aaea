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

// A loopback listener whose connections the kernel takes (its backlog) and
// nobody ever answers.
class SilentPeer {
public:
    SilentPeer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::listen(m_socket, 16) == 0 &&
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            m_port = ntohs(address.sin_port);
        }
    }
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
