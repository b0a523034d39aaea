// The access contract of route rows, enforced by the dispatch before a
// handler runs: one probe row per access, reached with no session, the
// monitor's session, a read-only and a full-access session, from outside
// (authenticated by the plugin manager) and in-process (a clone); then the
// row terms, on probe rows and on the built-in rows that state them.
#include "http/FCGIHTTPCommand.h"
#include "http/RestApi.h"
#include "http/SessionCookie.h"
#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"
#include "plugins/controller/ControllerFamilies.h"
#include "plugins/family/zq/ControllerPluginZQ.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/PluginHost.h"
#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/model/ControllerFamilyAnswers.h"
#include "plugins/support/Reply.h"
#include "support/CompactJson.h"
#include "support/PluginTestSetUp.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using http::HTTPCommand;
using http::RestApi;
using plugins::Access;
using plugins::Terms;

// A path check that refuses the value "bad" with 404, ahead of the access.
bool probeIdKnown(const plugins::RequestTarget& params, plugins::support::Reply& reply)
{
    if (params.values().at("{probe_id}") == "bad") {
        reply.schemaValidationErrorNotFound();
        return false;
    }
    return true;
}

class GateProbe : public plugins::BasePlugin {
public:
    GateProbe(HTTPCommand* command, const plugins::BasePluginProxy* proxy) : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }

    static const plugins::RouteTable<GateProbe>& routes()
    {
        static const plugins::RouteTable<GateProbe> table = {
            {RestApi::POST, "/gate/none", Access::None, &GateProbe::ran},
            {RestApi::POST, "/gate/session", Access::Session, &GateProbe::ran},
            {RestApi::POST, "/gate/read", Access::Read, &GateProbe::ran},
            {RestApi::POST, "/gate/full", Access::Full, &GateProbe::ran},
            {RestApi::POST, "/gate/inprocess", Access::InProcess, &GateProbe::ran},
            {RestApi::POST, "/gate/inprocess-nosession", Access::InProcessWithoutSession, &GateProbe::ran},
            {RestApi::POST, "/gate/inprocess-full", Access::InProcessFullOrMonitor, &GateProbe::ran},
            {RestApi::POST, "/gate/{probe_id}/prior", Access::Full, &GateProbe::ran, &probeIdKnown},
            {RestApi::POST, "/gate/unwritten", Access::Full, nullptr},
            {RestApi::POST, "/gate/{probe_id}/cookie", Access::Session, &GateProbe::ran, &probeIdKnown,
             Terms::SessionCookie},
            {RestApi::POST, "/gate/cookie-401", Access::Session, &GateProbe::ran,
             Terms::SessionCookieUnauthorized | Terms::ContentByAccess},
            {RestApi::POST, "/gate/inprocess-cookie", Access::InProcess, &GateProbe::ran,
             Terms::SessionCookie},
            {RestApi::POST, "/gate/by-access", Access::Session, &GateProbe::ran, Terms::ContentByAccess},
            {RestApi::POST, "/gate/{probe_id}/live", Access::Session, &GateProbe::ran, &probeIdKnown,
             Terms::SessionCookieUnauthorized | Terms::LiveSession},
            {RestApi::POST, "/gate/decided/by-access", Access::Session, &GateProbe::decided,
             Terms::ContentByAccess},
            {RestApi::POST, "/gate/decided/full", Access::Full, &GateProbe::decided},
            {RestApi::POST, "/gate/decided/session", Access::Session, &GateProbe::decided},
            {RestApi::POST, "/gate/decided/inprocess-full", Access::InProcessFullOrMonitor,
             &GateProbe::decided},
        };
        return table;
    }

private:
    HTTPCommand::HTTPStatus_ ran(const plugins::RequestTarget&, const json::Object&, json::Object& response)
    {
        response["ran"] = json::Boolean(true);
        return HTTPCommand::HTTP_SUCCESS_OK;
    }
    // What the dispatch decided the caller may see or do.
    HTTPCommand::HTTPStatus_ decided(const plugins::RequestTarget& params, const json::Object&,
                                     json::Object& response)
    {
        response["full"] = json::Boolean(params.access().full);
        response["monitor"] = json::Boolean(params.access().monitor);
        return HTTPCommand::HTTP_SUCCESS_OK;
    }
};

class GateProbeProxy : public plugins::RoutedPluginProxy<GateProbe> {
public:
    using RoutedPluginProxy::RoutedPluginProxy;
};

// A request as the web front hands it over: not a clone. Everything else is
// the wrapped command's.
class OutsideRequest : public HTTPCommand {
public:
    explicit OutsideRequest(HTTPCommand* inner) : m_inner(inner) {}

    const RestApi* getRestApi() const override { return m_inner->getRestApi(); }
    const std::string& getURI() const override { return m_inner->getURI(); }
    const std::string& getRequestURI() const override { return m_inner->getRequestURI(); }
    const std::string& getURIPrefix() const override { return m_inner->getURIPrefix(); }
    const std::string& getQuery() const override { return m_inner->getQuery(); }
    void getQueryValue(const std::string& key, std::string& out) const override
    {
        m_inner->getQueryValue(key, out);
    }
    const std::string getQueryValue(const std::string& key) const override
    {
        return m_inner->getQueryValue(key);
    }
    std::optional<std::string> findQueryValue(const std::string& key) const override
    {
        return m_inner->findQueryValue(key);
    }
    const std::string& getRequestHeader(const std::string& name) const override
    {
        return m_inner->getRequestHeader(name);
    }
    std::size_t getRequestCookieCount() const override { return m_inner->getRequestCookieCount(); }
    http::Cookie* getRequestCookie(std::size_t index) const override
    {
        return m_inner->getRequestCookie(index);
    }
    http::SessionCookie* getResponseSessionCookie() const override
    {
        return m_inner->getResponseSessionCookie();
    }
    http::SessionCookie* getSessionCookie() const override { return m_inner->getSessionCookie(); }
    const json::Object& getRequestBody() const override { return m_inner->getRequestBody(); }
    const std::string& getResponseHeader(const std::string& name) const override
    {
        return m_inner->getResponseHeader(name);
    }
    void addRequestCookie(http::Cookie* cookie) override { m_inner->addRequestCookie(cookie); }
    void addResponseCookie(http::Cookie* cookie) override { m_inner->addResponseCookie(cookie); }
    json::Object& getResponseBody() override { return m_inner->getResponseBody(); }
    HTTPStatus_ getResponseStatus() const override { return m_inner->getResponseStatus(); }
    bool isCloned() const override { return false; }
    void setResponseHeader(const std::string& name, const std::string& value) override
    {
        m_inner->setResponseHeader(name, value);
    }
    void setResponseBody(const json::Object& body) override { m_inner->setResponseBody(body); }
    void setResponseStatus(HTTPStatus_ status) override { m_inner->setResponseStatus(status); }
    void setRequestURI(const std::string& uri) override { m_inner->setRequestURI(uri); }
    void sendResponse() override {}
    void sendFailureAnswer() noexcept override {}
    operator std::string() const override { return static_cast<std::string>(*m_inner); }
    std::string to_string() const override { return m_inner->to_string(); }
    HTTPCommand* clone(const RestApi& key, const json::Object& request,
                       const json::Object& response) const override
    {
        return m_inner->clone(key, request, response);
    }
    HTTPCommand* clone(const RestApi& key, const json::Object& request) const override
    {
        return m_inner->clone(key, request);
    }
    HTTPCommand* clone(const RestApi& key) const override { return m_inner->clone(key); }
    const std::string& getRequestBodyInString() const override { return m_inner->getRequestBodyInString(); }
    void setQuery(const std::string& query) override { m_inner->setQuery(query); }
    const std::string& getResponseBodyInString() override { return m_inner->getResponseBodyInString(); }
    RequestBodyState_ getRequestBodyState() const override { return m_inner->getRequestBodyState(); }

private:
    std::unique_ptr<HTTPCommand> m_inner;
};

// Ended: a cookie whose session the session manager does not hold.
enum class Caller { NoSession, Monitor, ReadOnly, FullAccess, Ended };
enum class Origin { Outside, InProcess };

const char* const RAN = R"({"ran":true})";
const char* const DENIED =
    R"({"status":[{"code":5062,"description":"User does not posses sufficient permission to perform this Operation."}]})";
const char* const NOT_AUTHENTICATED = "401 (not dispatched)";

struct Answer {
    int status;
    std::string body;
};

class RouteAccess : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        launcher::Hubrex* hubrex = testsupport::configurePluginTests();
        testsupport::registerForEveryApi<GateProbeProxy>(hubrex);
        launcher::SessionManager* sessions = launcher::SessionManager::get_instance();
        // The monitor's special session, as the web front's start makes it.
        s_monitor = new http::SessionID(sessions->createSession("monitor", utils::System::UnKnown));
        launcher::Hubrex::m_specialSessionID = s_monitor->to_string();
        s_reader = new http::SessionID(sessions->createSession("gate-reader", utils::System::READACCESS));
        s_admin = new http::SessionID(sessions->createSession("gate-admin", utils::System::FULLACCESS));
    }
    static void TearDownTestSuite()
    {
        launcher::SessionManager* sessions = launcher::SessionManager::get_instance();
        sessions->deleteSession(*s_reader);
        sessions->deleteSession(*s_admin);
        sessions->deleteSession(*s_monitor);
        launcher::Hubrex::m_specialSessionID.clear();
        delete s_reader;
        delete s_admin;
        delete s_monitor;
    }

    static http::Cookie* cookieOf(Caller caller)
    {
        switch (caller) {
        case Caller::NoSession:
            return nullptr;
        case Caller::Monitor:
            return http::SessionCookie::create(*s_monitor, http::Cookie::getCookieDefaultPath());
        case Caller::ReadOnly:
            return http::SessionCookie::create(*s_reader, http::Cookie::getCookieDefaultPath());
        case Caller::FullAccess:
            return http::SessionCookie::create(*s_admin, http::Cookie::getCookieDefaultPath());
        case Caller::Ended:
            return http::SessionCookie::create(
                http::SessionID(std::string("0a0b0c0d-2222-4333-8444-a55566667777")),
                http::Cookie::getCookieDefaultPath());
        }
        return nullptr;
    }

public:
    // The answer to POST `path`: a refusal of the plugin manager's
    // authentication, or the command's status and body.
    static Answer post(const std::string& path, Caller caller, Origin origin)
    {
        return send(RestApi::POST, path, caller, origin);
    }
    static Answer send(RestApi::RestVerb_ verb, const std::string& path, Caller caller, Origin origin)
    {
        std::unique_ptr<HTTPCommand> parent(http::FCGIHTTPCommand::create(cookieOf(caller), "/api"));
        std::unique_ptr<HTTPCommand> command(parent->clone(RestApi(verb, path, true), json::Object()));
        if (origin == Origin::Outside) {
            command.reset(new OutsideRequest(command.release()));
        }
        const HTTPCommand::HTTPStatus_ dispatched = launcher::Hubrex::get_instance()->execute(command.get());
        if (dispatched != HTTPCommand::HTTP_SUCCESS_OK) {
            return {dispatched, NOT_AUTHENTICATED};
        }
        return {command->getResponseStatus(), testsupport::compactJson(command->getResponseBody())};
    }

    static http::SessionID* s_reader;
    static http::SessionID* s_admin;
    static http::SessionID* s_monitor;
};

http::SessionID* RouteAccess::s_reader = nullptr;
http::SessionID* RouteAccess::s_admin = nullptr;
http::SessionID* RouteAccess::s_monitor = nullptr;

struct Case {
    const char* path;
    Caller caller;
    Origin origin;
    int status;
    const char* body;
};

const char* callerName(Caller caller)
{
    const char* const names[] = {"no session", "monitor", "read-only", "full access", "ended session"};
    return names[static_cast<int>(caller)];
}

// Each POST of `cases` answers as the case says.
template <class Cases> void expectEach(const Cases& cases)
{
    for (const Case& c : cases) {
        const Answer answer = RouteAccess::post(c.path, c.caller, c.origin);
        const std::string where = std::string(c.path) + ", " + callerName(c.caller) +
                                  (c.origin == Origin::Outside ? ", outside" : ", in-process");
        EXPECT_EQ(c.status, answer.status) << where;
        EXPECT_EQ(c.body, answer.body) << where;
    }
}

TEST_F(RouteAccess, EachAccessAnswersEachCallerAsDeclared)
{
    const Caller everyone[] = {Caller::NoSession, Caller::Monitor, Caller::ReadOnly, Caller::FullAccess};
    std::vector<Case> cases;
    for (Caller caller : everyone) {
        const bool session = caller != Caller::NoSession;
        const bool level = caller == Caller::ReadOnly || caller == Caller::FullAccess;
        const bool full = caller == Caller::FullAccess;
        for (Origin origin : {Origin::Outside, Origin::InProcess}) {
            const bool outside = origin == Origin::Outside;
            // Outside, a row that needs a session is authenticated first.
            const bool refused401 = outside && !session;
            cases.push_back({"/gate/none", caller, origin, 200, RAN});
            cases.push_back({"/gate/session", caller, origin, refused401 ? 401 : 200,
                             refused401 ? NOT_AUTHENTICATED : RAN});
            cases.push_back({"/gate/read", caller, origin,
                             refused401 ? 401
                             : level    ? 200
                                        : 403,
                             refused401 ? NOT_AUTHENTICATED
                             : level    ? RAN
                                        : DENIED});
            cases.push_back({"/gate/full", caller, origin,
                             refused401 ? 401
                             : full     ? 200
                                        : 403,
                             refused401 ? NOT_AUTHENTICATED
                             : full     ? RAN
                                        : DENIED});
            cases.push_back({"/gate/inprocess", caller, origin,
                             refused401 ? 401
                             : outside  ? 400
                                        : 200,
                             refused401 ? NOT_AUTHENTICATED
                             : outside  ? "{}"
                                        : RAN});
            cases.push_back(
                {"/gate/inprocess-nosession", caller, origin, outside ? 400 : 200, outside ? "{}" : RAN});
            const bool fullOrMonitor = full || caller == Caller::Monitor;
            cases.push_back({"/gate/inprocess-full", caller, origin,
                             refused401      ? 401
                             : outside       ? 400
                             : fullOrMonitor ? 200
                                             : 403,
                             refused401      ? NOT_AUTHENTICATED
                             : outside       ? "{}"
                             : fullOrMonitor ? RAN
                                             : DENIED});
        }
    }
    expectEach(cases);
}

// A row's prior check answers ahead of its access; the access answers ahead
// of the handler; a row without a handler answers 404 whatever the caller.
TEST_F(RouteAccess, PriorCheckThenAccessThenHandler)
{
    const Case cases[] = {
        {"/gate/bad/prior", Caller::ReadOnly, Origin::InProcess, 404,
         R"({"status":[{"code":69633,"description":"Schema validation error"}]})"},
        {"/gate/bad/prior", Caller::FullAccess, Origin::InProcess, 404,
         R"({"status":[{"code":69633,"description":"Schema validation error"}]})"},
        {"/gate/good/prior", Caller::ReadOnly, Origin::InProcess, 403, DENIED},
        {"/gate/good/prior", Caller::FullAccess, Origin::InProcess, 200, RAN},
        {"/gate/unwritten", Caller::ReadOnly, Origin::InProcess, 404, "{}"},
        {"/gate/unwritten", Caller::FullAccess, Origin::Outside, 404, "{}"},
    };
    for (const Case& c : cases) {
        const Answer answer = post(c.path, c.caller, c.origin);
        EXPECT_EQ(c.status, answer.status) << c.path << ", " << callerName(c.caller);
        EXPECT_EQ(c.body, answer.body) << c.path << ", " << callerName(c.caller);
    }
}

// A row that works on the session its cookie names refuses a request
// without one (only an in-process request can come so far without it) after
// its prior check and its access, and before its handler, and one that works
// on the live session refuses a cookie of a session that has ended after
// that; a row whose content depends on the access level refuses nothing for it.
TEST_F(RouteAccess, SessionCookieTermRefusesARequestWithoutTheCookie)
{
    const char* const badId = R"({"status":[{"code":69633,"description":"Schema validation error"}]})";
    const Case cases[] = {
        {"/gate/bad/cookie", Caller::NoSession, Origin::InProcess, 404, badId},
        {"/gate/good/cookie", Caller::NoSession, Origin::InProcess, 400, "{}"},
        {"/gate/good/cookie", Caller::NoSession, Origin::Outside, 401, NOT_AUTHENTICATED},
        {"/gate/good/cookie", Caller::Monitor, Origin::InProcess, 200, RAN},
        {"/gate/good/cookie", Caller::ReadOnly, Origin::Outside, 200, RAN},
        {"/gate/cookie-401", Caller::NoSession, Origin::InProcess, 401, "{}"},
        {"/gate/cookie-401", Caller::ReadOnly, Origin::InProcess, 200, RAN},
        {"/gate/inprocess-cookie", Caller::NoSession, Origin::InProcess, 400, "{}"},
        {"/gate/inprocess-cookie", Caller::FullAccess, Origin::Outside, 400, "{}"},
        {"/gate/inprocess-cookie", Caller::ReadOnly, Origin::InProcess, 200, RAN},
        {"/gate/bad/live", Caller::Ended, Origin::InProcess, 404, badId},
        {"/gate/good/live", Caller::NoSession, Origin::InProcess, 401, "{}"},
        {"/gate/good/live", Caller::Ended, Origin::InProcess, 401,
         R"({"status":[{"code":401,"description":"InvalidSession"}]})"},
        {"/gate/good/live", Caller::ReadOnly, Origin::InProcess, 200, RAN},
        {"/gate/good/live", Caller::Monitor, Origin::InProcess, 200, RAN},
        {"/gate/good/cookie", Caller::Ended, Origin::InProcess, 200, RAN},
        {"/gate/by-access", Caller::NoSession, Origin::InProcess, 200, RAN},
        {"/gate/by-access", Caller::ReadOnly, Origin::Outside, 200, RAN},
    };
    expectEach(cases);
}

// What a session may see or do is decided from the row before the handler
// runs: the session's own level on a row with the term "content by access",
// full access on a row that demanded it, and nothing on any other row, so a
// handler that reads it on a row without the term shows every session
// nothing more than a read-only one.
TEST_F(RouteAccess, TheRowDecidesWhatTheHandlerSeesOfTheSession)
{
    const char* const none = R"({"full":false,"monitor":false})";
    const char* const full = R"({"full":true,"monitor":false})";
    const char* const monitor = R"({"full":false,"monitor":true})";
    const Case cases[] = {
        {"/gate/decided/by-access", Caller::NoSession, Origin::InProcess, 200, none},
        {"/gate/decided/by-access", Caller::Monitor, Origin::InProcess, 200, monitor},
        {"/gate/decided/by-access", Caller::ReadOnly, Origin::Outside, 200, none},
        {"/gate/decided/by-access", Caller::FullAccess, Origin::Outside, 200, full},
        {"/gate/decided/by-access", Caller::FullAccess, Origin::InProcess, 200, full},
        {"/gate/decided/full", Caller::FullAccess, Origin::Outside, 200, full},
        {"/gate/decided/full", Caller::ReadOnly, Origin::InProcess, 403, DENIED},
        {"/gate/decided/session", Caller::FullAccess, Origin::Outside, 200, none},
        {"/gate/decided/session", Caller::Monitor, Origin::InProcess, 200, none},
        {"/gate/decided/inprocess-full", Caller::Monitor, Origin::InProcess, 200, none},
        {"/gate/decided/inprocess-full", Caller::FullAccess, Origin::InProcess, 200, none},
    };
    expectEach(cases);
}

// The built-in rows that work on their session, reached in process without a
// cookie: each keeps the refusal its handler gave before the row stated it,
// after the server id's own answer.
TEST_F(RouteAccess, BuiltInRowsRefuseARequestWithoutTheirSessionCookie)
{
    struct BuiltIn {
        RestApi::RestVerb_ verb;
        const char* path;
        int status;
        const char* body;
    };
    const BuiltIn cases[] = {
        {RestApi::DELETE, "/servers/0/login", 401, "{}"},
        {RestApi::GET, "/servers/0/session", 401, "{}"},
        {RestApi::GET, "/servers/0/eventMonitoring/0", 400, "{}"},
        {RestApi::DELETE, "/user_", 400, "{}"},
        {RestApi::GET, "/servers/0/bk/controller/0/diag", 400, "{}"},
        {RestApi::GET, "/servers/0/gx3/controller/0/diag", 400, "{}"},
    };
    for (const BuiltIn& c : cases) {
        const Answer answer = send(c.verb, c.path, Caller::NoSession, Origin::InProcess);
        EXPECT_EQ(c.status, answer.status) << c.path;
        EXPECT_EQ(c.body, answer.body) << c.path;
    }
}

// A host that judges every session alike, whatever the session manager holds:
// a plugin made by a proxy of this host is admitted as it says.
class JudgingHost : public plugins::PluginHost {
public:
    JudgingHost(utils::System::AccessLevel_ level, bool monitor) : m_level(level), m_monitor(monitor) {}

    HTTPCommand::HTTPStatus_ execute(HTTPCommand*) const override { return HTTPCommand::HTTP_SUCCESS_OK; }
    void* getLibPtr(std::uint32_t) const override { return nullptr; }
    std::string getVersion() const override { return "1.00.00"; }
    bool serves(const RestApi&) const override { return false; }
    const RestApiMap& getApiList() const override { return m_apis; }
    void registerPluginProxys(const RestApi&, plugins::BasePluginProxy*) override {}
    void addBeforeUnloadStep(const std::function<void()>&) override {}
    utils::System::AccessLevel_ accessLevel(const http::SessionID&) const override { return m_level; }
    bool isMonitorSession(const http::SessionID&) const override { return m_monitor; }
    std::string getSpecialSessionID() const override { return std::string(); }
    HTTPCommand* getDummyHTTPCommand() const override { return nullptr; }

private:
    utils::System::AccessLevel_ m_level;
    bool m_monitor;
    RestApiMap m_apis;
};

// The access of a row is judged by the host of the plugin's proxy, not by
// the process's: each case's caller gets the opposite from the process's host.
TEST_F(RouteAccess, TheHostOfThePluginsProxyJudgesTheSession)
{
    struct HostCase {
        const char* path;
        Caller caller;
        utils::System::AccessLevel_ level;
        bool monitor;
        int status;
        const char* body;
    };
    const HostCase cases[] = {
        {"/gate/full", Caller::ReadOnly, utils::System::FULLACCESS, false, 200, RAN},
        {"/gate/full", Caller::FullAccess, utils::System::READACCESS, false, 403, DENIED},
        {"/gate/read", Caller::FullAccess, utils::System::UnKnown, false, 403, DENIED},
        {"/gate/inprocess-full", Caller::ReadOnly, utils::System::READACCESS, true, 200, RAN},
        {"/gate/inprocess-full", Caller::Monitor, utils::System::UnKnown, false, 403, DENIED},
    };
    for (const HostCase& c : cases) {
        const JudgingHost judge(c.level, c.monitor);
        const GateProbeProxy proxy(&judge);
        std::unique_ptr<HTTPCommand> parent(http::FCGIHTTPCommand::create(cookieOf(c.caller), "/api"));
        std::unique_ptr<HTTPCommand> command(
            parent->clone(RestApi(RestApi::POST, c.path, true), json::Object()));
        std::unique_ptr<plugins::BasePlugin> plugin(proxy.createPlugin(command.get()));
        plugin->doPOST();
        EXPECT_EQ(c.status, command->getResponseStatus()) << c.path << ", " << callerName(c.caller);
        EXPECT_EQ(c.body, testsupport::compactJson(command->getResponseBody()))
            << c.path << ", " << callerName(c.caller);
    }
}

// A plugin object without a proxy, for builders that are handed one.
class BarePlugin : public plugins::BasePlugin {
public:
    explicit BarePlugin(HTTPCommand* command) : BasePlugin(command, nullptr) {}
};

// The diagnostic builders of the Brimlok and GX3 families work on the session
// their cookie names, whichever caller reaches them (the generic controller
// row, the ZQ family's document of a GX3 controller): a target without the
// cookie is refused 400 before the builder runs, and what the caller wrote
// stays. The ZQ builder, and any builder given a cookie, runs (here without
// a repository). The entries are the ones the callers hold: the generic
// controller resources' table of the families and the ZQ family's GX3 one.
TEST_F(RouteAccess, DiagnosticBuildersOfTheSessionRefuseATargetWithoutItsCookie)
{
    const plugins::controller::ControllerFamilies families;
    const plugins::model::FamilyEntry gx3 = plugins::ZQBuilders().gx3Diagnostic;
    struct BuilderCase {
        const char* family;
        const plugins::model::FamilyEntry& entry;
        bool cookie;
        int status;
        const char* body;
    };
    const char* const refused = R"({"written":true})";
    const char* const ran =
        R"({"written":true,"ctrlId":0,"status":[{"code":5057,"description":"Repository Not Initialized"}]})";
    const BuilderCase cases[] = {
        {"BK", families.bk.diagnostic, false, 400, refused},
        {"GX3", gx3, false, 400, refused},
        {"BK", families.bk.diagnostic, true, 500, ran},
        {"GX3", gx3, true, 500, ran},
        {"ZQ", families.zq.diagnostic, false, 500,
         R"({"written":true,"status":[{"code":5057,"description":"Repository Not Initialized"}]})"},
    };
    std::unique_ptr<HTTPCommand> command(
        http::FCGIHTTPCommand::create(static_cast<http::Cookie*>(nullptr), "/api"));
    const BarePlugin plugin(command.get());
    for (const BuilderCase& c : cases) {
        plugins::model::FamilyTarget target;
        target.serverId = "0";
        target.controller = plugins::ControllerId("0");
        target.sessionCookie = c.cookie;
        target.session = c.cookie ? s_admin->to_string() : std::string();
        target.requestUri = "/api/servers/0/" + std::string(c.family) + "/controller/0/diag";
        json::Object response;
        response["written"] = json::Boolean(true);
        const HTTPCommand::HTTPStatus_ status =
            plugins::model::answerFamily(c.entry, plugin, target, json::Object(), response);
        EXPECT_EQ(c.status, status) << c.family << (c.cookie ? ", with the cookie" : ", without it");
        EXPECT_EQ(c.body, testsupport::compactJson(response))
            << c.family << (c.cookie ? ", with the cookie" : ", without it");
    }
}

} // namespace
