// The simple creation request: the advanced request built from a
// configuration-service answer (spare choice, drive shortage, names, ids
// by their low byte), and the request run over stand-in steps for the
// configuration service and the advanced creation, whose body is captured.
// A simple request says success only when the advanced creation answered
// 201. The checks the creation resource makes before the simple path run
// through its route.
#include "plugins/virtualdrivecreate/SimpleCreationRequest.h"

#include "controllerlib/CommandHelperInfo.h"
#include "launcher/SessionManager.h"
#include "plugins/support/CommandTable.h"
#include "tests/support/InProcessRequest.h"
#include "tests/support/PluginTestSetUp.h"
#include "utils/Preferences.h"
#include "json/Elements.h"
#include "json/Exception.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace vdc = plugins::virtualdrivecreate;
using http::RestApi;

// Turns literal JSON text into an object. The reader takes a stream, so the text is wrapped in one
// first.
json::Object parse(const std::string& text)
{
    json::Object object;
    std::istringstream in(text);
    json::Reader::Read(object, in);
    return object;
}

// The reader is given objects here, so the list is wrapped as the member "a" and taken out again.
// It must be returned by value: the parsed object is a temporary that ends with this statement,
// and a reference into it would dangle.
json::Array parseArray(const std::string& text)
{
    return static_cast<const json::Array&>(parse("{\"a\": " + text + "}")["a"]);
}

// Writes an object back to text. Tests compare text(parse(expected)) with text(actual), so both
// sides pass through the same writer and the spacing of the literals does not matter, while a
// failure prints both documents.
std::string text(const json::Object& object)
{
    std::string out;
    json::Writer::Write(object, out);
    return out;
}

// The prefix is read from the preferences at the time of the call. The tables that use this are
// therefore built inside the test bodies, after the global set-up has run, and not as constants
// beside RAID1 and SETTINGS.
std::string uri(int device)
{
    return launcher::Preferences::get_instance()->get_uri_prefix() +
           "/servers/0/controllers/3/physicaldevices/" + std::to_string(device);
}

// Drives 1..n of the given coerced sizes, as the configuration service lists them.
json::Array drives(const std::vector<double>& sizes)
{
    json::Array list;
    // Position i becomes drive i + 1, so {100, 300} gives drive 1 with 100 blocks and drive 2 with
    // 300. Tests that need other numbers have to cut the list, as serviceAnswer() does.
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        list.Insert(parse("{\"self\": {\"uri\": \"" + uri(static_cast<int>(i) + 1) +
                          "\"}, \"properties\": {\"size\": {\"coerced\": {\"512blocks\": " +
                          std::to_string(sizes[i]) + "}}}}"));
    }
    return list;
}

// One element of the service's "raidLevels" list, in the form getRaidLevelEntry() hands on. Its
// level "1" is the one entry() writes into the expected text, so the two have to change together.
const json::Object RAID1 = parse("{\"raidId\": 1, \"raidLevel\": \"1\"}");
// Each policy is an object with a "default" here, while the advanced request carries the bare
// value: {"default": "NONE"} becomes "encryption": "NONE". entry() repeats these values by hand.
const json::Object SETTINGS =
    parse("{\"diskCachePolicy\": {\"default\": \"UNCHANGED\"}, \"encryption\": {\"default\": \"NONE\"}}");
// Passed through unchanged: the expected request holds the same object under "size", "storage".
const json::Object SIZE = parse("{\"value\": 10, \"unit\": \"GB\"}");

// One entry of the advanced request: its spare (0: none) and member drives.
std::string entry(int spare, const std::vector<int>& members, const std::string& name)
{
    std::string list;
    // Member order is kept, and the texts are compared as written, so a group with the right
    // drives in another order fails the test.
    for (int d : members) {
        list += (list.empty() ? "\"" : ", \"") + uri(d) + "\"";
    }
    // Without a spare the "spares" member is left out altogether, not written as an empty list.
    // "spanDrives" has a single element, the member count, so three members give [3].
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

// In the first case drives 2 and 3 both have 300 blocks and drive 2, the earlier, becomes the
// spare. What is left is 1, 3, 4, 5, 6, 7, cut into groups of three as 1, 3, 4 and 5, 6, 7. Both
// groups name the same spare. The list is not sorted by size: drive 4 with 200 blocks stays behind
// drive 1 with 100.
TEST(SimpleConfigRequest, SpareIsTheFirstLargestDriveAndGroupsTakeTheRestInOrder)
{
    struct Case {
        const char* what;
        std::vector<double> sizes;
        int count;
        int perGroup;
        bool spare;
        // The free target ids as JSON text. The first group takes the first id for its name, the
        // second the next, so [5, 7] gives VD_NAME5 and VD_NAME7; a group beyond the end of the
        // list gets VD_NAME0.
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
        // A count of zero, of virtual drives or of drives per group, is no shortage: the result is
        // still None and the output object stays empty. The caller then passes that empty request
        // on.
        EXPECT_EQ(vdc::DriveShortage::None,
                  vdc::buildSimpleConfigRequest(
                      RAID1, SETTINGS, drives(c.sizes), static_cast<std::uint8_t>(c.count),
                      static_cast<std::uint8_t>(c.perGroup), SIZE, parseArray(c.ids), built, c.spare))
            << c.what;
        EXPECT_EQ(text(parse(c.expected)), text(built)) << c.what;
    }
}

// A spare is taken out before the groups are filled, so it counts against them: of six drives five
// remain, the first group of three takes its share and two are too few for the second. With an
// empty list the text depends on the spare: asked for, the spare shortage is reported, otherwise
// the general one.
TEST(SimpleConfigRequest, DriveShortagesAreReturnedWithTheirTexts)
{
    struct Case {
        const char* what;
        std::vector<double> sizes;
        int count;
        int perGroup;
        bool spare;
        // Compared whole and letter for letter, spelling included, so a change to either text in
        // shortageText() has to be made here too.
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
        EXPECT_EQ(c.text, vdc::shortageText(vdc::buildSimpleConfigRequest(
                              RAID1, SETTINGS, drives(c.sizes), static_cast<std::uint8_t>(c.count),
                              static_cast<std::uint8_t>(c.perGroup), SIZE, json::Array(), built, c.spare)))
            << c.what;
    }
}

// In the last case the sizes are 10, the text "99", 30 and 30. The text does not count as a size
// although it reads as a larger number, and of two equal sizes the earlier wins, which gives 30 at
// position 2.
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
        // 9 lies outside all the lists of the table. Finding it unchanged shows that the position
        // is not written when no size is above 0, so a caller has to choose its own starting
        // value.
        std::size_t position = 9;
        EXPECT_EQ(c.largest, vdc::getLargestCoercedPhysicalDevice(parseArray(c.drives), position))
            << c.drives;
        EXPECT_EQ(c.position, position) << c.drives;
    }
    // A count the service keeps as a 64-bit integer counts as well.
    json::Array wide = drives({5});
    // 7000000000 does not fit in 32 bits: cut to them it would be 2705032704 and lose to the
    // second drive's 6000000000. The second drive would also win if the 64-bit kind were skipped,
    // so the expected 7000000000 rules out both.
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
    // A reference into the answer being built, so the assignments below fill the returned object
    // directly.
    json::Object& properties = service["value"]["properties"];
    json::Array settings;
    // The settings are the first element of a list, not the list's parent object;
    // getConfigServiceSettings() has to unwrap them.
    settings.Insert(SETTINGS);
    properties["settings"] = settings;
    json::Array groups;
    json::Object one;
    // The two group ids are held as different numeric kinds on purpose of coverage: this one as a
    // Number, the next as a 64-bit integer. Lookups by id must match both.
    one["groupId"] = json::Number(1);
    one["physicalDevices"] = drives({100, 100});
    groups.Insert(one);
    json::Object two;
    two["groupId"] = json::UInt64(2);
    // drives() numbers from 1, so two fillers of size 0 are put in front and dropped by the loop
    // below. That leaves the second group with drives 3, 4 and 5 and no drive in common with the
    // first.
    json::Array members = drives({0, 0, 100, 200, 300});
    json::Array tail;
    for (std::size_t i = 2; i < members.Size(); ++i) {
        tail.Insert(members[i]);
    }
    two["physicalDevices"] = tail; // drives 3, 4, 5 of 100, 200, 300 blocks
    groups.Insert(two);
    properties["diskGroups"] = groups;
    // RAID id 1 appears twice, with the levels "1" and "later", so that a lookup running on to the
    // last match would be noticed.
    properties["raidLevels"] =
        parseArray("[{\"raidId\": 0, \"raidLevel\": \"0\"}, {\"raidId\": 1, \"raidLevel\": "
                   "\"1\"}, {\"raidId\": 1, \"raidLevel\": \"later\"}]");
    // Two ids for up to two named groups: in a request for two virtual drives they give VD_NAME4
    // and VD_NAME9.
    properties["availableTargetIds"] = parseArray("[4, 9]");
    return service;
}

TEST(SimpleConfigServiceReads, IdsMatchByTheirLowByteAndMissingEntriesLeaveDefaults)
{
    const json::Object service = serviceAnswer();
    struct Case {
        // The fraction is dropped and the low byte kept: 258 is 256 + 2 and gives 2, 2.7 gives 2,
        // -255 gives 1, and 256 gives 0. Id 0 matches no disk group but does match the RAID level
        // "0", so the two lookups differ in that row.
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
        // The marker makes an untouched list recognisable. It has one element, which is why the
        // rows without a matching group expect a size of 1 and not 0.
        json::Array found = parseArray("[\"as it was\"]");
        vdc::getDiskGroupPhysicalDevices(found, id, service);
        // This has to stop the test, since the first element is read a few lines below.
        ASSERT_EQ(c.drives, found.Size()) << c.id;
        if (c.firstDrive.empty()) {
            EXPECT_EQ(parseArray("[\"as it was\"]"), found) << c.id;
        } else {
            EXPECT_EQ(c.firstDrive, static_cast<const json::String&>(found[0]["self"]["uri"]).Value())
                << c.id;
        }
        // Unlike the drive list, the level does not keep its old content when no entry matches in
        // a readable list: the stale member must be gone and the object empty.
        json::Object level = parse("{\"stale\": 1}");
        vdc::getRaidLevelEntry(level, id, service);
        // The byte is promoted to int by std::to_string, so id 1 is written as the digit 1 and not
        // as a character code.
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
        // The three reads are judged separately: a misshapen section makes its own read return
        // false and leaves the other two readable. An empty "diskGroups" or "raidLevels" list
        // counts as readable, whereas an empty "settings" list does not, because its first element
        // is needed.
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
        // With null the service object stays entirely empty, so even "value" is absent and the
        // reads have to cope with the first step of the path failing.
        if (c.properties != nullptr) {
            service["value"]["properties"] = parse(c.properties);
        }
        json::Object settings = parse("{\"stale\": 1}");
        json::Array found = parseArray("[\"as it was\"]");
        json::Object level;
        EXPECT_EQ(c.settings, vdc::getConfigServiceSettings(settings, service)) << c.what;
        EXPECT_EQ(c.groups, vdc::getDiskGroupPhysicalDevices(found, 1, service)) << c.what;
        EXPECT_EQ(c.levels, vdc::getRaidLevelEntry(level, 1, service)) << c.what;
        // Checked for the unreadable rows alone: in the readable ones the settings are rightly
        // replaced, there by the empty object {}.
        if (!c.settings) {
            EXPECT_EQ(text(parse("{\"stale\": 1}")), text(settings)) << c.what;
        }
        // Holds for all the rows: either the groups are unreadable, or the list is empty and has
        // no group 1. The level below stays empty in the same two ways.
        EXPECT_EQ(parseArray("[\"as it was\"]"), found) << c.what;
        EXPECT_TRUE(level.Empty()) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Over stand-in steps for the configuration service and the advanced creation.

struct StandInState {
    // The defaults describe a run that succeeds: the service answers 200 and the advanced creation
    // 201. A test changes just the part it wants to fail.
    int serviceStatus = 200;
    json::Object service;
    int serviceCalls = 0;

    int nestedStatus = 201;
    json::Object nestedAnswer;
    int nestedCalls = 0;
    json::Object nestedBody;
    // What the response held when the advanced creation was called. It is kept apart from the
    // answer so that a test can check that nothing was left in it beforehand.
    json::Object nestedResponseOnEntry;
};

// Plays the configuration service and the advanced creation from a StandInState and records the
// calls there. The steps are const, yet the counters can be written because the state is held by
// reference; that state must outlive this object.
class StandInSteps final : public vdc::SimpleCreationSteps {
public:
    explicit StandInSteps(StandInState& state) : m_state(state) {}

    http::HTTPCommand::HTTPStatus_ readService(json::Object& service) const override
    {
        ++m_state.serviceCalls;
        service = m_state.service;
        return static_cast<http::HTTPCommand::HTTPStatus_>(m_state.serviceStatus);
    }
    http::HTTPCommand::HTTPStatus_ createAdvanced(const json::Object& advanced,
                                                  json::Object& response) const override
    {
        ++m_state.nestedCalls;
        m_state.nestedBody = advanced;
        m_state.nestedResponseOnEntry = response;
        response = m_state.nestedAnswer;
        return static_cast<http::HTTPCommand::HTTPStatus_>(m_state.nestedStatus);
    }

private:
    StandInState& m_state;
};

class Plugins : public ::testing::Environment {
public:
    // GoogleTest runs this once before the first test. It also takes ownership of the environment
    // registered below, so the object must not be deleted here.
    void SetUp() override { testsupport::configurePluginTests(); }
};

::testing::Environment* const plugins = ::testing::AddGlobalTestEnvironment(new Plugins);

// A command table no slot of which is ever called: the requests the route
// refuses send nothing.
const _COMMAND_HELPER_INFO& unusedTable()
{
    // Static, so the address handed to ScopedCommandTable stays valid for the whole run, and
    // value-initialised, so no slot holds a function.
    static const _COMMAND_HELPER_INFO table{};
    return table;
}

const std::string SIMPLE_PATH = "/servers/0/controllers/3/virtualdrives";

// Takes the inside of the one parameters element, without its braces. Cases that need an empty
// parameters list have to write the whole body themselves.
std::string simpleRequest(const std::string& members)
{
    return "{\"type\": \"SIMPLE\", \"parameters\": [{" + members + "}]}";
}

class SimpleCreationInProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Needed before each test and again before each table row, because the call counts and the
        // nested body would otherwise carry over from the row before.
        resetState();
        m_table.reset(new plugins::support::ScopedCommandTable(&unusedTable()));
        m_full = launcher::SessionManager::get_instance()->createSession("full", utils::System::FULLACCESS);
        m_reader =
            launcher::SessionManager::get_instance()->createSession("reader", utils::System::READACCESS);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the sessions go first, while the command table is still in
        // place, and the table last.
        launcher::SessionManager::get_instance()->deleteSession(m_full);
        launcher::SessionManager::get_instance()->deleteSession(m_reader);
        m_table.reset();
    }

    void resetState()
    {
        // The state is assigned in place, not replaced by another object, so a reference to
        // m_state stays good across resets.
        m_state = StandInState();
        m_state.service = serviceAnswer();
        // "made" is a member the simple path has no reason to write itself. Finding it in the
        // response shows that the advanced creation's answer was handed on.
        m_state.nestedAnswer =
            parse("{\"status\": [{\"code\": 0, \"description\": \"success\"}], \"made\": 2}");
    }

    // The simple request over the stand-in steps.
    testsupport::Answer create(const std::string& body)
    {
        testsupport::Answer answer;
        // The steps are a temporary that lives until this call returns, which is long enough, as
        // their record is kept in m_state.
        answer.status = vdc::createSimpleVirtualDriveRequest(StandInSteps(m_state), parse(body), answer.body);
        return answer;
    }

    // The request through the creation resource's route.
    testsupport::Answer post(const std::string& body, bool full = true)
    {
        return testsupport::runInProcess(full ? m_full : m_reader, RestApi::POST, SIMPLE_PATH, parse(body));
    }

    static double code(const json::Object& body)
    {
        // The index is spelled as a std::size_t because a plain 0 is also a null pointer constant
        // and could be taken for a member name.
        const json::UnknownElement& c = body["status"][std::size_t{0}]["code"];
        // A code may be held as a 64-bit integer or as a Number. Both are brought to double, so
        // the tests compare against one kind.
        return c.Is<json::UInt64>() ? static_cast<double>(c.CastTo<json::UInt64>().Value())
                                    : c.CastTo<json::Number>().Value();
    }
    static std::string description(const json::Object& body)
    {
        return static_cast<const json::String&>(body["status"][std::size_t{0}]["description"]).Value();
    }

    StandInState m_state;
    std::unique_ptr<plugins::support::ScopedCommandTable> m_table;
    http::SessionID m_full;
    http::SessionID m_reader;
};

// The largest drive of group 2, drive 5 with 300 blocks, becomes the spare. Drives 3 and 4 are
// left and go one to each group, and the target ids 4 and 9 name them. Both groups travel in a
// single request, hence one nested call for two virtual drives.
TEST_F(SimpleCreationInProcess, TwoGroupsWithASharedSpareAreCreatedAsOneAdvancedRequest)
{
    // Group 2 holds drives 3, 4 and 5; drive 5 is the largest.
    const testsupport::Answer answer =
        create(simpleRequest("\"groupId\": 2, \"raidId\": 1, \"physicalDevicePerDriveGroup\": 1, "
                             "\"virtualDriveCount\": 2, \"createSpare\": true, "
                             "\"size\": {\"value\": 10, \"unit\": \"GB\"}"));
    // Stops here on failure, since the description read below has a known meaning only in a
    // successful answer.
    ASSERT_EQ(201, answer.status) << text(answer.body);
    EXPECT_EQ(0, code(answer.body));
    EXPECT_EQ("success", description(answer.body));
    EXPECT_TRUE(answer.body.Find("made") != answer.body.end()) << "the creation's answer is the response";

    EXPECT_EQ(1, m_state.serviceCalls);
    ASSERT_EQ(1, m_state.nestedCalls);
    // The response must reach the advanced creation empty, without anything the simple path wrote
    // into it.
    EXPECT_TRUE(m_state.nestedResponseOnEntry.Empty()) << text(m_state.nestedResponseOnEntry);
    const std::string expected =
        "{\"parameters\": [" + entry(5, {3}, "VD_NAME4") + ", " + entry(5, {4}, "VD_NAME9") + "]}";
    EXPECT_EQ(text(parse(expected)), text(m_state.nestedBody));
}

TEST_F(SimpleCreationInProcess, AFailedSimpleRequestNeverSaysSuccess)
{
    // Group 2 has three drives and this asks for one group of two without a spare, so the request
    // itself can be met. Rows that use it fail because of the status or answer set beside it.
    const std::string good = "\"groupId\": 2, \"raidId\": 1, \"physicalDevicePerDriveGroup\": 2, "
                             "\"virtualDriveCount\": 1, \"size\": {\"value\": 10, \"unit\": \"GB\"}";
    struct Case {
        const char* what;
        std::string body;
        int serviceStatus;
        int nestedStatus;
        bool breakService; // the answer lacks "diskGroups"
        // A status from the service or the nested creation is passed on as it is, even a 200 that
        // is no success here. The two shortages give 400, and an unreadable service answer or an
        // empty parameters list gives 408.
        int status;
        // 2 goes with a request the caller can correct, 1 with the general "failure". Both differ
        // from the 0 of a success, which is what clients of a 200 answer have to look at.
        double code;
        std::string description; // a part of it
        // 0 where the request fails before the advanced creation is reached. The row with no
        // virtual drives expects 1: an empty request is still sent on, and its refusal decides the
        // result.
        int nestedCalls;
        bool throughRoute = false; // refused by the creation resource before the simple path
    } cases[] = {
        {"the nested POST refuses", simpleRequest(good), 200, 400, false, 400, 1, "failure", 1},
        {"the nested POST answers 200, not 201", simpleRequest(good), 200, 200, false, 200, 1, "failure", 1},
        {"the configuration service fails", simpleRequest(good), 500, 201, false, 500, 1, "failure", 0},
        {"a spare from a group that does not exist",
         simpleRequest("\"groupId\": 7, \"physicalDevicePerDriveGroup\": 1, \"virtualDriveCount\": 1, "
                       "\"createSpare\": true"),
         200, 201, false, 400, 2, "insufficent Drives for creating Spares", 0},
        {"more drives than the group has",
         simpleRequest("\"groupId\": 1, \"physicalDevicePerDriveGroup\": 3, \"virtualDriveCount\": 1"), 200,
         201, false, 400, 2, "insufficient Drives for the operation", 0},
        {"the service answer lacks its disk groups", simpleRequest(good), 200, 201, true, 408, 1, "failure",
         0},
        {"no parameters element", "{\"type\": \"SIMPLE\", \"parameters\": []}", 200, 201, false, 408, 1,
         "failure", 0},
        // A value out of a byte never reads as its low 8 bits (258 as group
        // 2), one of another kind never as 0.
        {"a group id above a byte",
         simpleRequest("\"groupId\": 258, \"raidId\": 1, \"physicalDevicePerDriveGroup\": 1, "
                       "\"virtualDriveCount\": 1"),
         200, 201, false, 400, 2, "Invalid Input", 0, true},
        {"a count of another kind",
         simpleRequest("\"groupId\": 2, \"raidId\": 1, \"physicalDevicePerDriveGroup\": \"2\", "
                       "\"virtualDriveCount\": 1"),
         200, 201, false, 400, 2, "Invalid Input", 0, true},
        {"no virtual drive: the creation refuses the empty request",
         simpleRequest("\"groupId\": 2, \"physicalDevicePerDriveGroup\": 2, \"virtualDriveCount\": 0"), 200,
         408, false, 408, 1, "failure", 1},
    };
    for (const Case& c : cases) {
        resetState();
        m_state.serviceStatus = c.serviceStatus;
        m_state.nestedStatus = c.nestedStatus;
        // The code and text differ from anything the table expects, so a nested refusal copied
        // straight into the response would fail the comparison with 1 and "failure".
        m_state.nestedAnswer = parse("{\"status\": [{\"code\": 69637, \"description\": \"refused\"}]}");
        if (c.breakService) {
            // Keeps a readable settings element, so the failure comes from the lists that follow
            // it and not from the settings.
            m_state.service = parse("{\"value\": {\"properties\": {\"settings\": [{}]}}}");
        }
        const testsupport::Answer answer = c.throughRoute ? post(c.body) : create(c.body);
        EXPECT_EQ(c.status, answer.status) << c.what << ": " << text(answer.body);
        // code() and description() index into "status", so without it the rest of the row cannot
        // be read.
        ASSERT_TRUE(answer.body.Find("status") != answer.body.end()) << c.what;
        EXPECT_EQ(c.code, code(answer.body)) << c.what;
        EXPECT_NE(std::string::npos, description(answer.body).find(c.description))
            << c.what << ": " << description(answer.body);
        EXPECT_EQ(c.nestedCalls, m_state.nestedCalls) << c.what;
    }
}

// The simple request's two shortages are the request's to mend: 400 with
// code 2 and the text alone, no source file or line of the server, and
// nothing is sent.
TEST_F(SimpleCreationInProcess, ShortagesAnswerTheirTextAlone)
{
    // Group 7 does not exist, which leaves an empty drive list and so no drive for the spare.
    // Group 1 exists but has two drives where three are asked for.
    const struct {
        std::string body;
        std::string description;
    } cases[] = {
        {simpleRequest("\"groupId\": 7, \"physicalDevicePerDriveGroup\": 1, \"virtualDriveCount\": 1, "
                       "\"createSpare\": true"),
         "insufficent Drives for creating Spares"},
        {simpleRequest("\"groupId\": 1, \"physicalDevicePerDriveGroup\": 3, \"virtualDriveCount\": 1"),
         "insufficient Drives for the operation"},
    };
    for (const auto& c : cases) {
        resetState();
        const testsupport::Answer answer = create(c.body);
        EXPECT_EQ(400, answer.status) << text(answer.body);
        EXPECT_EQ(2, code(answer.body));
        // Equality, where the table test above accepts a part of the text: anything added before
        // or after the shortage text fails here.
        EXPECT_EQ(c.description, description(answer.body));
        EXPECT_EQ(0, m_state.nestedCalls);
    }
}

// The route's full access comes first; the command table, no slot of which
// is set, would fault on any command sent.
TEST_F(SimpleCreationInProcess, ReadOnlySessionIsRefusedBeforeAnyStep)
{
    // The body asks for two of the three drives of group 2 and has all its values in range, so the
    // refusal comes from the reader session and not from the input checks.
    const testsupport::Answer answer =
        post(simpleRequest("\"groupId\": 2, \"raidId\": 1, \"physicalDevicePerDriveGroup\": 2, "
                           "\"virtualDriveCount\": 1"),
             false);
    EXPECT_EQ(403, answer.status);
    // Unlike the 1 and 2 of the simple path's own failures, so the answer also shows that the
    // request was stopped ahead of it.
    EXPECT_EQ(5062, code(answer.body));
}

} // namespace
