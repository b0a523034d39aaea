// The attribute lists servers announce themselves with, the discovery map,
// and which discovered description is the local server.
#include "DiscoveryEnvironment.h"

#include "discovery/Announcement.h"
#include "discovery/DiscoveryMap.h"
#include "discovery/LocalServerMatch.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

namespace {

using discovery::Announcement;
using discovery::readAnnouncement;

TEST(Announcement, TwoAttributesJoinedByADoubledParenthesis)
{
    const std::string list = discovery::addSlpAttributes(discovery::addSlpAttributes("", "ip=", "192.0.2.1"),
                                                         "server=", R"({"a":"b"})");
    EXPECT_EQ(list, R"x((ip=192.0.2.1))(server={"a":"b"}))x");
}

TEST(Announcement, ReadsThePartsAnSlpAgentAnnounces)
{
    const std::string host = "192.0.2.2";
    struct Case {
        const char* what;
        std::string attributes;
        std::string ip;
        std::string description;
        bool cimHost;
    };
    const Case cases[] = {
        {"a server of this system", R"x((ip=192.0.2.2))(server={"a":1}))x", "192.0.2.2", R"({"a":1})", false},
        {"a description cut at its \")\"", R"x((ip=192.0.2.2))(server={"a":"(b)"}))x", "192.0.2.2",
         "{\"a\":\"(b", false},
        {"a CIM host, namespace in capitals",
         "(template-url-syntax=https://192.0.2.2:5989),(Namespace=ROOT/VeltraxBK13)", "192.0.2.2", "", true},
        {"each namespace", "(Namespace=veltrax/veltraxbk12)", "192.0.2.2", "", true},
        {"a CIM server of another maker",
         "(template-url-syntax=https://192.0.2.2:5989),(Namespace=root/other)", "192.0.2.2", "", false},
        {"\"namespace=\" is case-sensitive", "(namespace=root/veltraxbk13)", "", "", false},
        {"unknown attributes", "(a=1),(b=2)", "", "", false},
    };
    for (const Case& c : cases) {
        const Announcement read = readAnnouncement(c.attributes, &host);
        EXPECT_EQ(read.ip, c.ip) << c.what;
        EXPECT_EQ(read.description, c.description) << c.what;
        EXPECT_EQ(read.cimHost, c.cimHost) << c.what;
    }
}

TEST(Announcement, AHeartbeatRecordHasNoSlpHost)
{
    const Announcement cim = readAnnouncement("(ip=192.0.2.2))(Namespace=root/veltraxbk13)", nullptr);
    EXPECT_EQ(cim.ip, "192.0.2.2") << "a namespace leaves the address";
    EXPECT_TRUE(cim.cimHost);
    const Announcement template_ =
        readAnnouncement("(ip=192.0.2.2))(template-url-syntax=https://x:1)", nullptr);
    EXPECT_EQ(template_.ip, "") << "the template empties it";
}

class DiscoveryMapTest : public ::testing::Test {
protected:
    void SetUp() override { discovery::DiscoveryMap::updateServerList({}); }
    void TearDown() override { discovery::DiscoveryMap::updateServerList({}); }
};

TEST_F(DiscoveryMapTest, KeepsTheFirstDescriptionAndRefusesWhatIsNoObject)
{
    using discovery::DiscoveryMap;
    DiscoveryMap::addDiscoveredHost("192.0.2.2", R"({"first":1})", false);
    DiscoveryMap::addDiscoveredHost("192.0.2.2", R"({"second":2})", false);
    DiscoveryMap::addDiscoveredHost("192.0.2.3", "", false);
    DiscoveryMap::addDiscoveredHost("192.0.2.4", R"({"cut":)", false);
    DiscoveryMap::addDiscoveredHost("192.0.2.5", "[1]", false);
    DiscoveryMap::addDiscoveredHost("192.0.2.6", "ignored", true);
    const discovery::ServerMap servers = DiscoveryMap::getDiscoveredHost();
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(discoverytest::write(servers.at("192.0.2.2")), R"({"first":1})");
    EXPECT_TRUE(servers.at("192.0.2.6").Empty()) << "a CIM host is an empty object";
}

TEST_F(DiscoveryMapTest, ACopyStaysAsItWasAndAnUpdateReplacesEverything)
{
    using discovery::DiscoveryMap;
    DiscoveryMap::addDiscoveredHost("192.0.2.2", R"({"a":1})", false);
    const discovery::ServerMap copy = DiscoveryMap::getDiscoveredHost();
    DiscoveryMap::addDiscoveredHost("192.0.2.3", R"({"b":1})", false);
    EXPECT_EQ(copy.size(), 1u);
    DiscoveryMap::updateServerList({});
    EXPECT_TRUE(DiscoveryMap::getDiscoveredHost().empty());
}

TEST(LocalServerMatch, AnEntryIsLocalByAnAddressOrByTheConfiguredDomain)
{
    discovery::HostAddresses host;
    host.primary = "192.0.2.1";
    host.setRead = true;
    host.ipv4 = {"192.0.2.8", "192.0.2.1"};
    host.ipv6 = {"2001:db8::1"};
    discovery::HostAddresses unreadSet = host;
    unreadSet.setRead = false;
    discovery::HostAddresses noAddresses = host;
    noAddresses.ipv4.clear();
    noAddresses.ipv6.clear();
    const std::string v6Only =
        R"({"properties":{"os":{"network":{"nics":[{"ipv4":"198.51.100.1","ipv6":"2001:db8::1"}]}}}})";
    struct Case {
        const char* what;
        std::string entry;
        const discovery::HostAddresses& host;
        std::string domain;
        bool local;
    };
    const Case cases[] = {
        {"its first NIC carries a host address", discoverytest::description("a", "192.0.2.1"), host, "",
         true},
        {"another address", discoverytest::description("a", "192.0.2.10"), host, "", false},
        {"an IPv6 address", v6Only, host, "", true},
        {"an empty domain matches nothing", discoverytest::description("a", "198.51.100.7"), host, "", false},
        {"the domain text in the address", discoverytest::description("a", "node.example.test"), host,
         "example.test", true},
        {"a domain, but the host reports no address", discoverytest::description("a", "node.example.test"),
         noAddresses, "example.test", false},
        {"no address set: the primary address", discoverytest::description("a", "192.0.2.1"), unreadSet, "",
         true},
        {"no address set: another address", discoverytest::description("a", "192.0.2.8"), unreadSet, "",
         false},
        {"a CIM host has no NIC", R"({"properties":{"agents":[{"id":31}]}})", host, "", false},
    };
    for (const Case& c : cases) {
        json::Object entry = discoverytest::parse(c.entry);
        EXPECT_EQ(discovery::isLocalServer(entry, c.host, c.domain), c.local) << c.what;
    }
}

} // namespace
