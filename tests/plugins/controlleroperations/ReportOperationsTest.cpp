// The controller's diagnostic report and TTY log in-process: the diagnostic
// document, the virtual-drive list, the enclosure list and the energy pack,
// which the report takes from their families' builders, answer through
// stand-ins of those, each with the status and document a test sets for its
// path; its drive list, built by a call, is
// the drive list route's answer over the operations command table;
// the TTY log comes from the operations command table in chunks of the
// sizes a test gives. The report files land in the process's install home.
#include "plugins/controlleroperations/OperationsFixture.h"
#include "plugins/controlleroperations/TtyLogReader.h"

#include "launcher/Hubrex.h"
#include "plugins/controlleroperations/ControllerOperationsPluginProxy.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/support/ChildRequest.h"
#include "support/CompactJson.h"
#include "support/PluginTestSetUp.h"
#include "support/TempHome.h"
#include "tests/support/StandInProxy.h"
#include "utils/StringHelper.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <map>
#include <sstream>

namespace {

using namespace opstest;
using http::HTTPCommand;
namespace fs = boost::filesystem;

std::string written(const json::Object& object)
{
    std::string text;
    json::Writer::Write(object, text);
    return text;
}

// Lower-cased path below the prefix -> status and document.
std::map<std::string, std::pair<int, json::Object>>& childAnswers()
{
    static std::map<std::string, std::pair<int, json::Object>> answers;
    return answers;
}
std::vector<std::string>& childRequests()
{
    static std::vector<std::string> requests;
    return requests;
}

// The status and document set for `path` (its asking recorded); 404 and
// nothing when none is set.
int answerAt(std::string path, json::Object& response)
{
    utils::StringHelper::to_lower(path);
    childRequests().push_back(path);
    auto found = childAnswers().find(path);
    if (found == childAnswers().end()) {
        return HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND;
    }
    response = found->second.second;
    return found->second.first;
}

// The stand-ins of the builders the report calls, answering for the path
// their resource's GET has.
HTTPCommand::HTTPStatus_ standInResource(const std::string& resource,
                                         const plugins::model::ControllerResourceQuery& query,
                                         json::Object& response)
{
    return static_cast<HTTPCommand::HTTPStatus_>(
        answerAt(plugins::support::childPath(
                     {"servers", query.serverId, "controllers", query.controller.text(), resource}),
                 response));
}
HTTPCommand::HTTPStatus_ standInEnclosures(const plugins::BasePlugin&,
                                           const plugins::model::ControllerResourceQuery& query,
                                           json::Object& response)
{
    return standInResource("enclosures", query, response);
}
HTTPCommand::HTTPStatus_ standInDiagnostic(const plugins::BasePlugin&,
                                           const plugins::model::ControllerResourceQuery& query,
                                           json::Object& response)
{
    return standInResource("diag", query, response);
}
HTTPCommand::HTTPStatus_ standInEnergyPack(const plugins::BasePlugin&,
                                           const plugins::model::ControllerResourceQuery& query,
                                           json::Object& response)
{
    return standInResource("energypack", query, response);
}
// The list's entries are the "values" of the document set for it.
plugins::model::ListedVirtualDrives standInVirtualDrives(const plugins::BasePlugin&,
                                                         plugins::model::ControllerListTarget target)
{
    json::Object document;
    plugins::model::ListedVirtualDrives list;
    list.status = static_cast<HTTPCommand::HTTPStatus_>(
        answerAt(target.uri.substr(std::string("/api").size()), document));
    const auto values = document.Find("values");
    if (values != document.end()) {
        const json::Array& entries = values->element;
        for (std::size_t i = 0; i < entries.Size(); ++i) {
            list.drives.push_back({static_cast<std::uint8_t>(i), entries[i]});
        }
    }
    if (!list.listed()) {
        list.failure = document;
    }
    return list;
}

class ReportProbes : public ::testing::Environment {
public:
    void SetUp() override
    {
        testsupport::registerForEveryApi<testsupport::StandInOf<plugins::ControllerOperationsPluginProxy>>(
            launcher::Hubrex::get_instance(),
            plugins::ControllerOperationsBuilders{&standInVirtualDrives, &standInEnclosures,
                                                  &standInEnergyPack, &standInDiagnostic});
    }
};

::testing::Environment* const probes = ::testing::AddGlobalTestEnvironment(new ReportProbes);

const std::string C = "/servers/0/controllers/0";

class ReportOperationsTest : public OperationsFixture {
protected:
    void SetUp() override
    {
        OperationsFixture::SetUp();
        childAnswers().clear();
        childRequests().clear();
        boost::system::error_code ignored;
        fs::remove_all(reportFolder(), ignored);
        setCtrlInfo(drovex::ctrlinfo::kMaxLDs.offset, 0);
        answer(C + "/diag", 200, R"({"status": [], "sasAddress": "500605B0-0D3A7200", "name": "diag"})");
        // No drives: the list's documents would ask more of the table than it answers.
        opsState().drives.clear();
        answer(C + "/virtualdrives", 200, R"({"values": [{"self": {}}], "count": 1})");
        answer(C + "/enclosures", 200, R"({"count": 0})");
        answer(C + "/energypack", 200, R"({"type": "BBU"})");
    }
    static void answer(const std::string& path, int status, const std::string& json)
    {
        childAnswers()[path] = {status, object(json)};
    }
    static std::string reportFolder() { return testsupport::processHome().path() + "/server/html/report/"; }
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
    static std::string read(const std::string& location)
    {
        std::ifstream in(reportFolder() + location.substr(std::string("/report/").size()));
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::vector<std::string> names(const json::Object& o)
    {
        std::vector<std::string> result;
        for (auto it = o.begin(); it != o.end(); ++it) {
            result.push_back(it->name);
        }
        return result;
    }
};

TEST_F(ReportOperationsTest, ReportGathersTheControllersResourcesInOrder)
{
    struct Case {
        bool energyPack;
        std::uint8_t maxLds;
        std::vector<std::string> members;
    } cases[] = {
        {false, 0, {"controller", "physicalDisks", "enclosures"}},
        {true, 0, {"energypack", "controller", "physicalDisks", "enclosures"}},
        {true, 64, {"energypack", "controller", "physicalDisks", "logicalDrives", "enclosures"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.energyPack << int(c.maxLds));
        setCtrlInfo(drovex::ctrlinfo::kHwPresentEnergyPack.offset, c.energyPack ? 1 : 0);
        setCtrlInfo(drovex::ctrlinfo::kMaxLDs.offset, c.maxLds);
        Answer a = call(RestApi::POST, path("0", "0", "REPORT"));
        ASSERT_EQ(200, a.status);
        EXPECT_EQ((std::vector<std::string>{"status", "controller"}), names(a.body));
        EXPECT_EQ(C, a.body["controller"]["uris"]["controllers"].CastTo<json::String>().Value().substr(4));
        // An unguessable name with the controller's name as its stem.
        ASSERT_EQ(0u, a.location.find("/report/Json_500605B00D3A7200_Diagnostic-")) << a.location;
        EXPECT_EQ(".log", a.location.substr(a.location.size() - 4));
        const json::Object report = object(read(a.location));
        EXPECT_EQ(c.members, names(report));
        // The drive list as its route answers it.
        const Answer list = call(RestApi::GET, C + "/physicalDevices");
        ASSERT_EQ(200, list.status);
        EXPECT_EQ(written(list.body), written(report["physicalDisks"][std::size_t{0}]));
    }
    EXPECT_EQ(3u, reports().size()); // a later report keeps the earlier ones
}

TEST_F(ReportOperationsTest, ReportWithoutSasAddressOrWithAFailingResource)
{
    answer(C + "/diag", 200, R"({"name": "diag"})");
    Answer a = call(RestApi::POST, path("0", "0", "REPORT"));
    ASSERT_EQ(200, a.status);
    EXPECT_EQ(0u, a.location.find("/report/Json__Diagnostic-"));
    json::Object report = object(read(a.location));
    EXPECT_EQ("", report["controller"]["sasAddress"].CastTo<json::String>().Value());

    for (const char* failing :
         {"/diag", "/physicaldevices", "/virtualdrives", "/enclosures", "/energypack"}) {
        SCOPED_TRACE(failing);
        setCtrlInfo(drovex::ctrlinfo::kHwPresentEnergyPack.offset, 1);
        setCtrlInfo(drovex::ctrlinfo::kMaxLDs.offset, 64);
        const auto kept = childAnswers()[C + failing];
        answer(C + failing, 404, "{}");
        // The drive list fails as its read of the table does.
        opsState().failures.clear();
        if (std::string(failing) == "/physicaldevices") {
            opsState().failures["getPhysicalDevicesList"] = 12;
        }
        const std::size_t before = reports().size();
        a = call(RestApi::POST, path("0", "0", "REPORT"));
        EXPECT_EQ(500, a.status);
        EXPECT_EQ(1u, code(a.body));
        EXPECT_TRUE(a.location.empty());
        EXPECT_EQ(before, reports().size());
        childAnswers()[C + failing] = kept;
    }
}

TEST_F(ReportOperationsTest, ReportPathsFollowTheTemplateValuesWhateverTheCase)
{
    // The request URI in lower case: the sub-requests still reach the resources.
    Answer a = call(RestApi::POST, "/servers/0/controllers/0/operations/report");
    EXPECT_EQ(200, a.status);
    EXPECT_EQ(C + "/diag", childRequests().front());
    a = call(RestApi::GET, "/servers/0/controllers/0/operations/report");
    ASSERT_EQ(200, a.status);
    EXPECT_EQ("/api" + C, a.body["value"]["upon"]["uri"].CastTo<json::String>().Value());
    a = call(RestApi::GET, "/servers/0/controllers/0/ttylog/operations/report");
    ASSERT_EQ(200, a.status);
    EXPECT_EQ("/api" + C, a.body["value"]["upon"]["uri"].CastTo<json::String>().Value());
    EXPECT_EQ("TTYLOG", a.body["value"]["upon"]["type"].CastTo<json::String>().Value());
}

TEST_F(ReportOperationsTest, ReportThatCannotBeWrittenIsAFailure)
{
    // The report folder's place is taken by a file.
    boost::system::error_code ignored;
    fs::remove_all(reportFolder(), ignored);
    std::ofstream(reportFolder().substr(0, reportFolder().size() - 1)) << "in the way";
    Answer report = call(RestApi::POST, path("0", "0", "REPORT"));
    Answer tty =
        call(RestApi::POST, path("0", "0", "/ttylog/operations/REPORT"), R"({"action": "DOWNLOAD"})");
    fs::remove(reportFolder().substr(0, reportFolder().size() - 1), ignored);
    for (const Answer& a : {report, tty}) {
        EXPECT_EQ(500, a.status);
        EXPECT_EQ(1u, code(a.body));
        EXPECT_TRUE(a.location.empty());
    }
}

TEST_F(ReportOperationsTest, TtyLogIsReadUpToAShortChunk)
{
    struct Case {
        std::vector<std::uint32_t> counts;
        std::vector<std::uint32_t> offsets;
    } cases[] = {
        {{0}, {0}},
        {{1015}, {0}},
        {{1016, 1015}, {0, 1016}},
        {{1017, 21496, 0}, {0, 1017, 22513}},
    };
    for (const Case& c : cases) {
        opsState().ttyCounts = c.counts;
        opsState().ttyOffsets.clear();
        Answer a =
            call(RestApi::POST, path("0", "0", "/ttylog/operations/REPORT"), R"({"action": "DOWNLOAD"})");
        ASSERT_EQ(200, a.status);
        EXPECT_EQ(c.offsets, opsState().ttyOffsets);
        // The name holds the listed address of this controller, not of the one listed first.
        ASSERT_EQ(0u, a.location.find("/report/Json_0x500605b00d3a7200_TTY-")) << a.location;
        std::string expected;
        for (std::size_t i = 0; i < c.counts.size(); ++i) {
            expected += std::string(c.counts[i], static_cast<char>('a' + i)) + "\n";
        }
        EXPECT_EQ(expected, read(a.location));
        EXPECT_EQ("TTYLOG", a.body["ttylog"]["self"]["type"].CastTo<json::String>().Value());
    }
}

TEST_F(ReportOperationsTest, TtyLogReadEndsAtItsBoundsAndOnFailure)
{
    // A controller that never ends the log: the read stops at the cap.
    opsState().ttyCounts = {1016};
    const auto reader = [] { return plugins::ctrlops::TtyLogReader(*opsCommandTable(), 0, "0", "s").read(); };
    plugins::ctrlops::TtyLogReader::Result result = reader();
    EXPECT_EQ(plugins::ctrlops::TtyLogReader::Outcome::UNBOUNDED, result.outcome);
    EXPECT_EQ(plugins::ctrlops::TtyLogReader::MAX_CHUNKS, opsState().ttyOffsets.size());
    // A chunk that claims more than its record holds.
    opsState().ttyOffsets.clear();
    opsState().ttyCounts = {1016, 21497};
    EXPECT_EQ(plugins::ctrlops::TtyLogReader::Outcome::UNBOUNDED, reader().outcome);
    opsState().ttyOffsets.clear();
    Answer a = call(RestApi::POST, path("0", "0", "/ttylog/operations/REPORT"), R"({"action": "DOWNLOAD"})");
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(1u, code(a.body));
    EXPECT_TRUE(a.location.empty());

    // A failing read: the chunks before it are written, the failure answered.
    opsState().ttyCounts = {2000};
    opsState().ttyOffsets.clear();
    opsState().ttyFailAt = 2;
    a = call(RestApi::POST, path("0", "0", "/ttylog/operations/REPORT"), R"({"action": "DOWNLOAD"})");
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(69634u, code(a.body));
    EXPECT_EQ(std::string(2000, 'a') + "\n" + std::string(2000, 'b') + "\n", read(a.location));
}

TEST_F(ReportOperationsTest, TtyLogRefusals)
{
    // The SAS-address list decides first, then the action: a list that
    // cannot be read, whichever controller's entry fails, refuses the
    // controller as invalid.
    opsState().controllers = {1, 0, 7};
    opsState().failures = {{"getMfcDefaults:7", 12}};
    const char* const refused = R"({"status":[{"code":2,"description":"invalid controller id"}]})";
    Answer a = call(RestApi::POST, path("0", "7", "/ttylog/operations/REPORT"), "{}");
    EXPECT_EQ(400, a.status);
    EXPECT_EQ(refused, testsupport::compactJson(a.body));
    // Controller 0 itself reads well: a failure before or after its entry still refuses it.
    for (const char* failing :
         {"getControllersList", "getControllerGenName", "getMfcDefaults:1", "getMfcDefaults:7"}) {
        opsState().failures = {{failing, 12}};
        a = call(RestApi::POST, path("0", "0", "/ttylog/operations/REPORT"), R"({"action": "DOWNLOAD"})");
        EXPECT_EQ(400, a.status) << failing;
        EXPECT_EQ(refused, testsupport::compactJson(a.body)) << failing;
    }
    opsState().failures.clear();
    for (const char* body : {"{}", R"({"action": "download"})", R"({"action": 1})"}) {
        a = call(RestApi::POST, path("0", "0", "/ttylog/operations/REPORT"), body);
        EXPECT_EQ(400, a.status) << body;
        EXPECT_EQ(5002u, code(a.body)) << body;
    }
    EXPECT_TRUE(opsState().ttyOffsets.empty());
    EXPECT_TRUE(reports().empty());
}

} // namespace
