/*
 * Checks how a server identifier and address lists are derived from network interfaces, and how
 * host names resolve. Most cases build interface records by hand and hand them to a LinuxSystem
 * through a fixed source, so the results do not depend on the host. The rules are checked on the
 * free functions in utils::network and again through the system object. The last two tests use the
 * real system instance, so they need a loopback interface and a resolver that maps localhost to
 * 127.0.0.1.
 */
#include "utils/SystemNetwork.h"
#include "utils/SystemLinux.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

using utils::NetworkInterface;
namespace network = utils::network;

namespace {

// Sets hasMac for every record, even with an all-zero address; a test that wants an interface
// without one clears the flag afterwards.
NetworkInterface nic(const std::string& name, unsigned int index, bool physical,
                     std::array<unsigned char, 6> mac, std::vector<std::string> ipv4 = {},
                     std::vector<std::string> ipv6 = {})
{
    NetworkInterface item;
    item.name = name;
    item.index = index;
    item.physical = physical;
    item.hasMac = true;
    item.mac = mac;
    item.ipv4 = std::move(ipv4);
    item.ipv6 = std::move(ipv6);
    return item;
}

NetworkInterface loopback()
{
    NetworkInterface item = nic("lo", 1, false, {0, 0, 0, 0, 0, 0}, {"127.0.0.1"}, {"::1"});
    item.loopback = true;
    return item;
}

// Hands out a copy of the same list at each call. The list is filled in even when readable is
// false, so only the return value signals the failure.
class FixedInterfaces : public utils::NetworkInterfaceSource {
public:
    explicit FixedInterfaces(std::vector<NetworkInterface> list, bool readable = true)
        : m_list(std::move(list)), m_readable(readable)
    {
    }
    bool interfaces(std::vector<NetworkInterface>& list) override
    {
        list = m_list;
        return m_readable;
    }

private:
    std::vector<NetworkInterface> m_list;
    bool m_readable;
};

// Replaces just the interface source; the other parts keep their defaults.
utils::LinuxSystem systemWith(std::vector<NetworkInterface> list, bool readable = true)
{
    utils::LinuxSystemParts parts;
    parts.interfaces = std::make_shared<FixedInterfaces>(std::move(list), readable);
    return utils::LinuxSystem(parts);
}

} // namespace

TEST(ServerIdentifier, FirstPhysicalInterfaceDecidesWhateverVirtualOnesComeAndGo)
{
    const NetworkInterface eth0 = nic("eth0", 2, true, {0x00, 0x1B, 0x21, 0x3A, 0x4F, 0x5C});
    const NetworkInterface eth1 = nic("eth1", 3, true, {0x00, 0x1B, 0x21, 0x3A, 0x4F, 0x5D});
    // Index 1 is lower than that of eth0, so the expectations below show that being physical
    // counts before the index does.
    const NetworkInterface docker = nic("docker0", 1, false, {0x02, 0x42, 0xAC, 0x11, 0x00, 0x02});
    const NetworkInterface veth = nic("veth1a2b", 9, false, {0xFA, 0x16, 0x3E, 0x00, 0x00, 0x01});

    // eth1 comes first in the list, yet eth0 wins with index 2 against 3: the index decides, not
    // the list order.
    EXPECT_EQ("00:1B:21:3A:4F:5C", network::serverIdentifier({loopback(), eth1, eth0}));
    EXPECT_EQ("00:1B:21:3A:4F:5C", network::serverIdentifier({docker, loopback(), eth1, veth, eth0}));
    // Without physical interfaces the virtual one of lowest index decides.
    EXPECT_EQ("02:42:AC:11:00:02", network::serverIdentifier({veth, docker}));
}

TEST(ServerIdentifier, LoopbackZeroAndMissingAddressesGiveZero)
{
    NetworkInterface tunnel = nic("tun0", 4, false, {});
    tunnel.hasMac = false;
    // Physical and flagged as having an address, but all six bytes are zero, so it must be passed
    // over too.
    const NetworkInterface zero = nic("dummy0", 5, true, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ("0", network::serverIdentifier({}));
    EXPECT_EQ("0", network::serverIdentifier({loopback(), tunnel, zero}));

    // A source that cannot be read gives the same "0" as a host without usable interfaces.
    EXPECT_EQ("0", systemWith({}, false).getMACAddress());
    EXPECT_EQ(
        "00:1B:21:3A:4F:5C",
        systemWith({loopback(), nic("eth0", 2, true, {0x00, 0x1B, 0x21, 0x3A, 0x4F, 0x5C})}).getMACAddress());
}

TEST(PrivateAddressFilter, DropsConfiguredFirstOctetsByText)
{
    struct Case {
        std::vector<std::string> input;
        std::string ranges;
        std::vector<std::string> kept;
    } cases[] = {
        {{"10.0.0.5", "192.168.1.7", "169.254.3.3"}, "10,169", {"192.168.1.7"}},
        {{"10.0.0.5"}, "10,169", {"127.0.0.1"}},
        {{"10.0.0.5", "169.254.3.3"}, "", {"10.0.0.5", "169.254.3.3"}},
        {{"010.1.1.1", "100.1.1.1"}, "10", {"010.1.1.1", "100.1.1.1"}}, // text, not numbers
        {{"192.168.1.7", "10.1.1.1", "192.168.1.7"}, "10", {"192.168.1.7", "192.168.1.7"}},
        {{}, "10", {"127.0.0.1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.kept, network::filterPrivateIPs(c.input, c.ranges)) << c.ranges;
    }
}

TEST(ServerAddresses, PhysicalInterfacesFirstLoopbackSkippedIpv4Filtered)
{
    // docker0 has index 3, between eth0 with 2 and eth1 with 4, so its place after both shows that
    // physical interfaces are taken first.
    utils::LinuxSystem system = systemWith({
        loopback(),
        nic("docker0", 3, false, {2, 0x42, 0, 0, 0, 1}, {"172.17.0.1"}),
        nic("eth0", 2, true, {0, 1, 2, 3, 4, 5}, {"10.0.0.5", "192.168.1.7"}, {"fe80::1%eth0"}),
        nic("eth1", 4, true, {0, 1, 2, 3, 4, 6}, {"169.254.3.3"}, {"2001:db8::7"}),
    });
    // The old entry must be gone afterwards: the call replaces the content of the vector and does
    // not append to it.
    std::vector<std::string> ipv4{"stale"}, ipv6;
    int v4 = -1, v6 = -1;
    ASSERT_EQ(1, system.getServerIPSet(ipv4, ipv6, v4, v6)); // default private_ip_range "10,169"
    EXPECT_EQ((std::vector<std::string>{"192.168.1.7", "172.17.0.1"}), ipv4);
    // The private ranges do not touch IPv6, and the zone suffix after the percent sign stays.
    EXPECT_EQ((std::vector<std::string>{"fe80::1%eth0", "2001:db8::7"}), ipv6);
    EXPECT_EQ(2, v4);
    EXPECT_EQ(2, v6);

    std::string ip = "unchanged";
    ASSERT_EQ(1, system.getServerIp(ip));
    EXPECT_EQ("127.0.0.1", ip); // the first address, 10.0.0.5, is private
}

TEST(ServerAddresses, AtMostEightOfEachFamilyAndFailureLeavesTextUnchanged)
{
    std::vector<std::string> many;
    // Ten addresses, two more than the limit of eight per family.
    for (int i = 1; i <= 10; ++i) {
        many.push_back("192.0.2." + std::to_string(i));
    }
    utils::LinuxSystem system = systemWith({nic("eth0", 2, true, {0, 1, 2, 3, 4, 5}, many)});
    std::vector<std::string> ipv4, ipv6;
    int v4 = 0, v6 = 0;
    ASSERT_EQ(1, system.getServerIPSet(ipv4, ipv6, v4, v6));
    EXPECT_EQ(8, v4);
    // The first eight are kept in their order, so .9 and .10 are the ones left out.
    EXPECT_EQ("192.0.2.8", ipv4.back());

    std::string ip = "unchanged";
    // A host with nothing but loopback counts as a failure here, not as 127.0.0.1.
    EXPECT_EQ(0, systemWith({loopback()}).getServerIp(ip));
    EXPECT_EQ(0, systemWith({}, false).getServerIp(ip));
    EXPECT_EQ("unchanged", ip);
    EXPECT_EQ(0, systemWith({}, false).getServerIPSet(ipv4, ipv6, v4, v6));
}

TEST(ServerAddresses, ThisMachine)
{
    utils::System* system = utils::System::get_instance();
    const std::string mac = system->getMACAddress();
    // Either the fallback "0" or six pairs of upper-case hex digits, since the test cannot know
    // which hardware it runs on.
    EXPECT_TRUE(mac == "0" || std::regex_match(mac, std::regex("([0-9A-F]{2}:){5}[0-9A-F]{2}"))) << mac;
    EXPECT_EQ(mac, system->getMACAddress());

    std::vector<NetworkInterface> list;
    ASSERT_TRUE(utils::IfaddrsInterfaceSource().interfaces(list));
    const bool hasLoopback =
        std::any_of(list.begin(), list.end(), [](const NetworkInterface& item) { return item.loopback; });
    EXPECT_TRUE(hasLoopback);
}

TEST(HostResolution, NamesAndAddressesResolveUnknownNamesGiveNull)
{
    utils::System* system = utils::System::get_instance();
    const utils::HostEntry* entry = system->getHostByName("127.0.0.1");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("127.0.0.1", system->getIPAddrs(entry));

    entry = system->getHostByName("localhost");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("127.0.0.1", system->getIPAddrs(entry));

    // The .invalid domain is reserved and never resolves, whatever DNS the host uses.
    EXPECT_EQ(nullptr, system->getHostByName("no-such-host.invalid"));
    EXPECT_EQ(nullptr, system->getHostByName(""));
    EXPECT_EQ("", system->getIPAddrs(nullptr));

    utils::HostEntry v6;
    v6.family = AF_INET6;
    // One address is present, so the empty text comes from the IPv6 family and not from an empty
    // list.
    v6.addresses.resize(1);
    EXPECT_EQ("", system->getIPAddrs(&v6));
}
