// The simple creation request: the advanced request built from a
// configuration-service answer (spare choice, drive shortage, names, ids
// by their low byte), and the request run in process against a stand-in
// configuration service and a stand-in for the nested POST, whose body and
// session are captured. A simple request says success only when the nested
// POST answered 201.
#include "plugins/virtualdrivecreate/SimpleCreationRequest.h"
#include "plugins/virtualdrivecreate/VirtualDrivesCreatePlugin.h"

#include "controllerlib/CommandHelperInfo.h"
#include "launcher/SessionManager.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/support/CommandTable.h"
#include "tests/support/InProcessRequest.h"
#include "tests/support/PluginTestSetUp.h"
#include "tests/support/StandInProxy.h"
#include "utils/Exceptions.h"
#include "utils/Preferences.h"
#include "json/Elements.h"
#include "json/Exception.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace vdc = plugins::virtualdrivecreate;
using http::RestApi;

json::Object parse(const std::string& text)
{
    json::Object object;
    std::istringstream in(text);
    json::Reader::Read(object, in);
    return object;
}

json::Array parseArray(const std::string& text)
{
    return static_cast<const json::Array&>(parse("{\"a\": " + text + "}")["a"]);
}

std::string text(const json::Object& object)
{
    std::string out;
    json::Writer::Write(object, out);
    return out;
}

std::string uri(int device)
{
    return launcher::Preferences::get_instance()->get_uri_prefix() +
           "/servers/0/controllers/3/physicaldevices/" + std::to_string(device);
}

// Drives 1..n of the given coerced sizes, as the configuration service lists them.
json::Array drives(const std::vector<double>& sizes)
{
    json::Array list;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        list.Insert(parse("{\"self\": {\"uri\": \"" + uri(static_cast<int>(i) + 1) +
                          "\"}, \"properties\": {\"size\": {\"coerced\": {\"512blocks\": " +
                          std::to_string(sizes[i]) + "}}}}"));
    }
    return list;
}

const json::Object RAID1 = parse("{\"raidId\": 1, \"raidLevel\": \"1\"}");
const json::Object SETTINGS =
    parse("{\"diskCachePolicy\": {\"default\": \"UNCHANGED\"}, \"encryption\": {\"default\": \"NONE\"}}");
const json::Object SIZE = parse("{\"value\": 10, \"unit\": \"GB\"}");

// One entry of the advanced request: its spare (0: none) and member drives.
std::string entry(int spare, const std::vector<int>& members, const std::string& name)
{
    std::string list;
    for (int d : members) {
        list += (list.empty() ? "\"" : ", \"") + uri(d) + "\"";
    }
    return "{" +
           (spare == 0 ? std::string()
                       : "\"spares\": [{\"physicalDevice\": \"" + uri(spare) +
                             "\", \"spareType\": \"DEDICATED-HOT-SPARE\"}], ") +
           "\"driveGroup\": {\"raidLevel\": \"1\", \"encryption\": \"NONE\", \"spanDrives\": [" +
           std::to_string(members.size()) + "], \"diskCachePolicy\": \"UNCHANGED\", \"physicalDevices\": [" +
           list +
           "]}, \"virtualDrives\": [{\"size\": {\"storage\": {\"value\": 10, \"unit\": \"GB\"}}, \"name\": "
           "\"" +
           name + "\"}]}";
}

std::string message(const std::function<void()>& build)
{
    try {
        build();
    } catch (const utils::InputException& error) {
        return error.getErrorStatusMessage();
    }
    return "<nothing thrown>";
}

TEST(SimpleConfigRequest, SpareIsTheFirstLargestDriveAndGroupsTakeTheRestInOrder)
{
    struct Case {
        const char* what;
        std::vector<double> sizes;
        int count;
        int perGroup;
        bool spare;
        std::string ids;
        std::string expected; // the whole advanced request, members in order
    } cases[] = {
        {"spare, two groups of three",
         {100, 300, 300, 200, 100, 100, 100},
         2,
         3,
         true,
         "[5, 7]",
         "{\"parameters\": [" + entry(2, {1, 3, 4}, "VD_NAME5") + ", " + entry(2, {5, 6, 7}, "VD_NAME7") +
             "]}"},
        {"no spare: drives in the service's order, a missing target id names 0",
         {100, 300, 300, 200},
         2,
         2,
         false,
         "[5]",
         "{\"parameters\": [" + entry(0, {1, 2}, "VD_NAME5") + ", " + entry(0, {3, 4}, "VD_NAME0") + "]}"},
        {"a target id is truncated",
         {100, 100},
         1,
         2,
         false,
         "[3.9]",
         "{\"parameters\": [" + entry(0, {1, 2}, "VD_NAME3") + "]}"},
        {"the last of a larger size wins over smaller ones after it",
         {0, 0, 50, 40},
         1,
         3,
         true,
         "[0]",
         "{\"parameters\": [" + entry(3, {1, 2, 4}, "VD_NAME0") + "]}"},
        {"no drive above 0: the first is the spare",
         {0, 0, 0},
         1,
         2,
         true,
         "[]",
         "{\"parameters\": [" + entry(1, {2, 3}, "VD_NAME0") + "]}"},
        {"no virtual drive: nothing built", {100, 100}, 0, 2, true, "[1]", "{}"},
        {"no drive per group: nothing built", {100, 100}, 1, 0, true, "[1]", "{}"},
    };
    for (const Case& c : cases) {
        json::Object built;
        vdc::buildSimpleConfigRequest(RAID1, SETTINGS, drives(c.sizes), static_cast<std::uint8_t>(c.count),
                                      static_cast<std::uint8_t>(c.perGroup), SIZE, parseArray(c.ids), built,
                                      c.spare);
        EXPECT_EQ(text(parse(c.expected)), text(built)) << c.what;
    }
}

TEST(SimpleConfigRequest, DriveShortagesThrowTheirInputTexts)
{
    struct Case {
        const char* what;
        std::vector<double> sizes;
        int count;
        int perGroup;
        bool spare;
        std::string text;
    } cases[] = {
        {"spare taken, then two left for the second group of three",
         {100, 300, 300, 200, 100, 100},
         2,
         3,
         true,
         "insufficient Drives for the operation"},
        {"a spare from no drive", {}, 1, 2, true, "insufficent Drives for creating Spares"},
        {"no drive and no spare", {}, 1, 1, false, "insufficient Drives for the operation"},
        {"the spare leaves one drive short", {100, 100}, 1, 2, true, "insufficient Drives for the operation"},
    };
    for (const Case& c : cases) {
        json::Object built;
        EXPECT_EQ(c.text, message([&] {
                      vdc::buildSimpleConfigRequest(
                          RAID1, SETTINGS, drives(c.sizes), static_cast<std::uint8_t>(c.count),
                          static_cast<std::uint8_t>(c.perGroup), SIZE, json::Array(), built, c.spare);
                  }))
            << c.what;
    }
}

TEST(SimpleConfigRequest, LargestCoercedDriveAndItsPosition)
{
    struct Case {
        std::string drives;
        double largest;
        std::size_t position; // starting from 9
    } cases[] = {
        {"[]", 0, 9},
        {"[{}, {\"properties\": {\"size\": {\"coerced\": {\"512blocks\": 0}}}}]", 0, 9},
        {"[{\"properties\": {\"size\": {\"coerced\": {\"512blocks\": 10}}}},"
         " {\"properties\": {\"size\": {\"coerced\": {\"512blocks\": \"99\"}}}},"
         " {\"properties\": {\"size\": {\"coerced\": {\"512blocks\": 30}}}},"
         " {\"properties\": {\"size\": {\"coerced\": {\"512blocks\": 30}}}}]",
         30, 2},
    };
    for (const Case& c : cases) {
        std::size_t position = 9;
        EXPECT_EQ(c.largest, vdc::getLargestCoercedPhysicalDevice(parseArray(c.drives), position))
            << c.drives;
        EXPECT_EQ(c.position, position) << c.drives;
    }
    // A count the service keeps as a 64-bit integer counts as well.
    json::Array wide = drives({5});
    wide[0]["properties"]["size"]["coerced"]["512blocks"] = json::UInt64(7000000000ull);
    wide.Insert(drives({6000000000.0})[0]);
    std::size_t position = 0;
    EXPECT_EQ(7000000000.0, vdc::getLargestCoercedPhysicalDevice(wide, position));
    EXPECT_EQ(0u, position);
}

// A configuration-service answer: disk groups 1 (drives 1-2) and 2 (drives 3-5).
json::Object serviceAnswer()
{
    json::Object service;
    json::Object& properties = service["value"]["properties"];
    json::Array settings;
    settings.Insert(SETTINGS);
    properties["settings"] = settings;
    json::Array groups;
    json::Object one;
    one["groupId"] = json::Number(1);
    one["physicalDevices"] = drives({100, 100});
    groups.Insert(one);
    json::Object two;
    two["groupId"] = json::UInt64(2);
    json::Array members = drives({0, 0, 100, 200, 300});
    json::Array tail;
    for (std::size_t i = 2; i < members.Size(); ++i) {
        tail.Insert(members[i]);
    }
    two["physicalDevices"] = tail; // drives 3, 4, 5 of 100, 200, 300 blocks
    groups.Insert(two);
    properties["diskGroups"] = groups;
    properties["raidLevels"] =
        parseArray("[{\"raidId\": 0, \"raidLevel\": \"0\"}, {\"raidId\": 1, \"raidLevel\": "
                   "\"1\"}, {\"raidId\": 1, \"raidLevel\": \"later\"}]");
    properties["availableTargetIds"] = parseArray("[4, 9]");
    return service;
}

TEST(SimpleConfigServiceReads, IdsMatchByTheirLowByteAndMissingEntriesLeaveDefaults)
{
    const json::Object service = serviceAnswer();
    struct Case {
        double id;
        std::string firstDrive; // "": the drive list stays as it was
        std::size_t drives;
        std::string level; // "": no entry
    } cases[] = {
        {1, uri(1), 2, "1"}, // the first of two entries of RAID id 1
        {258, uri(3), 3, ""}, {2.7, uri(3), 3, ""}, {-255, uri(1), 2, "1"}, {256, "", 1, "0"}, {7, "", 1, ""},
    };
    for (const Case& c : cases) {
        json::Object element;
        element["id"] = json::Number(c.id);
        const std::uint8_t id = vdc::lowByteOf(element["id"]);
        json::Array found = parseArray("[\"as it was\"]");
        vdc::getDiskGroupPhysicalDevices(found, id, service);
        ASSERT_EQ(c.drives, found.Size()) << c.id;
        if (c.firstDrive.empty()) {
            EXPECT_EQ(parseArray("[\"as it was\"]"), found) << c.id;
        } else {
            EXPECT_EQ(c.firstDrive, static_cast<const json::String&>(found[0]["self"]["uri"]).Value())
                << c.id;
        }
        json::Object level = parse("{\"stale\": 1}");
        vdc::getRaidLevelEntry(level, id, service);
        const std::string expected =
            c.level.empty() ? "{}"
                            : "{\"raidId\": " + std::to_string(id) + ", \"raidLevel\": \"" + c.level + "\"}";
        EXPECT_EQ(text(parse(expected)), text(level)) << c.id;
    }
    json::Object settings;
    vdc::getConfigServiceSettings(settings, service);
    EXPECT_TRUE(SETTINGS == settings) << text(settings);
    // Texts and other non-numbers count as 0.
    EXPECT_EQ(0, vdc::lowByteOf(json::String("2")));
    EXPECT_EQ(0, vdc::lowByteOf(json::Boolean(true)));
}

// An answer without one of the lists, or with one of another kind, is
// reported unreadable without an exception; the outputs stay as they were.
TEST(SimpleConfigServiceReads, AMissingOrMisshapenSectionIsReportedUnreadable)
{
    struct Case {
        const char* what;
        const char* properties;        // "value" "properties", or null for none
        bool settings, groups, levels; // readable
    } cases[] = {
        {"settings of another kind", R"({"settings": "x", "diskGroups": [], "raidLevels": []})", false, true,
         true},
        {"no settings element", R"({"settings": [], "diskGroups": [], "raidLevels": []})", false, true, true},
        {"a settings element of another kind", R"({"settings": [5], "diskGroups": [], "raidLevels": []})",
         false, true, true},
        {"disk groups of another kind", R"({"settings": [{}], "diskGroups": {}, "raidLevels": []})", true,
         false, true},
        {"no RAID levels", R"({"settings": [{}], "diskGroups": []})", true, true, false},
        {"no properties", nullptr, false, false, false},
    };
    for (const Case& c : cases) {
        json::Object service;
        if (c.properties != nullptr) {
            service["value"]["properties"] = parse(c.properties);
        }
        json::Object settings = parse("{\"stale\": 1}");
        json::Array found = parseArray("[\"as it was\"]");
        json::Object level;
        EXPECT_EQ(c.settings, vdc::getConfigServiceSettings(settings, service)) << c.what;
        EXPECT_EQ(c.groups, vdc::getDiskGroupPhysicalDevices(found, 1, service)) << c.what;
        EXPECT_EQ(c.levels, vdc::getRaidLevelEntry(level, 1, service)) << c.what;
        if (!c.settings) {
            EXPECT_EQ(text(parse("{\"stale\": 1}")), text(settings)) << c.what;
        }
        EXPECT_EQ(parseArray("[\"as it was\"]"), found) << c.what;
        EXPECT_TRUE(level.Empty()) << c.what;
    }
}

// ---------------------------------------------------------------------------
// In process: stand-ins for the configuration service and the nested POST.

struct StandInState {
    int serviceStatus = 200;
    json::Object service;
    int serviceCalls = 0;
    std::string serviceController;

    int nestedStatus = 201;
    json::Object nestedAnswer;
    int nestedCalls = 0;
    json::Object nestedBody;
    std::string nestedServer;
    std::string nestedController;
    std::string nestedSession;
};

StandInState& state()
{
    static StandInState s;
    return s;
}

class ConfigurationServiceStandIn : public plugins::BasePlugin {
public:
    ConfigurationServiceStandIn(http::HTTPCommand* command, const plugins::BasePluginProxy* proxy)
        : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }
    static const plugins::RouteTable<ConfigurationServiceStandIn>& routes()
    {
        static const plugins::RouteTable<ConfigurationServiceStandIn> table = {
            {RestApi::GET, "/servers/{server_id}/controllers/{controller_id}/configurationservice",
             plugins::Access::Session, &ConfigurationServiceStandIn::answer}};
        return table;
    }

private:
    http::HTTPCommand::HTTPStatus_ answer(const plugins::RequestTarget& params, const json::Object&,
                                          json::Object& response)
    {
        ++state().serviceCalls;
        state().serviceController = params.controller().text();
        response = state().service;
        return static_cast<http::HTTPCommand::HTTPStatus_>(state().serviceStatus);
    }
};

// POST .../virtualdrives: a simple request goes to the real creation
// plugin; the advanced request it posts is captured and answered. The row
// grants full access only, as the real plugin's does.
class CreationStandIn : public plugins::BasePlugin {
public:
    CreationStandIn(http::HTTPCommand* command, const plugins::BasePluginProxy* proxy)
        : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }
    static const plugins::RouteTable<CreationStandIn>& routes()
    {
        static const plugins::RouteTable<CreationStandIn> table = {
            {RestApi::POST, "/servers/{server_id}/controllers/{controller_id}/virtualdrives",
             plugins::Access::Full, &CreationStandIn::create}};
        return table;
    }

private:
    http::HTTPCommand::HTTPStatus_ create(const plugins::RequestTarget& params, const json::Object& request,
                                          json::Object& response)
    {
        if (request.Find("type") != request.end()) {
            // The real handler writes this command's response and status.
            plugins::VirtualDrivesCreatePlugin real(getHTTPCommand(), getProxy());
            real.doPOST();
            return getHTTPCommand()->getResponseStatus();
        }
        ++state().nestedCalls;
        state().nestedBody = request;
        state().nestedServer = params.serverId();
        state().nestedController = params.controller().text();
        state().nestedSession = std::string(getHTTPCommand()->getSessionCookie()->getSessionId());
        response = state().nestedAnswer;
        return static_cast<http::HTTPCommand::HTTPStatus_>(state().nestedStatus);
    }
};

class StandIns : public ::testing::Environment {
public:
    void SetUp() override
    {
        launcher::Hubrex* hubrex = testsupport::configurePluginTests();
        testsupport::registerForEveryApi<testsupport::StandInProxy<ConfigurationServiceStandIn>>(hubrex);
        testsupport::registerForEveryApi<testsupport::StandInProxy<CreationStandIn>>(hubrex);
    }
};

::testing::Environment* const standIns = ::testing::AddGlobalTestEnvironment(new StandIns);

// A command table no slot of which is ever called: the simple path sends nothing itself.
const _COMMAND_HELPER_INFO& unusedTable()
{
    static const _COMMAND_HELPER_INFO table{};
    return table;
}

const std::string SIMPLE_PATH = "/servers/0/controllers/3/virtualdrives";

std::string simpleRequest(const std::string& members)
{
    return "{\"type\": \"SIMPLE\", \"parameters\": [{" + members + "}]}";
}

class SimpleCreationInProcess : public ::testing::Test {
protected:
    static void resetState()
    {
        state() = StandInState();
        state().service = serviceAnswer();
        state().nestedAnswer =
            parse("{\"status\": [{\"code\": 0, \"description\": \"success\"}], \"made\": 2}");
    }
    void SetUp() override
    {
        resetState();
        m_table.reset(new plugins::support::ScopedCommandTable(&unusedTable()));
        m_full = launcher::SessionManager::get_instance()->createSession("full", utils::System::FULLACCESS);
        m_reader =
            launcher::SessionManager::get_instance()->createSession("reader", utils::System::READACCESS);
    }
    void TearDown() override
    {
        launcher::SessionManager::get_instance()->deleteSession(m_full);
        launcher::SessionManager::get_instance()->deleteSession(m_reader);
        m_table.reset();
    }

    testsupport::Answer post(const std::string& body, bool full = true)
    {
        return testsupport::runInProcess(full ? m_full : m_reader, RestApi::POST, SIMPLE_PATH, parse(body));
    }

    static double code(const json::Object& body)
    {
        const json::UnknownElement& c = body["status"][std::size_t{0}]["code"];
        return c.Is<json::UInt64>() ? static_cast<double>(c.CastTo<json::UInt64>().Value())
                                    : c.CastTo<json::Number>().Value();
    }
    static std::string description(const json::Object& body)
    {
        return static_cast<const json::String&>(body["status"][std::size_t{0}]["description"]).Value();
    }

    std::unique_ptr<plugins::support::ScopedCommandTable> m_table;
    http::SessionID m_full;
    http::SessionID m_reader;
};

TEST_F(SimpleCreationInProcess, TwoGroupsWithASharedSparePostedToTheSameControllerAndSession)
{
    // Group 2 holds drives 3, 4 and 5; drive 5 is the largest.
    const testsupport::Answer answer =
        post(simpleRequest("\"groupId\": 2, \"raidId\": 1, \"physicalDevicePerDriveGroup\": 1, "
                           "\"virtualDriveCount\": 2, \"createSpare\": true, "
                           "\"size\": {\"value\": 10, \"unit\": \"GB\"}"));
    ASSERT_EQ(201, answer.status) << text(answer.body);
    EXPECT_EQ(0, code(answer.body));
    EXPECT_EQ("success", description(answer.body));
    EXPECT_TRUE(answer.body.Find("made") != answer.body.end()) << "the nested answer is the response";

    EXPECT_EQ(1, state().serviceCalls);
    EXPECT_EQ("3", state().serviceController);
    ASSERT_EQ(1, state().nestedCalls);
    EXPECT_EQ("0", state().nestedServer);
    EXPECT_EQ("3", state().nestedController);
    EXPECT_EQ(std::string(m_full), state().nestedSession);
    const std::string expected =
        "{\"parameters\": [" + entry(5, {3}, "VD_NAME4") + ", " + entry(5, {4}, "VD_NAME9") + "]}";
    EXPECT_EQ(text(parse(expected)), text(state().nestedBody));
}

TEST_F(SimpleCreationInProcess, AFailedSimpleRequestNeverSaysSuccess)
{
    const std::string good = "\"groupId\": 2, \"raidId\": 1, \"physicalDevicePerDriveGroup\": 2, "
                             "\"virtualDriveCount\": 1, \"size\": {\"value\": 10, \"unit\": \"GB\"}";
    struct Case {
        const char* what;
        std::string body;
        int serviceStatus;
        int nestedStatus;
        bool breakService; // the answer lacks "diskGroups"
        int status;
        double code;
        std::string description; // a part of it
        int nestedCalls;
    } cases[] = {
        {"the nested POST refuses", simpleRequest(good), 200, 400, false, 400, 1, "failure", 1},
        {"the nested POST answers 200, not 201", simpleRequest(good), 200, 200, false, 200, 1, "failure", 1},
        {"the configuration service fails", simpleRequest(good), 500, 201, false, 500, 1, "failure", 0},
        {"a spare from a group that does not exist",
         simpleRequest("\"groupId\": 7, \"physicalDevicePerDriveGroup\": 1, \"virtualDriveCount\": 1, "
                       "\"createSpare\": true"),
         200, 201, false, 408, 2, "insufficent Drives for creating Spares", 0},
        {"more drives than the group has",
         simpleRequest("\"groupId\": 1, \"physicalDevicePerDriveGroup\": 3, \"virtualDriveCount\": 1"), 200,
         201, false, 408, 2, "insufficient Drives for the operation", 0},
        {"the service answer lacks its disk groups", simpleRequest(good), 200, 201, true, 408, 1, "failure",
         0},
        {"no parameters element", "{\"type\": \"SIMPLE\", \"parameters\": []}", 200, 201, false, 408, 1,
         "failure", 0},
        // A value out of a byte never reads as its low 8 bits (258 as group
        // 2), one of another kind never as 0.
        {"a group id above a byte",
         simpleRequest("\"groupId\": 258, \"raidId\": 1, \"physicalDevicePerDriveGroup\": 1, "
                       "\"virtualDriveCount\": 1"),
         200, 201, false, 400, 2, "Invalid Input", 0},
        {"a count of another kind",
         simpleRequest("\"groupId\": 2, \"raidId\": 1, \"physicalDevicePerDriveGroup\": \"2\", "
                       "\"virtualDriveCount\": 1"),
         200, 201, false, 400, 2, "Invalid Input", 0},
        {"no virtual drive: the empty request is refused",
         simpleRequest("\"groupId\": 2, \"physicalDevicePerDriveGroup\": 2, \"virtualDriveCount\": 0"), 200,
         408, false, 408, 1, "failure", 1},
    };
    for (const Case& c : cases) {
        resetState();
        state().serviceStatus = c.serviceStatus;
        state().nestedStatus = c.nestedStatus;
        state().nestedAnswer = parse("{\"status\": [{\"code\": 69637, \"description\": \"refused\"}]}");
        if (c.breakService) {
            state().service = parse("{\"value\": {\"properties\": {\"settings\": [{}]}}}");
        }
        const testsupport::Answer answer = post(c.body);
        EXPECT_EQ(c.status, answer.status) << c.what << ": " << text(answer.body);
        ASSERT_TRUE(answer.body.Find("status") != answer.body.end()) << c.what;
        EXPECT_EQ(c.code, code(answer.body)) << c.what;
        EXPECT_NE(std::string::npos, description(answer.body).find(c.description))
            << c.what << ": " << description(answer.body);
        EXPECT_EQ(c.nestedCalls, state().nestedCalls) << c.what;
    }
}

TEST_F(SimpleCreationInProcess, ReadOnlySessionIsRefusedBeforeAnyChild)
{
    const testsupport::Answer answer =
        post(simpleRequest("\"groupId\": 2, \"raidId\": 1, \"physicalDevicePerDriveGroup\": 2, "
                           "\"virtualDriveCount\": 1"),
             false);
    EXPECT_EQ(403, answer.status);
    EXPECT_EQ(5062, code(answer.body));
    EXPECT_EQ(0, state().serviceCalls);
    EXPECT_EQ(0, state().nestedCalls);
}

} // namespace
