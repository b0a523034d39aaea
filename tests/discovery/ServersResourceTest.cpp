// GET "/servers" through the plugin manager: the known servers with the
// local one (its own registration, and nothing else) marked, from a
// discovery map and host facts the test sets; and the same list with the
// addresses each server was heard at, as the gateway reads it in process.
#include "DiscoveryEnvironment.h"

#include "discovery/DiscoveryMap.h"
#include "discovery/LocalRegistration.h"
#include "discovery/RemotePelorin.h"

#include "http/FCGIHTTPCommand.h"
#include "http/RestApi.h"
#include "launcher/Hubrex.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using discovery::DiscoveryMap;

// Runs requests through Hubrex inside the test process and compares the JSON it answers with, as
// text. SetUp stores a local description and empties the discovery map; a test then fills the map
// with discovered() or registers with the Pelorin instance, and checks the answer against text
// built from the same descriptions by marked(). The map, the stored description and the Pelorin
// instance outlive a fixture object, so a test has to undo what it changes in them. STATUS is a
// bare member without braces, ready to be spliced into the expected text.
const std::string STATUS = R"("status":[{"code":0,"description":"success"}])";
const std::string LOCAL = discoverytest::description("local", "192.0.2.1");
// The address in this URL is the one LOCAL names and the one the impostor is later stored under;
// the registration test needs all three to agree.
const std::string OUR_URL = "service:x-mgmt.orlune:orvik://192.0.2.1:9000";

// The description as GET "/servers" shows it: "isPivot" added to "properties".
std::string marked(const std::string& description, bool pivot)
{
    // Expected text goes through the same parse and write helpers as the answer, so a difference
    // in spacing alone does not fail a comparison.
    json::Object object = discoverytest::parse(description);
    object["properties"]["isPivot"] = json::Boolean(pivot);
    return discoverytest::write(object);
}

// Accepts a registration and does nothing with it. SetUp uses it so that the description gets
// stored while Pelorin::getInstance() holds no registration, the state in which the list falls
// back on the stored description.
class NoPelorin : public discovery::Pelorin {
public:
    std::uint16_t registerSLPService(const std::string&, bool, const std::string&) override { return 0; }
    std::uint16_t deRegisterSLPService(const std::string&) override { return 0; }
    std::vector<discovery::DiscoveredServer> discoveredServers() override { return {}; }
    bool isDiscoveryRunning() override { return false; }
    bool removeSpecificServer(const std::string&) override { return false; }
    void stop() override {}
};

class ServersResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The stored local description, as the start-up registration stores it.
        NoPelorin pelorin;
        // The callback delivers LOCAL in place of a description of this machine, which keeps the
        // expected texts independent of the host. The stub is declared first and so is destroyed
        // after the registration that refers to it.
        discovery::LocalRegistration registration(pelorin, [](json::Object& document) {
            document = discoverytest::parse(LOCAL);
            return true;
        });
        registration.registerServiceDiscovery();
        // Stopping ends the registration but leaves the description stored; the cases that expect
        // LOCAL appended depend on that.
        registration.stop();
        DiscoveryMap::updateServerList({});
    }
    // The map is static, so entries left here would show up in the next test's list.
    void TearDown() override { DiscoveryMap::updateServerList({}); }

    // A server in the discovery map as a pass leaves it (a CIM host too).
    void discovered(const std::string& ip, const std::string& description)
    {
        // updateServerList() replaces the whole map, so the present entries are read first and
        // handed back together with the new one.
        discovery::ServerMap servers = DiscoveryMap::getDiscoveredHost();
        servers.emplace(ip, discoverytest::parse(description));
        DiscoveryMap::updateServerList(servers);
    }

    // The answer's status and its body as compact text.
    std::string get(http::HTTPCommand::HTTPStatus_& status)
    {
        // The parent is created with a null cookie, so the request carries no session; the clone
        // gives it the verb and path. The child is declared second and is therefore destroyed
        // before its parent.
        std::unique_ptr<http::HTTPCommand> parent(
            http::FCGIHTTPCommand::create(static_cast<http::Cookie*>(nullptr), "/api"));
        std::unique_ptr<http::HTTPCommand> child(
            parent->clone(http::RestApi(http::RestApi::GET, "/servers", false)));
        launcher::Hubrex::get_instance()->execute(child.get());
        status = child->getResponseStatus();
        return discoverytest::write(child->getResponseBody());
    }

    // Declared before scopedHost, which is built from it: the facts exist before they are put in
    // place and are destroyed only after the scope has ended.
    discoverytest::FixedHost hostFacts;
    discovery::ScopedDiscoveryHost scopedHost{hostFacts};
};

// Each row fills an empty map, asks for the list and compares the whole text, so the order of
// members and of servers is checked along with their content.
TEST_F(ServersResourceTest, Documents)
{
    const std::string peer = discoverytest::description("peer", "192.0.2.2");
    // A map entry is the bare description, so the dummy document's "value" is taken out of its
    // envelope.
    const std::string cim = discoverytest::write(
        discovery::RemotePelorin::formDummyServerJson("192.0.2.3")["value"].CastTo<json::Object>());
    // Descriptions heard from other addresses that name this host's addresses.
    const std::string namesUs = discoverytest::description("names-us", "192.0.2.1");
    const std::string secondNic = R"({"properties":{"displayId":"second","os":{"network":{"nics":[)"
                                  R"({"ipv4":"198.51.100.9"},{"ipv4":"192.0.2.8"}]}}}})";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> servers;
        std::string expected;
    };
    const Case cases[] = {
        {"nothing discovered: the local description appended",
         {},
         R"({"count":1,"values":[)" + marked(LOCAL, true) + "]," + STATUS + "}"},
        {"a description naming this host's addresses is not the local server",
         {{"192.0.2.5", namesUs}, {"192.0.2.6", secondNic}},
         "{" + STATUS + R"(,"count":3,"values":[)" + marked(namesUs, false) + "," + marked(secondNic, false) +
             "," + marked(LOCAL, true) + "]}"},
        {"a CIM host is never local",
         {{"192.0.2.3", cim}},
         "{" + STATUS + R"(,"count":2,"values":[)" + marked(cim, false) + "," + marked(LOCAL, true) + "]}"},
        {"entries in the text order of their addresses",
         {{"10.0.0.9", discoverytest::description("nine", "10.0.0.9")},
          {"10.0.0.10", discoverytest::description("ten", "10.0.0.10")}},
         "{" + STATUS + R"(,"count":3,"values":[)" +
             marked(discoverytest::description("ten", "10.0.0.10"), false) + "," +
             marked(discoverytest::description("nine", "10.0.0.9"), false) + "," + marked(LOCAL, true) +
             "]}"},
    };
    // Both addresses appear in descriptions of the second row, which makes its "isPivot" of false
    // a real check.
    hostFacts.ipv4 = {"192.0.2.1", "192.0.2.8"};
    for (const Case& c : cases) {
        DiscoveryMap::updateServerList({});
        for (const auto& server : c.servers) {
            discovered(server.first, server.second);
        }
        http::HTTPCommand::HTTPStatus_ status{};
        // get() also fills status, so this line has to run before the next one reads it.
        EXPECT_EQ(get(status), c.expected) << c.what;
        EXPECT_EQ(status, http::HTTPCommand::HTTP_SUCCESS_OK) << c.what;
    }
}

// Follows one registration through its life: registered with an empty map, registered while the
// map has another description under the same address, and withdrawn. The count goes 1, 2, 3,
// because the impostor is hidden until the registration is gone and LOCAL is then appended beside
// it.
TEST_F(ServersResourceTest, TheLocalServerIsItsOwnRegistrationAlone)
{
    // The process-wide instance, not the stub of SetUp, since the list looks for the registration
    // here.
    discovery::Pelorin& pelorin = discovery::Pelorin::getInstance();
    pelorin.registerSLPService(LOCAL, true, OUR_URL);
    const std::string peer = discoverytest::description("peer", "192.0.2.2");
    const std::string impostor = discoverytest::description("impostor", "192.0.2.1");
    http::HTTPCommand::HTTPStatus_ status{};
    EXPECT_EQ(get(status), "{" + STATUS + R"(,"count":1,"values":[)" + marked(LOCAL, true) + "]}")
        << "before a pass: the registration";
    // Whatever the map holds under the registration's address, the
    // registration is listed there.
    discovered("192.0.2.1", impostor);
    discovered("192.0.2.2", peer);
    EXPECT_EQ(get(status), "{" + STATUS + R"(,"count":2,"values":[)" + marked(LOCAL, true) + "," +
                               marked(peer, false) + "]}");
    // Also returns the shared instance to having no registration, which the other tests start
    // from.
    pelorin.deRegisterSLPService(OUR_URL);
    EXPECT_EQ(get(status), "{" + STATUS + R"(,"count":3,"values":[)" + marked(impostor, false) + "," +
                               marked(peer, false) + "," + marked(LOCAL, true) + "]}")
        << "deregistered: the stored description, appended";
}

TEST_F(ServersResourceTest, TheGatewayReadsWhereEachServerWasHeard)
{
    const std::string peer = discoverytest::description("peer", "198.51.100.7");
    discovered("192.0.2.2", peer);
    std::unique_ptr<http::HTTPCommand> parent(
        http::FCGIHTTPCommand::create(static_cast<http::Cookie*>(nullptr), "/api"));
    std::unique_ptr<http::HTTPCommand> child(
        parent->clone(http::RestApi(http::RestApi::GET, "/discoveredservers_", false)));
    launcher::Hubrex::get_instance()->execute(child.get());
    EXPECT_EQ(child->getResponseStatus(), http::HTTPCommand::HTTP_SUCCESS_OK);
    json::Object first = discoverytest::parse(peer);
    first["properties"]["isPivot"] = json::Boolean(false);
    first["address"] = json::String("192.0.2.2");
    json::Object local = discoverytest::parse(LOCAL);
    local["properties"]["isPivot"] = json::Boolean(true);
    // The local server comes from the stored description and was not heard from any address, hence
    // the empty text.
    local["address"] = json::String("");
    EXPECT_EQ(discoverytest::write(child->getResponseBody()), "{" + STATUS + R"(,"values":[)" +
                                                                  discoverytest::write(first) + "," +
                                                                  discoverytest::write(local) + "]}");
}

} // namespace
