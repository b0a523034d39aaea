// The health that a controller document states: the health resource's own
// answer for the controller, computed from the drive list and the drive
// records that the document's other members read, each read once.
#include "HealthFixture.h"

#include "plugins/family/common/CommandTableAccess.h"
#include "plugins/family/common/GX3IdentitySection.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/PluginRegistration.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/RequestContext.h"
#include "support/InProcessRequest.h"
#include "tests/support/StandInProxy.h"

#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <algorithm>

namespace healthtest {
namespace {

using http::HTTPCommand;
using http::RestApi;

const std::string CONTROLLER_URI = "/api/servers/0/controllers/0";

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

class DocumentHealth : public HealthResource {
protected:
    static void SetUpTestSuite()
    {
        static plugins::PluginRegistration<testsupport::StandInProxy<DocumentProbe>> probe;
    }

    static long count(int slot) { return std::count(g_state.calls.begin(), g_state.calls.end(), slot); }
};

TEST_F(DocumentHealth, IsTheResourcesAnswerFromOneReadOfEachDriveRecord)
{
    // A drive that needs attention, a failed one (whose issue fetches its
    // operation) and a working one.
    g_state.drives = {{8, pdInfo(8, drovex::kPdUnconfiguredBad)},
                      {9, pdInfo(9, drovex::kPdFailed)},
                      {10, pdInfo(10, drovex::kPdOnline)}};
    int status = 0;
    const json::Object resource = post(body("CONTROLLER", true, CONTROLLER_URI), status);
    ASSERT_EQ(200, status) << toText(resource);
    ASSERT_NE(std::string::npos, toText(resource).find("REPLACE")) << toText(resource);

    g_state.calls.clear();
    const testsupport::Answer document =
        testsupport::runInProcess(m_session, RestApi::GET, "/servers/0/controllers/0/documenthealth");
    ASSERT_EQ(200, document.status) << toText(document.body);
    const auto health = document.body.Find("health");
    ASSERT_NE(document.body.end(), health);
    EXPECT_EQ(toText(resource), textOf(health->element));
    EXPECT_EQ(1, count(63)) << "the drive list is read once";
    EXPECT_EQ(3, count(65)) << "each drive record is read once";
}

} // namespace
} // namespace healthtest
