// The server summary through the plugin manager: the server document from
// fixed host facts, the controllers list by a stand-in handed over in place
// of the controllers plugin's builder, each alarm from the fake command
// table's controller records, the alert test operation by a probe registered
// on its template (as on the templates of the other three, which no request
// may reach), the configuration data and the foreign scan by a command table
// of this test.
#include "plugins/controller/ControllerFixture.h"
#include "plugins/drivegroup/ConfigBuilder.h"
#include "plugins/energypack/EnergyPackTestSupport.h"

#include "controllerlib/CommandHelperInfo.h"
#include "launcher/Hubrex.h"
#include "plugins/controller/ControllersPlugin.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/model/HostFacts.h"
#include "plugins/model/ServerControllerList.h"
#include "tests/support/StandInProxy.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using drivegrouptest::ConfigBuilder;
using drivegrouptest::LdSpec;
using http::HTTPCommand;
using http::RestApi;
using packtest::toText;
using testsupport::Answer;

// The text must hold a JSON object at its top level, because it is read straight into one.
json::Object parse(const std::string& text)
{
    std::istringstream in(text);
    json::Object object;
    json::Reader::Read(object, in);
    return object;
}

// Stand-in answers by path below the prefix; a path without an answer is 404.
std::map<std::string, std::pair<int, json::Object>>& answers()
{
    // Keys leave out "/api", unlike the URIs a request carries; standInAnswer() cuts the prefix
    // off before it looks here.
    static std::map<std::string, std::pair<int, json::Object>> map;
    return map;
}
std::vector<std::string>& asked()
{
    static std::vector<std::string> list;
    return list;
}

HTTPCommand::HTTPStatus_ standInAnswer(const std::string& uri, json::Object& response)
{
    // Drops the four characters of "/api": "/api/servers/0/controllers" becomes
    // "/servers/0/controllers". A URI shorter than four characters would make substr throw.
    const std::string path = uri.substr(4);
    // Recorded before the lookup, so a path that ends in 404 is listed as well.
    asked().push_back(path);
    const auto found = answers().find(path);
    if (found == answers().end()) {
        return HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND;
    }
    // The answer is copied and stays in the map, because one summary asks the alert test operation
    // once for each block it builds.
    response = found->second.second;
    return static_cast<HTTPCommand::HTTPStatus_>(found->second.first);
}

// A status the controllers list's stand-in answers in place of its answer; 0 for none.
int& listStatus()
{
    static int status = 0;
    return status;
}

// The controllers list's stand-in, named by the list's request URI.
HTTPCommand::HTTPStatus_ standInList(const plugins::BasePlugin&,
                                     const plugins::model::ServerControllerListTarget& target,
                                     json::Object& response)
{
    // A forced status is recorded as a text of its own, such as "list answered 410", so a test can
    // tell the builder's failure from a request that reached the route. The response is left
    // untouched.
    if (listStatus() != 0) {
        asked().push_back("list answered " + std::to_string(listStatus()));
        return static_cast<HTTPCommand::HTTPStatus_>(listStatus());
    }
    return standInAnswer(target.uri, response);
}

// Its four routes share one handler that feeds asked(). A summary that requested the server
// document, the list or an alarm by route would therefore add a path that the exact comparisons in
// the tests reject.
class SummaryChildProbe : public plugins::BasePlugin {
public:
    SummaryChildProbe(HTTPCommand* command, const plugins::BasePluginProxy* proxy)
        : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }
    static const plugins::RouteTable<SummaryChildProbe>& routes()
    {
        using P = SummaryChildProbe;
        // The alert test operation is asked by request; the other rows only
        // show a request that reaches the routes whose answers the summary
        // builds in process.
        static const plugins::RouteTable<P> table = {
            {RestApi::GET, "/servers/{server_id}", plugins::Access::Session, &P::answer},
            {RestApi::GET, "/servers/{server_id}/controllers", plugins::Access::Session, &P::answer},
            {RestApi::GET, "/servers/{server_id}/controllers/{controller_id}/alarm", plugins::Access::Session,
             &P::answer},
            {RestApi::GET, "/servers/{server_id}/alertConfiguration/operations/test",
             plugins::Access::Session, &P::answer},
        };
        return table;
    }

private:
    HTTPCommand::HTTPStatus_ answer(const plugins::RequestTarget&, const json::Object&,
                                    json::Object& response)
    {
        return standInAnswer(getHTTPCommand()->getRequestURI(), response);
    }
};

using SummaryChildProbeProxy = testsupport::StandInProxy<SummaryChildProbe>;

// Registers the probe once before the first test. The local proxy only tells which routes there
// are; each route is given its own proxy, handed over to the registry.
class SummaryChildProbes : public ::testing::Environment {
public:
    void SetUp() override
    {
        launcher::Hubrex* hubrex = launcher::Hubrex::get_instance();
        SummaryChildProbeProxy probe(hubrex);
        for (const RestApi& api : probe.getSupportedRestApis()) {
            hubrex->registerPluginProxys(api, new SummaryChildProbeProxy(hubrex));
        }
    }
};

::testing::Environment* const probes = ::testing::AddGlobalTestEnvironment(new SummaryChildProbes);

// The configuration and foreign-scan commands of this test.
struct SummaryCommands {
    // Raw configuration bytes by controller index. An index without an entry makes the read fail,
    // which is how a test gets a controller without a configuration.
    std::map<std::uint32_t, std::vector<std::uint8_t>> configurations;
    // Foreign configuration counts by controller index; an index without an entry makes the scan
    // fail.
    std::map<std::uint32_t, std::uint32_t> foreignCounts;
    // Indexes in the order they were scanned, failed scans included.
    std::vector<std::uint32_t> scanned;
    // Buffers handed out minus buffers freed. TearDown expects 0, so a path through the summary
    // that forgets to free a configuration fails the test that took it.
    int allocated = 0;
};

// The commands are free functions without an object of their own, so their state has to be
// reachable from here. SetUp replaces it with a fresh one for each test.
SummaryCommands& commands()
{
    static SummaryCommands state;
    return state;
}

// Hands out a fresh malloc copy of the configured bytes, which the caller must give back through
// freeConfigurationData(). On failure it returns 12, leaves the data pointer unset and does not
// count an allocation, so there is nothing to free.
int getConfigurationData(std::uint32_t index, void** data, const char*, const char*)
{
    const auto found = commands().configurations.find(index);
    if (found == commands().configurations.end()) {
        return 12;
    }
    *data = std::malloc(found->second.size());
    std::memcpy(*data, found->second.data(), found->second.size());
    ++commands().allocated;
    return 0;
}

int freeConfigurationData(void* data)
{
    // A null pointer is refused without touching the count. Otherwise a needless free could cancel
    // out a real leak and leave the balance at 0.
    if (data == nullptr) {
        return 1045;
    }
    std::free(data);
    --commands().allocated;
    return 0;
}

int scanForeignConfig(std::uint32_t index, void* scan, const char*, const char*)
{
    // Noted before the lookup, so tests can check which controllers were scanned even where the
    // scan fails.
    commands().scanned.push_back(index);
    const auto found = commands().foreignCounts.find(index);
    if (found == commands().foreignCounts.end()) {
        return 3;
    }
    // Only the count, the first four bytes of the scan result, is written. The rest of the
    // caller's buffer keeps what it held.
    std::memcpy(scan, &found->second, sizeof found->second);
    return 0;
}

// The fake command table (controllers, their records) with the commands above.
const _COMMAND_HELPER_INFO* summaryTable()
{
    // The fake table is copied once and three entries of the copy are replaced, so the shared
    // table itself stays as it is. The copy is static because its address is handed out and must
    // stay valid after this function returns.
    static const _COMMAND_HELPER_INFO table = []() {
        _COMMAND_HELPER_INFO t = *testsupport::fakeCommandTable();
        t.getConfigurationData = &getConfigurationData;
        t.freeConfigurationData = &freeConfigurationData;
        t.scanForeignConfig = &scanForeignConfig;
        return t;
    }();
    return &table;
}

// A controller document of the list.
std::string controllerDocument(int id, const std::string& displayId, const std::string& state, int foreign)
{
    const std::string c = std::to_string(id);
    // The id goes into the links, the serial number and "controllerId", while displayId is a
    // separate text, so a test can see which of the two a value comes from. "FW" is listed twice,
    // with builds "1.0" and "2.0"; the block is expected to show "2.0", so the later entry counts.
    // The foreign disk count decides whether a scan follows.
    return R"({"self":{"uri":"/api/servers/0/controllers/)" + c +
           R"("},"properties":{)"
           R"("displayId":")" +
           displayId + R"(","health":{"state":")" + state +
           R"("},)"
           R"("productName":"Brimlok RAID 7720","controllerId":)" +
           c +
           R"(,"type":"RAID","subType":"BK",)"
           R"("driverVersion":"7.1","imageComponents":[{"id":"FW","build":"1.0"},{"id":"BIOS","build":"9"},)"
           R"({"id":"FW","build":"2.0"}],"hwPresent":["ALARM","ENERGYPACK"],"serialNumber":"SN)" +
           c +
           R"(",)"
           R"("sasAddress":"0x5006","pci":{"bus":3,"device":0},)"
           R"("physicalDevicesCount":{"disk":{"total":4,"foreign":)" +
           std::to_string(foreign) +
           R"(,"unconfigured":1},"enclosure":1},"virtualDrivesCount":{"total":2},)"
           R"("storageSize":{"used":{"value":1.5,"unit":"TB"},"total":{"value":3,"unit":"TB"}}},)"
           R"("uris":{"diagnostic":"/api/diag/)" +
           c + R"(","operations":"/api/ops/)" + c + R"("}})";
}

class ServerSummaryTest : public testsupport::ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // The base fixture's table scope is ended before the new one begins, so the two scopes do
        // not overlap.
        m_table.reset();
        m_table.reset(new plugins::support::ScopedCommandTable(summaryTable()));
        // Commands, answers and asked paths live for the whole program, so they are emptied here
        // before the test fills them.
        commands() = SummaryCommands();
        answers().clear();
        asked().clear();
        plugins::model::HostFacts facts;
        facts.osFullName = "Debian 12";
        m_facts.reset(new plugins::model::ScopedHostFacts(facts));
        // The builder is one setting for the whole program. From here until TearDown the summary
        // gets its controllers list from standInList().
        plugins::model::setServerControllerListBuilder(&standInList);
        listStatus() = 0;
    }
    void TearDown() override
    {
        plugins::model::setServerControllerListBuilder(&plugins::ControllersPlugin::controllerList);
        m_facts.reset();
        // Checked after the test body has finished, when each configuration taken during its
        // requests should have been freed.
        EXPECT_EQ(0, commands().allocated) << "every configuration released";
        ControllerFixture::TearDown();
    }
    void answer(const std::string& path, int status, const std::string& json)
    {
        // A second answer for the same path replaces the first. The text is parsed here, so it has
        // to be a complete JSON object.
        answers()[path] = {status, parse(json)};
    }
    // A controller of the command table whose record tells the alarm's
    // presence and enable byte.
    void addController(std::uint16_t index, bool alarmPresent, std::uint8_t alarmEnabled)
    {
        testsupport::FakeController controller;
        controller.generation = "ZQ";
        state().add(index, controller);
        // Assigns the whole byte map of this controller, so bytes set earlier for the same index
        // are gone. Presence is one bit of its byte, while the enable setting is a byte of its
        // own.
        state().ctrlInfoBytes[index] = {{ALARM_PRESENT_AT, alarmPresent ? ALARM_PRESENT_BIT : 0},
                                        {ALARM_ENABLED_AT, alarmEnabled}};
    }

    static constexpr std::size_t ALARM_PRESENT_AT = 1456; // hwPresent's first byte
    static constexpr std::uint8_t ALARM_PRESENT_BIT = 0x2;
    static constexpr std::size_t ALARM_ENABLED_AT = 1554;

private:
    std::unique_ptr<plugins::model::ScopedHostFacts> m_facts;
};

// Only controller 0 exists in the command table, and only it has a configuration, so its block
// shows the full form. The others show what a block looks like when those sources are missing. The
// fourth controller's state is in lower case and must not be sorted into any list.
TEST_F(ServerSummaryTest, BlocksSortedByHealthWithTheirVariants)
{
    addController(0, true, 1);
    answer("/servers/0/controllers", 200,
           R"({"values":[)" + controllerDocument(0, "0", "OPTIMAL", 0) + "," +
               controllerDocument(1, "1", "CRITICAL", 2) + "," +
               controllerDocument(2, "2", "NEED-ATTENTION", 0) + "," +
               controllerDocument(3, "3", "optimal", 0) + R"(]})");
    answer("/servers/0/alertConfiguration/operations/test", 200,
           R"({"value":{"self":{"uri":"/api/servers/0/alertConfiguration/operations/test"},)"
           R"("properties":{"state":"READY"}}})");
    // Two arrays and two logical drives that each have a span on array 2. The block is expected to
    // show a driveGroupCount of 1, so neither the arrays nor the logical drives are what is
    // counted.
    ConfigBuilder config(true);
    config.array(1, 1000, {8, 9}).array(2, 1000, {10, 11});
    config.logicalDrive(LdSpec::of(0, 1, 2).span(2, 0, 10));
    config.logicalDrive(LdSpec::of(1, 1, 2).span(2, 10, 10));
    commands().configurations[0] = config.bytes();
    // The scan reports 3 while the document of controller 1 speaks of 2 foreign disks. The
    // differing numbers show which source a value in the block was taken from.
    commands().foreignCounts[1] = 3;

    const Answer a = run(RestApi::GET, "/servers/0/summary");
    ASSERT_EQ(200, a.status) << toText(a.body);
    EXPECT_EQ(R"({"osName":"Debian 12","uri":{"self":"/api/servers/0","root":"/api/servers/0/summary"}})",
              toText(a.body["value"]));
    const json::Object& lists = a.body["controller"];
    // The sizes are asserted rather than expected because the checks below index element 0 of each
    // list.
    ASSERT_EQ(1u, static_cast<const json::Array&>(lists["critical"]).Size());
    ASSERT_EQ(1u, static_cast<const json::Array&>(lists["needAttention"]).Size());
    ASSERT_EQ(1u, static_cast<const json::Array&>(lists["optimal"]).Size())
        << "a lower-case state is in no list";

    const std::string alerts = R"("alerts":[{"alertConfiguration":{"available":true,"state":"READY",)"
                               R"("uri":"/api/servers/0/alertConfiguration/operations/test",)"
                               R"("operations":"/api/servers/0/alertConfiguration/operations/test"}}])";
    const std::string common =
        R"({"productName":"Brimlok RAID 7720","ctrlId":C,"ctrlType":"RAID","subType":"BK","driverVersion":"7.1",)"
        R"("fwVersion":"2.0",)";
    const auto head = [&](int id) {
        std::string text = common;
        // Replaces just the letter C of the placeholder and keeps the comma. Searching for "C,"
        // finds the placeholder because the text before it has no such pair.
        text.replace(text.find("C,"), 1, std::to_string(id));
        return text;
    };
    // The block is compared as one text, so member order counts too. The alarm is built from the
    // record bytes and the drive group count from the configuration; serial number, disk counts
    // and storage sizes are taken from the list's document. The operations link "/api/ops/0" is
    // also the document's own.
    EXPECT_EQ(
        head(0) +
            R"("alarm":{"available":true,"state":"ENABLED","uri":"/api/servers/0/controllers/0/alarm",)"
            R"("operations":"/api/servers/0/controllers/0/alarm/operations"},)"
            R"("energyPackPresent":true,"serialNo":"SN0","sasAddress":"0x5006","busId":3,"deviceId":0,)"
            R"("physicalDevices":{"physicalDiskCount":4,"foreignPDCount":0,"enclosureCount":1,)"
            R"("unconfiguredPhysicalDiskCount":1},"foreignConfigCount":0,)"
            R"("isConfigAllowed":{"addConfig":true,"clearConfig":true},"logical":{"logicalDriveCount":2},)"
            R"("health":{"state":"OPTIMAL"},"storage":{"configured":{"size":1.5,"unit":"TB"},)"
            R"("total":{"size":3,"unit":"TB"}},"unconfiguredPhysicalDiskCount":1,"jobs":{},)" +
            alerts +
            R"(,"driveGroup":{"driveGroupCount":1,"uri":""},)"
            R"("uri":{"self":"/api/servers/0/controllers/0",)"
            R"("serverReport":"/servers/0/server/operations/REPORT","diagnostic":"/api/diag/0",)"
            R"("operations":"/api/ops/0","foreign":"/api/controller/0/foreignConfiguration",)"
            R"("foreignSpareDisks":"/api/controller/0/foreignSpareDisks",)"
            R"("eventhistory":"/api/servers/0/controllers/0/eventhistory"}})",
        toText(lists["optimal"][0]));

    // The critical block: a foreign scan, no alarm (a controller the
    // server does not have), no configuration.
    const json::Object& critical = lists["critical"][0];
    EXPECT_EQ("null", toText(critical["alarm"]));
    // 3 is the result of the scan, not the 2 foreign disks of the document.
    EXPECT_EQ("3", toText(critical["foreignConfigCount"]));
    EXPECT_EQ("{}", toText(critical["driveGroup"]));
    // The document gives one unconfigured disk, and the optimal block repeats it at its top level;
    // the critical block must not have that member there.
    EXPECT_TRUE(critical.Find("unconfiguredPhysicalDiskCount") == critical.end());
    EXPECT_EQ(R"("/api/ops/1")", toText(critical["uri"]["operations"]));
    EXPECT_EQ(R"("/api/controllers/firmwares")", toText(critical["uri"]["updateFirmware"]));
    // The needAttention block builds its operations link.
    EXPECT_EQ(R"("/api/servers/0/controllers/2/operations")",
              toText(lists["needAttention"][0]["uri"]["operations"]));
    // Controller 1 is the only one whose document has a foreign disk count above 0, so the others
    // cost no scan.
    EXPECT_EQ((std::vector<std::uint32_t>{1}), commands().scanned);
    const std::string test = "/servers/0/alertConfiguration/operations/test";
    // Four controllers are listed but only three alert requests follow, because the one in no list
    // gets no block.
    EXPECT_EQ((std::vector<std::string>{"/servers/0/controllers", test, test, test}), asked())
        << "the list through its builder, one alert request per block, nothing else by request";

    EXPECT_EQ(R"({"self":"/api/servers/0","alertConfiguration":"/api/servers/0/alertConfiguration"})",
              toText(a.body["uri"]));
    EXPECT_EQ(R"({"operations":"/api/servers/0/alertConfiguration/operations/test"})",
              toText(a.body["uris"]));
}

TEST_F(ServerSummaryTest, AlarmAsTheControllerRecordTellsIt)
{
    const std::string links = R"("uri":"/api/servers/0/controllers/0/alarm",)"
                              R"("operations":"/api/servers/0/controllers/0/alarm/operations"})";
    // Each row sets the presence bit, the enable byte and the status of the record read. Presence
    // is decided first: without the bit the alarm is null even though the enable byte is 1. With
    // it, an enable byte of 7 reads as ENABLED just as 1 does.
    const struct {
        const char* name;
        bool present;
        std::uint8_t enabled;
        int readStatus; // the record read's status
        std::string alarm;
    } rows[] = {
        {"enabled", true, 1, 0, R"({"available":true,"state":"ENABLED",)" + links},
        {"any enable byte but 0", true, 7, 0, R"({"available":true,"state":"ENABLED",)" + links},
        {"disabled", true, 0, 0, R"({"available":true,"state":"DISABLED",)" + links},
        {"no alarm", false, 1, 0, "null"},
        {"record not read", true, 1, 12, "null"},
    };
    answer("/servers/0/controllers", 200,
           R"({"values":[)" + controllerDocument(0, "0", "OPTIMAL", 0) + R"(]})");
    for (const auto& row : rows) {
        // The state is replaced for each row, so neither the controller nor a failure set by an
        // earlier row carries over.
        state() = testsupport::FakeCommandState();
        addController(0, row.present, row.enabled);
        if (row.readStatus != 0) {
            // The record still says that the alarm is present and enabled, so the null alarm can
            // come only from the failed read.
            state().controllerFailures[{"getControllerInfo", 0}] = row.readStatus;
        }
        const Answer a = run(RestApi::GET, "/servers/0/summary");
        ASSERT_EQ(200, a.status) << row.name;
        EXPECT_EQ(row.alarm, toText(a.body["controller"]["optimal"][0]["alarm"])) << row.name;
    }
}

TEST_F(ServerSummaryTest, AFailedListLeavesTheBlocksOutAndIsNotAskedAgain)
{
    // The list's route runs the same builder, and an in-process request does
    // not pass the gateway: a list of a gone session (410) is left out as a
    // failed one is, without a request to the route (whose stand-in here
    // would answer a list).
    const std::string list = R"({"values":[)" + controllerDocument(0, "0", "OPTIMAL", 0) + R"(]})";
    // A good list stands ready at the route. If the summary fell back to asking by request, its
    // controller would turn up in the optimal list.
    answer("/servers/0/controllers", 200, list);
    for (const int listed : {410, 500}) {
        asked().clear();
        listStatus() = listed;
        const Answer a = run(RestApi::GET, "/servers/0/summary");
        ASSERT_EQ(200, a.status) << listed;
        // The failed list is the only entry: no second attempt, and no alert request either, since
        // there are no blocks to ask for.
        EXPECT_EQ((std::vector<std::string>{"list answered " + std::to_string(listed)}), asked()) << listed;
        EXPECT_EQ(0u, static_cast<const json::Array&>(a.body["controller"]["optimal"]).Size()) << listed;
    }
}

TEST_F(ServerSummaryTest, MissingChildrenStillAnswer200)
{
    // The server document's controller scan fails; the list has no answer.
    state().failures["getControllersList"] = 1043;
    const Answer a = run(RestApi::GET, "/servers/0/summary");
    ASSERT_EQ(200, a.status) << toText(a.body);
    // The server's part is reduced to its root link: even the osName is gone, although the host
    // facts are set. The three lists stay as empty arrays, and the fixed links at the end are
    // still written.
    EXPECT_EQ(
        R"({"status":[{"code":0,"description":"success"}],"value":{"uri":{"root":"/api/servers/0/summary"}},)"
        R"("controller":{"critical":[],"needAttention":[],"optimal":[]},)"
        R"("uri":{"self":"/api/servers/0","alertConfiguration":"/api/servers/0/alertConfiguration"},)"
        R"("uris":{"operations":"/api/servers/0/alertConfiguration/operations/test"}})",
        toText(a.body));
}

TEST_F(ServerSummaryTest, ForeignScanOnlyForAControllerNumberThatFits)
{
    // Each document has one foreign disk, so each would call for a scan; what differs is the
    // display id. 99999999999 is beyond 32 bits and "5x" is not a number, while "65535" and "7"
    // can be used.
    answer("/servers/0/controllers", 200,
           R"({"values":[)" + controllerDocument(4, "99999999999", "OPTIMAL", 1) + "," +
               controllerDocument(5, "5x", "OPTIMAL", 1) + "," +
               controllerDocument(6, "65535", "OPTIMAL", 1) + "," + controllerDocument(7, "7", "OPTIMAL", 1) +
               R"(]})");
    // Controller number 7 gets no count, so its scan fails with status 3.
    commands().foreignCounts[65535] = 2;
    const Answer a = run(RestApi::GET, "/servers/0/summary");
    ASSERT_EQ(200, a.status);
    const json::Array& optimal = a.body["controller"]["optimal"];
    ASSERT_EQ(4u, optimal.Size());
    EXPECT_EQ("0", toText(optimal[0]["foreignConfigCount"]));
    EXPECT_EQ("0", toText(optimal[1]["foreignConfigCount"]));
    EXPECT_EQ("2", toText(optimal[2]["foreignConfigCount"]));
    EXPECT_EQ("0", toText(optimal[3]["foreignConfigCount"])) << "a failed scan counts 0";
    // The scan goes by the display id: the third document has controllerId 6, yet 65535 is
    // scanned. The two unusable ids run no command at all.
    EXPECT_EQ((std::vector<std::uint32_t>{65535, 7}), commands().scanned);
    // The alert test operation has no answer here and ends in 404, which leaves one empty object
    // in the array rather than an empty array.
    EXPECT_EQ("[{}]", toText(optimal[0]["alerts"]));
}

TEST_F(ServerSummaryTest, RefusedBeforeAnyChild)
{
    // An empty server identifier answers code 69633 here, not the 5002 that the cluster and
    // operations resources give.
    Answer a = run(RestApi::GET, "/servers//summary");
    EXPECT_EQ(400, a.status);
    EXPECT_EQ(69633u, code(a.body));
    m_table.reset();
    m_table.reset(new plugins::support::ScopedCommandTable(nullptr));
    a = run(RestApi::GET, "/servers/0/summary");
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(R"({"status":[{"code":5057,"description":"Repository Not Initialized"}]})", toText(a.body));
    // Covers both requests: neither the empty identifier nor the null command table may let the
    // summary get as far as its controllers list.
    EXPECT_TRUE(asked().empty());
}

} // namespace
