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

// The conditions a drive's health names, as the locale's health-spec file
// holds them.
const char* const HEALTH_SPEC = R"({
  "3": {"description": "pd {1} of {0} offline", "params": [1, 2], "recommendation": "bring online", "actions": []},
  "4": {"description": "pd {1} of {0} failed", "params": [1, 2], "recommendation": "replace", "actions": []},
  "5": {"description": "pd {1} of {0} bad", "params": [1, 2], "recommendation": "mark good", "actions": []}
})";

// Sits on the health resource's path and counts the requests that reach it;
// the drive documents state a drive's health without asking it.
class HealthRouteCounter : public plugins::BasePlugin {
public:
    HealthRouteCounter(HTTPCommand* command, const plugins::BasePluginProxy* proxy)
        : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }

    static const plugins::RouteTable<HealthRouteCounter>& routes()
    {
        static const plugins::RouteTable<HealthRouteCounter> table = {
            {RestApi::POST, "/servers/{server_id}/controllers/{controller_id}/health",
             plugins::Access::Session, &HealthRouteCounter::answer},
        };
        return table;
    }

private:
    HTTPCommand::HTTPStatus_ answer(const plugins::RequestTarget&, const json::Object&,
                                    json::Object& response)
    {
        ++healthRequests();
        response["counted"] = json::Boolean(true);
        return HTTPCommand::HTTP_SUCCESS_OK;
    }
};

using HealthRouteCounterProxy = testsupport::StandInProxy<HealthRouteCounter>;

class DriveConfiguration : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Both files are written before the launcher instance is asked for here, so they are in
        // place for whatever it reads from them.
        testsupport::processHome().write("conf/Orvik.conf", "installation_type = 1\n"
                                                            "bypassAuthentication = 0\n"
                                                            "uri_prefix = /api\n");
        testsupport::processHome().write("conf/languages/en-US/healthspec.json", HEALTH_SPEC);
        launcher::Hubrex* hubrex = launcher::Hubrex::get_instance();
        // The probe only lists the routes and ends with this method, so each registration gets a
        // proxy of its own on the heap.
        HealthRouteCounterProxy probe(hubrex);
        for (const RestApi& api : probe.getSupportedRestApis()) {
            hubrex->registerPluginProxys(api, new HealthRouteCounterProxy(hubrex));
        }
        standInForNeighbours(hubrex);
    }
};

::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new DriveConfiguration);

} // namespace

// Returned by reference so that SetUp can zero the same counter that the route's handler raises.
int& healthRequests()
{
    static int count = 0;
    return count;
}

// Reads the first status entry through an unchecked cast, so the answer must carry a status list,
// as the refusals do.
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

// Keeps the order in which the object yields its members; tests compare it, so a reordered
// document fails them.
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
    healthRequests() = 0;
    // The pointer is empty here, as each test has its own fixture object. Replacing a live table
    // takes a plain reset() first, as in dropRepository(), because the new one is built before the
    // old one is destroyed.
    m_table.reset(new plugins::support::ScopedCommandTable(driveCommandTable()));
    // Both sessions are opened up front, so readOnly() only has to flip a flag.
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
    // The session manager is shared by all tests, so sessions left in it would outlast this one.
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
    // The parent carries the session cookie and the URI prefix, so callers pass paths without
    // "/api". Declared before the clone, it is destroyed after it.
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
