// Sessions with a one-second time-out (LauncherTestConfiguration.cpp).
#include "launcher/SessionManager.h"
#include "plugins/framework/SessionUpdate.h"

#include "http/FCGIHTTPCommand.h"
#include "http/SessionCookie.h"
#include "launcher/Hubrex.h"
#include "launcher/LiveSessionCookie.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"
#include "support/TempHome.h"
#include "support/WaitFor.h"
#include "utils/Logger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace {

using launcher::SessionManager;

const auto OK = http::HTTPCommand::HTTP_SUCCESS_OK;
// GONE answers for a session that expired, was deleted, never existed or belongs to another
// server, so a caller cannot tell these apart.
const auto GONE = http::HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE;

TEST(SessionManager, ExternalSessionIsCheckedAgainstItsServersExactly)
{
    SessionManager* sessions = SessionManager::get_instance();
    std::string auth = "HOST";
    const http::SessionID id =
        sessions->createExternalSession("uid", "alice", utils::System::FULLACCESS, auth, "0");

    // An empty server identifier asks only whether the session is alive; any other must equal the
    // session's own, here "0".
    EXPECT_EQ(OK, sessions->verifySession(id, ""));
    EXPECT_EQ(OK, sessions->verifySession(id, "0"));
    EXPECT_EQ(GONE, sessions->verifySession(id, "AA:BB"));
    EXPECT_EQ(GONE, sessions->verifySession(http::SessionID(), ""));
    EXPECT_EQ(utils::System::FULLACCESS, sessions->getAccessLevel(id));
    EXPECT_EQ("alice", sessions->getUserName(id));
    EXPECT_EQ("HOST", sessions->getAuthType(id));
    EXPECT_EQ(launcher::EXTERNAL_SESSION, sessions->getSessionType(id));

    EXPECT_EQ(OK, sessions->deleteSession(id));
    // The second delete finds nothing: the first removed the session at once, without waiting for
    // the clean-up.
    EXPECT_EQ(http::HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, sessions->deleteSession(id));
}

// A session of a server known by two names holds under either, and under
// neither when it is of another server, gone or unknown.
TEST(SessionManager, SessionOfEitherNameIsOneLook)
{
    SessionManager* sessions = SessionManager::get_instance();
    std::string auth = "HOST";
    const http::SessionID id =
        sessions->createExternalSession("uid", "alice", utils::System::FULLACCESS, auth, "AA:BB");
    struct Case {
        const char* serverId;
        const char* otherName;
        http::HTTPCommand::HTTPStatus_ expected;
    };
    // An empty first name skips the server check, whatever the second says: {"", "CC:DD"} holds.
    // An empty second name is no such wildcard: {"0", ""} fails, because "0" is not "AA:BB" and
    // nothing else is offered.
    const Case cases[] = {
        {"", "", OK},    {"AA:BB", "", OK},    {"0", "AA:BB", OK},  {"AA:BB", "0", OK},
        {"0", "", GONE}, {"0", "CC:DD", GONE}, {"CC:DD", "", GONE}, {"", "CC:DD", OK},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, sessions->verifySessionOfEither(id, c.serverId, c.otherName))
            << c.serverId << " / " << c.otherName;
    }
    EXPECT_EQ(GONE, sessions->verifySessionOfEither(http::SessionID(), "AA:BB", "0"));
    EXPECT_EQ(OK, sessions->deleteSession(id));
    EXPECT_EQ(GONE, sessions->verifySessionOfEither(id, "AA:BB", "0"));
}

TEST(SessionManager, UnknownSessionsAnswerNeutralValues)
{
    SessionManager* sessions = SessionManager::get_instance();
    const http::SessionID unknown;
    EXPECT_EQ("", sessions->getUserId(unknown));
    EXPECT_EQ("", sessions->getUserNameByServerID(unknown, "0"));
    EXPECT_EQ(utils::System::UnKnown, sessions->getAccessLevel(unknown));
    // The authentication type is the exception to the empty answers: it is an error text, so a
    // test for an empty string does not detect an unknown session.
    EXPECT_EQ("Malformed json - authentication type not specified", sessions->getAuthType(unknown));
    EXPECT_EQ(0u, sessions->getSessionCount(unknown));
}

TEST(SessionManager, IdleSessionsExpireAndAreCleanedUp)
{
    SessionManager* sessions = SessionManager::get_instance();
    const http::SessionID id = sessions->createSession("monitor", utils::System::UnKnown);
    EXPECT_EQ(OK, sessions->verifySession(id, ""));
    // This is 100 ms beyond the one-second time-out. Expiry is decided when the session is
    // checked, so GONE is due now even if the clean-up has not removed the entry yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(GONE, sessions->verifySession(id, ""));
    // The clean-up thread runs every second and removes it.
    testsupport::waitFor([&] { return sessions->getUserId(id) != "monitor"; }, testsupport::WAIT_LIMIT,
                         std::chrono::milliseconds(100));
    EXPECT_EQ("", sessions->getUserId(id));
}

// The web front keeps places for requests whose cookie header names a live
// session: its one SESSIONID cookie, never one that ended, another cookie or
// one of two (which the request core refuses).
TEST(SessionManager, ACookieHeaderNamesALiveSessionOnlyByALiveSessionId)
{
    SessionManager* sessions = SessionManager::get_instance();
    const std::string live = sessions->createSession("monitor", utils::System::UnKnown).to_string();
    const std::string ended = sessions->createSession("monitor", utils::System::UnKnown).to_string();
    // Deletion ends this one at once, so the cases need no waiting. The live session must last
    // through the loop, which has one second before the time-out.
    sessions->deleteSession(http::SessionID(ended));
    // A second SESSIONID spoils the header, even with the same value, without a space after the
    // semicolon or with a malformed value such as a=b. The name must match whole, so OTHERID and
    // XSESSIONID do not count, and a name without = is no cookie.
    const struct {
        std::string header;
        bool live;
    } cases[] = {
        {"SESSIONID=" + live, true},
        {"theme=dark; SESSIONID=" + live, true},
        {"theme=dark; SESSIONID=" + ended + ";SESSIONID=" + live, false},
        {"SESSIONID=" + live + "; SESSIONID=" + live, false},
        {"SESSIONID=" + live + "; SESSIONID=a=b", false},
        {"SESSIONID=" + ended, false},
        {"OTHERID=" + live, false},
        {"XSESSIONID=" + live, false},
        {"SESSIONID " + live, false},
        {"SESSIONID=", false},
        {"", false},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(entry.live, launcher::namesLiveSession(entry.header, *sessions)) << entry.header;
    }
    sessions->deleteSession(http::SessionID(live));
    // The same header that named a live session before names none after the delete: the answer is
    // looked up afresh and not kept.
    EXPECT_FALSE(launcher::namesLiveSession("SESSIONID=" + live, *sessions));
}

// The share a request runs in is its session's user's: two sessions of one
// user share it, another user's session has its own.
TEST(SessionManager, ALiveSessionCookieNamesTheUserWhoseShareTheRequestTakes)
{
    SessionManager* sessions = SessionManager::get_instance();
    std::string local = "local";
    const std::string first =
        sessions->createExternalSession("alice", "alice", utils::System::FULLACCESS, local, "").to_string();
    // The two sessions of alice differ in access level, so equal owners below show that the user
    // decides and the level plays no part.
    const std::string second =
        sessions->createExternalSession("alice", "alice", utils::System::READACCESS, local, "").to_string();
    const std::string other =
        sessions->createExternalSession("bob", "bob", utils::System::READACCESS, local, "").to_string();
    std::string owners[3];
    EXPECT_TRUE(launcher::namesLiveSession("SESSIONID=" + first, *sessions, &owners[0]));
    EXPECT_TRUE(launcher::namesLiveSession("theme=dark; SESSIONID=" + second, *sessions, &owners[1]));
    EXPECT_TRUE(launcher::namesLiveSession("SESSIONID=" + other, *sessions, &owners[2]));
    // Without this check two owners left empty would compare equal and pass.
    EXPECT_FALSE(owners[0].empty());
    EXPECT_EQ(owners[0], owners[1]);
    EXPECT_NE(owners[0], owners[2]);
    for (const std::string& id : {first, second, other}) {
        sessions->deleteSession(http::SessionID(id));
    }
}

TEST(SessionManager, AnExpiredSessionHoldsNoLoginPlace)
{
    SessionManager* sessions = SessionManager::get_instance();
    std::string auth = "HOST";
    // Measured instead of assumed to be 0, since the session manager is one object for the process
    // and other tests may have left sessions in it.
    const unsigned int before = sessions->getExternalSessionCount();
    const http::SessionID id =
        sessions->createExternalSession("u", "frank", utils::System::FULLACCESS, auth, "0");
    EXPECT_EQ(before + 1, sessions->getExternalSessionCount());
    // Polls every 20 ms while the session is still alive; the wait can end only because
    // verifySession does not renew the idle time.
    testsupport::waitFor([&] { return sessions->verifySession(id, "") == GONE; }, testsupport::WAIT_LIMIT,
                         std::chrono::milliseconds(20));
    // The clean-up may not have run yet; the place is free all the same.
    EXPECT_EQ(before, sessions->getExternalSessionCount());
    sessions->deleteSession(id);
}

TEST(SessionManager, ACallOnAnExpiredSessionDoesNotBringItBack)
{
    SessionManager* sessions = SessionManager::get_instance();
    std::string auth = "HOST";
    const http::SessionID id =
        sessions->createExternalSession("u", "erin", utils::System::FULLACCESS, auth, "0");
    // The command carries the session's cookie, and that is how SessionUpdate finds the session to
    // keep alive.
    std::unique_ptr<http::HTTPCommand> command(http::FCGIHTTPCommand::create(
        http::SessionCookie::create(id, http::Cookie::getCookieDefaultPath()), "/prefix"));
    {
        // A running call keeps a live session valid however long it takes.
        const plugins::SessionUpdate busy(*launcher::SessionManager::get_instance(), command.get());
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        EXPECT_EQ(OK, sessions->verifySession(id, "0"));
    }
    // The session is older than its time-out by now and no update is running, yet it holds: the
    // idle time does not count from creation once a call has used the session.
    EXPECT_EQ(OK, sessions->verifySession(id, "0"));

    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // An assertion, because the rest proves nothing unless the session has expired. The clean-up
    // may or may not have removed it by now; GONE is the answer both ways.
    ASSERT_EQ(GONE, sessions->verifySession(id, "0"));
    {
        // A call that needs no authentication (a login) carrying the expired
        // cookie must not revive the session before the clean-up removes it.
        const plugins::SessionUpdate busy(*launcher::SessionManager::get_instance(), command.get());
        EXPECT_EQ(GONE, sessions->verifySession(id, "0"));
    }
    // Checked during and after the call, because both the start and the end of the update could
    // renew the idle time.
    EXPECT_EQ(GONE, sessions->verifySession(id, "0"));
    sessions->deleteSession(id);
}

} // namespace

namespace {

TEST(SessionManager, AnAgentLoginWithAParentGetsASessionOfItsOwn)
{
    SessionManager* sessions = launcher::SessionManager::get_instance();
    std::string auth = "LDAP";
    // Parent and agent differ in user, level, authentication type and server, so a value copied
    // from one into the other shows up below.
    const http::SessionID parent =
        sessions->createExternalSession("u", "carol", utils::System::READACCESS, auth, "0");
    std::string agentAuth = "HOST";
    const http::SessionID agent = sessions->createIndirectAgentSession(
        "u", "root", utils::System::FULLACCESS, agentAuth, parent, "AA:BB:CC:DD:EE:FF");
    EXPECT_NE(parent, agent);
    EXPECT_EQ(launcher::INDIRECT_AGENT_SESSION, sessions->getSessionType(agent));
    EXPECT_EQ(parent, sessions->getParentSessionID(agent));
    EXPECT_EQ(utils::System::FULLACCESS, sessions->getAccessLevel(agent));
    EXPECT_EQ(1u, sessions->getInDirectSessionCount(agent));
    EXPECT_EQ(http::HTTPCommand::HTTP_SUCCESS_OK, sessions->verifySession(agent, "AA:BB:CC:DD:EE:FF"));

    // The parent is as it was: its own user, level and server, one login.
    EXPECT_EQ(utils::System::READACCESS, sessions->getAccessLevel(parent));
    EXPECT_EQ("carol", sessions->getUserName(parent));
    EXPECT_EQ("LDAP", sessions->getAuthType(parent));
    EXPECT_EQ(1u, sessions->getSessionCount(parent));
    EXPECT_EQ(0u, sessions->getInDirectSessionCount(parent));
    // The agent's server must not open through the parent, whose session is still tied to "0".
    EXPECT_EQ(http::HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE,
              sessions->verifySession(parent, "AA:BB:CC:DD:EE:FF"));

    // Without a known parent it is a session of its own all the same.
    const http::SessionID own = sessions->createIndirectAgentSession(
        "u", "dave", utils::System::READACCESS, auth, http::SessionID(), "AA:BB:CC:DD:EE:FF");
    EXPECT_NE(parent, own);
    EXPECT_EQ(launcher::INDIRECT_AGENT_SESSION, sessions->getSessionType(own));
    EXPECT_EQ(1u, sessions->getInDirectSessionCount(own));
    sessions->deleteSession(parent);
    sessions->deleteSession(agent);
    sessions->deleteSession(own);
}

} // namespace

namespace {

// An event handler's "/user_" resource that answers `s_userAnswer` (404: the
// session was not registered; 500: it failed), and the sessions it was told about.
std::mutex s_toldMutex;
// Written by the handler while the clean-up reports a session and read by the test, hence the lock
// around each access.
std::set<std::string> s_told;
// Atomic because the test changes it between sessions while the clean-up may call the handler.
std::atomic<http::HTTPCommand::HTTPStatus_> s_userAnswer{http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL};

class FailingUserPlugin : public plugins::BasePlugin {
public:
    FailingUserPlugin(http::HTTPCommand* command, const plugins::BasePluginProxy* proxy)
        : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }

    // The table is a function-local static: it is built once, on first use, and shared by every
    // instance the constructor binds.
    static const plugins::RouteTable<FailingUserPlugin>& routes()
    {
        static const plugins::RouteTable<FailingUserPlugin> table = {
            {http::RestApi::DELETE, "/user_", plugins::Access::Session, &FailingUserPlugin::forget},
        };
        return table;
    }

private:
    // The request's target and bodies are ignored; the session cookie alone says which session
    // ended, so the command must carry one.
    http::HTTPCommand::HTTPStatus_ forget(const plugins::RequestTarget&, const json::Object&, json::Object&)
    {
        const std::lock_guard<std::mutex> lock(s_toldMutex);
        s_told.insert(getHTTPCommand()->getSessionCookie()->getSessionId().to_string());
        return s_userAnswer.load();
    }
};

class FailingUserProxy : public plugins::RoutedPluginProxy<FailingUserPlugin> {
public:
    using RoutedPluginProxy::RoutedPluginProxy;
};

// Makes a session, lets it expire and waits until the clean-up removed it.
http::SessionID expireOneSession(const std::string& userId)
{
    // The callers look at s_told and the log right after this returns, so they depend on the
    // clean-up reporting a session before it removes it. Polling works only because getUserId does
    // not renew the idle time.
    SessionManager* sessions = SessionManager::get_instance();
    std::string auth = "HOST";
    const http::SessionID id =
        sessions->createExternalSession(userId, "expiring", utils::System::READACCESS, auth, "0");
    testsupport::waitFor([&] { return sessions->getUserId(id) != userId; }, testsupport::WAIT_LIMIT,
                         std::chrono::milliseconds(100));
    EXPECT_EQ("", sessions->getUserId(id));
    return id;
}

// The logger is uninitialised before the file is read. Logging must still work afterwards: the
// last check looks for an entry written after two earlier calls.
std::string processLog()
{
    utils::formatted_log_t::uninitializeLogger();
    return testsupport::processHome().read("Logs/orvik.txt");
}

TEST(SessionManager, EndedSessionsAreReportedOnlyToALoadedEventHandler)
{
    // The log gathers entries of the whole process, so the order of the cases matters: the two
    // that must leave no such entry come first, the failing one last.
    const std::string failed = "while notifying timedout user to eventhandler";
    // No plugin serves "/user_": no one to tell, nothing to complain about.
    expireOneSession("unheard");
    EXPECT_EQ(std::string::npos, processLog().find(failed));

    // The clean-up reads the REST API map only for expired sessions; none is
    // left while the handler registers.
    launcher::Hubrex* hubrex = launcher::Hubrex::get_instance();
    hubrex->registerPluginProxys(http::RestApi(http::RestApi::DELETE, "/user_", true),
                                 new FailingUserProxy(hubrex));
    // A session that never registered for events: nothing to unregister.
    s_userAnswer = http::HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND;
    const http::SessionID unregistered = expireOneSession("unregistered");
    {
        const std::lock_guard<std::mutex> lock(s_toldMutex);
        // The session was reported even though the handler answers 404; that answer counts as
        // nothing to undo, and the log stays free of the message.
        EXPECT_EQ(1u, s_told.count(unregistered.to_string()));
    }
    EXPECT_EQ(std::string::npos, processLog().find(failed));

    s_userAnswer = http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL;
    const http::SessionID told = expireOneSession("told");
    {
        const std::lock_guard<std::mutex> lock(s_toldMutex);
        EXPECT_EQ(1u, s_told.count(told.to_string()));
    }
    // The same report answered with 500 is logged, which also shows that the two searches before
    // looked for the right text.
    EXPECT_NE(std::string::npos, processLog().find(failed));
}

} // namespace
