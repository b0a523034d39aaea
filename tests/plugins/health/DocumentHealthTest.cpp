// The health that a controller document and a drive document state: the
// health resource's own answer for the element; the controller's computed
// from the drive list and the drive records that the document's other
// members read, each read once.
#include "HealthFixture.h"

#include "plugins/family/common/CommandTableAccess.h"
#include "plugins/family/common/GX3IdentitySection.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/PluginRegistration.h"
#include "plugins/model/DriveHealth.h"
#include "plugins/model/HealthSpecCache.h"
#include "plugins/physicaldisk/RecommendedDriveOperations.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/RequestContext.h"
#include "support/InProcessRequest.h"
#include "support/TempHome.h"
#include "tests/support/StandInProxy.h"

#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace healthtest {
namespace {

using http::HTTPCommand;
using http::RestApi;

const std::string CONTROLLER_URI = "/api/servers/0/controllers/0";

// The health-spec reading the document probe hands its access (null: none).
std::shared_ptr<const json::Object> g_givenSpec;

// The part of controller 0's document that reads drives: its health
// section, then the drive list and every drive record, as its counts read
// them; "health" holds what the section wrote.
class DocumentProbe : public plugins::BasePlugin {
public:
    DocumentProbe(HTTPCommand* command, const plugins::BasePluginProxy* proxy) : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }

    static const plugins::RouteTable<DocumentProbe>& routes()
    {
        static const plugins::RouteTable<DocumentProbe> table = {
            {RestApi::GET, "/servers/{server_id}/controllers/{controller_id}/documenthealth",
             plugins::Access::Session, &DocumentProbe::document},
        };
        return table;
    }

private:
    HTTPCommand::HTTPStatus_ document(const plugins::RequestTarget&, const json::Object&,
                                      json::Object& response)
    {
        plugins::bk::CommandTableAccess access(*plugins::support::commandTable(), *this, 0, "0",
                                               plugins::support::sessionIdText(*getHTTPCommand()));
        access.useHealthSpec(g_givenSpec);
        plugins::bk::Bytes info(drovex::ctrlinfo::kSize, 0);
        access.getControllerInfo(info);
        plugins::family::ControllerDocumentRequest request;
        request.serverId = "0";
        request.controllerIdText = "0";
        request.uriPrefix = "/api";
        plugins::gx3::DocumentContext context(access, info, request, plugins::gx3::DocumentLine::GX3);
        response["health"] = plugins::gx3::healthDocument(context);
        plugins::bk::Bytes list;
        access.getPhysicalDevicesList(list);
        for (const auto& drive : g_state.drives) {
            plugins::bk::Bytes record(drovex::pdinfo::kSize, 0);
            access.getPhysicalDeviceInfo(drive.first, record);
        }
        return HTTPCommand::HTTP_SUCCESS_OK;
    }
};

// What a drive document states as the health of a drive that is not in a
// healthy state, given the question it would ask the health resource of the
// path's server and controller; "health" holds the answer.
class DriveDocumentProbe : public plugins::BasePlugin {
public:
    DriveDocumentProbe(HTTPCommand* command, const plugins::BasePluginProxy* proxy)
        : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }

    static const plugins::RouteTable<DriveDocumentProbe>& routes()
    {
        static const plugins::RouteTable<DriveDocumentProbe> table = {
            {RestApi::POST, "/servers/{server_id}/controllers/{controller_id}/drivedocumenthealth",
             plugins::Access::Session, &DriveDocumentProbe::document},
        };
        return table;
    }

private:
    HTTPCommand::HTTPStatus_ document(const plugins::RequestTarget& params, const json::Object& question,
                                      json::Object& response)
    {
        // The question's values as the health resource takes them: "deviceId"
        // of decimal digits alone (the resource refuses any other, see
        // HealthResource.TheIdsOfTheBodyNameTheElementOfItsUriOrAreRefused).
        const auto deviceId = static_cast<std::uint16_t>(
            std::strtoul(plugins::support::textAt(question, "deviceId").c_str(), nullptr, 10));
        // The path's controller number as it came, a number past the command
        // table's indexes included: the answer refuses it as the resource does.
        const plugins::ControllerId controller(params.controller().text());
        const plugins::ids::Controller index(
            static_cast<std::uint32_t>(std::min<std::uint64_t>(controller.number(), plugins::MAX_32_BITS)));
        response["health"] = plugins::model::driveHealthAnswer(
            *plugins::support::commandTable(), params.serverId(), index, controller.text(),
            plugins::support::sessionIdText(*getHTTPCommand()), plugins::support::textAt(question, "uri"),
            plugins::ids::Device(deviceId), plugins::physicaldisk::RecommendedDriveOperations(*this));
        return HTTPCommand::HTTP_SUCCESS_OK;
    }
};

class DocumentHealth : public HealthResource {
protected:
    static void SetUpTestSuite()
    {
        static plugins::PluginRegistration<testsupport::StandInProxy<DocumentProbe>> probe;
        static plugins::PluginRegistration<testsupport::StandInProxy<DriveDocumentProbe>> driveProbe;
    }

    static long count(int slot) { return std::count(g_state.calls.begin(), g_state.calls.end(), slot); }

    // The "health" that the document probe states, as text.
    std::string documentHealth()
    {
        const testsupport::Answer document =
            testsupport::runInProcess(m_session, RestApi::GET, "/servers/0/controllers/0/documenthealth");
        EXPECT_EQ(200, document.status) << toText(document.body);
        const auto health = document.body.Find("health");
        return health == document.body.end() ? "(no health)" : textOf(health->element);
    }
};

TEST_F(DocumentHealth, IsTheResourcesAnswerFromOneReadOfEachDriveRecord)
{
    // A drive that needs attention, a failed one (whose issue recommends its
    // LOCATE operation) and a working one.
    g_state.drives = {{8, pdInfo(8, drovex::kPdUnconfiguredBad)},
                      {9, pdInfo(9, drovex::kPdFailed)},
                      {10, pdInfo(10, drovex::kPdOnline)}};
    int status = 0;
    const json::Object resource = post(body("CONTROLLER", true, CONTROLLER_URI), status);
    ASSERT_EQ(200, status) << toText(resource);
    ASSERT_NE(std::string::npos, toText(resource).find("/physicalDevices/9/operations/LOCATE"))
        << toText(resource);

    g_state.calls.clear();
    EXPECT_EQ(toText(resource), documentHealth());
    EXPECT_EQ(1, count(63)) << "the drive list is read once";
    // The failed drive's LOCATE descriptor reads its record as its own GET does.
    EXPECT_EQ(3 + 1, count(65)) << "each drive record is read once, and once by the descriptor";
}

// The documents of a list state their health from the reading of the
// health-spec file the list hands them: a file broken since then is not read.
TEST_F(DocumentHealth, StatesTheHealthFromTheReadingItIsGiven)
{
    g_state.drives = {{9, pdInfo(9, drovex::kPdFailed)}};
    int status = 0;
    const json::Object resource = post(body("CONTROLLER", true, CONTROLLER_URI), status);
    ASSERT_EQ(200, status) << toText(resource);
    // The reading of the good file, then the file broken until the end.
    g_givenSpec = plugins::model::currentLocaleHealthSpec();
    ASSERT_NE(nullptr, g_givenSpec);
    const std::string specFile = "conf/languages/en-US/healthspec.json";
    const std::shared_ptr<void> restore(nullptr, [&](void*) {
        g_givenSpec = nullptr;
        testsupport::processHome().write(specFile, TEST_SPEC);
    });
    testsupport::processHome().write(specFile, "{ broken");
    EXPECT_EQ(toText(resource), documentHealth());

    // Without a reading the document reads the broken file.
    g_givenSpec = nullptr;
    EXPECT_NE(toText(resource), documentHealth());
}

// The drive document asks about the drive by its own URI with details; the
// answer it states is the resource's, byte for byte, whatever the drive's
// state, the controller's connectors or the question's values.
TEST_F(DocumentHealth, ADriveDocumentStatesTheResourcesAnswerForTheDrive)
{
    struct Case {
        const char* name;
        std::uint16_t fwState;
        const char* generation;
        std::uint16_t partner;
        bool unreadable;
        const char* controller; // as the path names it
        const char* uri;
        const char* deviceId;
        const char* expected; // a part of the answer
    };
    const std::string drive = CONTROLLER_URI + "/physicalDevices/8";
    const Case cases[] = {
        {"failed, with its operation", drovex::kPdFailed, "BK", 0xFFFF, false, "0", drive.c_str(), "8",
         "pd Port 4 - 7:5:8 of 0 failed"},
        {"offline", drovex::kPdOffline, "BK", 0xFFFF, false, "0", drive.c_str(), "8", "of 0 offline"},
        {"unconfigured bad", drovex::kPdUnconfiguredBad, "BK", 0xFFFF, false, "0", drive.c_str(), "8",
         "\"needAttention\""},
        {"partnered, off the connector list", drovex::kPdFailed, "BK", 21, false, "0", drive.c_str(), "8",
         "Port 0 - 3 & Port 4 - 7"},
        {"another generation names no connector", drovex::kPdFailed, "GX3", 0xFFFF, false, "0", drive.c_str(),
         "8", "-:-"},
        {"a state without a finding", 144, "BK", 0xFFFF, false, "0", drive.c_str(), "8", "{}"},
        {"an unreadable drive", drovex::kPdFailed, "BK", 0xFFFF, true, "0", drive.c_str(), "8",
         "Operation Details : /api/servers/0/controllers/0/health"},
        {"leading zeros in the controller", drovex::kPdFailed, "BK", 0xFFFF, false, "00",
         "/api/servers/0/controllers/00/physicalDevices/8", "8", "\"critical\""},
        {"a controller out of range", drovex::kPdFailed, "BK", 0xFFFF, false, "65536",
         "/api/servers/0/controllers/65536/physicalDevices/8", "8", "Invalid URI Parameter"},
        {"another controller's drive", drovex::kPdFailed, "BK", 0xFFFF, false, "0",
         "/api/servers/0/controllers/1/physicalDevices/8", "8", "Schema validation error"},
    };
    for (const Case& c : cases) {
        g_state = TableState();
        g_state.generation = c.generation;
        g_state.connectors = connectorList({"Port 0 - 3", "Port 4 - 7"});
        g_state.drives = {{8, pdInfo(8, c.fwState, 1, 5, c.partner)}};
        if (c.unreadable) {
            g_state.failingDrives.insert(8);
        }
        json::Object question = body("PHYSICAL-DEVICE", true, c.uri);
        question["deviceId"] = json::String(c.deviceId);
        const std::string controllerPath = std::string("/servers/0/controllers/") + c.controller;
        int status = 0;
        const std::string resource = toText(post(question, status, controllerPath + "/health"));
        EXPECT_NE(std::string::npos, resource.find(c.expected)) << c.name << ": " << resource;

        const testsupport::Answer document = testsupport::runInProcess(
            m_session, RestApi::POST, controllerPath + "/drivedocumenthealth", question);
        ASSERT_EQ(200, document.status) << c.name << ": " << toText(document.body);
        const auto health = document.body.Find("health");
        ASSERT_NE(document.body.end(), health) << c.name;
        EXPECT_EQ(resource, textOf(health->element)) << c.name;
    }
}

} // namespace
} // namespace healthtest
