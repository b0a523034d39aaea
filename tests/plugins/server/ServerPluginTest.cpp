// The server plugin's resources run through the plugin manager against the
// fake command table: the cluster document (its health child answered by a
// probe registered on the health template), the operations list (probes on
// the upload-file and report templates see that it asks neither), the root
// API and the API versions.
#include "plugins/controller/ControllerFixture.h"
#include "plugins/energypack/EnergyPackTestSupport.h"

#include "launcher/Hubrex.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"
#include "tests/support/StandInProxy.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using http::HTTPCommand;
using http::RestApi;
using packtest::toText;
using testsupport::Answer;
using testsupport::FakeController;

// One request that reached ServerChildProbe: the URI it was asked at and a copy of the request
// document. An entry in the list shows that a resource asked a child route instead of building
// that part of its answer itself.
struct ChildCall {
    std::string uri;
    json::Object request;
};

// The list is a function-local static, built on first use and shared by the probe instances and
// the tests. It outlives a single test, so the fixture's SetUp has to empty it.
std::vector<ChildCall>& childCalls()
{
    static std::vector<ChildCall> calls;
    return calls;
}

// Status per child request URI (default 200).
std::map<std::string, int>& childStatuses()
{
    // Keys are full request URIs such as "/api/servers/0/controllers/0/health". A key without the
    // "/api" prefix would not match what answer() looks up, and the child would go on answering
    // 200.
    static std::map<std::string, int> statuses;
    return statuses;
}

// Takes requests on three child templates with one handler. The tests expect its list of calls to
// stay empty, so the probe acts as a tripwire rather than as a source of answers.
class ServerChildProbe : public plugins::BasePlugin {
public:
    ServerChildProbe(HTTPCommand* command, const plugins::BasePluginProxy* proxy) : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }

    static const plugins::RouteTable<ServerChildProbe>& routes()
    {
        using P = ServerChildProbe;
        static const plugins::RouteTable<P> table = {
            {RestApi::GET, "/servers/{server_id}/operations/uploadfile", plugins::Access::Session,
             &P::answer},
            {RestApi::GET, "/servers/{server_id}/server/operations/REPORT", plugins::Access::Session,
             &P::answer},
            {RestApi::POST, "/servers/{server_id}/controllers/{controller_id}/health",
             plugins::Access::Session, &P::answer},
        };
        return table;
    }

private:
    // The call is recorded before its status is looked up, so a child told to fail still shows up
    // as called. The lookup uses find() because operator[] would insert a status of 0 for an
    // unknown URI, and the default of 200 would be lost.
    HTTPCommand::HTTPStatus_ answer(const plugins::RequestTarget&, const json::Object& request,
                                    json::Object& response)
    {
        const std::string uri = getHTTPCommand()->getRequestURI();
        childCalls().push_back({uri, request});
        response["operation"] = json::String(uri);
        auto status = childStatuses().find(uri);
        return static_cast<HTTPCommand::HTTPStatus_>(status == childStatuses().end() ? 200 : status->second);
    }
};

using ServerChildProbeProxy = testsupport::StandInProxy<ServerChildProbe>;

// gtest runs the SetUp of a global environment once, before the first test, so the probe's routes
// are registered by the time any test sends a request.
class ServerChildProbes : public ::testing::Environment {
public:
    void SetUp() override
    {
        launcher::Hubrex* hubrex = launcher::Hubrex::get_instance();
        // This local proxy serves only to list the routes. Each route then gets a proxy of its own
        // from the heap, which is handed over and not deleted here.
        ServerChildProbeProxy probe(hubrex);
        for (const RestApi& api : probe.getSupportedRestApis()) {
            hubrex->registerPluginProxys(api, new ServerChildProbeProxy(hubrex));
        }
    }
};

::testing::Environment* const probes = ::testing::AddGlobalTestEnvironment(new ServerChildProbes);

// Gives the member names in document order, so comparing the result with a list checks the order
// of the members as well as missing or extra ones.
std::vector<std::string> names(const json::Object& object)
{
    std::vector<std::string> result;
    for (auto it = object.begin(); it != object.end(); ++it) {
        result.push_back(it->name);
    }
    return result;
}

// The caller must know that the element is a string; the cast is how the text is reached.
std::string textAt(const json::UnknownElement& element)
{
    return static_cast<const json::String&>(element).Value();
}

double numberAt(const json::UnknownElement& element)
{
    return static_cast<const json::Number&>(element).Value();
}

// Adds a controller of `generation` whose CtrlInfo names `nodes` cluster
// nodes, the mode word `mode` and the identifier `firstIdByte` 0A 10 FF 0...
void addController(std::uint16_t index, const std::string& generation, std::uint8_t nodes, std::uint32_t mode,
                   std::uint8_t firstIdByte)
{
    FakeController controller;
    controller.generation = generation;
    testsupport::fakeCommandState().add(index, controller);
    // The bytes are kept by offset into the CtrlInfo record, so only the offsets a test cares
    // about are named here. The offsets must agree with those that the cluster fields are read
    // from.
    std::map<std::size_t, std::uint8_t>& bytes = testsupport::fakeCommandState().ctrlInfoBytes[index];
    bytes[1496] = nodes;
    for (std::size_t i = 0; i < 4; ++i) {
        // The mode word is stored low byte first: 0x280 becomes 0x80, 0x02, 0x00, 0x00 at offsets
        // 2000 to 2003.
        bytes[2000 + i] = static_cast<std::uint8_t>(mode >> (8 * i));
    }
    // The identifier starts at 2004. Its fourth byte is FF, which the identifier's text leaves
    // out, so each document made from these records also exercises that rule.
    bytes[2004] = firstIdByte;
    bytes[2005] = 0x0A;
    bytes[2006] = 0x10;
    bytes[2007] = 0xFF;
}

class ServerPluginTest : public testsupport::ControllerFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first. The two clears are needed because the recorded calls
        // and the child statuses live for the whole program and would leak from one test into the
        // next.
        ControllerFixture::SetUp();
        childCalls().clear();
        childStatuses().clear();
    }
};

// Controller 4 has several nodes but another generation, and controller 1 has only one node, so
// neither counts as a member. Controllers 2 and 3 both do, and the expected id, topology and node
// count are those of controller 2.
TEST_F(ServerPluginTest, ClusterDocumentDescribesTheFirstBrimlokMember)
{
    addController(4, "GX3", 5, 0x000, 0x44);
    addController(1, "BK", 1, 0x000, 0x11);
    addController(2, "BK", 2, 0x280, 0x00);
    addController(3, "BK", 3, 0x000, 0x33);
    // Both paths must give the same document: the last segment "xyz" matches no identifier in the
    // records and is still answered with 200.
    for (const char* path : {"/servers/0/clusters", "/servers/0/clusters/xyz"}) {
        childCalls().clear();
        const Answer a = run(RestApi::GET, path);
        ASSERT_EQ(200, a.status) << path << toText(a.body);
        EXPECT_EQ((std::vector<std::string>{"status", "value"}), names(a.body));
        EXPECT_EQ(0u, code(a.body));
        const json::Object& value = a.body["value"];
        EXPECT_EQ((std::vector<std::string>{"properties", "uris"}), names(value));
        const json::Object& properties = value["properties"];
        EXPECT_EQ((std::vector<std::string>{"id", "health", "topology", "clusterNodes", "controllers"}),
                  names(properties));
        // Sixteen bytes give 30 digits, not 32: 00 0A 10 becomes "000a10", FF is left out, and the
        // twelve zero bytes after it give 24 zeros.
        EXPECT_EQ("000a10" + std::string(24, '0'), textAt(properties["id"]));
        EXPECT_EQ("", textAt(properties["health"]["state"]));
        // The mode word 0x280 has bits 7 and 9 set and bit 10 clear, which reads as TQHA.
        EXPECT_EQ("TQHA", textAt(properties["topology"]));
        EXPECT_EQ(2, numberAt(properties["clusterNodes"]));
        EXPECT_EQ(0u, static_cast<const json::Array&>(properties["controllers"]).Size());
        EXPECT_EQ("/api/servers", textAt(value["uris"]["systems"]));

        // The cluster's health is computed by a call, not asked of the
        // health resource's route.
        EXPECT_TRUE(childCalls().empty());
    }
}

// Each controller misses one condition: the first has the wrong generation, the second a single
// node, the third an empty generation. No member is an ordinary answer with status 200, not an
// error.
TEST_F(ServerPluginTest, ClusterDocumentWithoutMemberHoldsOnlyTheServersLink)
{
    addController(0, "GX3", 2, 0x000, 0x01);
    addController(1, "BK", 1, 0x000, 0x02);
    addController(2, "", 4, 0x000, 0x03);
    // Were the health route asked after all, it would answer 500, so a request slipping in could
    // not pass for a success.
    childStatuses()["/api/servers/0/controllers/0/health"] = 500;
    const Answer a = run(RestApi::GET, "/servers/0/clusters");
    ASSERT_EQ(200, a.status) << toText(a.body);
    // The whole text is compared, so an empty "properties" member would fail the test too.
    EXPECT_EQ(
        R"({"status":[{"code":0,"description":"success"}],"value":{"uris":{"systems":"/api/servers"}}})",
        toText(a.body));
    EXPECT_TRUE(childCalls().empty());
}

TEST_F(ServerPluginTest, ClusterDocumentFailures)
{
    // The first failing command ends the request, even before a member.
    addController(1, "BK", 1, 0x000, 0x02);
    addController(2, "BK", 2, 0x000, 0x03);
    // Reading controller 1 fails although controller 2 would be a member. The scan must stop there
    // with 500 rather than pass over the unreadable controller.
    state().controllerFailures[{"getControllerInfo", 1}] = 12;
    Answer a = run(RestApi::GET, "/servers/0/clusters");
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(69634u, code(a.body));
    // The error answer must not carry a half-built value.
    EXPECT_TRUE(a.body.Find("value") == a.body.end()) << toText(a.body);

    // A status without a code text answers code 1, never 0.
    state().controllerFailures.clear();
    state().failures["getControllersList"] = 77;
    a = run(RestApi::GET, "/servers/0/clusters/1");
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(1u, code(a.body));

    // An empty server identifier, before any command.
    state().failures.clear();
    // The counter is set back to zero because the requests above have run commands; the check
    // after the loop then covers the empty identifiers alone.
    state().commandsRun = 0;
    for (const char* path : {"/servers//clusters", "/servers//clusters/1", "/servers//operations"}) {
        a = run(RestApi::GET, path);
        EXPECT_EQ(400, a.status) << path;
        EXPECT_EQ(5002u, code(a.body)) << path;
        EXPECT_EQ("Invalid URI Parameter", description(a.body));
    }
    EXPECT_EQ(0, state().commandsRun);
    EXPECT_TRUE(childCalls().empty());

    // No repository.
    m_table.reset(new plugins::support::ScopedCommandTable(nullptr));
    // With a null command table in place, the request fails with code 5057 before a controller is
    // read.
    a = run(RestApi::GET, "/servers/0/clusters");
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(5057u, code(a.body));
    EXPECT_EQ("Repository Not Initialized", description(a.body));
}

TEST_F(ServerPluginTest, OperationsListBuildsTheUploadAndReportOperationsWithoutAskingTheirRoutes)
{
    const Answer a = run(RestApi::GET, "/servers/0/operations");
    ASSERT_EQ(200, a.status) << toText(a.body);
    EXPECT_TRUE(childCalls().empty()) << "the operations are built, not asked for";
    EXPECT_EQ((std::vector<std::string>{"status", "count", "values"}), names(a.body));
    EXPECT_EQ(2, numberAt(a.body["count"]));
    const json::Object& upload = a.body["values"][0];
    // The two operations differ in member order and in the case of their type words: the upload
    // has "value" first and "operation", the report has "status" first and "OPERATION". Sharing
    // one builder between them would change one of the documents.
    EXPECT_EQ((std::vector<std::string>{"value", "status"}), names(upload));
    EXPECT_EQ(R"({"uri":"/api/servers/0/operations/UPLOAD-FILE","type":"operation"})",
              toText(upload["value"]["self"]));
    EXPECT_EQ(R"({"uri":"/api/servers/0","type":"system"})", toText(upload["value"]["upon"]));
    // The report's descriptor names the URI it would be asked at, the prefix included.
    const json::Object& report = a.body["values"][1];
    EXPECT_EQ((std::vector<std::string>{"status", "value"}), names(report));
    EXPECT_EQ(R"({"uri":"/api/servers/0/server/operations/REPORT","type":"OPERATION"})",
              toText(report["value"]["self"]));
    EXPECT_EQ(R"({"uri":"/api/servers/0","type":"SYSTEM"})", toText(report["value"]["upon"]));
}

TEST_F(ServerPluginTest, RootApiAndVersionsNeedNoSession)
{
    const Answer root = run(RestApi::GET, "/");
    ASSERT_EQ(200, root.status) << toText(root.body);
    const json::Object& value = root.body["value"];
    EXPECT_EQ((std::vector<std::string>{"self", "properties", "uris"}), names(value));
    EXPECT_EQ(R"({"type":"API-ROOT","uri":"/api/"})", toText(value["self"]));
    const json::Object& properties = value["properties"];
    EXPECT_EQ((std::vector<std::string>{"description", "revision", "loginTypes", "releaseDate"}),
              names(properties));
    EXPECT_EQ("root api", textAt(properties["description"]));
    EXPECT_EQ(1.0, numberAt(properties["revision"]));
    // Only the length is compared. __DATE__ takes the form "Mmm dd yyyy", 11 characters, but its
    // value depends on the day each source file was compiled, so the test's own date may differ
    // from the plugin's.
    EXPECT_EQ(std::string(__DATE__).size(), textAt(properties["releaseDate"]).size());
    EXPECT_EQ(R"({"systems":"/api/servers"})", toText(value["uris"]));

    const Answer versions = run(RestApi::GET, "/veltrax/storage/bk/api/");
    ASSERT_EQ(200, versions.status);
    // The versions document is the bare value, without the "status" member that the other answers
    // carry.
    EXPECT_EQ(R"({"value":["1.0"]})", toText(versions.body));
}

} // namespace
