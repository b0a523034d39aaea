#include "DriveFixture.h"

#include "NeighbourStandIns.h"

#include "http/FCGIHTTPCommand.h"
#include "http/SessionCookie.h"
#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"
#include "support/TempHome.h"
#include "tests/support/StandInProxy.h"

namespace drivetest {

namespace {

using http::HTTPCommand;
using http::RestApi;

// Stands in for the health resource: answers its own status, a state and
// the drive it was asked about.
class HealthStub : public plugins::BasePlugin {
public:
    HealthStub(HTTPCommand* command, const plugins::BasePluginProxy* proxy) : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }

    static const plugins::RouteTable<HealthStub>& routes()
    {
        static const plugins::RouteTable<HealthStub> table = {
            {RestApi::POST, "/servers/{server_id}/controllers/{controller_id}/health",
             plugins::Access::Session, &HealthStub::answer},
        };
        return table;
    }

private:
    HTTPCommand::HTTPStatus_ answer(const plugins::RequestTarget& params, const json::Object& request,
                                    json::Object& response)
    {
        json::Object status;
        status["code"] = json::UInt64(0);
        status["description"] = json::String("success");
        json::Array statuses;
        statuses.Insert(status);
        response["status"] = statuses;
        response["state"] = json::String("CRITICAL");
        response["asked"] = request;
        response["controller"] = json::String(params.text("{controller_id}"));
        return HTTPCommand::HTTP_SUCCESS_OK;
    }
};

using HealthStubProxy = testsupport::StandInProxy<HealthStub>;

class DriveConfiguration : public ::testing::Environment {
public:
    void SetUp() override
    {
        testsupport::processHome().write("conf/Orvik.conf", "installation_type = 1\n"
                                                            "bypassAuthentication = 0\n"
                                                            "uri_prefix = /api\n");
        launcher::Hubrex* hubrex = launcher::Hubrex::get_instance();
        HealthStubProxy probe(hubrex);
        for (const RestApi& api : probe.getSupportedRestApis()) {
            hubrex->registerPluginProxys(api, new HealthStubProxy(hubrex));
        }
    }
};

::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new DriveConfiguration);

} // namespace

std::uint64_t Answer::code() const
{
    return static_cast<const json::UInt64&>(body["status"][0]["code"]).Value();
}

std::string Answer::description() const
{
    return static_cast<const json::String&>(body["status"][0]["description"]).Value();
}

std::uint64_t Answer::number(const std::string& name) const
{
    return static_cast<const json::UInt64&>(body[name]).Value();
}

std::vector<std::string> Answer::names(const json::Object& object)
{
    std::vector<std::string> result;
    for (const json::Object::Member& member : object) {
        result.push_back(member.name);
    }
    return result;
}

void DriveFixture::SetUp()
{
    state() = DriveCommandState();
    neighbours() = Neighbours();
    m_table.reset(new plugins::support::ScopedCommandTable(driveCommandTable()));
    m_session = launcher::SessionManager::get_instance()->createSession("full", utils::System::FULLACCESS);
    m_readOnlySession =
        launcher::SessionManager::get_instance()->createSession("reader", utils::System::READACCESS);
    m_readOnly = false;
}

void DriveFixture::readOnly()
{
    m_readOnly = true;
}

void DriveFixture::TearDown()
{
    m_table.reset();
    launcher::SessionManager::get_instance()->deleteSession(m_session);
    launcher::SessionManager::get_instance()->deleteSession(m_readOnlySession);
}

Answer DriveFixture::get(const std::string& path)
{
    return run(http::RestApi::GET, path, json::Object());
}

Answer DriveFixture::post(const std::string& path, const json::Object& body)
{
    return run(http::RestApi::POST, path, body);
}

Answer DriveFixture::run(http::RestApi::RestVerb_ verb, const std::string& path, const json::Object& body)
{
    std::unique_ptr<http::HTTPCommand> parent(
        http::FCGIHTTPCommand::create(http::SessionCookie::create(m_readOnly ? m_readOnlySession : m_session,
                                                                  http::Cookie::getCookieDefaultPath()),
                                      "/api"));
    std::unique_ptr<http::HTTPCommand> command(parent->clone(http::RestApi(verb, path, true), body));
    launcher::Hubrex::get_instance()->execute(command.get());
    Answer answer;
    answer.status = command->getResponseStatus();
    answer.body = command->getResponseBody();
    return answer;
}

} // namespace drivetest
