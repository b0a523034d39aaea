#include "plugins/controller/ControllerFixture.h"

#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/model/ControllerDocuments.h"
#include "support/PluginTestSetUp.h"
#include "tests/support/StandInProxy.h"
#include "json/Elements.h"

namespace testsupport {

namespace {

using http::HTTPCommand;
using http::RestApi;

class FamilyProbe : public plugins::BasePlugin {
public:
    FamilyProbe(HTTPCommand* command, const plugins::BasePluginProxy* proxy) : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }

    // The family paths the generic controller plugin forwards to.
    static const plugins::RouteTable<FamilyProbe>& routes()
    {
        static const plugins::RouteTable<FamilyProbe> table = []() {
            plugins::RouteTable<FamilyProbe> rows;
            for (const char* family : {"bk", "zq"}) {
                const std::string server = std::string("/servers/{server_id}/") + family;
                for (const std::string& path :
                     {server + "/controllers/{controller_id}", server + "/controller/{controller_id}/diag",
                      server + "/controller/{controller_id}/configurationservice"}) {
                    rows.push_back({RestApi::GET, path, plugins::Access::Session, &FamilyProbe::answer});
                }
            }
            for (const char* family : {"bk", "gx3"}) {
                rows.push_back({RestApi::POST,
                                std::string("/servers/{server_id}/") + family +
                                    "/controllers/{controller_id}/operations/fw-flash",
                                plugins::Access::Session, &FamilyProbe::answer});
            }
            return rows;
        }();
        return table;
    }

private:
    HTTPCommand::HTTPStatus_ answer(const plugins::RequestTarget& params, const json::Object& request,
                                    json::Object& response)
    {
        const std::string controller = params.controller().text();
        const json::Object received = response;
        response["served"] = json::String(getHTTPCommand()->getRequestURI());
        response["received"] = received;
        response["request"] = request;
        response["value"]["id"] = json::String(controller);
        auto status = familyStatuses().find(controller);
        return static_cast<HTTPCommand::HTTPStatus_>(status == familyStatuses().end() ? 200 : status->second);
    }
};

using FamilyProbeProxy = testsupport::StandInProxy<FamilyProbe>;

HTTPCommand::HTTPStatus_ probeDocument(const char* family,
                                       const plugins::controllerdoc::DocumentTarget& target,
                                       json::Object& response)
{
    const std::string controller = std::to_string(target.controllerId);
    response["served"] = json::String(target.requestUri);
    json::Object& value = response["value"];
    value["id"] = json::String(controller);
    value["family"] = json::String(family);
    value["text"] = json::String(target.controllerText);
    auto escape = throwingDocuments().find(controller);
    if (escape != throwingDocuments().end()) {
        escape->second();
    }
    auto status = familyStatuses().find(controller);
    return static_cast<HTTPCommand::HTTPStatus_>(status == familyStatuses().end() ? 200 : status->second);
}

class ControllerConfiguration : public ::testing::Environment {
public:
    void SetUp() override
    {
        registerForEveryApi<FamilyProbeProxy>(configurePluginTests());
        plugins::controllerdoc::setDocumentBuilder(
            "BK", [](const plugins::BasePlugin&, const plugins::controllerdoc::DocumentTarget& target,
                     json::Object& response) { return probeDocument("BK", target, response); });
        plugins::controllerdoc::setDocumentBuilder(
            "ZQ", [](const plugins::BasePlugin&, const plugins::controllerdoc::DocumentTarget& target,
                     json::Object& response) { return probeDocument("ZQ", target, response); });
    }
};

::testing::Environment* const configuration =
    ::testing::AddGlobalTestEnvironment(new ControllerConfiguration);

} // namespace

std::map<std::string, int>& familyStatuses()
{
    static std::map<std::string, int> statuses;
    return statuses;
}

std::map<std::string, std::function<void()>>& throwingDocuments()
{
    static std::map<std::string, std::function<void()>> escapes;
    return escapes;
}

void ControllerFixture::SetUp()
{
    fakeCommandState() = FakeCommandState();
    familyStatuses().clear();
    throwingDocuments().clear();
    m_table.reset(new plugins::support::ScopedCommandTable(fakeCommandTable()));
    launcher::SessionManager* sessions = launcher::SessionManager::get_instance();
    m_fullSession = sessions->createSession("full", utils::System::FULLACCESS);
    m_readSession = sessions->createSession("reader", utils::System::READACCESS);
}

void ControllerFixture::TearDown()
{
    m_table.reset();
    launcher::SessionManager::get_instance()->deleteSession(m_fullSession);
    launcher::SessionManager::get_instance()->deleteSession(m_readSession);
}

Answer ControllerFixture::run(RestApi::RestVerb_ verb, const std::string& path, const json::Object& request)
{
    return runInProcess(m_fullSession, verb, path, request);
}

Answer ControllerFixture::runReadOnly(RestApi::RestVerb_ verb, const std::string& path)
{
    return runInProcess(m_readSession, verb, path);
}

std::uint64_t ControllerFixture::code(const json::Object& body)
{
    return static_cast<const json::UInt64&>(body["status"][std::size_t{0}]["code"]).Value();
}

std::string ControllerFixture::description(const json::Object& body)
{
    return static_cast<const json::String&>(body["status"][std::size_t{0}]["description"]).Value();
}

std::string ControllerFixture::text(const json::Object& body, const std::string& name)
{
    auto found = body.Find(name);
    return found == body.end() ? std::string("<missing>")
                               : static_cast<const json::String&>(found->element).Value();
}

} // namespace testsupport
