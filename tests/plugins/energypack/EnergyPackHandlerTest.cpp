// The energy pack document handler in-process, over a command table of the
// test's own (hand-built records per pack type, a failing slot on demand):
// the links use the configured URI prefix, the mode list is released on
// every path, and a failing read answers the command failure alone.
#include "EnergyPackTestSupport.h"

#include "controllerlib/CommandHelperInfo.h"
#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"
#include "plugins/support/CommandTable.h"
#include "support/InProcessRequest.h"
#include "support/PluginTestSetUp.h"

#include "json/Reader.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>

namespace {

using http::HTTPCommand;
using http::RestApi;
using packtest::RecordBuilder;

// What the table answers: the pack type, a status per slot name, and the
// mode lists it handed out and got back.
struct TableState {
    std::uint8_t packType = 2;
    std::uint32_t statusFlags = 0;
    std::uint8_t transparentLearn = 0;
    std::map<std::string, int> failures;
    std::string errorText = "0x11005";
    int modeListsAllocated = 0;
    int modeListsFreed = 0;
    std::vector<int> vpdIndexes;
    int writes = 0; // properties written and learn cycles started
};
TableState g_state;

int failure(const char* slot)
{
    auto found = g_state.failures.find(slot);
    return found == g_state.failures.end() ? 0 : found->second;
}

int fill(const char* slot, void* out, const packtest::Bytes& record)
{
    std::memcpy(out, record.data(), record.size());
    return failure(slot);
}

int controllerInfo(std::uint32_t, void* out, const char*, const char*)
{
    return fill("getControllerInfo", out, RecordBuilder(2384).set(1456, 4, 0x3).bytes);
}
int bbuStatus(std::uint32_t, void* out, const char*, const char*)
{
    return fill("getBBUStatus", out,
                RecordBuilder(64).set(0, 1, g_state.packType).set(8, 4, g_state.statusFlags).bytes);
}
int mfcMfg2(std::uint32_t, void* out, const char*, const char*)
{
    return fill("getMfcMfg2", out, RecordBuilder(32).text(0, 8, "FRU1").bytes);
}
int design(std::uint32_t, void* out, const char*, const char*)
{
    return fill("getBBUDesignInfo", out,
                RecordBuilder(64).set(47, 1, 1).set(48, 1, g_state.transparentLearn).bytes);
}
int modes(std::uint32_t, void** list, const char*, const char*)
{
    const packtest::Bytes record = RecordBuilder(12).set(0, 4, 1).set(4, 1, 1).bytes;
    *list = std::malloc(record.size());
    std::memcpy(*list, record.data(), record.size());
    ++g_state.modeListsAllocated;
    return failure("getBBUModes");
}
int freeModes(void* list)
{
    ++g_state.modeListsFreed;
    std::free(list);
    return 0;
}
int vpd(std::uint32_t, void* out, std::uint8_t index, std::uint8_t, const char*, const char*)
{
    g_state.vpdIndexes.push_back(index);
    return fill(index == 2 ? "getBBUVpdInfo2" : "getBBUVpdInfo", out, RecordBuilder(64).bytes);
}
int tty(std::uint32_t, void* out, const char*, const char*)
{
    return fill("getBBUTtyState", out, packtest::Bytes{1});
}
int capacity(std::uint32_t, void* out, const char*, const char*)
{
    return fill("getBBUCapacity", out, RecordBuilder(48).bytes);
}
int properties(std::uint32_t, void* out, const char*, const char*)
{
    return fill("getBBUProperties", out, RecordBuilder(32).bytes);
}
int setProperties(std::uint32_t, void*, const char*, const char*)
{
    ++g_state.writes;
    return 0;
}
int startLearn(std::uint32_t, const char*, const char*)
{
    ++g_state.writes;
    return 0;
}
const char* errorDesc(std::uint32_t)
{
    return g_state.errorText.c_str();
}

_COMMAND_HELPER_INFO makeTable()
{
    _COMMAND_HELPER_INFO table{};
    table.getControllerInfo = controllerInfo;
    table.getBBUStatus = bbuStatus;
    table.getMfcMfg2 = mfcMfg2;
    table.getBBUDesignInfo = design;
    table.getBBUModes = modes;
    table.freeBBUModes = freeModes;
    table.getBBUVpdInfo = vpd;
    table.getBBUTtyState = tty;
    table.getBBUCapacity = capacity;
    table.getBBUProperties = properties;
    table.getErrorDesc = errorDesc;
    table.setBBUProperties = setProperties;
    table.startBBULearn = startLearn;
    return table;
}

json::Object parsed(const std::string& text)
{
    json::Object body;
    std::istringstream in(text);
    json::Reader::Read(body, in);
    return body;
}

class PrefixConfiguration : public ::testing::Environment {
public:
    void SetUp() override { testsupport::configurePluginTests(); }
};
::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new PrefixConfiguration);

class EnergyPackHandler : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_state = TableState();
        m_table = makeTable();
        m_scoped.reset(new plugins::support::ScopedCommandTable(&m_table));
        m_session =
            launcher::SessionManager::get_instance()->createSession("full", utils::System::FULLACCESS);
    }
    void TearDown() override
    {
        m_scoped.reset();
        launcher::SessionManager::get_instance()->deleteSession(m_session);
    }

    json::Object post(const std::string& path, const std::string& body, int& status)
    {
        const testsupport::Answer answer =
            testsupport::runInProcess(m_session, RestApi::POST, path, parsed(body));
        status = answer.status;
        return answer.body;
    }

    json::Object get(const std::string& path, int& status)
    {
        const testsupport::Answer answer = testsupport::runInProcess(m_session, RestApi::GET, path);
        status = answer.status;
        return answer.body;
    }

    _COMMAND_HELPER_INFO m_table{};
    std::unique_ptr<plugins::support::ScopedCommandTable> m_scoped;
    http::SessionID m_session;
};

TEST_F(EnergyPackHandler, LinksUseTheConfiguredPrefixAndTheModeListIsReleased)
{
    int status = 0;
    json::Object document = get("/servers/0/controllers/007/energypack", status);
    ASSERT_EQ(200, status) << packtest::toText(document);
    EXPECT_EQ("\"/api/servers/0/controllers/007\"",
              packtest::toText(document["value"]["uris"]["controller"]));
    // The health resource is not there: its answer is the member, the document stands.
    EXPECT_TRUE(static_cast<const json::Object&>(document["value"]["properties"]).Find("health") !=
                static_cast<const json::Object&>(document["value"]["properties"]).end());
    EXPECT_EQ(1, g_state.modeListsAllocated);
    EXPECT_EQ(1, g_state.modeListsFreed);
}

TEST_F(EnergyPackHandler, AFailingReadAnswersItsStatusAloneAndReleasesTheModeList)
{
    const struct {
        std::uint8_t packType;
        const char* slot;
        std::string errorText;
        std::uint64_t code;
    } rows[] = {{2, "getBBUModes", "0x11005", 69637},
                {2, "getBBUDesignInfo", "0x11002", 69634},
                {2, "getBBUProperties", "0x11007", 69639},
                {2, "getBBUCapacity", "Error", 1},
                {2, "getBBUTtyState", "", 1},
                {6, "getBBUVpdInfo2", "0x11005", 69637}};
    for (const auto& row : rows) {
        g_state = TableState();
        g_state.packType = row.packType;
        g_state.failures[row.slot] = 3;
        g_state.errorText = row.errorText;
        int status = 0;
        json::Object document = get("/servers/0/controllers/1/energypack", status);
        EXPECT_EQ(500, status) << row.slot;
        EXPECT_EQ("status", packtest::memberNames(document)) << row.slot;
        EXPECT_EQ(row.code,
                  static_cast<const json::UInt64&>(document["status"][std::size_t{0}]["code"]).Value())
            << row.slot;
        EXPECT_EQ(g_state.modeListsAllocated, g_state.modeListsFreed) << row.slot;
    }
    // The capacitor module (the last row) read VPD index 1 and then 2, and no mode list.
    EXPECT_EQ((std::vector<int>{1, 2}), g_state.vpdIndexes);
    EXPECT_EQ(0, g_state.modeListsAllocated);
}

// The LEARN descriptor's state and allowed actions from the status flags,
// the pack type and the design's transparent-learn byte.
TEST_F(EnergyPackHandler, LearnDescriptorStateAndAllowedActions)
{
    const struct {
        std::uint8_t type;
        std::uint32_t flags;
        std::uint8_t transparent;
        const char* state;
        const char* single;
        const char* collection;
        const char* modes;
    } rows[] = {
        {2, 0x40, 0, "\"ACTIVE\"", "[true,true]", "[true,false,true]",
         "[\"AUTO\",\"DISABLED\",\"MANUAL\",\"ALERT-ONLY\"]"},
        {5, 0x20, 1, "\"NOT-RUNNING\"", "[true,true]", "[true,false,true]",
         "[\"AUTO\",\"DISABLED\",\"MANUAL\",\"ALERT-ONLY\"]"},
        {6, 0, 1, "\"NOT-RUNNING\"", "[true,false]", "[true,false,false]", "[\"AUTO\"]"},
        {6, 0, 2, "\"NOT-RUNNING\"", "[true,true]", "[true,false,true]", "[\"AUTO\"]"},
    };
    for (const auto& row : rows) {
        g_state = TableState();
        g_state.packType = row.type;
        g_state.statusFlags = row.flags;
        g_state.transparentLearn = row.transparent;
        int status = 0;
        json::Object single = get("/servers/0/controllers/1/energypack/operations/LEARN", status);
        ASSERT_EQ(200, status) << packtest::toText(single);
        EXPECT_EQ(row.state, packtest::toText(single["value"]["properties"]["state"])) << int(row.type);
        EXPECT_EQ(row.single, packtest::toText(single["value"]["properties"]["isAllowed"])) << int(row.type);
        EXPECT_EQ(row.modes, packtest::toText(single["value"]["parameters"]["allowedMode"])) << int(row.type);
        json::Object collection = get("/servers/0/controllers/1/energypack/Operations", status);
        ASSERT_EQ(200, status) << packtest::toText(collection);
        EXPECT_EQ("\"NONE\"", packtest::toText(collection["values"][std::size_t{0}]["properties"]["state"]));
        EXPECT_EQ(row.collection,
                  packtest::toText(collection["values"][std::size_t{0}]["properties"]["isAllowed"]))
            << int(row.type);
    }
}

// A learn request whose action, parameters or schedule member is of another
// kind is refused before anything is written or started; a missing one is
// answered as a failure, as before.
TEST_F(EnergyPackHandler, AMemberOfAnotherKindIsRefusedWithNothingWritten)
{
    const std::string single = "/servers/0/controllers/1/energypack/operations/LEARN";
    const std::string collection = "/servers/0/controllers/1/energypack/Operations";
    const std::string schedule =
        R"("mode": "AUTO", "interval": {"value": 2, "unit": "WEEK"}, )"
        R"("delay": {"year": 0, "month": 0, "day": 0, "hour": 1, "minute": 0, "second": 0})";
    const struct {
        std::string path;
        std::string body;
        int status;
        const char* code;
    } rows[] = {
        {single, R"({"action": 1})", 400, "69637"},
        {single, R"({"action": ["START"]})", 400, "69637"},
        {single, R"({"action": "SCHEDULE", "parameters": "AUTO"})", 400, "5002"},
        {single, R"({"action": "SCHEDULE", "parameters": {"mode": "AUTO", "nextLearnDateTime": 1}})", 400,
         "5002"},
        {collection, R"({"action": true, )" + schedule + "}", 400, "69637"},
        {collection, R"({"action": "SCHEDULE", "mode": 1})", 400, "69637"},
        {collection, R"({"action": "SCHEDULE", "mode": "AUTO", "interval": 2})", 400, "69637"},
        // No action: none the operation offers (once 500 {1}).
        {single, R"({})", 400, "69637"},
        {collection, R"({})", 400, "69637"},
        // A schedule without its required members (once 500 {1}).
        {single, R"({"action": "SCHEDULE"})", 400, "5002"},
        {collection, R"({"action": "SCHEDULE", "mode": "AUTO"})", 400, "69637"},
    };
    for (const auto& row : rows) {
        g_state = TableState();
        int status = 0;
        json::Object answer = post(row.path, row.body, status);
        EXPECT_EQ(row.status, status) << row.path << " " << row.body << ": " << packtest::toText(answer);
        EXPECT_EQ(row.code, packtest::toText(answer["status"][std::size_t{0}]["code"]))
            << row.path << " " << row.body;
        EXPECT_EQ(0, g_state.writes) << row.path << " " << row.body;
    }
    // The same bodies with every member of its kind are carried out.
    g_state = TableState();
    int status = 0;
    post(collection, R"({"action": "SCHEDULE", )" + schedule + "}", status);
    EXPECT_EQ(200, status);
    EXPECT_EQ(1, g_state.writes);
}

} // namespace
