// The per-index loops of import and clear on a controller whose type the
// SAS-address list does not give (so it is no "BK" controller), over a
// command table that records the indexes it is sent: one command per
// configuration in index order, the first failure ends the loop, and a
// stated count above 255 never sends index 255 (all) nor any index twice.
// The older resources (templates without a leading "/", reached under a URI
// prefix that ends with "/", as configured here): the count, the reads of
// the configuration after import and the foreign spare drives, with a
// stand-in for the drive documents they fetch.
#include "http/FCGIHTTPCommand.h"
#include "http/RestApi.h"
#include "http/SessionCookie.h"
#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/Reply.h"
#include "support/TempHome.h"
#include "tests/support/StandInProxy.h"
#include "utils/Exceptions.h"

#include "controllerlib/CommandHelperInfo.h"
#include "json/Elements.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

class PluginConfiguration : public ::testing::Environment {
public:
    void SetUp() override
    {
        testsupport::processHome().write("conf/Orvik.conf", "installation_type = 1\n"
                                                            "bypassAuthentication = 0\n"
                                                            "uri_prefix = /api/\n");
        launcher::Hubrex::get_instance();
    }
};
::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new PluginConfiguration);

constexpr int kNotFound = 12;

json::Object parsed(const std::string& text)
{
    json::Object object;
    std::istringstream in(text);
    json::Reader::Read(object, in);
    return object;
}

// What the table answers and what it was sent.
struct Controller {
    std::uint32_t count = 0;   // the scan record's count
    int failingIndex = -1;     // the index whose command fails with 12
    std::vector<int> imported; // indexes of slot 157, in order
    std::vector<int> cleared;  // indexes of slot 160, in order
    bool listAnswers = false;  // the SAS-address list answers (without this controller)
    std::string generation;    // slot 1's name
    int generationReads = 0;
    std::vector<int> afterImportReads;     // indexes of slot 158, in order
    int liveRecords = 0;                   // records of slot 158 not yet released
    std::vector<std::uint8_t> afterImport; // the record slot 158 answers
    bool infoThrows = false;               // slot 2 throws instead of failing
};
Controller g_controller;

int failRead(std::uint32_t, void*, const char*, const char*)
{
    if (g_controller.infoThrows) {
        throw utils::PluginException(__FILE__, __LINE__, "controller information", 7);
    }
    return kNotFound;
}
int controllerList(std::uint16_t*, std::uint8_t* count, const char*, const char*)
{
    *count = 0;
    return g_controller.listAnswers ? 0 : kNotFound;
}
int generationName(std::uint16_t, char* name, const char*, const char*)
{
    ++g_controller.generationReads;
    std::strncpy(name, g_controller.generation.c_str(), 4);
    return 0;
}
int scan(std::uint32_t, void* record, const char*, const char*)
{
    auto* bytes = static_cast<std::uint8_t*>(record);
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(g_controller.count >> (8 * i));
    }
    return 0;
}
int import(std::uint32_t, std::uint8_t index, const char*, const char*)
{
    g_controller.imported.push_back(index);
    return index == g_controller.failingIndex ? kNotFound : 0;
}
int clear(std::uint32_t, std::uint8_t index, const char*, const char*)
{
    g_controller.cleared.push_back(index);
    return index == g_controller.failingIndex ? kNotFound : 0;
}
int readAfterImport(std::uint32_t, std::uint8_t index, void** record, const char*, const char*)
{
    g_controller.afterImportReads.push_back(index);
    const std::vector<std::uint8_t>& bytes = g_controller.afterImport;
    *record = std::malloc(std::max<std::size_t>(bytes.size(), 1));
    std::memcpy(*record, bytes.data(), bytes.size());
    ++g_controller.liveRecords;
    return 0;
}
int freeAfterImport(void* record)
{
    if (record != nullptr) {
        --g_controller.liveRecords;
        std::free(record);
    }
    return 0;
}
const char* errorDesc(std::uint32_t status)
{
    return status == kNotFound ? "0x11002" : "Error";
}

const _COMMAND_HELPER_INFO* table()
{
    static const _COMMAND_HELPER_INFO t = []() {
        _COMMAND_HELPER_INFO t;
        std::memset(&t, 0, sizeof(t));
        t.getControllerInfo = failRead; // the document fetches answer 500: no groups
        t.getControllersList = controllerList;
        t.getControllerGenName = generationName;
        t.scanForeignConfig = scan;
        t.importForeignConfiguration = import;
        t.clearForeignConfiguration = clear;
        t.readConfigAfterImport = readAfterImport;
        t.freeConfigAfterImport = freeAfterImport;
        t.getErrorDesc = errorDesc;
        return t;
    }();
    return &t;
}

std::vector<int> upTo(int last)
{
    std::vector<int> indexes;
    for (int i = 0; i <= last; ++i) {
        indexes.push_back(i);
    }
    return indexes;
}

class ForeignConfigCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_controller = Controller();
        m_table = std::make_unique<plugins::support::ScopedCommandTable>(table());
        m_session =
            launcher::SessionManager::get_instance()->createSession("full", utils::System::FULLACCESS);
    }
    void TearDown() override
    {
        m_table.reset();
        launcher::SessionManager::get_instance()->deleteSession(m_session);
    }

    int request(http::RestApi::RestVerb_ verb,
                const std::string& path = "/servers/0/controllers/0/foreignconfiguration")
    {
        std::unique_ptr<http::HTTPCommand> parent(http::FCGIHTTPCommand::create(
            http::SessionCookie::create(m_session, http::Cookie::getCookieDefaultPath()), "/api/"));
        // The clear (DELETE) takes no body.
        const json::Object body = verb == http::RestApi::DELETE ? json::Object() : m_request;
        std::unique_ptr<http::HTTPCommand> command(parent->clone(http::RestApi(verb, path, true), body));
        launcher::Hubrex::get_instance()->execute(command.get());
        m_body = command->getResponseBody();
        return command->getResponseStatus();
    }
    json::Object m_body;
    // The body every import sends: its action, as a client sends it.
    json::Object m_request = parsed(R"({"action": "IMPORT"})");

    std::unique_ptr<plugins::support::ScopedCommandTable> m_table;
    http::SessionID m_session;
};

TEST_F(ForeignConfigCommands, EachConfigurationGetsItsIndexInOrderUntilOneFails)
{
    struct Case {
        const char* name;
        std::uint32_t count;
        int failingIndex;
        int status;
        std::vector<int> sent;
    };
    const std::vector<Case> cases = {
        {"three configurations", 3, -1, 200, {0, 1, 2}},
        {"a failure at index 1", 3, 1, 500, {0, 1}},
        {"none", 0, -1, 200, {}},
        {"a count above 255 stops after index 254", 300, -1, 200, upTo(254)},
        {"a count of 256", 256, -1, 200, upTo(254)},
    };
    for (const Case& c : cases) {
        for (bool importing : {true, false}) {
            g_controller = Controller();
            g_controller.count = c.count;
            g_controller.failingIndex = c.failingIndex;
            const int status = request(importing ? http::RestApi::POST : http::RestApi::DELETE);
            const std::vector<int>& sent = importing ? g_controller.imported : g_controller.cleared;
            const std::string what = std::string(c.name) + (importing ? " (import)" : " (clear)");
            // A clear of nothing answers 200 with 69634 and sends nothing.
            EXPECT_EQ(c.status, status) << what;
            EXPECT_EQ(c.sent, sent) << what;
        }
    }
}

// The import's body names its action: anything but "IMPORT" (another
// action, one of another kind, none, or no body) is refused before any
// command, never taken as an import. "CLEAR" is the DELETE's, not the POST's.
TEST_F(ForeignConfigCommands, OnlyTheImportActionImports)
{
    for (const char* body : {R"({"action": "CLEAR"})", R"({"action": "PREVIEW"})", R"({"action": "import"})",
                             R"({"action": 7})", R"({"action": null})", R"({"action": ""})",
                             R"({"action": ["IMPORT"]})", R"({"parameters": {}})", "{}"}) {
        g_controller = Controller();
        g_controller.count = 2;
        m_request = parsed(body);
        EXPECT_EQ(400, request(http::RestApi::POST)) << body;
        EXPECT_EQ(69639, plugins::support::numberAt(m_body, "status", 0, "code")) << body;
        EXPECT_TRUE(g_controller.imported.empty()) << body;
        EXPECT_TRUE(g_controller.cleared.empty()) << body;
        EXPECT_EQ(0, g_controller.generationReads) << body;
    }
    g_controller = Controller();
    g_controller.count = 2;
    m_request = parsed(R"({"action": "IMPORT"})");
    EXPECT_EQ(200, request(http::RestApi::POST));
    EXPECT_EQ((std::vector<int>{0, 1}), g_controller.imported);
}

// The import reads the scan document before and after its commands; a scan
// that fails (here its read of the controller's information) leaves the
// import to count no groups, not to fail. A command table that throws is no
// answer of the scan's: the request core answers it, before any command of
// the import is sent.
TEST_F(ForeignConfigCommands, AScanThatFailsDoesNotFailTheImport)
{
    g_controller = Controller();
    g_controller.count = 2;
    EXPECT_EQ(200, request(http::RestApi::POST));
    EXPECT_EQ((std::vector<int>{0, 1}), g_controller.imported);
    EXPECT_EQ(0, m_body["imported"].CastTo<json::Number>().Value());
    EXPECT_EQ(0, m_body["newForeignConfig"].CastTo<json::Number>().Value());

    g_controller = Controller();
    g_controller.count = 2;
    g_controller.infoThrows = true;
    EXPECT_EQ(500, request(http::RestApi::POST));
    EXPECT_EQ(7, plugins::support::numberAt(m_body, "status", 0, "code"));
    EXPECT_TRUE(g_controller.imported.empty());
}

// A controller list that answers without the controller: the controller is
// missing, and import and clear are answered as for an index past sixteen
// bits, before any command of theirs.
TEST_F(ForeignConfigCommands, AControllerTheListDoesNotHoldIsMissing)
{
    g_controller = Controller();
    g_controller.count = 2;
    g_controller.listAnswers = true;
    g_controller.generation = "BK";
    EXPECT_EQ(404, request(http::RestApi::POST));
    EXPECT_EQ(404, request(http::RestApi::DELETE));
    EXPECT_EQ(0, g_controller.generationReads);
    EXPECT_TRUE(g_controller.imported.empty());
    EXPECT_TRUE(g_controller.cleared.empty());
}

// The drive documents the foreign-spare walk fetches: drive 31 is no
// foreign drive, every other is.
class DriveDocumentStandIn : public plugins::BasePlugin {
public:
    DriveDocumentStandIn(http::HTTPCommand* command, const plugins::BasePluginProxy* proxy)
        : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }
    static const plugins::RouteTable<DriveDocumentStandIn>& routes()
    {
        static const plugins::RouteTable<DriveDocumentStandIn> table = {
            {http::RestApi::GET, "/controller/{controller_id}/physicalDisk/{device_id}",
             plugins::Access::Session, &DriveDocumentStandIn::answer}};
        return table;
    }

private:
    http::HTTPCommand::HTTPStatus_ answer(const plugins::RequestTarget& params, const json::Object&,
                                          json::Object& response)
    {
        // The drive resource's answer: its members under "value"/"properties".
        const std::string device = params.values().at("{device_id}");
        json::Object properties;
        properties["isForeign"] = json::Boolean(device != "31");
        properties["state"] = json::String("GLOBAL-HOT-SPARE");
        properties["enclosure"]["deviceId"] = json::Number(252);
        properties["slot"] = json::String(std::to_string(std::stoi(device) - 30));
        properties["size"]["raw"]["512blocks"] = json::Number(2097152); // 1 GiB
        response["value"]["properties"] = properties;
        return plugins::support::Reply(response).success();
    }
};

void put(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint64_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// A configuration after import with one 288-byte array record and the
// spare entries (device id, dedicated); its size word `size` (0: the whole).
std::vector<std::uint8_t> afterImportRecord(const std::vector<std::pair<int, bool>>& spares,
                                            std::size_t size = 0)
{
    std::vector<std::uint8_t> bytes(32 + 288 + 40 * spares.size(), 0);
    put(bytes, 0, size == 0 ? bytes.size() : size, 4);
    put(bytes, 4, 1, 2);
    put(bytes, 6, 288, 2);
    put(bytes, 12, spares.size(), 2);
    for (std::size_t k = 0; k < spares.size(); ++k) {
        const std::size_t entry = 32 + 288 + 40 * k;
        put(bytes, entry, static_cast<std::uint64_t>(spares[k].first), 2);
        bytes[entry + 4] = spares[k].second ? 1 : 0;
    }
    return bytes;
}

class LegacyForeignConfig : public ForeignConfigCommands {
protected:
    static void SetUpTestSuite()
    {
        launcher::Hubrex* hubrex = launcher::Hubrex::get_instance();
        testsupport::StandInProxy<DriveDocumentStandIn> proxy(hubrex);
        for (const http::RestApi& api : proxy.getSupportedRestApis()) {
            hubrex->registerPluginProxys(api, new testsupport::StandInProxy<DriveDocumentStandIn>(hubrex));
        }
    }
    static std::string legacy(const std::string& last) { return "/servers/0/controller/0/" + last; }
    std::vector<std::string> disks(const char* member)
    {
        std::vector<std::string> values;
        for (const json::UnknownElement& disk : static_cast<const json::Array&>(m_body["physicalDisks"])) {
            const json::UnknownElement& value = static_cast<const json::Object&>(disk)[member];
            if (value.Is<json::String>()) {
                values.push_back(static_cast<const json::String&>(value).Value());
            } else if (value.Is<json::Boolean>()) {
                values.push_back(static_cast<const json::Boolean&>(value).Value() ? "true" : "false");
            } else {
                values.push_back(
                    std::to_string(static_cast<long long>(static_cast<const json::Number&>(value).Value())));
            }
        }
        return values;
    }
    static std::vector<std::string> names(const json::Object& object)
    {
        std::vector<std::string> result;
        for (const auto& member : object) {
            result.push_back(member.name);
        }
        return result;
    }
};

TEST_F(LegacyForeignConfig, CountCarriesTheNumberOnlyWhenThereIsOne)
{
    EXPECT_EQ(200, request(http::RestApi::GET, legacy("foreignconfigcount")));
    EXPECT_EQ(std::vector<std::string>({"status"}), names(m_body));
    g_controller.count = 2;
    EXPECT_EQ(200, request(http::RestApi::GET, legacy("foreignconfigcount")));
    EXPECT_EQ(std::vector<std::string>({"status", "count"}), names(m_body));
    EXPECT_EQ(2, static_cast<const json::Number&>(m_body["count"]).Value());
}

TEST_F(LegacyForeignConfig, ConfigurationAfterImportIsReadPerIndexAndEveryRecordReleased)
{
    struct Case {
        const char* generation;
        std::uint32_t count;
        std::vector<int> reads;
    };
    // Without a foreign configuration nothing is read, on any family.
    for (const Case& c : std::vector<Case>{
             {"BK", 3, {255}}, {"ZQ", 3, {0, 1, 2}}, {"GX3", 300, upTo(254)}, {"BK", 0, {}}, {"ZQ", 0, {}}}) {
        g_controller = Controller();
        g_controller.generation = c.generation;
        g_controller.count = c.count;
        g_controller.afterImport = afterImportRecord({});
        EXPECT_EQ(200, request(http::RestApi::GET, legacy("readconfigafterimport"))) << c.generation;
        EXPECT_TRUE(m_body.Empty()) << c.generation;
        EXPECT_EQ(c.reads, g_controller.afterImportReads) << c.generation;
        EXPECT_EQ(0, g_controller.liveRecords) << c.generation;
    }
}

TEST_F(LegacyForeignConfig, ForeignSparesListTheForeignDrivesWithinTheRecord)
{
    g_controller.count = 1;
    g_controller.afterImport = afterImportRecord({{30, true}, {31, false}, {32, false}});
    EXPECT_EQ(200, request(http::RestApi::GET, legacy("foreignsparedisks")));
    EXPECT_EQ(std::vector<std::string>({"isImportable", "physicalDisks", "status"}), names(m_body));
    EXPECT_EQ(std::vector<std::string>(
                  {"/api//controller/0/physicalDisk/30", "/api//controller/0/physicalDisk/32"}),
              disks("uri"));
    EXPECT_EQ(std::vector<std::string>({"true", "false"}), disks("dedicatedSpare"));
    EXPECT_EQ(std::vector<std::string>({"0", "2"}), disks("slotNumber"));
    EXPECT_EQ(std::vector<std::string>({"GB", "GB"}), disks("unit"));
    EXPECT_EQ(std::vector<int>({255}), g_controller.afterImportReads);
    EXPECT_EQ(0, g_controller.liveRecords);

    // The size word leaves the third entry out of the record.
    g_controller.afterImport =
        afterImportRecord({{30, true}, {32, false}, {33, false}}, 32 + 288 + 40 * 2 + 20);
    EXPECT_EQ(200, request(http::RestApi::GET, legacy("foreignsparedisks")));
    EXPECT_EQ(std::vector<std::string>({"0", "2"}), disks("slotNumber"));

    // No spare entries.
    g_controller.afterImport = afterImportRecord({});
    EXPECT_EQ(200, request(http::RestApi::GET, legacy("foreignsparedisks")));
    EXPECT_TRUE(static_cast<const json::Array&>(m_body["physicalDisks"]).Empty());

    // No foreign configuration: no spare and nothing to import, and no read
    // of a configuration that is not there.
    g_controller.count = 0;
    g_controller.afterImportReads.clear();
    EXPECT_EQ(200, request(http::RestApi::GET, legacy("foreignsparedisks")));
    EXPECT_EQ(std::vector<std::string>({"isImportable", "physicalDisks", "status"}), names(m_body));
    EXPECT_FALSE(static_cast<const json::Boolean&>(m_body["isImportable"]).Value());
    EXPECT_TRUE(static_cast<const json::Array&>(m_body["physicalDisks"]).Empty());
    EXPECT_TRUE(g_controller.afterImportReads.empty());
}

// A configuration after import, in the 288- or the 544-byte array form:
// arrays in the record's order 5, 3, 7 (a reference is no position); a
// RAID 10 spanned over arrays 3 and 5 whose name fills its 16 bytes, a
// RAID 0 on array 3, a mirror on array 7 of drive 31 (no foreign drive); a
// spare dedicated to array 5 whose reference count (200) overstates its 16
// slots, and a global spare. The RAID 0's primary level is `stripeLevel`.
std::vector<std::uint8_t> legacyDocumentRecord(bool extended, int stripeLevel = 0)
{
    const std::size_t arraySize = extended ? 544 : 288;
    struct Array {
        int ref;
        std::vector<std::pair<int, int>> members; // device, slot
    };
    const std::vector<Array> arrays = {{5, {{33, 13}, {34, 14}}}, {3, {{30, 10}, {32, 12}}}, {7, {{31, 11}}}};
    struct Ld {
        int target;
        std::string name;
        int prl;
        std::vector<int> spans;
    };
    const std::vector<Ld> lds = {
        {0, "ABCDEFGHIJKLMNOP", 1, {3, 5}}, {1, "mirror", 1, {7}}, {2, "stripe", stripeLevel, {3}}};
    const std::size_t ldStart = 32 + arraySize * arrays.size();
    const std::size_t spareStart = ldStart + 256 * lds.size();
    std::vector<std::uint8_t> bytes(spareStart + 40 * 2, 0);
    put(bytes, 0, bytes.size(), 4);
    put(bytes, 4, arrays.size(), 2);
    put(bytes, 6, arraySize, 2);
    put(bytes, 8, lds.size(), 2);
    put(bytes, 12, 2, 2);
    for (std::size_t a = 0; a < arrays.size(); ++a) {
        const std::size_t at = 32 + arraySize * a;
        put(bytes, at, 1000000, 8);
        put(bytes, at + 8, arrays[a].members.size(), extended ? 2 : 1);
        put(bytes, at + (extended ? 12 : 10), static_cast<std::uint64_t>(arrays[a].ref), 2);
        for (std::size_t k = 0; k < arrays[a].members.size(); ++k) {
            const std::size_t entry = at + 32 + (extended ? 16 : 8) * k;
            put(bytes, entry, static_cast<std::uint64_t>(arrays[a].members[k].first), 2);
            put(bytes, entry + (extended ? 8 : 7), static_cast<std::uint64_t>(arrays[a].members[k].second),
                extended ? 2 : 1);
        }
    }
    for (std::size_t i = 0; i < lds.size(); ++i) {
        const std::size_t at = ldStart + 256 * i;
        bytes[at] = static_cast<std::uint8_t>(lds[i].target);
        std::memcpy(&bytes[at + 4], lds[i].name.data(), lds[i].name.size());
        bytes[at + 32] = static_cast<std::uint8_t>(lds[i].prl);
        bytes[at + 36] = 2;
        bytes[at + 37] = static_cast<std::uint8_t>(lds[i].spans.size());
        bytes[at + 38] = 3;
        for (std::size_t sp = 0; sp < lds[i].spans.size(); ++sp) {
            put(bytes, at + 64 + 24 * sp + 8, 500000, 8);
            put(bytes, at + 64 + 24 * sp + 16, static_cast<std::uint64_t>(lds[i].spans[sp]), 2);
        }
    }
    put(bytes, spareStart, 35, 2);
    bytes[spareStart + 4] = 1;   // dedicated
    bytes[spareStart + 7] = 200; // more than its 16 slots
    put(bytes, spareStart + 8, 5, 2);
    put(bytes, spareStart + 40, 36, 2); // global
    bytes[spareStart + 40 + 7] = 1;
    put(bytes, spareStart + 40 + 8, 3, 2);
    return bytes;
}

TEST_F(LegacyForeignConfig, DocumentShowsTheGroupsWithAForeignDriveInBothArrayForms)
{
    for (bool extended : {false, true}) {
        g_controller = Controller();
        g_controller.count = 1;
        g_controller.afterImport = legacyDocumentRecord(extended);
        const std::string form = extended ? "544" : "288";
        ASSERT_EQ(200, request(http::RestApi::GET, legacy("foreignconfiguration"))) << form;
        EXPECT_EQ(std::vector<std::string>({"value", "uri"}), names(m_body)) << form;
        EXPECT_EQ(0, g_controller.liveRecords) << form;
        const json::Array& groups = m_body["value"];
        // Group 0 (key 3) is shown; group 1 (key 7) holds no foreign drive.
        ASSERT_EQ(1u, groups.Size()) << form;
        const json::Object& group = groups[0];
        EXPECT_EQ(std::vector<std::string>(
                      {"name", "raidLevel", "encryptionType", "logicalDriveInfo", "storage", "span"}),
                  names(group))
            << form;
        EXPECT_EQ(0, static_cast<const json::Number&>(group["name"]).Value()) << form;
        EXPECT_EQ("0", static_cast<const json::String&>(group["raidLevel"]).Value()) << form;
        const json::Array& drives = group["logicalDriveInfo"];
        ASSERT_EQ(2u, drives.Size()) << form;
        EXPECT_EQ("ABCDEFGHIJKLMNOP", static_cast<const json::String&>(drives[0]["name"]).Value()) << form;
        EXPECT_EQ("stripe", static_cast<const json::String&>(drives[1]["name"]).Value()) << form;
        const json::Array& spans = group["span"];
        ASSERT_EQ(2u, spans.Size()) << form;
        struct Expected {
            int ref;
            std::vector<std::string> uris;
            std::vector<std::string> slots;
            std::vector<bool> dedicated;
        };
        const std::vector<Expected> expected = {
            {3,
             {"/api//controller/0/physicalDisk/30", "/api//controller/0/physicalDisk/32"},
             {"10", "12"},
             {false, false}},
            {5,
             {"/api//controller/0/physicalDisk/33", "/api//controller/0/physicalDisk/34",
              "/api//controller/0/physicalDisk/35"},
             {"13", "14", "5"},
             {false, false, true}}};
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const json::Object& span = spans[k];
            EXPECT_EQ(expected[k].ref, static_cast<const json::Number&>(span["arrayRef"]).Value()) << form;
            std::vector<std::string> uris, slots;
            std::vector<bool> dedicated;
            for (const json::UnknownElement& entry :
                 static_cast<const json::Array&>(span["participatingDrives"])) {
                const json::Object& drive = entry;
                uris.push_back(static_cast<const json::String&>(drive["uri"]).Value());
                slots.push_back(std::to_string(
                    static_cast<int>(static_cast<const json::Number&>(drive["slotNumber"]).Value())));
                dedicated.push_back(static_cast<const json::Boolean&>(drive["dedicatedSpare"]).Value());
            }
            EXPECT_EQ(expected[k].uris, uris) << form << " span " << k;
            EXPECT_EQ(expected[k].slots, slots) << form << " span " << k;
            EXPECT_EQ(expected[k].dedicated, dedicated) << form << " span " << k;
        }
        const json::Object& spare = static_cast<const json::Array&>(spans[1]["participatingDrives"])[2];
        EXPECT_EQ("35", static_cast<const json::String&>(spare["deviceId"]).Value()) << form;
    }
}

// A virtual drive of a primary RAID level that names no level (2, and the
// spanned levels' own codes) fails the whole document with that level's
// failure and nothing of the groups; the record is released all the same.
TEST_F(LegacyForeignConfig, DocumentWithAVirtualDriveOfNoKnownLevelFails)
{
    for (int level : {2, 10, 255}) {
        g_controller = Controller();
        g_controller.count = 1;
        g_controller.afterImport = legacyDocumentRecord(false, level);
        EXPECT_EQ(500, request(http::RestApi::GET, legacy("foreignconfiguration"))) << level;
        const auto written = [](const json::Object& body) {
            std::string text;
            json::Writer::Write(body, text);
            return text;
        };
        EXPECT_EQ(
            written(parsed(R"({"status": [{"code": 1, "description": "Unsupported or invalid Raidlevel = )" +
                           std::to_string(level) + R"("}]})")),
            written(m_body))
            << level;
        EXPECT_EQ(0, g_controller.liveRecords) << level;
    }
}

TEST_F(LegacyForeignConfig, DocumentOfAControllerWithoutForeignConfigurationReadsNothing)
{
    EXPECT_EQ(200, request(http::RestApi::GET, legacy("foreignconfiguration")));
    EXPECT_EQ(std::vector<std::string>({"value", "uri"}), names(m_body));
    EXPECT_TRUE(static_cast<const json::Array&>(m_body["value"]).Empty());
    EXPECT_TRUE(g_controller.afterImportReads.empty());
}

TEST_F(LegacyForeignConfig, EveryTemplateIsReachedWithItsLeadingSlashOnly)
{
    EXPECT_NE(200, request(http::RestApi::GET, "servers/0/controllers/0/foreignconfiguration"));
    EXPECT_NE(200, request(http::RestApi::GET, "servers/0/controller/0/foreignconfigcount"));
    // The older rows once lacked it and answered nothing.
    EXPECT_EQ(200, request(http::RestApi::GET, "/servers/0/controller/0/foreignconfigcount"));
}

} // namespace
