// The gateway's HTTP client where no peer is needed: an interrupted client
// sends nothing, no answer leaves the answer as it was, and a peer that
// takes the connection and never answers holds it only until its deadline.
#include "gateway/HttpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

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

TEST(GatewayHttpClient, TheFirstCookiePair)
{
    EXPECT_EQ(gateway::firstCookiePair(" SESSIONID=abc; Path=/; HttpOnly\r\n"), "SESSIONID=abc");
    EXPECT_EQ(gateway::firstCookiePair("other=1"), "other=1");
}

} // namespace
