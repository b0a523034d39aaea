// The controller's own storage resources: the configuration summary, the
// configuration clear with its operating-system guard, the operations
// aggregate, the diagnostic bundle and the server report. Requests run
// through the plugin manager against a fake command table; the resources
// they gather from answer through a probe whose documents a test sets.
#include "plugins/controller/ControllerFixture.h"
#include "plugins/controller/StorageCommandTable.h"

#include "launcher/Hubrex.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/model/ControllerVirtualDriveList.h"
#include "plugins/model/OperationLists.h"
#include "plugins/support/ReportFiles.h"
#include "support/PluginTestSetUp.h"
#include "support/TempHome.h"
#include "tests/support/StandInProxy.h"
#include "utils/StringHelper.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <utility>

namespace {

using http::HTTPCommand;
using http::RestApi;
using storagetest::Drive;
using storagetest::LogicalDrive;
using storagetest::OsDisk;
using storagetest::storageState;
using testsupport::Answer;
namespace fs = boost::filesystem;

// Lower-cased path below the prefix, with "?" and the query when there is one.
std::map<std::string, std::pair<int, json::Object>>& childAnswers()
{
    // Keys have to be set in lower case, because the lookup lower-cases the path asked for and not
    // the keys.
    static std::map<std::string, std::pair<int, json::Object>> answers;
    return answers;
}
std::vector<std::string>& childRequests()
{
    // Holds the lower-cased paths in the order asked, including those that were answered 404.
    static std::vector<std::string> requests;
    return requests;
}

// The document a test set for `path` (recorded as asked), 404 without one.
HTTPCommand::HTTPStatus_ probeAnswer(std::string path, json::Object& response)
{
    utils::StringHelper::to_lower(path);
    // Recorded before the lookup, so a test can also see requests for which it set no document.
    childRequests().push_back(path);
    auto found = childAnswers().find(path);
    if (found == childAnswers().end()) {
        // The response is left as the caller passed it, so a 404 from here adds no body.
        return HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND;
    }
    response = found->second.second;
    return static_cast<HTTPCommand::HTTPStatus_>(found->second.first);
}

// A plugin that stands in for the resources which the handlers under test gather from. Its routes
// all lead to one method, which turns the request back into a key for the documents a test set.
class ChildProbe : public plugins::BasePlugin {
public:
    ChildProbe(HTTPCommand* command, const plugins::BasePluginProxy* proxy) : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }

    // Every child path the handlers ask, answered by `answer`.
    static const plugins::RouteTable<ChildProbe>& routes()
    {
        // Built on the first call and shared by all later instances, since a plugin object binds
        // these rows each time it is constructed.
        static const plugins::RouteTable<ChildProbe> table = []() {
            plugins::RouteTable<ChildProbe> rows;
            const std::string c = "/servers/{server_id}/controllers/{controller_id}";
            for (const std::string& path :
                 {c + "/drivegroups", c + "/virtualdrives", c + "/spares",
                  c + "/ttylog/operations/{operation}", c + "/event/operations/{operation}",
                  c + "/physicalDevices/{pd}/operations", c + "/virtualDrives/{vd}/operations",
                  c + "/physicalDevices", c + "/energypack", c + "/enclosures",
                  std::string("/controller/{controller_id}/logicalDrives"),
                  std::string("/controller/{controller_id}/driveGroups"),
                  std::string("/controller/{controller_id}/logicaldrive/{ld}"),
                  std::string("/servers/{server_id}"),
                  std::string("/servers/{server_id}/alertConfiguration")}) {
                // Session access is enough for the children, so a 403 in these tests comes from
                // the handler under test and not from a child.
                rows.push_back({RestApi::GET, path, plugins::Access::Session, &ChildProbe::answer});
            }
            // The controller operations plugin serves these literally: literal rows take
            // their places (a variable one would lose to them).
            for (const char* operation : {"PATROL-READ", "CONSISTENCY-CHECK", "CONFIGURATION", "LINK-SPEED",
                                          "REPORT", "SECURITY", "TORVANE", "PINNED-CACHE", "PERSONALITY",
                                          "BEHAVIOR", "PROFILE", "LANE-SPEED", "fw-flash"}) {
                rows.push_back({RestApi::GET, c + "/operations/" + operation, plugins::Access::Session,
                                &ChildProbe::answer});
            }
            return rows;
        }();
        return table;
    }

private:
    HTTPCommand::HTTPStatus_ answer(const plugins::RequestTarget&, const json::Object&,
                                    json::Object& response)
    {
        // The key is the URI without "/api", plus the query. A request for
        // /api/servers/0/controllers/0/operations/configuration with query subtype=torvane is
        // looked up as /servers/0/controllers/0/operations/configuration?subtype=torvane, a
        // different document from the one without the query.
        std::string key = getHTTPCommand()->getRequestURI().substr(std::string("/api").size());
        // The query is appended only if the URI does not carry one already; otherwise it would
        // appear twice and the key would match no document.
        if (!getHTTPCommand()->getQuery().empty() && key.find('?') == std::string::npos) {
            key += "?" + getHTTPCommand()->getQuery();
        }
        return probeAnswer(key, response);
    }
};

using ChildProbeProxy = testsupport::StandInProxy<ChildProbe>;

// The operations lists of the drives and virtual drives, which the aggregate
// builds through the families' makers: answered from the same documents as
// the child probe, under the path of the element's GET.
class ProbeLists : public plugins::model::VirtualDriveOperations {
public:
    // The element word becomes part of the path, so one class serves both drives and virtual
    // drives. Only the pointer is kept, which is fine for the string literals that the two makers
    // pass.
    ProbeLists(plugins::model::ControllerTarget target, const char* elements)
        : m_target(std::move(target)), m_elements(elements)
    {
    }

    // For controller 0 and drive 1 this asks for
    // /servers/0/controllers/0/physicalDevices/1/operations, which probeAnswer lower-cases and
    // records like any child request.
    plugins::model::Status list(const std::string& elementText, json::Object& response) override
    {
        return probeAnswer("/servers/" + m_target.serverId + "/controllers/" + m_target.controllerText + "/" +
                               m_elements + "/" + elementText + "/operations",
                           response);
    }

    // Same path as the list with the operation's name added, so a single descriptor has a document
    // of its own.
    plugins::model::Status descriptor(const std::string& elementText, const std::string& operation,
                                      json::Object& response) override
    {
        return probeAnswer("/servers/" + m_target.serverId + "/controllers/" + m_target.controllerText + "/" +
                               m_elements + "/" + elementText + "/operations/" + operation,
                           response);
    }

    // Matches the signature of the driveOperations builder; the plugin and the command are not
    // needed, as the answers depend on the target alone.
    static std::unique_ptr<plugins::model::ElementOperations>
    drives(const plugins::BasePlugin&, const HTTPCommand&, const plugins::model::ControllerTarget& target)
    {
        return std::make_unique<ProbeLists>(target, "physicalDevices");
    }

    static std::unique_ptr<plugins::model::VirtualDriveOperations>
    virtualDrives(const plugins::BasePlugin&, const HTTPCommand&,
                  const plugins::model::ControllerTarget& target)
    {
        return std::make_unique<ProbeLists>(target, "virtualdrives");
    }

private:
    // A copy, because the object is returned to the caller and may outlive the target reference
    // given to the maker.
    const plugins::model::ControllerTarget m_target;
    const char* const m_elements;
};

// The controller's virtual-drive list, which the summary asks of the
// family: answered from the same documents, under the list's path; a listed
// document's entries are its drives, in order.
plugins::model::ListedVirtualDrives probeVirtualDriveList(const plugins::BasePlugin&,
                                                          plugins::model::ControllerListTarget list)
{
    json::Object response;
    plugins::model::ListedVirtualDrives listed;
    // The list's URI begins with "/api", which is cut off to give the same kind of key as the
    // child probe uses.
    listed.status = probeAnswer(list.uri.substr(std::string("/api").size()), response);
    // A failed answer is handed on whole as the failure document, so entries under its "values"
    // are not turned into drives.
    if (!listed.listed()) {
        listed.failure = response;
        return listed;
    }
    for (const json::UnknownElement& entry : static_cast<const json::Array&>(response["values"])) {
        listed.drives.push_back({0, entry});
    }
    return listed;
}

// Registers the child probe once, before the first test of the program runs, so that the plugin
// manager can route the handlers' child requests to it.
class ChildProbes : public ::testing::Environment {
public:
    void SetUp() override
    {
        testsupport::registerForEveryApi<ChildProbeProxy>(launcher::Hubrex::get_instance());
    }
};

::testing::Environment* const probes = ::testing::AddGlobalTestEnvironment(new ChildProbes);

// The controller plugin's stand-in proxy (ControllerFixture.h) passes them on.
const bool listProbes = [] {
    // Runs during static initialisation through the constant's initialiser, so the builders are
    // set before any test makes a request. The constant's value has no use of its own.
    plugins::ControllerBuilders& builders = testsupport::controllerStandIns();
    builders.virtualDrives = &probeVirtualDriveList;
    builders.driveOperations = &ProbeLists::drives;
    builders.virtualDriveOperations = &ProbeLists::virtualDrives;
    return true;
}();

json::Object parse(const std::string& text)
{
    std::istringstream in(text);
    json::Object object;
    json::Reader::Read(object, in);
    return object;
}

// Returns the member names in iteration order, so comparing with a list checks the order of
// members as well as which ones exist.
std::vector<std::string> names(const json::Object& object)
{
    std::vector<std::string> result;
    for (auto it = object.begin(); it != object.end(); ++it) {
        result.push_back(it->name);
    }
    return result;
}

// Gives each test a default storage state, no child documents or recorded requests, the storage
// table in place of the base fixture's, and no report folder.
class StorageHandlersTest : public testsupport::ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // Ends the base fixture's table first. A single reset with a new object would construct
        // the second table scope while the first is still alive.
        m_table.reset();
        storageState() = storagetest::StorageState();
        childAnswers().clear();
        childRequests().clear();
        m_table.reset(new plugins::support::ScopedCommandTable(storagetest::storageCommandTable()));
        boost::system::error_code ignored;
        // Reports are counted exactly in the tests, so those of an earlier test must go. The error
        // is ignored because the folder need not exist.
        fs::remove_all(reportFolder(), ignored);
    }

    // The path is a key for childAnswers: lower case, without "/api", with the query if the
    // handler sends one. A second call for the same path replaces the first document.
    void answer(const std::string& path, int status, const std::string& json)
    {
        childAnswers()[path] = {status, parse(json)};
    }

    // Compares with the recorded form, so the path must be given in lower case.
    bool requested(const std::string& path) const
    {
        return std::find(childRequests().begin(), childRequests().end(), path) != childRequests().end();
    }

    // Ends in a slash, so callers can append a file name directly. The home belongs to the process
    // and is shared by its tests.
    static std::string reportFolder() { return testsupport::processHome().path() + "/server/html/report/"; }

    // Lists whatever is in the folder, not only reports, in no particular order. If the folder
    // does not exist, the error ends the loop at once and the list is empty.
    static std::vector<std::string> reports()
    {
        std::vector<std::string> files;
        boost::system::error_code error;
        for (fs::directory_iterator it(reportFolder(), error), end; !error && it != end;
             it.increment(error)) {
            files.push_back(it->path().filename().string());
        }
        return files;
    }

    static double number(const json::Object& object, const std::string& name)
    {
        return static_cast<const json::Number&>(object[name]).Value();
    }
};

// --- configuration summary --------------------------------------------------

TEST_F(StorageHandlersTest, SummaryCountsLockedDrivesAndCopiesTheLists)
{
    // Drives 1 and 2 are locked, which gives 2. Of these only drive 2 has a foreign key, which
    // gives 1. Drive 3 has a foreign key but is not locked, so it adds to neither count.
    storageState().drives = {
        {1, 0, true, false}, {2, 0, true, true}, {3, 0, false, true}, {0x40, 13, false, false}};
    // The virtual-drive list's failed answer is copied as it is; the
    // drive-group and spares lists are built over the table, which holds
    // neither.
    answer("/servers/0/controllers/007/virtualdrives", 500, R"({"values": [{"id": "vd0"}], "status": []})");
    Answer a = run(RestApi::GET, "/servers/0/controllers/007/configuration");
    ASSERT_EQ(200, a.status);
    EXPECT_EQ((std::vector<std::string>{"status", "value"}), names(a.body));
    const json::Object& value = a.body["value"];
    // The id is repeated as the request spelled it, "007" and not 7.
    EXPECT_EQ("/api/servers/0/controllers/007/configuration",
              static_cast<const json::String&>(value["self"]["uri"]).Value());
    const json::Object& properties = value["properties"];
    EXPECT_EQ((std::vector<std::string>{"lockedPhysicalDeviceCount", "lockedForeignPhysicalDeviceCount",
                                        "virtualDrives", "driveGroups", "spares"}),
              names(properties));
    EXPECT_EQ(2, number(properties, "lockedPhysicalDeviceCount"));
    EXPECT_EQ(1, number(properties, "lockedForeignPhysicalDeviceCount"));
    EXPECT_EQ(1u, static_cast<const json::Array&>(properties["virtualDrives"]).Size());
    EXPECT_EQ(0u, static_cast<const json::Array&>(properties["driveGroups"]).Size());
    EXPECT_EQ(0u, static_cast<const json::Array&>(properties["spares"]).Size());
    EXPECT_EQ("/api/servers/0/controllers/007",
              static_cast<const json::String&>(value["uris"]["controller"]).Value());
    // The device list that was read for the two counts has been released.
    EXPECT_EQ(0, storageState().pdListsHeld);

    // A list answer without "values" (here: 404 without a body) gives null.
    childAnswers().clear();
    a = run(RestApi::GET, "/servers/0/controllers/007/configuration");
    ASSERT_EQ(200, a.status);
    const json::Object& answered = a.body["value"]["properties"];
    // The cast is the check: it has to succeed, which means that the member is present and null
    // and not an empty array.
    EXPECT_NO_THROW(static_cast<void>(static_cast<const json::Null&>(answered["virtualDrives"])));
}

// Any failing command fails the whole summary: there are no partial counts, and the device list is
// released on that path too.
TEST_F(StorageHandlersTest, SummaryFailures)
{
    storageState().drives = {{1}, {2}, {3}};
    // The third drive fails after two were read, so this covers leaving in the middle of the loop
    // while the list is held.
    storageState().failures["getPhysicalDeviceInfo:3"] = 12;
    Answer a = run(RestApi::GET, "/servers/0/controllers/0/configuration");
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(69634u, code(a.body));
    EXPECT_EQ(a.body.end(), a.body.Find("value"));
    EXPECT_EQ(0, storageState().pdListsHeld);

    // Assigning a new map also drops the injection above, so only the list command fails now.
    storageState().failures = {{"getPhysicalDevicesList", 0x7FFF}};
    a = run(RestApi::GET, "/servers/0/controllers/0/configuration");
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(1u, code(a.body)); // an unmapped status never answers code 0

    // The id "1a" starts with a digit but is not a number as a whole, and no controller is found
    // for it.
    EXPECT_EQ(404, run(RestApi::GET, "/servers/0/controllers/1a/configuration").status);
    // With no command table at all the handler answers 5057, a code of its own and not one derived
    // from a command's status.
    m_table.reset(new plugins::support::ScopedCommandTable(nullptr));
    a = run(RestApi::GET, "/servers/0/controllers/0/configuration");
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(5057u, code(a.body));
}

// --- configuration clear ----------------------------------------------------

TEST_F(StorageHandlersTest, ClearRunsForcedOnceNoDriveHoldsTheOperatingSystem)
{
    storageState().logicalDrives = {{0}, {1}};
    // The table returns this one entry for both drives. Drive 1 finds no entry under its own id,
    // so it has no disk whose partitions would have to be read.
    storageState().ldDisks = {{0, {3, false}}}; // drive 1 is not an operating-system disk
    Answer a = run(RestApi::DELETE, "/servers/0/controllers/0/configuration");
    EXPECT_EQ(200, a.status);
    EXPECT_EQ(0u, code(a.body));
    // The request does not ask for force, but once the guard has passed, the command is given 1.
    EXPECT_EQ(1, storageState().clearedWithForce);
    const std::vector<std::string>& log = storageState().log;
    // Key 0/3 is target 0 on disk number 3, which shows that the guard did read the partitions
    // before it let the clear go on.
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "getPartitionInfo:0/3"));
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "getLDDistributionForLD:1"));
}

// Each row sets up the storage and names the expected outcome. The clear is refused when a drive
// holds the operating system and also when that cannot be established, because a command failed or
// a number does not fit its argument.
TEST_F(StorageHandlersTest, ClearGuard)
{
    struct Case {
        const char* label;
        // Only the low 8 bits of force count: 256 leaves 0 and the guard runs, 257 leaves 1 and
        // the guard is skipped. Text such as "yes" counts as 0.
        const char* query;
        // A row {0, true, 7} is target 0, an EPD volume whose array has device 7 as first member.
        // Member 0x107 would be 7 if cut to the 8 bits of getPDDistributionForPD, so it is refused
        // and not looked up as another device.
        std::vector<LogicalDrive> lds;
        // Target id to disk number and operating-system flag. Disk 256 would become 0 in the 8-bit
        // argument of getPartitionInfo and the wrong disk would be read, so the clear is refused
        // even though the flag is false.
        std::map<std::uint16_t, OsDisk> ldDisks;
        // Used for EPD volumes, whose disk is found through the member device and not through the
        // target id.
        std::map<std::uint16_t, OsDisk> pdDisks;
        // Each injected status makes one step of the guard unreadable. The expected answer is the
        // same refusal as for a drive in use, not a 500.
        std::map<std::string, int> failures;
        // Selects the other array layout, in which the member device has to be found just the
        // same.
        bool extended;
        // True expects 200 and a clear with force 1; false expects 400 with code 69637 and no
        // clear.
        bool cleared;
    } cases[] = {
        {"second drive holds the system",
         "",
         {{0}, {1}, {2}},
         {{0, {0, false}}, {1, {1, true}}},
         {},
         {},
         false,
         false},
        {"forced", "?force=1", {{0}}, {{0, {0, true}}}, {}, {}, false, true},
        {"force 256 is 0", "?force=256", {{0}}, {{0, {0, true}}}, {}, {}, false, false},
        {"force 257 is 1", "?force=257", {{0}}, {{0, {0, true}}}, {}, {}, false, true},
        {"force yes is 0", "?force=yes", {{0}}, {{0, {0, true}}}, {}, {}, false, false},
        {"distribution unread", "", {{0}}, {}, {}, {{"getLDDistributionForLD:0", 3}}, false, false},
        {"partitions unread", "", {{0}}, {{0, {0, false}}}, {}, {{"getPartitionInfo:0/0", 3}}, false, false},
        {"drive information unread", "", {{0}}, {}, {}, {{"getLogicalDriveInfo:0", 3}}, false, false},
        {"disk number above 8 bits", "", {{0}}, {{0, {256, false}}}, {}, {}, false, false},
        {"EPD member holds the system", "", {{0, true, 7}}, {}, {{7, {5, true}}}, {}, false, false},
        {"EPD member free, extended arrays", "", {{0, true, 7}}, {}, {{7, {5, false}}}, {}, true, true},
        {"EPD member above 8 bits", "", {{0, true, 0x107}}, {}, {}, {}, false, false},
        {"EPD configuration unread", "", {{0, true, 7}}, {}, {}, {{"getConfigurationData", 3}}, false, false},
        {"no logical drives", "", {}, {}, {}, {}, false, true},
    };
    for (const Case& c : cases) {
        // Every row starts from defaults, so clearedWithForce is back at -1 and the clear of an
        // earlier row cannot pass for one of this row.
        storageState() = storagetest::StorageState();
        storageState().logicalDrives = c.lds;
        storageState().ldDisks = c.ldDisks;
        storageState().pdDisks = c.pdDisks;
        storageState().failures = c.failures;
        storageState().extendedArrays = c.extended;
        Answer a = run(RestApi::DELETE, std::string("/servers/0/controllers/0/configuration") + c.query);
        if (c.cleared) {
            EXPECT_EQ(200, a.status) << c.label;
            EXPECT_EQ(1, storageState().clearedWithForce) << c.label;
        } else {
            EXPECT_EQ(400, a.status) << c.label;
            EXPECT_EQ(69637u, code(a.body)) << c.label;
            EXPECT_EQ("Operation is either not allowed or not supported. Operation Details : configuration",
                      description(a.body))
                << c.label;
            EXPECT_EQ(-1, storageState().clearedWithForce) << c.label;
        }
    }
    // The drive behind the refusing one is not tested.
    const std::vector<std::string>& log = storageState().log;
    EXPECT_EQ(log.end(), std::find(log.begin(), log.end(), "getLDDistributionForLD:2"));
}

// Covers who may clear, which ids are accepted, and command failures outside the guard, which
// answer 500 where the guard answers 400.
TEST_F(StorageHandlersTest, ClearFailuresAndAccess)
{
    // The controller id is not a number either, and the answer is still 403: access is decided
    // before the id is looked at.
    Answer a = runReadOnly(RestApi::DELETE, "/servers/0/controllers/abc/configuration");
    EXPECT_EQ(403, a.status);
    EXPECT_EQ(5062u, code(a.body));
    EXPECT_EQ(404, run(RestApi::DELETE, "/servers/0/controllers/1a/configuration").status);

    // Force skips the guard's verdict but not the reading of the drive list, so a failing list
    // still ends the request.
    storageState().failures = {{"getLogicalDriveList", 12}};
    a = run(RestApi::DELETE, "/servers/0/controllers/0/configuration?force=1");
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(69634u, code(a.body));
    // Replaces the map, so the drive list can be read again and the clear command itself is what
    // fails.
    storageState().failures = {{"clearConfiguration", 12}};
    a = run(RestApi::DELETE, "/servers/0/controllers/0/configuration?force=1");
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(69634u, code(a.body));
}

// --- operations aggregate ---------------------------------------------------

class OperationsTest : public StorageHandlersTest {
protected:
    // Sets one document for each behaviour of the aggregate: empty parts to be dropped, members to
    // be added, a failed child and a query in the path. Children without a document answer 404 and
    // do not appear in the expected lists.
    void SetUp() override
    {
        // Must come first, since it resets the state and the documents that are filled in below.
        StorageHandlersTest::SetUp();
        // One disk and one device of type 13, which is an enclosure with id 0x40, or 64 in a path.
        storageState().drives = {{1}, {0x40, 13}};
        storageState().logicalDrives = {{4}};
        const std::string b = "/servers/0/controllers/0/operations/";
        answer(b + "patrol-read", 200, R"({"value": {"type": "PATROL-READ", "parameters": {}}})");
        answer(b + "consistency-check", 200,
               R"({"value": {"type": "CONSISTENCY-CHECK", "parameters": {"a": 1}}})");
        answer(b + "configuration", 200,
               R"({"value": {"type": "CONFIGURATION", "properties": {"progress": {}}}})");
        // A separate key from the plain configuration document, so the same operation contributes
        // two entries to the list.
        answer(b + "configuration?subtype=torvane", 200, R"({"value": {"type": "TORVANE-CONFIGURATION"}})");
        answer(b + "lane-speed", 200, R"({"value": {"type": "LANE-SPEED"}})");
        // An answer of 200 without a "value" still takes a place in the list; the types helper
        // shows it as "-".
        answer(b + "security", 200, R"({})");
        // The status matters here: the document has a value, but with 500 the entry is left out of
        // the listing.
        answer(b + "report", 500, R"({"value": {"type": "REPORT"}})");
        answer("/servers/0/controllers/0/event/operations/report", 200,
               R"({"value": {"type": "EVENT", "properties": {"progress": {"done": 1}}}})");
        // The second entry has a number where an object belongs, which the tidying has to cope
        // with.
        answer("/servers/0/controllers/0/physicaldevices/1/operations", 200,
               R"({"values": [{"type": "PD-1"}, {"type": "PD-2", "properties": 3}]})");
        // Unlike the report above, this list answers 500 and its entry is expected in the full
        // listing all the same.
        answer("/servers/0/controllers/0/virtualdrives/4/operations", 500, R"({"values": [{"type": "VD"}]})");
    }

    // Reduces a listing to its types in order. An entry without a type becomes "-", so it still
    // counts and keeps its position.
    std::vector<std::string> types(const json::Object& body)
    {
        std::vector<std::string> result;
        const json::Array& values = body["values"];
        for (std::size_t i = 0; i < values.Size(); ++i) {
            const json::Object& entry = values[i];
            auto type = entry.Find("type");
            result.push_back(type == entry.end() ? "-"
                                                 : static_cast<const json::String&>(type->element).Value());
        }
        return result;
    }
};

// Checks which entries each form of the query yields and in what order. The full listing adds the
// drives' and virtual drives' operations; the short one leaves them out and has the lane speed
// instead.
TEST_F(OperationsTest, ListingsByQuery)
{
    // The controller's own operations come first, then those of each drive, then those of each
    // virtual drive.
    const std::vector<std::string> full = {"PATROL-READ",
                                           "CONFIGURATION",
                                           "TORVANE-CONFIGURATION",
                                           "CONSISTENCY-CHECK",
                                           "-",
                                           "EVENT",
                                           "PD-1",
                                           "PD-2",
                                           "VD"};
    const std::vector<std::string> shortList = {
        "PATROL-READ", "CONFIGURATION", "TORVANE-CONFIGURATION", "CONSISTENCY-CHECK", "-",
        "EVENT",       "LANE-SPEED"};
    struct Case {
        // As with force, the low 8 bits of returnall decide: 257 leaves 1 and gives the full list,
        // 256 leaves 0 and gives the short one. An empty value counts as 0. Without the parameter,
        // even next to an unrelated one, the list is full.
        const char* query;
        // A reference to one of the two lists above, which live until the test ends.
        const std::vector<std::string>& expected;
    } cases[] = {{"", full},
                 {"?returnall=1", full},
                 {"?returnall=257", full},
                 {"?_=1702", full},
                 {"?returnall=0", shortList},
                 {"?returnall=256", shortList},
                 {"?returnall=", shortList}};
    for (const Case& c : cases) {
        Answer a = run(RestApi::GET, std::string("/servers/0/controllers/0/operations") + c.query);
        ASSERT_EQ(200, a.status) << c.query;
        EXPECT_EQ(c.expected, types(a.body)) << c.query;
        // The count member has to agree with the number of entries, including the one without a
        // type.
        EXPECT_EQ(static_cast<double>(c.expected.size()), number(a.body, "count")) << c.query;
        EXPECT_EQ((std::vector<std::string>{"status", "count", "values"}), names(a.body));
    }
    // Device 64 is the enclosure, so it is passed over when the drives' operations are collected.
    EXPECT_FALSE(requested("/servers/0/controllers/0/physicaldevices/64/operations"));
}

// Each descriptor ends up with an object under "properties", and empty "parameters" or "progress"
// objects are removed. The indexes below are positions in the full listing.
TEST_F(OperationsTest, DescriptorsAreTidied)
{
    Answer a = run(RestApi::GET, "/servers/0/controllers/0/operations");
    const json::Array& values = a.body["values"];
    // The empty parameters object is gone, and the properties that the document lacked were added.
    const json::Object& patrol = values[0];
    EXPECT_EQ((std::vector<std::string>{"type", "properties"}), names(patrol));
    // Its only property was an empty progress. That is removed, and the empty properties object
    // stays.
    const json::Object& configuration = values[1];
    EXPECT_TRUE(static_cast<const json::Object&>(configuration["properties"]).Empty());
    // Parameters with content are kept, and the added properties follow them.
    const json::Object& check = values[3];
    EXPECT_EQ((std::vector<std::string>{"type", "parameters", "properties"}), names(check));
    // Even a child that answered with an empty document gets its properties.
    const json::Object& security = values[4];
    EXPECT_EQ((std::vector<std::string>{"properties"}), names(security));
    // A progress with content is kept, so the one property remains.
    const json::Object& event = values[5];
    EXPECT_EQ(1u, static_cast<const json::Object&>(event["properties"]).Size());
    // Index 7 is PD-2, whose properties were the number 3; an empty object takes its place.
    const json::Object& drive = values[7];
    EXPECT_TRUE(static_cast<const json::Object&>(drive["properties"]).Empty());
}

// The aggregate reads the generation and the product name before it picks its children, so
// changing either one changes which child paths are asked.
TEST_F(OperationsTest, GenerationAndSoftwareRaidChooseTheChildren)
{
    storageState().generation = "ZQ";
    Answer a = run(RestApi::GET, "/servers/0/controllers/0/operations");
    std::vector<std::string> zq = types(a.body);
    // Both documents are still set, so their absence from the list comes from the generation and
    // not from a failed child.
    EXPECT_EQ(zq.end(), std::find(zq.begin(), zq.end(), "PATROL-READ"));
    EXPECT_EQ(zq.end(), std::find(zq.begin(), zq.end(), "CONSISTENCY-CHECK"));

    storageState().generation = "BK";
    // Under this product name the full listing asks for neither the security operation nor the
    // ttylog report.
    storageState().productName = "YGV Embedded RAID 100";
    // The earlier request asked for children too; without this the checks below would see its
    // paths.
    childRequests().clear();
    run(RestApi::GET, "/servers/0/controllers/0/operations");
    EXPECT_FALSE(requested("/servers/0/controllers/0/operations/security"));
    EXPECT_FALSE(requested("/servers/0/controllers/0/ttylog/operations/report"));
    childRequests().clear();
    // The same product with the short listing does ask for security, so the product name matters
    // only for the full one.
    run(RestApi::GET, "/servers/0/controllers/0/operations?returnall=0");
    EXPECT_TRUE(requested("/servers/0/controllers/0/operations/security"));

    EXPECT_EQ(404, run(RestApi::GET, "/servers/0/controllers/x/operations").status);
    // Without a generation the children cannot be chosen. The answer is 400 here, whereas a failed
    // command in the configuration summary gives 500.
    storageState().failures = {{"getControllerGenName", 12}};
    a = run(RestApi::GET, "/servers/0/controllers/0/operations?returnall=1");
    EXPECT_EQ(400, a.status);
    EXPECT_EQ(69634u, code(a.body));
}

// --- diagnostic bundle and server report ------------------------------------

TEST_F(StorageHandlersTest, BundleIsWrittenForFullAccessOnly)
{
    answer("/servers/0/controllers/0/physicaldevices", 200, R"({"values": [], "count": 0})");
    // The list holds only links. The bundle follows each of them, and
    // /api/controller/0/logicalDrive/4 is looked up as /controller/0/logicaldrive/4, the next
    // document.
    answer("/controller/0/logicaldrives", 200,
           R"({"logicalDrives": [{"uri": "/api/controller/0/logicalDrive/4"}], "count": 1})");
    answer("/controller/0/logicaldrive/4", 200, R"({"id": 4})");
    answer("/servers/0/controllers/0/enclosures", 200, R"({"values": [{"id": "e0"}], "count": 1})");
    // A part that fails does not fail the bundle: the energypack member is still expected in the
    // file below.
    answer("/servers/0/controllers/0/energypack", 404, R"({"status": []})");

    Answer reader = runReadOnly(RestApi::GET, "/servers/0/controllers/0/diagnostic");
    EXPECT_EQ(403, reader.status);
    EXPECT_EQ(5062u, code(reader.body));
    // The refusal comes before anything is written, so not even a partial file is left.
    EXPECT_TRUE(reports().empty());

    Answer a = run(RestApi::GET, "/servers/0/controllers/0/diagnostic");
    ASSERT_EQ(200, a.status);
    EXPECT_EQ("DIAGNOSTIC", static_cast<const json::String&>(a.body["diagnostic"]["self"]["type"]).Value());
    EXPECT_EQ("/api/servers/0/controllers/0",
              static_cast<const json::String&>(a.body["diagnostic"]["uris"]["controllers"]).Value());
    const std::vector<std::string> files = reports();
    ASSERT_EQ(1u, files.size());
    // The probe's diagnostic document has no SAS address.
    EXPECT_EQ(0u, files[0].rfind("controller-", 0));
    // The prefix takes 11 characters, 32 follow, and ".json" takes 5, so the name has 48.
    EXPECT_EQ(std::string("controller-").size() + 32 + 5, files[0].size());

    struct stat file {};
    ASSERT_EQ(0, ::stat((reportFolder() + files[0]).c_str(), &file));
    // The owner may read and write, the group may read, and others have no access. The mask drops
    // the file type but keeps the special bits, so an unexpected one would show.
    EXPECT_EQ(0640u, file.st_mode & 07777);
    struct stat folder {};
    ASSERT_EQ(0, ::stat(reportFolder().c_str(), &folder));
    // 02750 adds the set-group-id bit to 0750: files created in the folder take its group, and
    // others cannot enter it.
    EXPECT_EQ(02750u, folder.st_mode & 07777);
    // The size reported to the client is the size of the file on disk.
    EXPECT_EQ(static_cast<double>(file.st_size), number(a.body["diagnostic"]["properties"]["size"], "value"));

    std::ifstream in(reportFolder() + files[0]);
    json::Object bundle;
    json::Reader::Read(bundle, in);
    EXPECT_EQ((std::vector<std::string>{"controller", "physicalDisks", "logicalDrives", "driveGroups",
                                        "enclosures", "energypack"}),
              names(bundle));
    EXPECT_EQ(1u, static_cast<const json::Array&>(bundle["logicalDrives"]).Size());
    EXPECT_EQ(1u, static_cast<const json::Array&>(bundle["enclosures"]).Size());
    // No document is set for the drive groups, and the member is still there as an empty array.
    EXPECT_TRUE(static_cast<const json::Array&>(bundle["driveGroups"]).Empty());
}

// Calls the pruning directly with a limit of 3 and checks that the newest reports stay, that the
// others go, and that a file not named like a report is left alone.
TEST_F(StorageHandlersTest, ReportsBeyondTheRetentionAreRemoved)
{
    const std::string folder = reportFolder();
    fs::create_directories(folder);
    // 32 characters, as many as follow the prefix in the name of a written bundle.
    const std::string random = "0123456789abcdef0123456789abcdef";
    for (int i = 0; i < 5; ++i) {
        const std::string name = folder + "r" + std::to_string(i) + "-" + random + ".json";
        std::ofstream(name) << "{}";
        // Files written in a row could share a time, so the ages are set by hand: r0 is 100
        // seconds old and r4 is 96. The three newest are r2, r3 and r4.
        fs::last_write_time(name, std::time(nullptr) - 100 + i);
    }
    // Has no random part in its name, so it is neither counted towards the limit nor removed.
    std::ofstream(folder + "index.html") << "kept";
    const std::string old = folder + "old-" + random + ".log";
    std::ofstream(old) << "{}";
    // Three days back, 259200 seconds, which makes it the oldest of the six reports. It also shows
    // that a .log file is subject to pruning.
    fs::last_write_time(old, std::time(nullptr) - 3 * 24 * 3600);

    plugins::support::pruneReports(folder, 3, plugins::support::REPORT_MAX_AGE_SECONDS);
    std::vector<std::string> left = reports();
    // The directory gives its entries in no fixed order.
    std::sort(left.begin(), left.end());
    EXPECT_EQ((std::vector<std::string>{"index.html", "r2-" + random + ".json", "r3-" + random + ".json",
                                        "r4-" + random + ".json"}),
              left);
}

// Follows the server report from its descriptor to the written file, then checks that a failing
// source ends it with that source's status, no body and no new file.
TEST_F(StorageHandlersTest, ServerReport)
{
    answer("/servers/abc", 200, R"({"name": "host"})");
    answer("/servers/abc/alertconfiguration", 200, R"({"alerts": []})");

    // A read-only session may read the operation's descriptor, while starting it with POST,
    // further down, is refused with 403.
    Answer info = runReadOnly(RestApi::GET, "/servers/abc/server/operations/REPORT");
    ASSERT_EQ(200, info.status);
    EXPECT_EQ("/api/servers/abc",
              static_cast<const json::String&>(info.body["value"]["upon"]["uri"]).Value());
    EXPECT_EQ(403, runReadOnly(RestApi::POST, "/servers/abc/server/operations/REPORT").status);
    EXPECT_EQ(400, run(RestApi::GET, "/diagnostic/server").status);

    Answer a = run(RestApi::POST, "/servers/abc/server/operations/REPORT");
    ASSERT_EQ(200, a.status);
    EXPECT_EQ("/api/servers/abc/",
              static_cast<const json::String&>(a.body["serverReport"]["uris"]["systemdetail"]).Value());
    const std::vector<std::string> files = reports();
    ASSERT_EQ(1u, files.size());
    EXPECT_EQ(0u, files[0].rfind("ServerReport-", 0));
    std::ifstream in(reportFolder() + files[0]);
    json::Object report;
    json::Reader::Read(report, in);
    // The members are the server's document, the controllers and the alert configuration, in this
    // order.
    EXPECT_EQ((std::vector<std::string>{"system", "controllers", "alerts"}), names(report));
    // Each entry holds a controller's document as the controllers list answers it.
    const Answer list = run(RestApi::GET, "/servers/abc/controllers");
    ASSERT_EQ(200, list.status);
    const json::Array& listed = list.body["values"];
    const json::Array& entries = report["controllers"];
    // Two, because the fake table lists controllers 0 and 7.
    ASSERT_EQ(2u, listed.Size());
    ASSERT_EQ(listed.Size(), entries.Size());
    for (std::size_t i = 0; i < listed.Size(); ++i) {
        // Compares whole documents, so a member that differs between the list and the report fails
        // the test.
        EXPECT_EQ(json::UnknownElement(listed[i]), entries[i]["controller"]) << i;
    }

    // A controllers list that fails ends the report with its status, as the
    // list's own request answers it, and writes nothing.
    for (const auto& failure : {std::make_pair(1043, 410), std::make_pair(3, 500)}) {
        // Status 1043 is expected as 410 and status 3 as 500, so the report passes on more than
        // one kind of failure.
        storageState().failures["getControllersList"] = failure.first;
        a = run(RestApi::POST, "/servers/abc/server/operations/REPORT");
        EXPECT_EQ(failure.second, a.status) << failure.first;
        EXPECT_EQ(run(RestApi::GET, "/servers/abc/controllers").status, a.status) << failure.first;
        EXPECT_TRUE(a.body.Empty()) << failure.first;
    }
    // Needed so that the controllers list works again and the missing alert document is the only
    // failure in the next request.
    storageState().failures.clear();
    // Still the one file from the successful request; neither failed request added another.
    EXPECT_EQ(1u, reports().size());

    // Without its document the probe answers 404 for the alert configuration, and the report ends
    // with that status.
    childAnswers().erase("/servers/abc/alertconfiguration");
    a = run(RestApi::POST, "/servers/abc/server/operations/REPORT");
    EXPECT_EQ(404, a.status);
    EXPECT_TRUE(a.body.Empty());
    EXPECT_EQ(1u, reports().size());
}

} // namespace
