// SLP registration and discovery passes against the Python peer in the
// private network: what one pass keeps of what the peer announces, and how
// registration, deregistration and the heartbeat go together.
#include "DiscoveryEnvironment.h"

#include "compat/slp/PrivateNetwork.h"
#include "compat/slp/SlpNetwork.h"
#include "compat/slp/SlpPeer.h"
#include "compat/slp/SlpServiceAgent.h"
#include "discovery/Announcement.h"
#include "discovery/DiscoveryMap.h"
#include "discovery/HeartBeat.h"
#include "discovery/RemotePelorin.h"

#include "support/WaitFor.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <netinet/in.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using discovery::DiscoveryMap;
using discovery::RemotePelorin;

const std::string OUR_URL = "service:x-mgmt.orlune:orvik://192.0.2.1:9000";
const std::string PEER = "service:x-mgmt.orlune:orvik://192.0.2.2:9000";
const std::string PEER_CIM = "service:wbem:https://192.0.2.2:5989";

class RecordingHeartBeat : public heartbeat::HeartBeat {
public:
    int performMulticast(const std::string& url, std::int32_t kind, std::uint16_t lifetime,
                         const std::string& attributes) override
    {
        calls.push_back("send " + std::to_string(kind) + " " + url + " " + std::to_string(lifetime) + " " +
                        attributes);
        return 0;
    }
    void startNotificationThread() override { calls.push_back("start"); }
    void stopNotificationThread() override { calls.push_back("stop"); }
    std::vector<std::string> calls;
};

// The attribute list of a server of this system, as it is written now.
std::string attributes(const std::string& ip, const std::string& description)
{
    return discovery::addSlpAttributes(discovery::addSlpAttributes("", "ip=", ip), "server=", description);
}

std::string announced(const std::string& ip, const std::string& displayId)
{
    return attributes(ip, discoverytest::description(displayId, ip));
}

// The attribute list of an older server: attributes joined by a doubled
// ")", the description raw.
std::string olderList(const std::string& ip, const std::string& description)
{
    return "(ip=" + ip + "))(server=" + description + ")";
}

class DiscoveryPassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_PRIVATE_NETWORK();
        slp::Settings settings = slp::settings();
        settings.roundWaitMs = 150;
        slp::configure(settings);
        DiscoveryMap::updateServerList({});
    }
    void TearDown() override
    {
        DiscoveryMap::updateServerList({});
        slp::ServiceAgent::instance().stop();
    }

    discoverytest::FixedHost hostFacts;
    discovery::ScopedDiscoveryHost scopedHost{hostFacts};
    RecordingHeartBeat heartBeat;
};

TEST_F(DiscoveryPassTest, WhatAPassKeepsOfWhatThePeerAnnounces)
{
    RemotePelorin pelorin(heartBeat);
    ASSERT_EQ(pelorin.registerSLPService(discoverytest::description("local", "192.0.2.1"), true, OUR_URL), 0);
    EXPECT_FALSE(pelorin.discoveryThreadRunning()) << "a re-registration starts no discovery thread";
    EXPECT_EQ(pelorin.scanMap().count("192.0.2.1"), 1u) << "the local server enters the scan map";

    const std::string big(2000, 'b');
    const std::string bookworm =
        R"x({"properties":{"displayId":"bookworm","os":{"name":"Debian12(bookworm)"}}})x";
    const std::string cimAgent =
        R"({"properties":{"displayId":"cim-agent","agents":[{"id":31,"listen":[{"port":2463}]}]}})";
    struct Case {
        const char* what;
        std::vector<slptest::PeerService> services;
        std::string peerEntry; // displayId of 192.0.2.2, "CIM" for a CIM host, "" for none
    };
    const Case cases[] = {
        {"a server of this system", {{PEER, announced("192.0.2.2", "peer")}}, "peer"},
        {"a CIM host by root/veltraxbk13",
         {{PEER_CIM, "(template-url-syntax=https://192.0.2.2:5989),(Namespace=ROOT/VeltraxBK13)"}},
         "CIM"},
        {"by veltrax/veltraxbk13", {{PEER_CIM, "(Namespace=Veltrax/VeltraxBK13)"}}, "CIM"},
        {"by root/veltraxbk12", {{PEER_CIM, "(Namespace=root/veltraxbk12)"}}, "CIM"},
        {"by veltrax/veltraxbk12", {{PEER_CIM, "(Namespace=VELTRAX/VELTRAXBK12)"}}, "CIM"},
        {"a CIM server without the provider", {{PEER_CIM, "(Namespace=root/cimv2)"}}, ""},
        {"an older server's list",
         {{PEER, olderList("192.0.2.2", discoverytest::description("older", "192.0.2.2"))}},
         "older"},
        {"an older server's description holding \")\"",
         {{PEER, olderList("192.0.2.2", R"x({"properties":{"displayId":"a)b"}})x")}},
         ""},
        {"a description holding \"(\" and \")\"", {{PEER, attributes("192.0.2.2", bookworm)}}, "bookworm"},
        {"a description naming the agent kind of a CIM server",
         {{PEER, attributes("192.0.2.2", cimAgent)}},
         ""},
        {"two URLs of one host: the first wins",
         {{PEER, announced("192.0.2.2", "first")},
          {"service:x-mgmt.orlune:orvik://192.0.2.2:9001", announced("192.0.2.2", "second")}},
         "first"},
        {"a description speaking for another address", {{PEER, announced("192.0.2.3", "forged")}}, ""},
        {"a description naming other NICs is kept under the address that announced it",
         {{PEER, attributes("192.0.2.2", discoverytest::description("elsewhere", "127.0.0.5"))}},
         "elsewhere"},
        {"an unparsable URL", {{"service:x-mgmt.orlune:orvik://:9000", announced("192.0.2.2", "x")}}, ""},
        {"a description larger than a datagram", {{PEER, announced("192.0.2.2", big)}}, big},
    };
    for (const Case& c : cases) {
        slptest::SlpPeer peer(slptest::PEER_IP, c.services);
        // A pass waits a short window for replies, and a loaded machine can
        // make the peer answer after it: a case that expects the peer passes
        // again until its entry shows (a missing entry fails after the limit).
        discovery::ServerMap servers;
        testsupport::waitFor(
            [&] {
                pelorin.runDiscoveryPass();
                servers = DiscoveryMap::getDiscoveredHost();
                return servers.count("192.0.2.1") == 1 &&
                       (c.peerEntry.empty() || servers.count("192.0.2.2") == 1);
            },
            testsupport::WAIT_LIMIT, std::chrono::milliseconds(0));
        EXPECT_FALSE(pelorin.isDiscoveryRunning()) << c.what;
        ASSERT_EQ(servers.count("192.0.2.1"), 1u) << c.what << ": our own registration is found too";
        EXPECT_EQ(servers.count("192.0.2.3"), 0u) << c.what;
        const auto entry = servers.find("192.0.2.2");
        if (c.peerEntry.empty()) {
            EXPECT_TRUE(entry == servers.end()) << c.what;
            continue;
        }
        ASSERT_TRUE(entry != servers.end()) << c.what;
        const json::Object& properties = entry->second["properties"];
        if (c.peerEntry == "CIM") {
            EXPECT_EQ(properties["agents"][0]["id"].CastTo<json::Number>().Value(), 31) << c.what;
            EXPECT_EQ(properties["displayId"].CastTo<json::String>().Value(), "192.0.2.2") << c.what;
            EXPECT_EQ(entry->second["self"]["uri"].CastTo<json::String>().Value(), "/api/servers/192.0.2.2");
        } else {
            EXPECT_EQ(properties["displayId"].CastTo<json::String>().Value(), c.peerEntry) << c.what;
        }
    }
}

TEST_F(DiscoveryPassTest, NoAgentSpeaksForAnotherHostOrForThisOne)
{
    RemotePelorin pelorin(heartBeat);
    ASSERT_EQ(pelorin.registerSLPService(discoverytest::description("local", "192.0.2.1"), true, OUR_URL), 0);
    {
        // Listening at 192.0.2.3 and answering from 192.0.2.2: a URL, an "ip="
        // and a description that agree, for a host that sent none of it.
        const std::string url = "service:x-mgmt.orlune:orvik://192.0.2.3:9000";
        slptest::SlpPeer impostor(slptest::OTHER_IP, {{url, announced("192.0.2.3", "impostor")}},
                                  slptest::PEER_IP);
        pelorin.runDiscoveryPass();
        EXPECT_GE(impostor.count("SrvRqst"), 1);
        EXPECT_EQ(DiscoveryMap::getDiscoveredHost().count("192.0.2.3"), 0u);
    }
    // Another address of this host: whatever answers there is this host,
    // which is listed from its own registration alone.
    hostFacts.ipv4 = {"192.0.2.1", "192.0.2.2"};
    slptest::SlpPeer sameHost(slptest::PEER_IP, {{PEER, announced("192.0.2.2", "same-host")}});
    pelorin.runDiscoveryPass();
    const discovery::ServerMap servers = DiscoveryMap::getDiscoveredHost();
    EXPECT_EQ(servers.count("192.0.2.2"), 0u);
    ASSERT_EQ(servers.count("192.0.2.1"), 1u);
    const std::vector<discovery::DiscoveredServer> listed = pelorin.discoveredServers();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(listed[0].own);
    EXPECT_EQ(listed[0].address, "192.0.2.1");
    EXPECT_EQ(listed[0].description["properties"]["displayId"].CastTo<json::String>().Value(), "local");
}

TEST_F(DiscoveryPassTest, RegistrationDrivesTheHeartbeatAndTheDiscoveryThread)
{
    auto pelorin = std::make_unique<RemotePelorin>(heartBeat);
    const std::string description = discoverytest::description("local", "192.0.2.1");
    const std::string attributes = "(ip=192.0.2.1),(server=" + discovery::escapeSlpValue(description) + ")";
    ASSERT_EQ(pelorin->registerSLPService(description, false, OUR_URL), 0);
    EXPECT_TRUE(pelorin->discoveryThreadRunning());
    EXPECT_EQ(heartBeat.calls,
              (std::vector<std::string>{"start", "send -1 " + OUR_URL + " 65535 " + attributes,
                                        "send 0 " + OUR_URL + " 65535 " + attributes}));
    // The discovery thread's first pass starts from an empty scan map, finds
    // the local registration and publishes the map (for a minute at most: a
    // loaded machine may start the thread late); the next pass is an hour away.
    for (int wait = 0; wait < 6000 && DiscoveryMap::getDiscoveredHost().count("192.0.2.1") == 0; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(DiscoveryMap::getDiscoveredHost().count("192.0.2.1"), 1u)
        << "the first pass finds the local server";
    EXPECT_EQ(pelorin->scanMap().count("192.0.2.1"), 1u);
    heartBeat.calls.clear();

    pelorin->stop();
    EXPECT_FALSE(pelorin->discoveryThreadRunning());
    EXPECT_EQ(heartBeat.calls, (std::vector<std::string>{"send 1 " + OUR_URL + " 0 ", "stop"}));
    EXPECT_FALSE(slp::ServiceAgent::instance().listening()) << "deregistered";
    heartBeat.calls.clear();
    EXPECT_EQ(pelorin->deRegisterSLPService(OUR_URL), 65535) << "no handle is open";
    EXPECT_TRUE(heartBeat.calls.empty());
    pelorin.reset();
    EXPECT_EQ(heartBeat.calls, std::vector<std::string>{"stop"}) << "nothing left to deregister at the end";
}

TEST_F(DiscoveryPassTest, AStopClosesTheHandleOfAFailedRegistration)
{
    // Another SLP agent holds UDP port 427 on the SLP interface: our
    // registration fails, and so does its deregistration at the stop.
    slp::net::Descriptor other = slp::net::udpSocket();
    in_addr address{};
    ASSERT_TRUE(slp::net::parseAddress(slptest::HOST_IP, address));
    ASSERT_TRUE(slp::net::bindTo(other.get(), address, 427, false));
    RemotePelorin pelorin(heartBeat);
    EXPECT_NE(pelorin.registerSLPService(discoverytest::description("local", "192.0.2.1"), true, OUR_URL), 0)
        << "the port is taken";
    EXPECT_FALSE(slp::ServiceAgent::instance().listening());
    heartBeat.calls.clear();

    pelorin.stop();
    EXPECT_EQ(heartBeat.calls, (std::vector<std::string>{"send 1 " + OUR_URL + " 0 ", "stop"}));
    heartBeat.calls.clear();
    // The failed deregistration closed the handle all the same (else it would
    // leak, and LeakSanitizer would end the program with 1).
    EXPECT_EQ(pelorin.deRegisterSLPService(OUR_URL), 65535) << "no handle is left open";
    EXPECT_TRUE(heartBeat.calls.empty());
}

TEST_F(DiscoveryPassTest, APassWithoutRegistrationFindsNothing)
{
    RemotePelorin pelorin(heartBeat);
    DiscoveryMap::addDiscoveredHost("192.0.2.9", "{}", false);
    EXPECT_EQ(pelorin.discoverSLPServers(), -1);
    pelorin.runDiscoveryPass();
    EXPECT_TRUE(DiscoveryMap::getDiscoveredHost().empty()) << "replaced by the empty scan map";
}

TEST_F(DiscoveryPassTest, RemovingAServerTakesItOutOfBothMaps)
{
    RemotePelorin pelorin(heartBeat);
    hostFacts.primary.clear();
    pelorin.registerSLPService(discoverytest::description("local", "192.0.2.1"), true, OUR_URL);
    EXPECT_EQ(pelorin.scanMap().count(""), 1u) << "without an address the local server is kept under \"\"";
    DiscoveryMap::addDiscoveredHost("192.0.2.2", "{}", false);
    EXPECT_TRUE(pelorin.removeSpecificServer("192.0.2.2"));
    EXPECT_TRUE(pelorin.removeSpecificServer(""));
    EXPECT_FALSE(pelorin.removeSpecificServer("192.0.2.2"));
    EXPECT_TRUE(DiscoveryMap::getDiscoveredHost().empty());
}

} // namespace
