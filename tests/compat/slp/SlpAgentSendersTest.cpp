// Which senders the service agent answers. A datagram request carries a
// source address anybody can write, and a small attribute request draws a
// much larger reply, so the agent answers a request, unicast or multicast,
// only from a neighbour: a sender on a network of the interface the request
// came in on, which must be the configured one when one is configured; and a
// multicast request draws no more than a small reply. Requests come in here
// over TUN interfaces of the private network, from addresses that no local
// socket can take.
#include "compat/slp/PrivateNetwork.h"
#include "compat/slp/SlpNetwork.h"
#include "compat/slp/SlpServiceAgent.h"
#include "compat/slp/SlpWire.h"
#include "compat/slp/TunDevice.h"
#include "compat/slp/slp.h"

#include <sys/socket.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

::testing::Environment* const network =
    ::testing::AddGlobalTestEnvironment(new slptest::PrivateNetworkEnvironment);

const int BOUND_MS = 60000;
const std::string ATTRIBUTES = "(ip=203.0.113.1))(server={\"a\":\"b\"})";
// A list whose reply to an attribute request is 1,260 bytes.
const std::string LARGE_ATTRIBUTES = "(ip=203.0.113.1))(server={\"a\":\"" + std::string(1205, 'b') + "\"})";

in_addr addressOf(const std::string& text)
{
    in_addr address{};
    slp::net::parseAddress(text, address);
    return address;
}

std::string attributeRequest(const std::string& url, std::uint16_t xid, std::uint16_t flags = 0)
{
    slp::wire::Header header;
    header.xid = xid;
    header.flags = flags;
    slp::wire::AttributeRequest request;
    request.url = url;
    return slp::wire::encode(header, request);
}

bool isReplyTo(const slptest::UdpDatagram& datagram, const std::string& sender, std::uint16_t xid)
{
    slp::wire::Header header;
    return datagram.destination.s_addr == addressOf(sender).s_addr && datagram.sourcePort == 427 &&
           slp::wire::peekHeader(slp::wire::bytes(datagram.payload), datagram.payload.size(), header) &&
           header.xid == xid;
}

class SlpAgentSendersTest : public ::testing::Test {
protected:
    // slptun0 is the agent's network, with strangers routed behind it;
    // slptun1 is another network of the host.
    static void SetUpTestSuite()
    {
        if (!slptest::privateNetworkReady()) {
            return;
        }
        s_near.reset(new slptest::TunDevice("slptun0", "203.0.113.1", 24));
        s_far.reset(new slptest::TunDevice("slptun1", "198.51.100.1", 24));
        if (s_near->valid() && s_far->valid()) {
            s_near->route("198.18.0.0", 15);
        }
    }
    static void TearDownTestSuite()
    {
        s_near.reset();
        s_far.reset();
    }

    void SetUp() override
    {
        SKIP_WITHOUT_PRIVATE_NETWORK();
        if (!s_near->valid() || !s_far->valid()) {
            GTEST_SKIP() << "no TUN interfaces: " << s_near->problem() << s_far->problem();
        }
    }
    void TearDown() override { slp::ServiceAgent::instance().stop(); }

    // A reply to `sender` with `xid` that went out through either interface, if one is there.
    static bool replySent(const std::string& sender, std::uint16_t xid, int timeoutMs,
                          slptest::UdpDatagram& reply)
    {
        for (slptest::TunDevice* device : {s_near.get(), s_far.get()}) {
            while (device->nextSent(reply, device == s_near.get() ? timeoutMs : 0)) {
                if (isReplyTo(reply, sender, xid)) {
                    return true;
                }
            }
        }
        return false;
    }

    static std::unique_ptr<slptest::TunDevice> s_near;
    static std::unique_ptr<slptest::TunDevice> s_far;
};

std::unique_ptr<slptest::TunDevice> SlpAgentSendersTest::s_near;
std::unique_ptr<slptest::TunDevice> SlpAgentSendersTest::s_far;

// A request from one of the host's own addresses, answered once every
// datagram that came in before it has been dealt with.
void expectLocalAnswer(const std::string& agentAddress, const std::string& url, std::uint16_t xid)
{
    slp::net::Descriptor socket = slp::net::udpSocket();
    ASSERT_TRUE(slp::net::bindTo(socket.get(), addressOf(slptest::PEER_IP), 0, false));
    const std::string request = attributeRequest(url, xid);
    const sockaddr_in agent = slp::net::endpoint(addressOf(agentAddress), 427);
    ASSERT_EQ(::sendto(socket.get(), request.data(), request.size(), 0,
                       reinterpret_cast<const sockaddr*>(&agent), sizeof agent),
              static_cast<ssize_t>(request.size()));
    ASSERT_TRUE(slp::net::waitReadable(socket.get(), BOUND_MS)) << "the host's own request is answered";
}

// The agent on slptun0 with one service whose attribute list is over a
// kilobyte; the service's URL.
std::string registerLargeService()
{
    slp::Settings settings;
    settings.interfaceName = "slptun0";
    slp::configure(settings);
    const std::string url = "service:x-test:a://203.0.113.1:9000";
    EXPECT_EQ(slp::ServiceAgent::instance().registerService(url, 65535, LARGE_ATTRIBUTES), SLP_OK);
    return url;
}

// The reply to an attribute request of `requestSize` bytes: empty, with the
// overflow flag (the whole list comes over TCP), and within `bound` bytes.
void expectOverflowWithin(const slptest::UdpDatagram& reply, std::size_t bound, std::size_t requestSize)
{
    EXPECT_LE(reply.payload.size(), bound) << "the request took " << requestSize << " bytes";
    slp::wire::Header header;
    slp::wire::AttributeReply attributes;
    ASSERT_TRUE(slp::wire::decode(slp::wire::bytes(reply.payload), reply.payload.size(), header, attributes));
    EXPECT_EQ(header.flags, slp::wire::OVERFLOW) << "cut: the whole list comes over TCP";
    EXPECT_TRUE(attributes.attributes.empty());
}

TEST_F(SlpAgentSendersTest, AnswersUnicastRequestsOnlyFromNeighboursOnTheConfiguredInterface)
{
    struct Case {
        const char* setting;
        const char* agentAddress;
        const char* sender;
        bool answered;
        const char* what;
    };
    const Case cases[] = {
        {"", "203.0.113.1", "203.0.113.7", true, "a neighbour, every interface"},
        {"slptun0", "203.0.113.1", "203.0.113.7", true, "a neighbour, interface by name"},
        {"203.0.113.1", "203.0.113.1", "203.0.113.7", true, "a neighbour, interface by address"},
        {"", "203.0.113.1", "198.18.0.9", false, "a stranger behind the interface, every interface"},
        {"slptun0", "203.0.113.1", "198.18.0.9", false, "a stranger, interface by name"},
        {"203.0.113.1", "203.0.113.1", "198.18.0.9", false, "a stranger, interface by address"},
        {"", "203.0.113.1", "198.51.100.7", false, "a neighbour of another interface, come in on this one"},
        {slptest::HOST_IP, slptest::HOST_IP, "203.0.113.7", false, "come in on another interface"},
    };
    std::uint16_t xid = 0x5100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slp::Settings settings;
        settings.interfaceName = c.setting;
        slp::configure(settings);
        const std::string url = std::string("service:x-test:a://") + c.agentAddress + ":9000";
        ASSERT_EQ(slp::ServiceAgent::instance().registerService(url, 65535, ATTRIBUTES), SLP_OK);
        ++xid;
        ASSERT_TRUE(s_near->inject(
            {addressOf(c.sender), 40000, addressOf(c.agentAddress), 427, attributeRequest(url, xid)}))
            << s_near->problem();
        slptest::UdpDatagram reply;
        if (c.answered) {
            ASSERT_TRUE(replySent(c.sender, xid, BOUND_MS, reply));
            slp::wire::Header header;
            slp::wire::AttributeReply attributes;
            ASSERT_TRUE(
                slp::wire::decode(slp::wire::bytes(reply.payload), reply.payload.size(), header, attributes));
            EXPECT_EQ(attributes.attributes, ATTRIBUTES);
        } else {
            expectLocalAnswer(c.agentAddress, url, static_cast<std::uint16_t>(xid + 0x100));
            EXPECT_FALSE(replySent(c.sender, xid, 0, reply)) << "answered " << c.sender;
        }
        slp::ServiceAgent::instance().stop();
    }
}

// A neighbour's address can be forged on the link as well: a unicast
// request draws no more than a few times its size, and the rest overflows.
TEST_F(SlpAgentSendersTest, AUnicastRequestDrawsAFewTimesItsSizeAtMost)
{
    const std::string url = registerLargeService();
    const std::uint16_t xid = 0x5300;
    const std::string request = attributeRequest(url, xid);
    ASSERT_TRUE(s_near->inject({addressOf("203.0.113.7"), 40000, addressOf("203.0.113.1"), 427, request}))
        << s_near->problem();
    slptest::UdpDatagram reply;
    ASSERT_TRUE(replySent("203.0.113.7", xid, BOUND_MS, reply));
    expectOverflowWithin(reply, slp::wire::REPLY_PER_REQUEST_BYTE * request.size(), request.size());
    slp::ServiceAgent::instance().stop();
}

TEST_F(SlpAgentSendersTest, AnswersMulticastRequestsOnlyFromNeighboursAndWithinASmallReply)
{
    const std::string url = registerLargeService();
    struct Case {
        const char* sender;
        std::uint16_t flags;
        bool answered;
        const char* what;
    };
    const Case cases[] = {
        {"203.0.113.7", slp::wire::REQUEST_MULTICAST, true, "a neighbour"},
        {"198.18.0.9", slp::wire::REQUEST_MULTICAST, false, "a stranger behind the interface"},
        {"198.51.100.7", slp::wire::REQUEST_MULTICAST, false, "a neighbour of another interface"},
        {"203.0.113.7", 0, false, "a neighbour's request to the group that does not say it is multicast"},
    };
    std::uint16_t xid = 0x5200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++xid;
        const std::string request = attributeRequest(url, xid, c.flags);
        ASSERT_TRUE(
            s_near->inject({addressOf(c.sender), 40000, addressOf(slp::MULTICAST_GROUP), 427, request}))
            << s_near->problem();
        slptest::UdpDatagram reply;
        if (c.answered) {
            ASSERT_TRUE(replySent(c.sender, xid, BOUND_MS, reply));
            expectOverflowWithin(reply, slp::wire::MAX_MULTICAST_REPLY, request.size());
        } else {
            expectLocalAnswer("203.0.113.1", url, static_cast<std::uint16_t>(xid + 0x100));
            EXPECT_FALSE(replySent(c.sender, xid, 0, reply)) << "answered " << c.sender;
        }
    }
}

} // namespace
