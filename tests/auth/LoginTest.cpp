// Login, session document and logout through the plugin manager. The host
// logins use a throw-away local account (root only).
#include "AuthTestSupport.h"
#include "LocalAccount.h"

#include "FakeAuthenticator.h"
#include "common/JsonConstants.h"
#include "http/SessionCookie.h"
#include "launcher/SessionManager.h"
#include "plugins/auth/LoginTime.h"
#include "support/TempHome.h"
#include "utils/Logger.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using constants::JsonConstants;
using http::HTTPCommand;
using launcher::SessionManager;

// Walks one to three keys down into a JSON object and returns the text found there. An empty key
// skips its step, so text(v, "self", "uri") reads v["self"]["uri"] and leaves the third level
// alone. The path must end in a JSON string, because the last element is converted to one without
// a look at its kind.
std::string text(const json::Object& object, const std::string& a, const std::string& b = "",
                 const std::string& c = "")
{
    // A pointer and not a reference, since it has to be moved on to the next element at each
    // level.
    const json::UnknownElement* element = &object[a];
    if (!b.empty()) {
        element = &(*element)[b];
    }
    if (!c.empty()) {
        element = &(*element)[c];
    }
    return static_cast<const json::String&>(*element).Value();
}

// A login whose check ends past its login time, or whose logon service could
// not decide in time, is answered busy and makes no session; in time, the
// same login makes one.
TEST(LoginTime, ALoginOutOfTimeIsAnsweredBusyAndMakesNoSession)
{
    SessionManager* sessions = SessionManager::get_instance();
    // The session manager is one instance shared by the whole test process, so the checks compare
    // with the count at the start instead of expecting a fixed number.
    const unsigned int before = sessions->getSessionCount();
    // This limit is process-wide state: it stays in force for later logins until it is set again
    // below.
    plugins::auth::setLoginTime(std::chrono::milliseconds(200));
    // Both users must get the very same answer, so a client can't tell a slow check from an
    // undecided one.
    for (const char* user : {"late-reader", "undecided-reader"}) {
        authtest::Outcome outcome = authtest::dispatch("POST", "/servers/0/login", authtest::fakeLogin(user));
        EXPECT_EQ(HTTPCommand::HTTP_SERVER_ERROR_SERVICE_UNAVAILABLE, outcome.status()) << user;
        EXPECT_EQ(1u, outcome.code()) << user;
        EXPECT_EQ("Server busy, try again later", outcome.description()) << user;
        EXPECT_EQ("", outcome.cookieSession()) << user;
    }
    EXPECT_EQ(before, sessions->getSessionCount());
    // Restores the setting before the next login. The checks above are EXPECTs, which don't return
    // on failure, so this line is still reached when one of them fails. Zero doesn't mean that the
    // time is up at once: the login that follows must succeed with it.
    plugins::auth::setLoginTime(std::chrono::milliseconds(0));

    authtest::Outcome inTime = authtest::dispatch("POST", "/servers/0/login", authtest::fakeLogin("reader"));
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, inTime.status());
    const std::string session = inTime.cookieSession();
    // An ASSERT, so that an empty cookie value is never turned into an identifier and passed to
    // deleteSession below.
    ASSERT_NE("", session);
    EXPECT_EQ(before + 1, sessions->getSessionCount());
    // No fixture cleans up here. A session left behind would stay in the shared manager and count
    // towards the user limit that a later test fills up.
    sessions->deleteSession(http::SessionID(session));
}

// Sends one broken request after another and pins how each is told apart: an empty server segment
// and a missing type both give a bad request but differ in code, while an unknown type gives not
// found.
TEST(LoginInput, MalformedRequestsAreRefusedWithTheirStatus)
{
    // The path has nothing between the two slashes where the other requests name server 0.
    authtest::Outcome noServer = authtest::dispatch("POST", "/servers//login", authtest::hostLogin("u", "p"));
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, noServer.status());
    EXPECT_EQ(69637u, noServer.code());

    json::Object noType = authtest::hostLogin("u", "p");
    // Replaces the whole authentication member with an empty object, so the member is still there
    // but has no type in it.
    noType[JsonConstants::AUTHENTICATION] = json::Object();
    authtest::Outcome untyped = authtest::dispatch("POST", "/servers/0/login", noType);
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, untyped.status());
    EXPECT_EQ(1u, untyped.code());
    EXPECT_EQ("Malformed json - authentication type not specified", untyped.description());

    json::Object unknownType = authtest::hostLogin("u", "p");
    // Here a type is present and is a text, just not a supported one, which moves the answer from
    // bad request to not found.
    unknownType[JsonConstants::AUTHENTICATION][JsonConstants::TYPE] = json::String("KERBEROS");
    authtest::Outcome unsupported = authtest::dispatch("POST", "/servers/0/login", unknownType);
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, unsupported.status());
    EXPECT_EQ("Malformed json - authentication type unsupported", unsupported.description());

    // A query without "authenticateonly" fails the login with no answer body.
    const unsigned int before = SessionManager::get_instance()->getSessionCount();
    // The counterpart is "?authenticateonly=1", which a HostLogin test sends with a real account
    // and gets a success for.
    authtest::Outcome query =
        authtest::dispatch("POST", "/servers/0/login?other=1", authtest::hostLogin("u", "p"));
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, query.status());
    EXPECT_TRUE(query.body().Empty());
    EXPECT_EQ(before, SessionManager::get_instance()->getSessionCount());
}

// A credential missing or of another kind, and an event-monitoring flag of
// another kind (never read as false), are refused as an untyped login,
// before any check and without a session.
TEST(LoginInput, CredentialsOfAnotherKindAreRefusedAsUntyped)
{
    SessionManager* sessions = SessionManager::get_instance();
    const unsigned int before = sessions->getSessionCount();
    // Each row names a case for the failure message and holds a function that spoils one part of a
    // login body in place.
    const struct {
        const char* what;
        std::function<void(json::Object&)> change;
    } cases[] = {
        {"a numeric user name", [](json::Object& b) { b[JsonConstants::USERNAME] = json::Number(7); }},
        {"a password object", [](json::Object& b) { b[JsonConstants::PASSWORD] = json::Object(); }},
        {"a type of another kind",
         [](json::Object& b) {
             b[JsonConstants::AUTHENTICATION][JsonConstants::TYPE] = json::Boolean(true);
         }},
        {"an authentication text",
         [](json::Object& b) { b[JsonConstants::AUTHENTICATION] = json::String("x"); }},
        {"an event-monitoring flag text",
         [](json::Object& b) { b[JsonConstants::IS_EVENT_MONITORING_ENABLED] = json::String("true"); }},
        {"no password",
         [](json::Object& b) {
             // Leaves out the password by copying the user name and the authentication into a new
             // object, which then replaces the body.
             json::Object kept;
             kept[JsonConstants::USERNAME] = b[JsonConstants::USERNAME];
             kept[JsonConstants::AUTHENTICATION] = b[JsonConstants::AUTHENTICATION];
             b = kept;
         }},
    };
    for (const auto& c : cases) {
        // The body is built anew for each case, so one change never carries over into the next.
        // The same login for "reader" succeeds unchanged in the LoginTime test, so a refusal here
        // comes from the change alone.
        json::Object body = authtest::fakeLogin("reader");
        c.change(body);
        authtest::Outcome refused = authtest::dispatch("POST", "/servers/0/login", body);
        EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, refused.status()) << c.what;
        EXPECT_EQ(1u, refused.code()) << c.what;
        EXPECT_EQ("Malformed json - authentication type not specified", refused.description()) << c.what;
        EXPECT_EQ("", refused.cookieSession()) << c.what;
    }
    // Checked once after the loop: a session made by any of the cases would raise the count, and
    // the cookie check inside the loop shows which case it was.
    EXPECT_EQ(before, sessions->getSessionCount());
}

// Uses the right name with one character added to the password, so the password is the single
// thing wrong. It makes its own account because it doesn't run on the HostLogin fixture.
TEST(LoginInput, WrongPasswordIsRefusedWithoutSession)
{
    authtest::LocalAccount account;
    if (!account.created()) {
        // GTEST_SKIP returns from the test, so nothing below runs without an account.
        GTEST_SKIP() << account.why();
    }
    const unsigned int before = SessionManager::get_instance()->getSessionCount();
    authtest::Outcome refused = authtest::dispatch(
        "POST", "/servers/0/login", authtest::hostLogin(account.name(), account.password() + "x"));
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, refused.status());
    // Just a non-zero code is asked for, as the exact value isn't pinned for a real failed logon.
    EXPECT_NE(0u, refused.code());
    EXPECT_EQ("", refused.cookieSession());
    EXPECT_EQ(before, SessionManager::get_instance()->getSessionCount());
}

// Fixture for tests that log in with a real local account. The account is made once and shared by
// the suite, while the list of sessions belongs to a single test and is emptied out of the manager
// after it. A test that gets a session without going through login() must add it to m_sessions
// itself.
class HostLogin : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_account = new authtest::LocalAccount(); }
    static void TearDownTestSuite()
    {
        delete s_account;
        s_account = nullptr;
    }
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running. TearDown still runs, with an empty
        // list.
        if (!s_account->created()) {
            GTEST_SKIP() << s_account->why();
        }
    }
    void TearDown() override
    {
        // Some tests have already logged out of a session listed here, so deleteSession is also
        // called for identifiers that are gone. Clearing up matters because leftover sessions
        // would count towards the limit in LocalUserLimitHoldsEvenForExtendingLogins.
        for (const std::string& session : m_sessions) {
            SessionManager::get_instance()->deleteSession(http::SessionID(session));
        }
    }

    // Logs the shared account in at server 0, optionally with a cookie or with a query, which must
    // bring its own "?". The outcome is returned unchecked, so refused logins can go through here
    // too.
    authtest::Outcome login(const std::string& cookie = std::string(),
                            const std::string& query = std::string())
    {
        authtest::Outcome outcome =
            authtest::dispatch("POST", "/servers/0/login" + query,
                               authtest::hostLogin(s_account->name(), s_account->password()), cookie);
        // Refused and check-only logins carry no session in their cookie and so leave nothing to
        // clean up.
        if (!outcome.cookieSession().empty()) {
            m_sessions.push_back(outcome.cookieSession());
        }
        return outcome;
    }

    static authtest::LocalAccount* s_account;
    std::vector<std::string> m_sessions;
};

authtest::LocalAccount* HostLogin::s_account = nullptr;

TEST_F(HostLogin, LoginMakesAnExternalSessionAndAnswersItsDocument)
{
    authtest::Outcome made = login();
    ASSERT_EQ(HTTPCommand::HTTP_SUCCESS_OK, made.status()) << made.description();
    EXPECT_EQ(0u, made.code());
    // Parsing the cookie's text into an identifier and printing it again below also checks that
    // the identifier survives the round trip.
    const http::SessionID session(made.cookieSession());
    // The comparison is exact, down to the missing space before HttpOnly.
    EXPECT_EQ("SESSIONID=" + session.to_string() + "; Path=/;HttpOnly",
              made.command->getResponseSessionCookie()->to_string());

    SessionManager* sessions = SessionManager::get_instance();
    EXPECT_EQ(launcher::EXTERNAL_SESSION, sessions->getSessionType(session));
    // "0" is the server named in the login path; the user name is kept per server within a
    // session.
    EXPECT_EQ(s_account->name(), sessions->getUserNameByServerID(session, "0"));
    EXPECT_EQ(s_account->name(), sessions->getUserId(session)) << "the account the host accepted";
    EXPECT_EQ(utils::System::READACCESS, sessions->getAccessLevel(session));

    const json::Object& value = made.body()[JsonConstants::VALUE];
    // Requests are dispatched with paths that start at /servers, but the addresses in the answers
    // carry the /test/api prefix.
    EXPECT_EQ("/test/api/servers/0/session", text(value, "self", "uri"));
    EXPECT_EQ("SESSION", text(value, "self", "type"));
    EXPECT_EQ(s_account->name(), text(value, "properties", "username"));
    EXPECT_EQ("HOST", text(value, "properties", "authentication", "type"));
    EXPECT_EQ("READACCESS", text(value, "properties", "accessLevel"));

    // Reads the session back with nothing but its cookie, which shows that the login's answer and
    // the stored session agree.
    authtest::Outcome info =
        authtest::dispatch("GET", "/servers/0/session", json::Object(), "SESSIONID=" + session.to_string());
    ASSERT_EQ(HTTPCommand::HTTP_SUCCESS_OK, info.status());
    const json::Object& document = info.body()[JsonConstants::VALUE];
    EXPECT_EQ(s_account->name(), text(document, "properties", "fullname"));
    EXPECT_EQ("READACCESS", text(document, "properties", "accessLevel"));
    EXPECT_EQ("/test/api/servers/0/session", text(document, "self", "uri"));

    authtest::Outcome loginInfo =
        authtest::dispatch("GET", "/servers/0/login", json::Object(), "SESSIONID=" + session.to_string());
    EXPECT_EQ("/test/api/servers/0/session", text(loginInfo.body()[JsonConstants::VALUE], "uris", "session"));
}

TEST_F(HostLogin, CookieNamingNoSessionNeverBecomesTheSessionId)
{
    // This identifier is made here and was not handed out by the session manager, so the cookie is
    // well formed but names no session.
    const http::SessionID chosen;
    authtest::Outcome first = login(authtest::sessionCookie(chosen));
    ASSERT_EQ(HTTPCommand::HTTP_SUCCESS_OK, first.status());
    EXPECT_NE(chosen.to_string(), first.cookieSession());
    // A login's own session has the type EXTERNAL_SESSION; the chosen identifier must not have
    // gained it.
    EXPECT_EQ(launcher::SPECIAL_SESSION, SessionManager::get_instance()->getSessionType(chosen));

    // Malformed cookies all read as the nil identifier: no login may make it a session.
    authtest::Outcome second = login("SESSIONID=garbage");
    authtest::Outcome third = login("SESSIONID=other-garbage");
    ASSERT_EQ(HTTPCommand::HTTP_SUCCESS_OK, second.status());
    ASSERT_EQ(HTTPCommand::HTTP_SUCCESS_OK, third.status());
    // Had both logins taken over the identifier read from their cookie, the two results would be
    // the same.
    EXPECT_NE(second.cookieSession(), third.cookieSession());
    // Parsed from the same text as the second login's cookie, so it is the identifier that login
    // was given.
    const http::SessionID nil("garbage");
    EXPECT_NE(nil.to_string(), second.cookieSession());
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE,
              SessionManager::get_instance()->verifySession(nil, ""));
}

// Follows one session through a repeated login and two logouts, all with the same cookie. The
// order matters: the refused login must leave the session alive for the first logout, and the
// second logout must find it gone.
TEST_F(HostLogin, SameUserOnItsOwnSessionIsRefusedAndOneLogoutEndsTheSession)
{
    authtest::Outcome made = login();
    ASSERT_EQ(HTTPCommand::HTTP_SUCCESS_OK, made.status());
    const http::SessionID session(made.cookieSession());

    authtest::Outcome again = login(authtest::sessionCookie(session));
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, again.status());
    EXPECT_EQ("An user is already Logged in with Different Credentials", again.description());
    // This overload counts for one session, not for the whole manager: the refused login must not
    // have added a second one to it.
    EXPECT_EQ(1u, SessionManager::get_instance()->getSessionCount(session));

    const std::string cookie = authtest::sessionCookie(session);
    authtest::Outcome first = authtest::dispatch("DELETE", "/servers/0/login", json::Object(), cookie);
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, first.status());
    EXPECT_EQ(0u, first.code());
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE,
              SessionManager::get_instance()->verifySession(session, ""));
    // The cookie is still well formed, but its session has ended, so logging out again is refused
    // instead of being reported as done.
    authtest::Outcome second = authtest::dispatch("DELETE", "/servers/0/login", json::Object(), cookie);
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, second.status());
    EXPECT_EQ("failure", second.description());
}

TEST_F(HostLogin, ControlCharactersAreRefusedLikeAWrongPasswordBeforeAnyLogon)
{
    const std::string name = s_account->name();
    const std::string password = s_account->password();
    // Built by length, because a "\0" literal turned into a string would end at the NUL and come
    // out empty. Joined to other strings, this one keeps the character in the middle.
    const std::string nul(1, '\0');
    // The NUL sits in the user name here and the domain is plain; in domainName below it is the
    // other way round, so each field is tested by itself.
    json::Object domain = authtest::hostLogin(name + nul + "junk", password);
    domain[JsonConstants::AUTHENTICATION][JsonConstants::TYPE] = json::String("DOMAIN");
    domain[JsonConstants::AUTHENTICATION][JsonConstants::INFO][JsonConstants::DOMAIN_NAME] =
        json::String("corp");
    json::Object domainName = authtest::hostLogin(name, password);
    domainName[JsonConstants::AUTHENTICATION][JsonConstants::TYPE] = json::String("DOMAIN");
    domainName[JsonConstants::AUTHENTICATION][JsonConstants::INFO][JsonConstants::DOMAIN_NAME] =
        json::String("corp" + nul + "evil");
    json::Object ldap = authtest::hostLogin("alice" + nul, "alice-pw");
    ldap[JsonConstants::AUTHENTICATION][JsonConstants::TYPE] = json::String("LDAP");
    // The distinguished name is a list of key and values pairs; this one has a single entry, DC
    // with corp.
    ldap[JsonConstants::AUTHENTICATION][JsonConstants::INFO][JsonConstants::DISTINGUISHED_NAME][0]["key"] =
        json::String("DC");
    ldap[JsonConstants::AUTHENTICATION][JsonConstants::INFO][JsonConstants::DISTINGUISHED_NAME][0]["values"] =
        json::String("corp");

    // The logon services would see the text up to the NUL: the right name and password.
    const struct {
        // Each row is a complete login with one control character in one field. They span the
        // three authentication types and the check-only query, and must get one and the same
        // answer.
        const char* what;
        json::Object body;
        std::string query;
    } cases[] = {
        {"NUL in the host user name", authtest::hostLogin(name + nul + "junk", password), ""},
        {"NUL in the host password", authtest::hostLogin(name, password + nul + "zzz"), ""},
        {"NUL only checking", authtest::hostLogin(name + nul, password), "?authenticateonly=1"},
        {"tab in the user name", authtest::hostLogin(name + "\t", password), ""},
        {"DEL in the password", authtest::hostLogin(name, password + "\x7F"), ""},
        {"escape in the password", authtest::hostLogin(name, "\x1B" + password), ""},
        {"NUL in a domain user name", domain, ""},
        {"NUL in a domain name", domainName, ""},
        {"NUL in a directory user name", ldap, ""},
    };
    SessionManager* sessions = SessionManager::get_instance();
    for (const auto& c : cases) {
        // Read again for each case, so a session made by one case isn't blamed on those after it.
        const unsigned int before = sessions->getSessionCount();
        authtest::Outcome refused = authtest::dispatch("POST", "/servers/0/login" + c.query, c.body);
        EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, refused.status()) << c.what;
        // Status, code and text are compared together, so the answer gives no hint that a
        // character, and not the password, was the reason.
        EXPECT_EQ(65537u, refused.code()) << c.what;
        EXPECT_EQ("Logon failure: unknown user name or bad password", refused.description()) << c.what;
        EXPECT_EQ("", refused.cookieSession()) << c.what;
        EXPECT_EQ(before, sessions->getSessionCount()) << c.what;
    }

    // With the cookie of the account's own session the answer is the same:
    // a name cut at the NUL never reaches the "already logged in" rule.
    authtest::Outcome made = login();
    ASSERT_EQ(HTTPCommand::HTTP_SUCCESS_OK, made.status());
    // Dispatched directly, since login() can't send a changed user name. The session in the cookie
    // is still cleaned up, because the login before it went through login().
    authtest::Outcome other =
        authtest::dispatch("POST", "/servers/0/login", authtest::hostLogin(name + nul + "other", password),
                           authtest::sessionCookie(http::SessionID(made.cookieSession())));
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, other.status());
    // The code is what tells the two refusals apart here: the "already logged in" rule answers
    // with the same unauthorized status.
    EXPECT_EQ(65537u, other.code());
    EXPECT_EQ(1u, sessions->getSessionCount(http::SessionID(made.cookieSession())));
}

TEST_F(HostLogin, EventMonitoringRegistersTheSessionAndItsLogoutUnregistersItQuietly)
{
    // The body is built here because login() has no way to set the event-monitoring flag.
    json::Object body = authtest::hostLogin(s_account->name(), s_account->password());
    body[JsonConstants::IS_EVENT_MONITORING_ENABLED] = json::Boolean(true);
    authtest::Outcome made = authtest::dispatch("POST", "/servers/0/login", body);
    // Recorded before the ASSERT below, so that TearDown still deletes the session if that check
    // ends the test early.
    if (!made.cookieSession().empty()) {
        m_sessions.push_back(made.cookieSession());
    }
    ASSERT_EQ(HTTPCommand::HTTP_SUCCESS_OK, made.status());
    const json::Object& document = made.body()[JsonConstants::VALUE];
    const std::string poll =
        static_cast<const json::String&>(
            static_cast<const json::Object&>(document[JsonConstants::URIS])["eventMonitoring"])
            .Value();
    // A find result of 0 means that the address starts with this prefix. What follows the last
    // slash is left open.
    EXPECT_EQ(0u, poll.find(std::string(authtest::URI_PREFIX) + "/servers/0/eventMonitoring/")) << poll;
    utils::formatted_log_t::uninitializeLogger();
    // Marks where the logout's own lines begin. With 1200 bytes in the log now, the search below
    // starts at 1200, so an "eventhandler" line from an earlier test isn't counted. This relies on
    // the log only growing in between: a start beyond the end of the text finds nothing and the
    // check would pass.
    const std::size_t logBefore = testsupport::processHome().read("Logs/orvik.txt").size();
    authtest::Outcome out =
        authtest::dispatch("DELETE", "/servers/0/login", json::Object(),
                           authtest::sessionCookie(http::SessionID(made.cookieSession())));
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, out.status());
    // The session was registered, so its unregistration succeeded: no
    // complaint about the event handler.
    utils::formatted_log_t::uninitializeLogger();
    EXPECT_EQ(std::string::npos,
              testsupport::processHome().read("Logs/orvik.txt").find("eventhandler", logBefore));
}

// The account and password are right, so the login succeeds with code 0, yet it must hand out no
// cookie and leave the session count as it was.
TEST_F(HostLogin, AuthenticateOnlyChecksWithoutSession)
{
    const unsigned int before = SessionManager::get_instance()->getSessionCount();
    authtest::Outcome checked = login("", "?authenticateonly=1");
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, checked.status());
    EXPECT_EQ(0u, checked.code());
    EXPECT_EQ("", checked.cookieSession());
    EXPECT_EQ(before, SessionManager::get_instance()->getSessionCount());
}

// Fills the manager up to the limit and then tries a new login, a login on an existing session,
// and a check-only login. The right password doesn't help in any of them.
TEST_F(HostLogin, LocalUserLimitHoldsEvenForExtendingLogins)
{
    std::string type = "HOST";
    SessionManager* sessions = SessionManager::get_instance();
    // The count is read again on each round and includes external sessions that already exist:
    // with 3 present and a limit of 10, 7 fillers would be added. They go into m_sessions so that
    // TearDown frees the places again.
    while (sessions->getExternalSessionCount() < authtest::MAX_USER_COUNT) {
        m_sessions.push_back(
            sessions->createExternalSession("", "filler", utils::System::READACCESS, type, "0"));
    }
    // The second cookie belongs to the last filler, a live session of another user, so that login
    // would extend a session instead of adding one. Taking back() needs at least one filler, so
    // the count must be below the limit when the test starts.
    for (const std::string& cookie :
         {std::string(), authtest::sessionCookie(http::SessionID(m_sessions.back()))}) {
        authtest::Outcome refused = login(cookie);
        EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, refused.status());
        EXPECT_EQ(2u, refused.code());
        EXPECT_EQ("max user count reached", refused.description());
    }
    // Even a login that would make no session is refused while the limit is reached; below it, the
    // same call succeeds in AuthenticateOnlyChecksWithoutSession.
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, login("", "?authenticateonly=1").status());
}

// Tells a request without a cookie from one whose cookie names no session. Both are unauthorized,
// and the code and text are pinned for the second.
TEST(SessionInfo, NeedsACookieAndALiveSession)
{
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED,
              authtest::dispatch("GET", "/servers/0/session").status());
    authtest::Outcome gone = authtest::dispatch("GET", "/servers/0/session", json::Object(),
                                                authtest::sessionCookie(http::SessionID()));
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, gone.status());
    // The code in the body repeats the HTTP status here, unlike the small codes that refused
    // logins carry.
    EXPECT_EQ(401u, gone.code());
    EXPECT_EQ("InvalidSession", gone.description());
    // Logging out without a cookie is refused as well, since there is no session to end.
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED,
              authtest::dispatch("DELETE", "/servers/0/login").status());
}

} // namespace
