// GET "/servers" through the plugin manager: the known servers with the
// local one marked, from a discovery map and host facts the test sets.
#include "DiscoveryEnvironment.h"

#include "discovery/DiscoveryMap.h"
#include "discovery/LocalRegistration.h"
#include "discovery/RemotePelorin.h"

#include "http/FCGIHTTPCommand.h"
#include "http/RestApi.h"
#include "launcher/Hubrex.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using discovery::DiscoveryMap;

const std::string STATUS = R"("status":[{"code":0,"description":"success"}])";
const std::string LOCAL = discoverytest::description("local", "192.0.2.1");

// The description as GET "/servers" shows it: "isPivot" added to "properties".
std::string marked(const std::string& description, bool pivot)
{
    json::Object object = discoverytest::parse(description);
    object["properties"]["isPivot"] = json::Boolean(pivot);
    return discoverytest::write(object);
}

class NoPelorin : public discovery::Pelorin {
public:
    std::uint16_t registerSLPService(const std::string&, bool, const std::string&) override { return 0; }
    std::uint16_t deRegisterSLPService(const std::string&) override { return 0; }
    json::Array getDiscoveredServerList() override { return json::Array(); }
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
        discovery::LocalRegistration registration(pelorin, [](json::Object& document) {
            document = discoverytest::parse(LOCAL);
            return true;
        });
        registration.registerServiceDiscovery();
        registration.stop();
        DiscoveryMap::updateServerList({});
    }
    void TearDown() override { DiscoveryMap::updateServerList({}); }

    void discovered(const std::string& ip, const std::string& description)
    {
        DiscoveryMap::addDiscoveredHost(ip, description, false);
    }

    // The answer's status and its body as compact text.
    std::string get(http::HTTPCommand::HTTPStatus_& status)
    {
        std::unique_ptr<http::HTTPCommand> parent(
            http::FCGIHTTPCommand::create(static_cast<http::Cookie*>(nullptr), "/api"));
        std::unique_ptr<http::HTTPCommand> child(
            parent->clone(http::RestApi(http::RestApi::GET, "/servers", false)));
        launcher::Hubrex::get_instance()->execute(child.get());
        status = child->getResponseStatus();
        return discoverytest::write(child->getResponseBody());
    }

    discoverytest::FixedHost hostFacts;
    discovery::ScopedDiscoveryHost scopedHost{hostFacts};
};

TEST_F(ServersResourceTest, Documents)
{
    const std::string peer = discoverytest::description("peer", "192.0.2.2");
    const std::string cim = discoverytest::write(
        discovery::RemotePelorin::formDummyServerJson("192.0.2.3")["value"].CastTo<json::Object>());
    const std::string secondLocal = R"({"properties":{"displayId":"second","os":{"network":{"nics":[)"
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
        {"the local server found by SLP",
         {{"192.0.2.1", LOCAL}, {"192.0.2.2", peer}},
         "{" + STATUS + R"(,"count":2,"values":[)" + marked(LOCAL, true) + "," + marked(peer, false) + "]}"},
        {"two local entries",
         {{"192.0.2.1", LOCAL}, {"192.0.2.8", secondLocal}},
         "{" + STATUS + R"(,"count":2,"values":[)" + marked(LOCAL, true) + "," + marked(secondLocal, true) +
             "]}"},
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
    hostFacts.ipv4 = {"192.0.2.1", "192.0.2.8"};
    for (const Case& c : cases) {
        DiscoveryMap::updateServerList({});
        for (const auto& server : c.servers) {
            discovered(server.first, server.second);
        }
        http::HTTPCommand::HTTPStatus_ status{};
        EXPECT_EQ(get(status), c.expected) << c.what;
        EXPECT_EQ(status, http::HTTPCommand::HTTP_SUCCESS_OK) << c.what;
    }
}

TEST_F(ServersResourceTest, WithoutAnAddressSetTheFirstNicIsComparedWithThePrimaryAddress)
{
    hostFacts.setRead = false;
    discovered("192.0.2.1", LOCAL);
    http::HTTPCommand::HTTPStatus_ status{};
    EXPECT_EQ(get(status), "{" + STATUS + R"(,"count":1,"values":[)" + marked(LOCAL, true) + "]}");
}

} // namespace
