// The attribute lists servers announce themselves with (the SLP attribute
// escapes both ways, the lists of older servers), the discovery map, and
// which addresses are this host's own.
#include "DiscoveryEnvironment.h"

#include "discovery/Announcement.h"
#include "discovery/DiscoveryMap.h"
#include "discovery/OwnHost.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using discovery::Announcement;
using discovery::readAnnouncement;

TEST(Announcement, TwoAttributesWithTheirValuesEscaped)
{
    // The second call gets the first one's result and puts a comma between the attributes. That is
    // why a comma inside a value has to be escaped, as do the parentheses that enclose each
    // attribute; braces, quotes and colons stay as they are.
    const std::string list = discovery::addSlpAttributes(discovery::addSlpAttributes("", "ip=", "192.0.2.1"),
                                                         "server=", R"x({"a":"b","c":"(d)"})x");
    EXPECT_EQ(list, R"x((ip=192.0.2.1),(server={"a":"b"\2C"c":"\28d\29"}))x");
}

TEST(Announcement, EveryDescriptionReadsBackWhole)
{
    const std::string host = "192.0.2.2";
    // Each text has to survive the round trip. The third needs its explicit length of 47, since
    // the zero byte in the middle would otherwise end it after 33 characters.
    const std::string descriptions[] = {
        R"x({"properties":{"os":{"name":"DebianGNU/Linux12(bookworm)"}}})x",
        R"(every reserved character: ( ) , \ ! < = > ~ and \2C as text)",
        std::string("a line\nbreak, a tab\t, \x01\x1f\x7f, a NUL \0 and UTF-8 \xc3\xa9", 47),
        "",
    };
    for (const std::string& description : descriptions) {
        const std::string list =
            discovery::addSlpAttributes(discovery::addSlpAttributes("", "ip=", host), "server=", description);
        // Line breaks, tabs and zero bytes must not appear raw in the list, whatever the
        // description holds.
        EXPECT_EQ(list.find_first_of(std::string("\n\t\0", 3)), std::string::npos) << description;
        const Announcement read = readAnnouncement(list, &host);
        EXPECT_EQ(read.ip, host) << description;
        EXPECT_EQ(read.description, description);
    }
    // Read from the left, \2c and \2C each give a comma and \5C gives one backslash. \zz and \4
    // are copied unchanged, so the two backslashes side by side in the result are the decoded one
    // and the one that belongs to \zz. Decoded text is not decoded again.
    EXPECT_EQ(discovery::unescapeSlpValue(R"(\2c\2C\5C\zz\4)"), R"(,,\\zz\4)")
        << "either letter case; a backslash without two hexadecimal digits stays";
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
    // The address passed as the second argument is the one that a namespace or template attribute
    // yields, as in the "each namespace" case, where the list names no address itself. A raw
    // description ends at its first ")", so {"a":"(b)"} comes back as {"a":"(b, while an escaped
    // one is whole. A template alone gives an address but makes no CIM host: that takes one of the
    // known namespaces, whose value matches in either letter case.
    const Case cases[] = {
        {"a server of this system", R"x((ip=192.0.2.2))(server={"a":1}))x", "192.0.2.2", R"({"a":1})", false},
        {"an older list: a doubled \")\", the description raw", R"x((ip=192.0.2.2))(server={"a":"b,c"}))x",
         "192.0.2.2", R"({"a":"b,c"})", false},
        {"an older list's description ends at its \")\"", R"x((ip=192.0.2.2))(server={"a":"(b)"}))x",
         "192.0.2.2", "{\"a\":\"(b", false},
        {"an escaped \")\" is kept", R"x((ip=192.0.2.2),(server={"a":"\28b\29"}))x", "192.0.2.2",
         R"x({"a":"(b)"})x", false},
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
    // With a null host, a namespace has no address to supply and leaves the one from "ip=" in
    // place.
    const Announcement cim = readAnnouncement("(ip=192.0.2.2))(Namespace=root/veltraxbk13)", nullptr);
    EXPECT_EQ(cim.ip, "192.0.2.2") << "a namespace leaves the address";
    EXPECT_TRUE(cim.cimHost);
    // The template attribute sets the address to that of the SLP host, and here there is none, so
    // even the address already read from "ip=" is lost.
    const Announcement template_ =
        readAnnouncement("(ip=192.0.2.2))(template-url-syntax=https://x:1)", nullptr);
    EXPECT_EQ(template_.ip, "") << "the template empties it";
}

class DiscoveryMapTest : public ::testing::Test {
protected:
    // The map is static and outlives each test, so it is emptied before and after. Emptying it
    // also releases the names that addresses hold, which would otherwise make a later test's
    // servers be left out.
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
    // Valid JSON, but an array: the description has to be an object.
    DiscoveryMap::addDiscoveredHost("192.0.2.6", "ignored", true);
    // A server of this system never has a CIM server's agent kind, read as
    // readers keep it (its low 8 bits), nor a kind that is no whole number.
    for (const char* kind : {"31", "287", "31.5", "-1", "4294967327"}) {
        // 287 is 256 + 31 and 4294967327 is 2^32 + 31, so both have 31 as their low 8 bits and
        // would be read as that kind. 31.5 and -1 are refused for not being whole numbers of zero
        // or more.
        DiscoveryMap::addDiscoveredHost(
            "192.0.2.7", std::string(R"({"properties":{"agents":[{"id":)") + kind + "}]}}", false);
    }
    DiscoveryMap::addDiscoveredHost("192.0.2.8", R"({"properties":{"agents":[{"id":1}]}})", false);
    const discovery::ServerMap servers = DiscoveryMap::getDiscoveredHost();
    ASSERT_EQ(servers.size(), 3u);
    EXPECT_EQ(servers.count("192.0.2.7"), 0u);
    EXPECT_EQ(discoverytest::write(servers.at("192.0.2.2")), R"({"first":1})");
    // "ignored" is no JSON and would be refused for another server; for a CIM host the description
    // is not used.
    EXPECT_TRUE(servers.at("192.0.2.6").Empty()) << "a CIM host is an empty object";
}

TEST_F(DiscoveryMapTest, ACopyStaysAsItWasAndAnUpdateReplacesEverything)
{
    using discovery::DiscoveryMap;
    DiscoveryMap::addDiscoveredHost("192.0.2.2", R"({"a":1})", false);
    // The result is a snapshot: the host added next does not show up in it, so a caller can go
    // through it while the map changes.
    const discovery::ServerMap copy = DiscoveryMap::getDiscoveredHost();
    DiscoveryMap::addDiscoveredHost("192.0.2.3", R"({"b":1})", false);
    EXPECT_EQ(copy.size(), 1u);
    DiscoveryMap::updateServerList({});
    EXPECT_TRUE(DiscoveryMap::getDiscoveredHost().empty());
}

TEST_F(DiscoveryMapTest, ANameStaysWithTheAddressItWasFirstHeardFromAlone)
{
    using discovery::DiscoveryMap;
    using discovery::ServerMap;
    const auto server = [](const std::string& name, const std::string& ip) {
        return ServerMap::value_type(ip, discoverytest::parse(discoverytest::description(name, ip)));
    };
    // Compares the addresses in the map's own order, so expected lists must be written in that
    // order too.
    const auto listed = [](const std::vector<std::string>& addresses) {
        std::vector<std::string> listedAddresses;
        for (const auto& entry : DiscoveryMap::getDiscoveredHost()) {
            listedAddresses.push_back(entry.first);
        }
        return listedAddresses == addresses;
    };
    // Heard from one address alone, the name "remote1" now belongs to 192.0.2.2.
    DiscoveryMap::replaceAfterPass({server("remote1", "192.0.2.2")});

    // Another address claims the name too, by SLP or by heartbeat: left out,
    // its other servers aside.
    DiscoveryMap::replaceAfterPass(
        {server("remote1", "192.0.2.2"), server("remote1", "192.0.2.4"), server("other", "192.0.2.5")});
    EXPECT_TRUE(listed({"192.0.2.2", "192.0.2.5"}));
    // A single added host is held to the same rule as a whole pass, so a heartbeat cannot take the
    // name either.
    DiscoveryMap::addDiscoveredHost("192.0.2.6", discoverytest::description("remote1", "192.0.2.6"), false);
    EXPECT_TRUE(listed({"192.0.2.2", "192.0.2.5"}));

    // The holder unheard: the name stays its own for a few passes, then goes
    // to the one that claims it.
    for (unsigned int pass = 0; pass < DiscoveryMap::HELD_PASSES; ++pass) {
        // The claimant is left out and the holder was not heard, so the list is empty for each of
        // these HELD_PASSES passes. The hold ends only with the pass after them.
        DiscoveryMap::replaceAfterPass({server("remote1", "192.0.2.4")});
        EXPECT_TRUE(listed({})) << pass;
    }
    DiscoveryMap::replaceAfterPass({server("remote1", "192.0.2.4")});
    EXPECT_TRUE(listed({"192.0.2.4"}));
    DiscoveryMap::replaceAfterPass({server("remote1", "192.0.2.2"), server("remote1", "192.0.2.4")});
    EXPECT_TRUE(listed({"192.0.2.4"})) << "now the earlier holder is the newcomer";

    // Heard first from two addresses at once: both listed, neither holds it
    // until it is heard from one alone.
    DiscoveryMap::replaceAfterPass({server("fresh", "192.0.2.7"), server("fresh", "192.0.2.8")});
    EXPECT_TRUE(listed({"192.0.2.7", "192.0.2.8"}));
    DiscoveryMap::replaceAfterPass({server("fresh", "192.0.2.8")});
    DiscoveryMap::replaceAfterPass({server("fresh", "192.0.2.7"), server("fresh", "192.0.2.8")});
    EXPECT_TRUE(listed({"192.0.2.8"}));

    // A server taken out (its heartbeat said goodbye) lets go of its name.
    DiscoveryMap::updateServerList({});
    DiscoveryMap::addDiscoveredHost("192.0.2.7", discoverytest::description("fresh", "192.0.2.7"), false);
    EXPECT_TRUE(listed({"192.0.2.7"}));
}

TEST(OwnHost, LoopbackAndTheHostsOwnAddresses)
{
    discoverytest::FixedHost facts;
    facts.primary = "192.0.2.1";
    facts.ipv4 = {"192.0.2.8", "192.0.2.1"};
    // The scope keeps using the facts object itself, as the changes to it further down take
    // effect. The object is therefore declared first, so that it outlives the scope.
    const discovery::ScopedDiscoveryHost scoped(facts);
    for (const char* own : {"127.0.0.1", "127.0.0.5", "192.0.2.1", "192.0.2.8"}) {
        EXPECT_TRUE(discovery::isOwnHostAddress(own)) << own;
    }
    for (const char* other : {"192.0.2.2", "128.0.0.1", "", "192.0.2.10"}) {
        EXPECT_FALSE(discovery::isOwnHostAddress(other)) << other;
    }
    facts.setRead = false;
    facts.primary = "192.0.2.9";
    EXPECT_TRUE(discovery::isOwnHostAddress("192.0.2.9")) << "without an address set: the primary address";
}

} // namespace
