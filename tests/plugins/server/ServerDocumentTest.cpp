// The server document from fixed host facts, its health computed as the
// health resource computes it (here without a health-spec file, so a
// failure): this server's document whole, another server's, and the
// failures that keep the document written so far.
#include "plugins/controller/ControllerFixture.h"
#include "plugins/energypack/EnergyPackTestSupport.h"
#include "plugins/model/HostFacts.h"
#include "plugins/server/NicPairs.h"
#include "plugins/server/VersionsPlugin.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using http::RestApi;
using packtest::toText;
using plugins::model::HostFacts;
using plugins::model::ScopedHostFacts;
using testsupport::Answer;

// Checks the server resource against exact JSON text built from fixed host facts and fake
// controllers. The expected text is put together from pieces: a fixed head for this server, the
// agents with the build date of the running code, and links with the server's name filled in. The
// fixture installs the facts around each test, while the tests add controllers or make the
// repository fail before they send a request. The NIC helper is tested on its own at the end.
HostFacts fixedFacts()
{
    HostFacts facts;
    facts.serverIdentifier = "0A:1B:2C:3D:4E:5F";
    facts.osName = "Linux";
    facts.osFullName = "Debian GNU/Linux 12 bookworm";
    facts.osCodeName = "bookworm";
    facts.osArch = "x64";
    facts.locale = "en_US";
    facts.hostName = "storage-01";
    facts.addressesRead = true;
    facts.ipv4 = {"192.0.2.10", "192.0.2.11"};
    facts.ipv6 = {"2001:db8::10"};
    facts.memoryGB = 16;
    facts.cpuCount = 8;
    return facts;
}

// The capital S after a slash stands for the server's name, which links() fills in. The "clusters"
// link is not among these, as it depends on the controllers, so tests that expect it write it in
// front.
const std::string LINKS = R"("systemdetail":"/api/serverdetail/S","login":"/api/servers/S/login",)"
                          R"("version":"/api/servers/S/version","versions":"/api/servers/S/versions",)"
                          R"("users":"/api/servers/S/users")";

// Replaces each placeholder: "/api/servers/S/login" becomes "/api/servers/elsewhere/login" for
// "elsewhere".
std::string links(const std::string& server)
{
    std::string text = LINKS;
    // The search is case-sensitive, so "/servers" and "/serverdetail" are not hit. It goes on
    // inside the name just inserted, so a name that itself contained "/S" would be replaced again.
    for (std::size_t at = text.find("/S"); at != std::string::npos; at = text.find("/S", at + 1)) {
        text.replace(at + 1, 1, server);
    }
    return text;
}

// The agents of this server only; for another server the document has a single agent with id 31
// and no build, date or listen members.
std::string agentText()
{
    return R"([{"id":1,"name":"Orvik server","build":"002.222.000.000","date":")" +
           plugins::VersionsPlugin::getOrvikBuildTime() + R"(","listen":[{"protocol":"HTTP","port":2463}]}])";
}

// Adds a "BK" controller with the given node count. All of them carry the same id bytes, so two
// calls describe members of one cluster.
void addBrimlok(std::uint16_t index, std::uint8_t nodes)
{
    testsupport::FakeController controller;
    controller.generation = "BK";
    testsupport::fakeCommandState().add(index, controller);
    // A reference, so that the writes below land in the shared fake state and not in a copy.
    auto& bytes = testsupport::fakeCommandState().ctrlInfoBytes[index];
    bytes[1496] = nodes;
    bytes[2000] = 0x00;
    // These two bytes are what the cluster id "01ab" in the document is made of, as lower-case
    // hex; the 0xFF bytes that follow do not appear in it.
    bytes[2004] = 0x01;
    bytes[2005] = 0xAB;
    for (std::size_t i = 2006; i < 2020; ++i) {
        bytes[i] = 0xFF;
    }
}

class ServerDocumentTest : public testsupport::ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        m_facts.reset(new ScopedHostFacts(fixedFacts()));
    }
    void TearDown() override
    {
        // Drops the facts first, the reverse of SetUp, while the base fixture is still in place.
        m_facts.reset();
        ControllerFixture::TearDown();
    }
    std::unique_ptr<ScopedHostFacts> m_facts;
};

// Ends in a comma, right where "agents" follows. The failed health is nested in the properties and
// leaves the outer status at success. One test cuts this text at "self" to put another status in
// front, so that member has to stay the first one in "value".
const std::string LOCAL_HEAD =
    R"({"status":[{"code":0,"description":"success"}],"value":{)"
    R"("self":{"uri":"/api/servers/0","type":"SYSTEM"},)"
    R"("properties":{"displayId":"0","isPivot":true,)"
    R"("os":{"name":"Linux","fullname":"Debian GNU/Linux 12 bookworm",)"
    R"("codename":"bookworm","arch":"x64","locale":"en_US",)"
    R"("network":{"hostname":"storage-01","nics":[)"
    R"({"ipv4":"192.0.2.10","ipv6":"2001:db8::10"},{"ipv4":"192.0.2.11","ipv6":""}]}},)"
    R"("health":{"status":[{"code":1,"description":"failure"}]},)";

// Controller 3 has one node and makes no cluster; controller 5 has two, and "clusterNodes":2 and
// the "clusters" link come from it.
TEST_F(ServerDocumentTest, ThisServerWholeWithItsCluster)
{
    addBrimlok(3, 1);
    addBrimlok(5, 2);
    const Answer a = run(RestApi::GET, "/servers/0");
    ASSERT_EQ(200, a.status) << toText(a.body);
    EXPECT_EQ(LOCAL_HEAD + R"("agents":)" + agentText() +
                  R"(,"cluster":{"id":"01ab","health":{"state":""},"topology":"HA","clusterNodes":2,)"
                  R"("controllers":[]}},"uris":{"clusters":"/api/servers/0/clusters",)" +
                  links("0") + "}}}",
              toText(a.body));
}

// The lower-case request matches the upper-case identifier of the facts, so isPivot is true, and
// displayId and links repeat the name as it was asked. With a single one-node controller both the
// "cluster" member and the "clusters" link are absent.
TEST_F(ServerDocumentTest, ThisServerByItsIdentifierWithoutCluster)
{
    addBrimlok(3, 1);
    const Answer a = run(RestApi::GET, "/servers/0a:1b:2c:3d:4e:5f");
    ASSERT_EQ(200, a.status) << toText(a.body);
    const json::Object& properties = a.body["value"]["properties"];
    EXPECT_EQ("0a:1b:2c:3d:4e:5f", static_cast<const json::String&>(properties["displayId"]).Value());
    EXPECT_TRUE(static_cast<const json::Boolean&>(properties["isPivot"]).Value());
    EXPECT_TRUE(properties.Find("cluster") == properties.end());
    EXPECT_EQ("{" + links("0a:1b:2c:3d:4e:5f") + "}", toText(a.body["value"]["uris"]));
}

TEST_F(ServerDocumentTest, AnotherServerFromItsIdentifier)
{
    addBrimlok(5, 3);
    // The first two are this host's own name and its first IPv4 address, yet they count as another
    // server: only "0" and the identifier select the local document.
    for (const std::string server : {"storage-01", "192.0.2.10", "1"}) {
        const Answer a = run(RestApi::GET, "/servers/" + server);
        ASSERT_EQ(200, a.status) << toText(a.body);
        EXPECT_EQ(R"({"status":[{"code":0,"description":"success"}],"value":{)"
                  R"("self":{"uri":"/api/servers/)" +
                      server + R"(","type":"SYSTEM"},"properties":{"displayId":")" + server +
                      R"(","isPivot":false,"agents":[{"id":31,"name":"Orvik Server"}]},)"
                      R"("uris":{"clusters":"/api/servers/)" +
                      server + R"(/clusters",)" + links(server) + "}}}",
                  toText(a.body));
    }
}

TEST_F(ServerDocumentTest, FailuresKeepTheDocumentWrittenSoFar)
{
    // An unknown server: the repository's 1043 answers 500 and no links.
    state().failures["getControllersList"] = 1043;
    Answer a = run(RestApi::GET, "/servers/elsewhere");
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(69634u, code(a.body));
    // The self link, the properties and the agent were written before the controllers were listed,
    // so they outlast the failure; "uris" is missing.
    EXPECT_EQ(
        R"({"self":{"uri":"/api/servers/elsewhere","type":"SYSTEM"},"properties":{"displayId":"elsewhere",)"
        R"("isPivot":false,"agents":[{"id":31,"name":"Orvik Server"}]}})",
        toText(a.body["value"]));

    // No repository: this server's members up to the agents stay.
    m_table.reset(new plugins::support::ScopedCommandTable(nullptr));
    a = run(RestApi::GET, "/servers/0");
    EXPECT_EQ(500, a.status);
    // Cutting LOCAL_HEAD at "self" drops its success status and the opening of "value", which are
    // written anew here with 5057. Unlike the detail document, this one keeps its "value" when
    // there is no repository.
    EXPECT_EQ(R"({"status":[{"code":5057,"description":"Repository Not Initialized"}],"value":{)" +
                  LOCAL_HEAD.substr(LOCAL_HEAD.find(R"("self")")) + R"("agents":)" + agentText() + "}}}",
              toText(a.body));

    // With no server name after the slash only a refusal is required, not a particular status.
    a = run(RestApi::GET, "/servers/");
    EXPECT_NE(200, a.status);
}

TEST_F(ServerDocumentTest, AddressesThatCannotBeReadGiveOneEmptyPair)
{
    HostFacts facts = fixedFacts();
    facts.addressesRead = false;
    facts.ipv4.clear();
    facts.ipv6.clear();
    facts.osCodeName = "";
    // The old facts are released first on purpose: in reset(new ...) alone the new object is
    // constructed before the old one is destroyed, so the old destructor would run after the new
    // facts were installed.
    m_facts.reset();
    m_facts.reset(new ScopedHostFacts(facts));
    const Answer a = run(RestApi::GET, "/servers/0");
    ASSERT_EQ(200, a.status);
    EXPECT_EQ(R"([{"ipv4":"","ipv6":""}])", toText(a.body["value"]["properties"]["os"]["network"]["nics"]));
    EXPECT_EQ(R"("")", toText(a.body["value"]["properties"]["os"]["codename"]));
}

TEST(NatNics, EachAddressByItsFamilyOthersSkipped)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"203.0.113.5,2001:db8::5,not-an-address", R"([{"ipv4":"203.0.113.5"},{"ipv6":"2001:db8::5"}])"},
        {"0.0.0.0,::,203.0.113.6", R"([{"ipv4":"203.0.113.6"}])"},
        {",,203.0.113.7,, 2001:db8::7 ", R"([{"ipv4":"203.0.113.7"},{"ipv6":"2001:db8::7"}])"},
        {"300.1.1.1,1.2.3", "[]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, toText(plugins::server::natNics(c.first, false))) << c.first;
    }
}

} // namespace
