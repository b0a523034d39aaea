// The flash-cache variant's documents, whole, from hand-built records and a
// stubbed flash-utilization builder, through the plugin manager in process.
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"
#include "plugins/family/bk/ControllerPluginPZKProxy.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/model/FlashUtilizationAnswer.h"
#include "plugins/support/CommandTable.h"
#include "support/FakeDriveList.h"
#include "support/InProcessRequest.h"
#include "support/PluginTestSetUp.h"
#include "tests/support/StandInProxy.h"
#include "json/Elements.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

namespace {

using http::HTTPCommand;
using http::RestApi;

// A drive whose information read fails.
constexpr std::uint8_t UNREADABLE = 0xFF;

// What the table answers.
struct PZKRecords {
    // Reported as the controller's SSM support flag.
    bool pzk = true;
    // Configured cache size in GB. Any value above 0 is answered with the used share; 0 makes the
    // answer depend on the drives.
    std::uint16_t currentSSCsize = 100;
    // Status of the cache-details read. 27 is answered as METRICS_NOT_ENABLED and still with HTTP
    // 200.
    int cacheStatus = 0;
    // Used and total are units, not GB; their ratio is applied to the configured size.
    std::uint32_t used = 1;
    std::uint32_t total = 3;
    int listStatus = 0;
    // Drives of the list: device id, media type, firmware state; the enclosure's own entry first.
    struct Drive {
        std::uint16_t id;
        // In the cases below a drive with media 2 and state 0 counts as a usable flash module;
        // UNREADABLE makes its information read fail.
        std::uint8_t media;
        std::uint16_t state;
    };
    std::vector<Drive> drives;
    // Counts the lists handed back, so that a test can tell a leaked or doubly freed list from a
    // correct one.
    int freedLists = 0;
};

PZKRecords& records()
{
    // Stays the same object for all tests; SetUp and the case loop assign a fresh PZKRecords to
    // it.
    static PZKRecords r;
    return r;
}

int getControllerInfo(std::uint32_t, void* buffer, const char*, const char*)
{
    drovex::MutableRecord info(buffer, drovex::ctrlinfo::kSize);
    info.setFlag(drovex::ctrlinfo::kHwPresentSsmSupport, records().pzk);
    info.set(drovex::ctrlinfo::kCurrentSSCsize, records().currentSSCsize);
    return 0;
}

int getCacheDetails(std::uint32_t, void** details, const char*, const char*)
{
    *details = std::calloc(1, 312);
    // The block is allocated and filled even when cacheStatus is an error, so the answer has to
    // follow from the status and not from the presence of data.
    drovex::MutableRecord r(*details, 312);
    // One entry, which starts at 24: used units lie at byte 40 and total units at byte 44.
    r.setU32(4, 1);
    r.setU32(24 + 16, records().used);
    r.setU32(24 + 20, records().total);
    return records().cacheStatus;
}

int getPhysicalDevicesList(std::uint32_t, void** list, const char*, const char*)
{
    // A failing read allocates nothing and leaves the caller's pointer alone, so there is no list
    // to free.
    if (records().listStatus != 0) {
        return records().listStatus;
    }
    std::vector<testsupport::DriveListEntry> entries = {{252, 252, 0}}; // the enclosure's own entry
    for (const PZKRecords::Drive& drive : records().drives) {
        // The order of `drives` is kept. It decides the result when an unreadable drive stands
        // before a usable one.
        entries.push_back({drive.id, 252, 0});
    }
    *list = testsupport::driveListBlock(entries);
    return 0;
}

int freePhysicalDevicesList(void* list)
{
    records().freedLists++;
    // Matches driveListBlock, whose block has to come from malloc or calloc for this to work.
    std::free(list);
    return 0;
}

// Answers for the drives of the current case. The enclosure's id 252 is not among them and would
// give 12, so the usable-module case also shows that the enclosure's entry does not stop the walk.
int getPhysicalDeviceInfo(std::uint32_t, std::uint16_t deviceId, void* buffer, const char*, const char*)
{
    for (const PZKRecords::Drive& drive : records().drives) {
        if (drive.id == deviceId && drive.media != UNREADABLE) {
            drovex::MutableRecord r(buffer, drovex::pdinfo::kSize);
            r.set(drovex::pdinfo::kMediaType, drive.media);
            r.set(drovex::pdinfo::kFwState, drive.state);
            return 0;
        }
    }
    return 12;
}

const char* getErrorDesc(std::uint32_t status)
{
    return status == 12 ? "0x11002" : "Error";
}

const _COMMAND_HELPER_INFO* pzkTable()
{
    static const _COMMAND_HELPER_INFO table = [] {
        _COMMAND_HELPER_INFO t;
        // Table functions without a stub stay null, so code that begins to call another one needs
        // an entry here.
        std::memset(&t, 0, sizeof(t));
        t.getControllerInfo = &getControllerInfo;
        t.getCacheDetails = &getCacheDetails;
        t.getPhysicalDevicesList = &getPhysicalDevicesList;
        t.freePhysicalDevicesList = &freePhysicalDevicesList;
        t.getPhysicalDeviceInfo = &getPhysicalDeviceInfo;
        t.getErrorDesc = &getErrorDesc;
        return t;
    }();
    return &table;
}

// The flash-utilization resource's answer that the relay reads.
std::string& flashAnswer()
{
    // JSON text, parsed anew at each call of the stub, so a test can change it between two
    // requests.
    static std::string answer;
    return answer;
}

// The status the flash-utilization resource answers with.
HTTPCommand::HTTPStatus_& flashStatus()
{
    // SetUp does not reset this, so a test that changes it has to put it back.
    static HTTPCommand::HTTPStatus_ status = HTTPCommand::HTTP_SUCCESS_OK;
    return status;
}

// What the relay asked the flash-utilization builder for: the path its
// failures name and the controller.
std::string& flashAsked()
{
    static std::string asked;
    return asked;
}

// The flash-utilization resource's builder, passed to the variant's plugins
// by a proxy of their own.
HTTPCommand::HTTPStatus_ flashUtilizationStub(const plugins::BasePlugin&,
                                              const plugins::model::FamilyTarget& target, const json::Object&,
                                              json::Object& response)
{
    // Kept as one string, for instance "/api/controller/4/flashUtilization 4", so one comparison
    // covers both parts.
    flashAsked() = target.requestUri + " " + target.controller.text();
    std::istringstream in(flashAnswer());
    json::Reader::Read(response, in);
    // The response is filled whatever the status is. A failing call therefore carries a document
    // too, and the test can see that it is dropped.
    return flashStatus();
}

class PZKConfiguration : public ::testing::Environment {
public:
    void SetUp() override
    {
        testsupport::registerForEveryApi<testsupport::StandInOf<plugins::ControllerPluginPZKProxy>>(
            testsupport::configurePluginTests(), plugins::PZKBuilders{&flashUtilizationStub});
    }
};

::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new PZKConfiguration);

std::string text(const json::Object& document)
{
    std::ostringstream out;
    json::Writer::Write(document, out);
    return out.str();
}

// The expected document in the writer's form.
std::string expected(const std::string& document)
{
    // Parsing and writing the text again removes the line breaks and indents of the raw strings,
    // so they cannot cause a mismatch with the answer.
    std::istringstream in(document);
    json::Object object;
    json::Reader::Read(object, in);
    return text(object);
}

class PZKDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fresh records for each test: a configured cache of 100 GB, one of three units used and
        // no drives.
        records() = PZKRecords();
        m_table.reset(new plugins::support::ScopedCommandTable(pzkTable()));
        m_session =
            launcher::SessionManager::get_instance()->createSession("reader", utils::System::READACCESS);
    }
    void TearDown() override
    {
        m_table.reset();
        launcher::SessionManager::get_instance()->deleteSession(m_session);
    }

    std::string get(const std::string& path)
    {
        const testsupport::Answer answer = testsupport::runInProcess(m_session, RestApi::GET, path);
        // A wrong status is reported with its path, and the body is still returned for comparison.
        EXPECT_EQ(200, answer.status) << path;
        return text(answer.body);
    }

    std::unique_ptr<plugins::support::ScopedCommandTable> m_table;
    http::SessionID m_session;
};

const char* const URI = R"("uri": {"self": "/api/pzk/controller/4/%s", "root": "/api/summary"})";

std::string uri(const std::string& resource)
{
    // The %s is a plain marker replaced by hand, not a format. "cacheUtilization" gives
    // "/api/pzk/controller/4/cacheUtilization", with the /api that the request path itself leaves
    // out.
    std::string u = URI;
    return u.replace(u.find("%s"), 2, resource);
}

// A fragment without outer braces, to be joined with commas into a whole document.
const std::string SUCCESS = R"("status": [{"code": 0, "description": "success"}])";

TEST_F(PZKDocumentTest, CacheUtilizationDocuments)
{
    // One of three units of 100 GB is 33.3, answered as the whole number 33.
    EXPECT_EQ(expected(R"({"cacheUtilization": {"state": "CONFIGURED", "used": {"size": 33, "unit": "GB"},
                                                 "configured": {"size": 100, "unit": "GB"}}, )" +
                       uri("cacheUtilization") + ", " + SUCCESS + "}"),
              get("/pzk/controller/4/cacheUtilization"));

    // Without metrics the document has the state alone; both sizes are left out although the
    // records still hold them.
    records().cacheStatus = 27;
    EXPECT_EQ(expected(R"({"cacheUtilization": {"state": "METRICS_NOT_ENABLED"}, )" +
                       uri("cacheUtilization") + ", " + SUCCESS + "}"),
              get("/pzk/controller/4/cacheUtilization"));
}

TEST_F(PZKDocumentTest, CacheStatesWithoutAConfiguredCache)
{
    // The drive rows differ in one thing at a time. Drive 9 with media 2 and state 0 gives
    // NOT_CONFIGURED, and with state 1 it gives NO_VALID_DRIVES. Put behind the unreadable drive 7
    // it is not reached, so the result is NO_VALID_DRIVES again. A list that cannot be read gives
    // NOT_CONFIGURED.
    struct Case {
        const char* name;
        std::vector<PZKRecords::Drive> drives;
        int listStatus;
        const char* state;
    } cases[] = {
        {"only the enclosure", {}, 0, "NO_VALID_DRIVES"},
        {"a usable flash module", {{8, 1, 0}, {9, 2, 0}}, 0, "NOT_CONFIGURED"},
        {"flash module unconfigured bad", {{9, 2, 1}}, 0, "NO_VALID_DRIVES"},
        {"a drive that cannot be read ends the walk", {{7, UNREADABLE, 0}, {9, 2, 0}}, 0, "NO_VALID_DRIVES"},
        {"no list", {}, 12, "NOT_CONFIGURED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        records() = PZKRecords();
        // Turns the configured cache off, which leads to the walk over the drives.
        records().currentSSCsize = 0;
        records().drives = c.drives;
        records().listStatus = c.listStatus;
        EXPECT_EQ(expected(std::string(R"({"cacheUtilization": {"state": ")") + c.state + R"("}, )" +
                           uri("cacheUtilization") + ", " + SUCCESS + "}"),
                  get("/pzk/controller/4/cacheUtilization"));
        // A list that was handed out is freed exactly once, also when the walk ends early; a
        // failed read frees nothing.
        EXPECT_EQ(c.listStatus == 0 ? 1 : 0, records().freedLists);
    }
}

TEST_F(PZKDocumentTest, FlashUtilizationRelaysWhatItReads)
{
    // "extra" and the source's own status are there to be left out: the relay takes over state,
    // used and configured, and adds its own uri and status.
    flashAnswer() = R"({"flashUtilization": {"configured": {"size": 200, "unit": "GB"}, "state": "CONFIGURED",
                        "used": {"size": 1.5, "unit": "TB"}, "extra": 1}, "status": [{"code": 0}]})";
    EXPECT_EQ(expected(R"({"flashUtilization": {"state": "CONFIGURED", "used": {"size": 1.5, "unit": "TB"},
                                                 "configured": {"size": 200, "unit": "GB"}}, )" +
                       uri("flashUtilization") + ", " + SUCCESS + "}"),
              get("/pzk/controller/4/flashUtilization"));

    // A used size is given here, but with this state it does not appear in the answer.
    flashAnswer() = R"({"flashUtilization": {"state": "NOT_CONFIGURED", "used": {"size": 1, "unit": "GB"}}})";
    EXPECT_EQ(expected(R"({"flashUtilization": {"state": "NOT_CONFIGURED"}, )" + uri("flashUtilization") +
                       ", " + SUCCESS + "}"),
              get("/pzk/controller/4/flashUtilization"));

    // The relay names the path without "pzk", although the request came in on the pzk route.
    EXPECT_EQ("/api/controller/4/flashUtilization 4", flashAsked());

    // A member missing or of another type reads as empty.
    for (const char* answer : {R"({"status": []})", R"({"flashUtilization": "CONFIGURED"})",
                               R"({"flashUtilization": {"state": 5}})"}) {
        flashAnswer() = answer;
        EXPECT_EQ(expected(R"({"flashUtilization": {"state": ""}, )" + uri("flashUtilization") + ", " +
                           SUCCESS + "}"),
                  get("/pzk/controller/4/flashUtilization"))
            << answer;
    }
    // With CONFIGURED both sizes do appear, and a text or an array in their place becomes an empty
    // object.
    flashAnswer() = R"({"flashUtilization": {"state": "CONFIGURED", "used": "1 GB", "configured": [200]}})";
    EXPECT_EQ(expected(R"({"flashUtilization": {"state": "CONFIGURED", "used": {}, "configured": {}}, )" +
                       uri("flashUtilization") + ", " + SUCCESS + "}"),
              get("/pzk/controller/4/flashUtilization"));

    // A flash-utilization resource that fails: its failure, none of its document.
    flashStatus() = HTTPCommand::HTTP_SERVER_ERROR_INTERNAL;
    // Sent directly, because get() expects 200. The answer text from the step before is still set,
    // so there is a document that could leak through.
    const testsupport::Answer failed =
        testsupport::runInProcess(m_session, RestApi::GET, "/pzk/controller/4/flashUtilization");
    // Put back before the checks, so that later requests find the resource working again.
    flashStatus() = HTTPCommand::HTTP_SUCCESS_OK;
    EXPECT_EQ(500, failed.status);
    EXPECT_EQ(expected(R"({"status": [{"code": 1, "description": "get driveGroup plugin call failed"}]})"),
              text(failed.body));
}

} // namespace
