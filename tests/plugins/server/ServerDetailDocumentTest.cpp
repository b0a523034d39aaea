// The server detail document from fixed host facts: this server's document
// whole, another server's detail form, the cluster link, and the repository
// checked before anything is written.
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

// Feeds made-up host facts and fake controllers to the server detail resource and compares the
// JSON it answers as exact text, so member order counts too. The fixture keeps the facts installed
// for the length of one test, and each test adds its controllers before it sends a request. Asked
// for "0" or for the identifier given here, the resource answers from these facts; asked for
// another name, it answers a short form. The last test calls the NIC helpers directly and needs
// neither facts nor controllers.
HostFacts detailFacts()
{
    HostFacts facts;
    facts.serverIdentifier = "0A:1B:2C:3D:4E:5F";
    facts.serverIp = "192.0.2.10";
    facts.osName = "Linux";
    facts.osFullName = "Debian GNU/Linux 12";
    facts.osCodeName = "bookworm";
    facts.osArch = "x64";
    facts.locale = "en_US";
    facts.hostName = "storage-01";
    facts.addressesRead = true;
    facts.ipv4 = {"192.0.2.10", "192.0.2.11", "192.0.2.12"};
    facts.ipv6 = {"2001:db8::10"};
    facts.memoryGB = 8;
    facts.cpuCount = 12;
    return facts;
}

// The generation goes through the fake controller, the node count straight into byte 1496 of that
// index's controller info. A "BK" controller with 2 nodes brings the "clusters" link into another
// server's document.
void addController(std::uint16_t index, const std::string& generation, std::uint8_t nodes)
{
    testsupport::FakeController controller;
    controller.generation = generation;
    testsupport::fakeCommandState().add(index, controller);
    testsupport::fakeCommandState().ctrlInfoBytes[index][1496] = nodes;
}

class ServerDetailDocumentTest : public testsupport::ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        m_facts.reset(new ScopedHostFacts(detailFacts()));
    }
    // Undoes SetUp in reverse: the facts go before the base fixture is torn down.
    void TearDown() override
    {
        m_facts.reset();
        ControllerFixture::TearDown();
    }
    // Held by pointer so that the facts are installed after the base SetUp and removed before the
    // base TearDown, not with the fixture object's own construction and destruction.
    std::unique_ptr<ScopedHostFacts> m_facts;
};

TEST_F(ServerDetailDocumentTest, ThisServerWhole)
{
    addController(0, "GX3", 4);
    addController(1, "BK", 1);
    // The facts hold the identifier in upper case and the request gives it in lower case: the
    // match ignores case, and the links repeat the spelling of the request.
    for (const std::string server : {"0", "0a:1b:2c:3d:4e:5f"}) {
        const Answer a = run(RestApi::GET, "/serverdetail/" + server);
        ASSERT_EQ(200, a.status) << toText(a.body);
        // Addresses are paired by position: with three IPv4 and one IPv6, the first pair holds
        // both and the other two have an empty "ipv6". The displayId is the serverIp fact, not the
        // name asked for. The build date is taken from VersionsPlugin, so the expected text
        // follows it.
        EXPECT_EQ(R"({"status":[{"code":0,"description":"success"}],"value":{)"
                  R"("self":{"uri":"/api/serverdetail/)" +
                      server +
                      R"(","type":"SYSTEMDETAIL"},)"
                      R"("properties":{"displayId":"192.0.2.10","isPivot":true,)"
                      R"("hardware":{"cpuCores":12,"hostMemory":{"value":8,"unit":"GB"}},)"
                      R"("os":{"name":"Linux","fullname":"Debian GNU/Linux 12","codename":"bookworm",)"
                      R"("arch":"x64","locale":"en_US","network":{"hostname":"storage-01","nics":[)"
                      R"({"ipv4":"192.0.2.10","ipv6":"2001:db8::10"},{"ipv4":"192.0.2.11","ipv6":""},)"
                      R"({"ipv4":"192.0.2.12","ipv6":""}]}},)"
                      R"("health":{"state":"OPTIMAL"},)"
                      R"("agents":[{"id":0,"name":"Orvik Server","build":"002.222.000.000","date":")" +
                      plugins::VersionsPlugin::getOrvikBuildTime() +
                      R"(","listen":[{"protocol":"HTTP","port":9000}]}]},)"
                      R"("uris":{"controllers":"/api/servers/)" +
                      server + R"(/controllers","alertConfiguration":"/api/servers/)" + server +
                      R"(/alertConfiguration","batch":"/api/servers/)" + server + R"(/batch"}}})",
                  toText(a.body));
    }
}

TEST_F(ServerDetailDocumentTest, AnotherServerWithItsClusterLink)
{
    addController(1, "BK", 2);
    const Answer a = run(RestApi::GET, "/serverdetail/elsewhere");
    ASSERT_EQ(200, a.status) << toText(a.body);
    // The self link points to /api/servers, not to /api/serverdetail as in this server's own
    // document.
    EXPECT_EQ(
        R"({"status":[{"code":0,"description":"success"}],"value":{)"
        R"("self":{"uri":"/api/servers/elsewhere","type":"SYSTEMDETAIL"},)"
        R"("properties":{"displayId":"elsewhere","isPivot":false,"agents":[{"id":31,"name":"Orvik Server"}]},)"
        R"("uris":{"clusters":"/api/servers/elsewhere/clusters",)"
        R"("controllers":"/api/servers/elsewhere/controllers",)"
        R"("alertConfiguration":"/api/servers/elsewhere/alertConfiguration",)"
        R"("batch":"/api/servers/elsewhere/batch"}}})",
        toText(a.body));
}

TEST_F(ServerDetailDocumentTest, FailuresOfRepositoryAndCommands)
{
    addController(1, "BK", 1);
    // The command's 1043 comes out as HTTP 500 with code 69634. The properties, agents included,
    // are already in the answer by then and stay; only the links are left out.
    state().failures["getControllerInfo"] = 1043;
    Answer a = run(RestApi::GET, "/serverdetail/0");
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(69634u, code(a.body));
    const json::Object& value = a.body["value"];
    EXPECT_TRUE(value.Find("uris") == value.end());
    const json::Object& properties = value["properties"];
    EXPECT_FALSE(properties.Find("agents") == properties.end());

    // From here there is no command table. The failure set above is still in place, yet 5057 is
    // answered and the body has no "value" at all, so the repository is checked before the
    // controller info is read.
    m_table.reset(new plugins::support::ScopedCommandTable(nullptr));
    for (const char* path : {"/serverdetail/0", "/serverdetail/elsewhere"}) {
        a = run(RestApi::GET, path);
        EXPECT_EQ(500, a.status);
        EXPECT_EQ(R"({"status":[{"code":5057,"description":"Repository Not Initialized"}]})", toText(a.body));
    }
}

TEST(NatNics, DetailFormWritesBothFamilies)
{
    EXPECT_EQ(R"([{"ipv4":"203.0.113.5","ipv6":""},{"ipv4":"","ipv6":"2001:db8::5"}])",
              toText(plugins::server::natNics("203.0.113.5,0.0.0.0,2001:db8::5,bad", true)));
    // Applies the same filter and keeps the order of the list, without splitting by family.
    EXPECT_EQ((std::vector<std::string>{"203.0.113.5", "2001:db8::5"}),
              plugins::server::natAddresses("203.0.113.5,0.0.0.0,2001:db8::5,bad"));
}

} // namespace
