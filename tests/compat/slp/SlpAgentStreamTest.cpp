// The service agent's TCP side against clients that connect and then send
// nothing, or half a request: none of them holds up the datagram answers or
// another client's exchange: each is closed at the agent's deadline, or
// sooner to make way for a client that asks when every place is taken.
#include "compat/slp/PrivateNetwork.h"
#include "compat/slp/SlpNetwork.h"
#include "compat/slp/SlpServiceAgent.h"
#include "compat/slp/SlpStreamConnections.h"
#include "compat/slp/SlpWire.h"
#include "compat/slp/slp.h"

#include <fcntl.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

::testing::Environment* const network =
    ::testing::AddGlobalTestEnvironment(new slptest::PrivateNetworkEnvironment);

const int BOUND_MS = 60000;
// Longer than any bound of these tests: what an agent without its own
// deadline would give a TCP client.
const unsigned int LONGER_THAN_THE_TEST_MS = 180000;
const std::string URL = "service:x-test:a://192.0.2.1:9000";
const std::string ATTRIBUTES = "(ip=192.0.2.1))(server={\"a\":\"b\"})";

in_addr addressOf(const std::string& text)
{
    in_addr address{};
    slp::net::parseAddress(text, address);
    return address;
}

std::string attributeRequest()
{
    slp::wire::Header header;
    header.xid = 0x6161;
    slp::wire::AttributeRequest request;
    request.url = URL;
    return slp::wire::encode(header, request);
}

std::string attributesOf(const std::string& reply)
{
    slp::wire::Header header;
    slp::wire::AttributeReply attributes;
    if (!slp::wire::decode(slp::wire::bytes(reply), reply.size(), header, attributes)) {
        return "(no attribute reply)";
    }
    return attributes.attributes;
}

// A client that connects and sends the first `sent` bytes of a request.
slp::net::Descriptor stalledClient(std::size_t sent)
{
    slp::net::Descriptor socket = slp::net::tcpSocket();
    const sockaddr_in agent = slp::net::endpoint(addressOf(slptest::HOST_IP), 427);
    EXPECT_EQ(::connect(socket.get(), reinterpret_cast<const sockaddr*>(&agent), sizeof agent), 0);
    if (sent > 0) {
        EXPECT_TRUE(slp::net::sendAll(socket.get(), attributeRequest().substr(0, sent), BOUND_MS));
    }
    return socket;
}

// A client that starts connecting and then does nothing at all.
slp::net::Descriptor idleClient()
{
    slp::net::Descriptor socket = slp::net::tcpSocket();
    const sockaddr_in agent = slp::net::endpoint(addressOf(slptest::HOST_IP), 427);
    EXPECT_EQ(::fcntl(socket.get(), F_SETFL, O_NONBLOCK), 0);
    const int result = ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&agent), sizeof agent);
    EXPECT_TRUE(result == 0 || errno == EINPROGRESS) << std::strerror(errno);
    return socket;
}

bool closedByTheAgent(int fd)
{
    char byte = 0;
    if (!slp::net::waitReadable(fd, BOUND_MS)) {
        return false;
    }
    const ssize_t count = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    return count == 0 || (count < 0 && errno == ECONNRESET);
}

bool stillOpen(int fd)
{
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) < 0 && errno == EAGAIN;
}

class SlpAgentStreamTest : public ::testing::Test {
protected:
    void SetUp() override { SKIP_WITHOUT_PRIVATE_NETWORK(); }
    void TearDown() override { slp::ServiceAgent::instance().stop(); }

    void startAgent(unsigned int deadlineMs)
    {
        slp::Settings settings;
        settings.interfaceName = slptest::HOST_IP;
        settings.streamTimeoutMs = LONGER_THAN_THE_TEST_MS;
        settings.agentStreamDeadlineMs = deadlineMs;
        slp::configure(settings);
        ASSERT_EQ(slp::ServiceAgent::instance().registerService(URL, 65535, ATTRIBUTES), SLP_OK);
    }

    static std::string attributesOverTcp()
    {
        std::string reply;
        const sockaddr_in agent = slp::net::endpoint(addressOf(slptest::HOST_IP), 427);
        if (!slp::net::streamExchange(agent, addressOf(slptest::PEER_IP), attributeRequest(), reply,
                                      BOUND_MS)) {
            return "(no answer over TCP)";
        }
        return attributesOf(reply);
    }

    static std::string attributesOverUdp()
    {
        slp::net::Descriptor socket = slp::net::udpSocket();
        const std::string request = attributeRequest();
        const sockaddr_in agent = slp::net::endpoint(addressOf(slptest::HOST_IP), 427);
        if (!slp::net::bindTo(socket.get(), addressOf(slptest::PEER_IP), 0, false) ||
            ::sendto(socket.get(), request.data(), request.size(), 0,
                     reinterpret_cast<const sockaddr*>(&agent),
                     sizeof agent) != static_cast<ssize_t>(request.size()) ||
            !slp::net::waitReadable(socket.get(), BOUND_MS)) {
            return "(no answer over UDP)";
        }
        char buffer[65536];
        const ssize_t size = ::recv(socket.get(), buffer, sizeof buffer, 0);
        return attributesOf(std::string(buffer, size > 0 ? static_cast<std::size_t>(size) : 0));
    }
};

TEST_F(SlpAgentStreamTest, StalledClientsHoldUpNeitherTheDatagramsNorOtherClients)
{
    startAgent(LONGER_THAN_THE_TEST_MS);
    const slp::net::Descriptor silent = stalledClient(0);
    const slp::net::Descriptor halfway = stalledClient(3);
    EXPECT_EQ(attributesOverTcp(), ATTRIBUTES);
    EXPECT_EQ(attributesOverUdp(), ATTRIBUTES);
    EXPECT_TRUE(stillOpen(silent.get())) << "both were answered while the stalled clients were connected";
    EXPECT_TRUE(stillOpen(halfway.get()));
}

TEST_F(SlpAgentStreamTest, ClientsThatDoNotFinishAreClosedAtTheDeadline)
{
    startAgent(200);
    std::vector<slp::net::Descriptor> clients;
    // More than the agent serves at once: the rest wait for a place.
    for (std::size_t client = 0; client < slp::StreamConnections::LIMIT + 4; ++client) {
        clients.push_back(stalledClient(client % 2 == 0 ? 0 : 7));
    }
    for (const slp::net::Descriptor& client : clients) {
        ASSERT_TRUE(closedByTheAgent(client.get()));
    }
    EXPECT_EQ(attributesOverTcp(), ATTRIBUTES);
}

TEST_F(SlpAgentStreamTest, IdleClientsMakeWayForAClientThatAsks)
{
    // No idle client reaches its deadline during the test: the one that asks
    // is answered only if idle ones are closed to make room for it.
    startAgent(LONGER_THAN_THE_TEST_MS);
    std::vector<slp::net::Descriptor> clients;
    for (std::size_t client = 0; client < slp::StreamConnections::LIMIT; ++client) {
        clients.push_back(stalledClient(3));
    }
    while (clients.size() < 64) {
        clients.push_back(idleClient());
    }
    EXPECT_EQ(attributesOverTcp(), ATTRIBUTES);
    EXPECT_TRUE(closedByTheAgent(clients.front().get())) << "the oldest idle client made way";
}

} // namespace
