// The heartbeat record byte for byte, the records a receiver refuses, what
// each kind does to the discovery map, and the heartbeat over the SLP group
// in the private network.
#include "DiscoveryEnvironment.h"

#include "compat/slp/PrivateNetwork.h"
#include "compat/slp/SlpNetwork.h"
#include "discovery/Announcement.h"
#include "discovery/DiscoveryMap.h"
#include "discovery/HeartbeatRecord.h"
#include "discovery/MulticastHeartBeat.h"

#include <sys/socket.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace discovery;

const std::string URL = "service:x-mgmt.orlune:orvik://192.0.2.2:9000";

std::string recordBytes(std::int32_t kind, const std::string& ip, const std::string& attributes)
{
    HeartbeatRecord record;
    record.kind = kind;
    record.ip = ip;
    record.serviceUrl = URL;
    record.attributes = attributes;
    // A deregistration carries lifetime 0, the other kinds the full 65535.
    record.lifetime = kind == HEARTBEAT_DEREGISTER ? 0 : 65535;
    std::string bytes;
    EXPECT_TRUE(encodeHeartbeatRecord(record, bytes));
    return bytes;
}

// The inner call starts the list with "ip=", the outer one appends the description, so both parts
// name the same address.
std::string registration(const std::string& ip, const std::string& displayId)
{
    return discovery::addSlpAttributes(discovery::addSlpAttributes("", "ip=", ip),
                                       "server=", discoverytest::description(displayId, ip));
}

// Hands the bytes over as if they had come in a datagram from `source`, without a socket. The
// result tells whether the record was applied to the map.
bool process(const std::string& bytes, const std::string& source)
{
    return MulticastHeartBeat::processRecord(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size(), source);
}

TEST(HeartbeatRecord, LaysOutTheFieldsAtTheirOffsets)
{
    const std::string bytes = recordBytes(HEARTBEAT_JOIN, "192.0.2.2", R"((server={"a":"b"}))");
    // The fields add up to the size: kind 4, ip 32, URL 64, attributes 1536 and lifetime 4 bytes
    // make 1640, with offsets 0, 4, 36, 100 and 1636.
    ASSERT_EQ(bytes.size(), 1640u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFF\xFF\xFF", 4));
    // The explicit length keeps the NUL in the expected string; built from the literal alone it
    // would stop before it.
    EXPECT_EQ(bytes.substr(4, 10), std::string("192.0.2.2\0", 10));
    EXPECT_EQ(bytes.substr(36, URL.size() + 1), URL + std::string(1, '\0'));
    EXPECT_EQ(bytes.substr(100, 19), std::string("(server={!a!:!b!})\0", 19)) << "'\"' travels as '!'";
    // 65535 in four bytes, lowest byte first.
    EXPECT_EQ(bytes.substr(1636, 4), std::string("\xFF\xFF\x00\x00", 4));
    // The attributes at 100 take 18 characters and a NUL, so the search starts at 119 and must run
    // through the padding to the lifetime.
    EXPECT_EQ(bytes.find_first_not_of('\0', 119), 1636u) << "every byte not written is zero";

    HeartbeatRecord tooLong;
    // 33 characters, one more than the ip field has bytes.
    tooLong.ip = "192.0.2.222.0.2.222.0.2.222.0.2.2";
    std::string unused;
    EXPECT_FALSE(encodeHeartbeatRecord(tooLong, unused));
    tooLong.ip = "192.0.2.2";
    // This text would fill its field exactly and leave no byte for the NUL, so it is refused as
    // well.
    tooLong.attributes = std::string(1536, 'a');
    EXPECT_FALSE(encodeHeartbeatRecord(tooLong, unused));
}

TEST(HeartbeatRecord, ReadsOnlyWholeRecordsWithTerminatedTexts)
{
    // The exchange of quotes and '!' loses information: the literal '!' after b cannot be told
    // from an encoded quote, so `"b!"` comes back as `"b""`.
    const std::string whole =
        recordBytes(HEARTBEAT_REGISTER, "192.0.2.2", R"x((ip=192.0.2.2))(server={"a":"b!"}))x");
    HeartbeatRecord read;
    ASSERT_TRUE(
        decodeHeartbeatRecord(reinterpret_cast<const std::uint8_t*>(whole.data()), whole.size(), read));
    EXPECT_EQ(read.kind, HEARTBEAT_REGISTER);
    EXPECT_EQ(read.ip, "192.0.2.2");
    EXPECT_EQ(read.serviceUrl, URL);
    EXPECT_EQ(read.attributes, R"x((ip=192.0.2.2))(server={"a":"b""}))x") << "a '!' arrives as '\"'";
    EXPECT_EQ(read.lifetime, 65535);

    struct Case {
        const char* what;
        std::string bytes;
    };
    // The three run-on variants keep the size of 1640 and overwrite one field up to its last byte.
    // The size check passes them, so the missing NUL must be what refuses them.
    std::string ipRunsOn = whole;
    ipRunsOn.replace(4, 32, std::string(32, '1'));
    std::string urlRunsOn = whole;
    urlRunsOn.replace(36, 64, std::string(64, 'u'));
    std::string attributesRunOn = whole;
    attributesRunOn.replace(100, 1536, std::string(1536, 'a'));
    // One byte less and one byte more are both refused: the size must match exactly.
    const Case cases[] = {
        {"shorter", whole.substr(0, 1639)},       {"a short datagram", whole.substr(0, 120)},
        {"longer", whole + std::string(1, '\0')}, {"ip without its NUL", ipRunsOn},
        {"URL without its NUL", urlRunsOn},       {"attributes without their NUL", attributesRunOn},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(decodeHeartbeatRecord(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                           c.bytes.size(), read))
            << c.what;
    }
}

// The discovery map is shared by the whole process, so it is emptied on both sides of a test to
// keep entries from leaking into the next one.
class HeartbeatProcessing : public ::testing::Test {
protected:
    void SetUp() override { DiscoveryMap::updateServerList({}); }
    void TearDown() override { DiscoveryMap::updateServerList({}); }
};

TEST_F(HeartbeatProcessing, EachKindFromTheAddressItSpeaksFor)
{
    // Declared before the scope object, so it is destroyed after it.
    discoverytest::FixedHost facts; // this host: 192.0.2.1
    const discovery::ScopedDiscoveryHost scoped(facts);
    struct Case {
        const char* what;
        std::string bytes;
        // The sender's address, which has to agree with the ip in the record for a change to be
        // applied.
        std::string source;
        bool applied;
        // Compared as a vector, so the keys must stand in the map's iteration order.
        std::vector<std::string> keys; // of the map afterwards
    };
    const std::string peer = "192.0.2.2";
    const Case cases[] = {
        {"a join changes nothing",
         recordBytes(HEARTBEAT_JOIN, peer, registration(peer, "a")),
         peer,
         false,
         {}},
        {"a registration adds its server",
         recordBytes(HEARTBEAT_REGISTER, peer, registration(peer, "a")),
         peer,
         true,
         {peer}},
        {"a second one keeps the first",
         recordBytes(HEARTBEAT_REGISTER, peer, registration(peer, "b")),
         peer,
         true,
         {peer}},
        {"a registration from this host's own address is refused",
         recordBytes(HEARTBEAT_REGISTER, "192.0.2.1", registration("192.0.2.1", "d")),
         "192.0.2.1",
         false,
         {peer}},
        {"a registration from another host is refused",
         recordBytes(HEARTBEAT_REGISTER, "192.0.2.3", registration("192.0.2.3", "c")),
         peer,
         false,
         {peer}},
        {"a CIM host by heartbeat",
         recordBytes(HEARTBEAT_REGISTER, "192.0.2.3", "(ip=192.0.2.3))(Namespace=root/veltraxbk13)"),
         "192.0.2.3",
         true,
         {peer, "192.0.2.3"}},
        {"a deregistration from another host is refused",
         recordBytes(HEARTBEAT_DEREGISTER, peer, ""),
         "192.0.2.3",
         false,
         {peer, "192.0.2.3"}},
        {"an unknown kind", recordBytes(7, peer, ""), peer, false, {peer, "192.0.2.3"}},
        {"a deregistration removes its server",
         recordBytes(HEARTBEAT_DEREGISTER, peer, ""),
         peer,
         true,
         {"192.0.2.3"}},
        {"a deregistration of an unknown server",
         recordBytes(HEARTBEAT_DEREGISTER, peer, ""),
         peer,
         false,
         {"192.0.2.3"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(process(c.bytes, c.source), c.applied) << c.what;
        std::vector<std::string> keys;
        for (const auto& entry : DiscoveryMap::getDiscoveredHost()) {
            keys.push_back(entry.first);
        }
        EXPECT_EQ(keys, c.keys) << c.what;
    }
    // The entry left over is the CIM host. Its attributes held a namespace but no "server=" text,
    // so its description is an empty object.
    EXPECT_EQ(discoverytest::write(DiscoveryMap::getDiscoveredHost().at("192.0.2.3")), "{}");
}

// Waits until the map holds (or lacks) the key, for a minute at most (the
// receiving thread may run late on a loaded machine); false when it never does.
bool waitForKey(const std::string& key, bool present)
{
    for (int i = 0; i < 6000; ++i) {
        // Comparing with `present` lets the same loop wait for an arrival or a removal.
        if ((DiscoveryMap::getDiscoveredHost().count(key) > 0) == present) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(HeartbeatProcessing, ThroughTheGroupOnlyRecordsFromTheirOwnAddressCount)
{
    SKIP_WITHOUT_PRIVATE_NETWORK();
    MulticastHeartBeat& heartBeat = MulticastHeartBeat::instance();
    heartBeat.startNotificationThread();
    // A second start must do no harm: the single stop further down still has to end the receiving.
    heartBeat.startNotificationThread();
    ASSERT_TRUE(heartBeat.receiving());
    const std::string ours = "service:x-mgmt.orlune:orvik://192.0.2.1:9000";

    // A record naming 192.0.2.2 sent from 192.0.2.3 is refused; ours is taken.
    slp::net::Descriptor spoof = slp::net::udpSocket();
    in_addr other{};
    slp::net::parseAddress(slptest::OTHER_IP, other);
    ASSERT_TRUE(slp::net::bindTo(spoof.get(), other, 0, false));
    slp::net::Interface interface;
    ASSERT_TRUE(slp::net::resolveInterface(slptest::OTHER_IP, interface));
    ASSERT_TRUE(slp::net::setMulticastSending(spoof.get(), interface, 1, true));
    const std::string forged =
        recordBytes(HEARTBEAT_REGISTER, "192.0.2.2", registration("192.0.2.2", "forged"));
    const sockaddr_in group = slp::net::groupEndpoint(HEARTBEAT_PORT);
    // The record must leave whole in one datagram, since a receiver refuses a partial one.
    ASSERT_EQ(::sendto(spoof.get(), forged.data(), forged.size(), 0,
                       reinterpret_cast<const sockaddr*>(&group), sizeof group),
              static_cast<ssize_t>(forged.size()));
    // Sent after the forged record on purpose. Waiting until ours shows up gives the receiver time
    // to meet the forged one; checking for its absence straight away would prove nothing.
    EXPECT_EQ(heartBeat.performMulticast(ours, HEARTBEAT_REGISTER, 65535, registration("192.0.2.1", "ours")),
              0);
    ASSERT_TRUE(waitForKey("192.0.2.1", true));
    EXPECT_EQ(DiscoveryMap::getDiscoveredHost().count("192.0.2.2"), 0u) << "the forged record was refused";

    // A removal needs no attributes: the sender's address is enough to find the entry.
    EXPECT_EQ(heartBeat.performMulticast(ours, HEARTBEAT_DEREGISTER, 0, ""), 0);
    EXPECT_TRUE(waitForKey("192.0.2.1", false));

    heartBeat.stopNotificationThread();
    EXPECT_FALSE(heartBeat.receiving());
    // 70 characters and ":1" make 72, too many for the 64-byte field. The call then returns 1,
    // where a sent record gives 0.
    EXPECT_EQ(heartBeat.performMulticast(std::string(70, 'u') + ":1", HEARTBEAT_REGISTER, 65535, ""), 1)
        << "a URL longer than its field is not sent";
}

} // namespace
