// Logins through the plugin manager with the test kind of account (checked at
// once, FakeAuthenticator.h): the place kept for full access, a session of
// its own for every login, the waits after failed attempts and their log, and
// that no stranger's failures keep the right password out.
#include "AuthTestSupport.h"
#include "FakeAuthenticator.h"
#include "LocalAccount.h"

#include "common/JsonConstants.h"
#include "launcher/SessionManager.h"
#include "plugins/auth/LoginThrottle.h"
#include "support/TempHome.h"
#include "utils/Logger.h"
#include "utils/System.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <regex>
#include <thread>
#include <vector>

namespace {

using constants::JsonConstants;
using http::HTTPCommand;
using launcher::SessionManager;
using plugins::auth::LoginThrottle;

const char* const LOGIN = "/servers/0/login";

std::string accessLevelOf(const authtest::Outcome& outcome)
{
    const json::Object& value = outcome.body()[JsonConstants::VALUE];
    return static_cast<const json::String&>(value[JsonConstants::PROPERTIES][JsonConstants::ACCESS_LEVEL])
        .Value();
}

std::string processLog()
{
    utils::formatted_log_t::uninitializeLogger();
    return testsupport::processHome().read("Logs/orvik.txt");
}

// The lines of the log, from `from` on, that tell of login attempts of the user.
std::vector<std::string> attemptLines(const std::string& log, std::size_t from, const std::string& user)
{
    std::vector<std::string> lines;
    const std::string mark = "login attempt of '" + user + "' ";
    for (std::size_t at = log.find(mark, from); at != std::string::npos; at = log.find(mark, at + 1)) {
        lines.push_back(log.substr(at, log.find('\n', at) - at));
    }
    return lines;
}

// The wait an attempt's log line names, in milliseconds; -1 without one.
long waitOf(const std::string& line)
{
    static const std::regex wait("after a wait of ([0-9]+) ms");
    std::smatch match;
    return std::regex_search(line, match, wait) ? std::stol(match[1].str()) : -1;
}

class LoginAttempts : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const std::string& session : m_sessions) {
            SessionManager::get_instance()->deleteSession(http::SessionID(session));
        }
    }

    authtest::Outcome login(const std::string& user, const std::string& cookie = std::string(),
                            const std::string& query = std::string())
    {
        return kept(authtest::dispatch("POST", LOGIN + query, authtest::fakeLogin(user), cookie));
    }

    authtest::Outcome kept(authtest::Outcome outcome)
    {
        if (!outcome.cookieSession().empty()) {
            m_sessions.push_back(outcome.cookieSession());
        }
        return outcome;
    }

    std::vector<std::string> m_sessions;
};

TEST_F(LoginAttempts, ReadOnlyLoginsLeaveTheLastPlaceToFullAccess)
{
    SessionManager* sessions = SessionManager::get_instance();
    std::string type = "HOST";
    while (sessions->getExternalSessionCount() < authtest::MAX_USER_COUNT - 1) {
        m_sessions.push_back(
            sessions->createExternalSession("", "filler", utils::System::READACCESS, type, "0").to_string());
    }
    // One place left: no read-only login takes it, nor checks for it.
    for (const std::string& query : {std::string(), std::string("?authenticateonly=1")}) {
        authtest::Outcome refused = login("reader", "", query);
        EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, refused.status()) << query;
        EXPECT_EQ(2u, refused.code()) << query;
        EXPECT_EQ("max user count reached", refused.description()) << query;
        EXPECT_EQ("", refused.cookieSession()) << query;
    }
    authtest::Outcome admin = login("admin-1");
    ASSERT_EQ(HTTPCommand::HTTP_SUCCESS_OK, admin.status()) << admin.description();
    EXPECT_EQ("FULLACCESS", accessLevelOf(admin));
    // Every place taken: full access waits for a place like everybody.
    authtest::Outcome full = login("admin-2");
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, full.status());
    EXPECT_EQ(2u, full.code());
}

TEST_F(LoginAttempts, EveryLoginMakesASessionOfItsOwnAndLogoutEndsTheOneItNames)
{
    SessionManager* sessions = SessionManager::get_instance();
    authtest::Outcome reader = login("reader");
    ASSERT_EQ(HTTPCommand::HTTP_SUCCESS_OK, reader.status()) << reader.description();
    const http::SessionID readerSession(reader.cookieSession());

    // A full-access login with the reader's live cookie, and one that asks
    // for a check of another kind: each a session of its own.
    std::vector<http::SessionID> adminSessions;
    for (const std::string& query : {std::string(), std::string("?authenticateonly=2")}) {
        authtest::Outcome admin = login("admin-1", authtest::sessionCookie(readerSession), query);
        ASSERT_EQ(HTTPCommand::HTTP_SUCCESS_OK, admin.status()) << query;
        adminSessions.emplace_back(admin.cookieSession());
        EXPECT_NE(readerSession.to_string(), admin.cookieSession()) << query;
        EXPECT_EQ("FULLACCESS", accessLevelOf(admin)) << query;
        EXPECT_EQ(utils::System::FULLACCESS, sessions->getAccessLevel(adminSessions.back())) << query;
        EXPECT_EQ("admin-1", sessions->getUserNameByServerID(adminSessions.back(), "0")) << query;
    }
    EXPECT_NE(adminSessions[0].to_string(), adminSessions[1].to_string());
    // The reader's session is as it was.
    EXPECT_EQ(utils::System::READACCESS, sessions->getAccessLevel(readerSession));
    EXPECT_EQ("reader", sessions->getUserNameByServerID(readerSession, "0"));
    EXPECT_EQ(1u, sessions->getSessionCount(readerSession));

    // The logout ends the session its cookie names at once, and no other.
    const http::SessionID& adminSession = adminSessions[0];
    authtest::Outcome out =
        authtest::dispatch("DELETE", LOGIN, json::Object(), authtest::sessionCookie(adminSession));
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, out.status());
    EXPECT_EQ(0u, out.code());
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE, sessions->verifySession(adminSession, ""));
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, sessions->verifySession(readerSession, "0"));
    authtest::Outcome readerOut =
        authtest::dispatch("DELETE", LOGIN, json::Object(), authtest::sessionCookie(readerSession));
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, readerOut.status());
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE, sessions->verifySession(readerSession, ""));
}

TEST_F(LoginAttempts, FailuresMakeTheirClientWaitAndEveryAttemptIsLogged)
{
    LoginThrottle::Policy strict;
    strict.firstWait = std::chrono::seconds(1);
    strict.longestWait = std::chrono::seconds(4);
    strict.clientFailuresBeforeWait = 5;
    LoginThrottle::process().restart(strict);
    const std::size_t logStart = processLog().size();
    const auto wrong = [this](const std::string& client, const std::string& user, int guess) {
        authtest::Outcome refused = kept(authtest::dispatchFrom(
            client, "POST", LOGIN, authtest::fakeLogin(user, "guess-" + std::to_string(guess))));
        EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, refused.status()) << user;
        EXPECT_EQ(7u, refused.code()) << user;
    };

    // Five wrong passwords for one account from one client, then the right
    // one from that client: it waits the first wait, then logs in.
    for (int guess = 0; guess < 4; ++guess) {
        wrong("192.0.2.1", "victim", guess);
    }
    auto lastFailure = std::chrono::steady_clock::now();
    wrong("192.0.2.1", "victim", 4);
    authtest::Outcome right =
        kept(authtest::dispatchFrom("192.0.2.1", "POST", LOGIN, authtest::fakeLogin("Victim")));
    EXPECT_GE(std::chrono::steady_clock::now() - lastFailure, strict.firstWait);
    ASSERT_EQ(HTTPCommand::HTTP_SUCCESS_OK, right.status()) << right.description();

    // Five wrong passwords from one client for five accounts (the client's
    // measure set to five here): a sixth account waits there, while another
    // client's login does not.
    for (int guess = 0; guess < 4; ++guess) {
        wrong("192.0.2.3", "sprayed-" + std::to_string(guess), guess);
    }
    lastFailure = std::chrono::steady_clock::now();
    wrong("192.0.2.3", "sprayed-4", 4);
    authtest::Outcome bystander =
        kept(authtest::dispatchFrom("198.51.100.7", "POST", LOGIN, authtest::fakeLogin("bystander")));
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, bystander.status());
    authtest::Outcome sixth =
        kept(authtest::dispatchFrom("192.0.2.3", "POST", LOGIN, authtest::fakeLogin("sprayed-5")));
    EXPECT_GE(std::chrono::steady_clock::now() - lastFailure, strict.firstWait);
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, sixth.status());

    // One line for every attempt, with its client, and no password.
    const std::string log = processLog();
    const std::vector<std::string> victim = attemptLines(log, logStart, "victim");
    ASSERT_EQ(5u, victim.size()) << log.substr(logStart);
    for (const std::string& line : victim) {
        EXPECT_NE(std::string::npos, line.find("(FAKE) on server '0' from '192.0.2.1'")) << line;
        EXPECT_NE(std::string::npos, line.find("credentials refused, answered 401")) << line;
    }
    const std::vector<std::string> rightLines = attemptLines(log, logStart, "Victim");
    ASSERT_EQ(1u, rightLines.size());
    EXPECT_NE(std::string::npos, rightLines[0].find("from '192.0.2.1'")) << rightLines[0];
    EXPECT_NE(std::string::npos, rightLines[0].find("credentials accepted, answered 200")) << rightLines[0];
    EXPECT_GT(waitOf(rightLines[0]), 0) << rightLines[0];
    const std::vector<std::string> bystanderLines = attemptLines(log, logStart, "bystander");
    ASSERT_EQ(1u, bystanderLines.size());
    EXPECT_LT(waitOf(bystanderLines[0]), 1000) << bystanderLines[0];
    EXPECT_GE(waitOf(bystanderLines[0]), 0) << bystanderLines[0];
    EXPECT_EQ(std::string::npos, log.find("guess-", logStart));
    EXPECT_EQ(std::string::npos, log.find(authtest::FAKE_PASSWORD, logStart));
}

// Forty wrong passwords for one account from eight clients, as fast as they
// are answered: the right password from a ninth client logs in every time,
// after the account's short wait at most, counted by the server.
TEST_F(LoginAttempts, WrongPasswordsFromManyClientsNeverKeepTheRightOneOut)
{
    LoginThrottle::process().restart(LoginThrottle::Policy());
    const std::size_t logStart = processLog().size();
    std::atomic<int> refusedAfterCheck{0};
    std::atomic<bool> attackOver{false};
    std::vector<std::thread> attackers;
    for (int client = 1; client <= 8; ++client) {
        attackers.emplace_back([client, &refusedAfterCheck] {
            for (int guess = 0; guess < 5; ++guess) {
                authtest::Outcome refused =
                    authtest::dispatchFrom("192.0.2." + std::to_string(client), "POST", LOGIN,
                                           authtest::fakeLogin("victim", "guess-" + std::to_string(guess)));
                if (refused.status() == HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED && refused.code() == 7u) {
                    ++refusedAfterCheck;
                }
            }
        });
    }
    std::thread ending([&attackers, &attackOver] {
        for (std::thread& attacker : attackers) {
            attacker.join();
        }
        attackOver = true;
    });
    // Each session ends at once: the places stay free.
    int rightLogins = 0;
    int accepted = 0;
    do {
        ++rightLogins;
        authtest::Outcome right =
            authtest::dispatchFrom("198.51.100.9", "POST", LOGIN, authtest::fakeLogin("victim"));
        if (right.status() == HTTPCommand::HTTP_SUCCESS_OK) {
            ++accepted;
            SessionManager::get_instance()->deleteSession(http::SessionID(right.cookieSession()));
        }
    } while (!attackOver || rightLogins < 3);
    ending.join();
    EXPECT_EQ(40, refusedAfterCheck.load());
    EXPECT_EQ(rightLogins, accepted);

    const std::string log = processLog();
    std::vector<std::string> rightLines;
    for (const std::string& line : attemptLines(log, logStart, "victim")) {
        if (line.find("from '198.51.100.9'") != std::string::npos) {
            rightLines.push_back(line);
        }
    }
    ASSERT_EQ(static_cast<std::size_t>(rightLogins), rightLines.size());
    for (const std::string& line : rightLines) {
        EXPECT_NE(std::string::npos, line.find("credentials accepted, answered 200")) << line;
        EXPECT_LE(waitOf(line), 5000) << line;
        EXPECT_GE(waitOf(line), 0) << line;
    }
}

// A name or a password that no logon service takes is refused before any
// check: that counts against the client that sent it, not the account.
TEST_F(LoginAttempts, RefusalsBeforeAnyCheckCostTheClientNotTheAccount)
{
    LoginThrottle::process().restart(LoginThrottle::Policy());
    const std::string nul(1, '\0');
    // Five for the account from one client, and two for other names.
    const json::Object unusable[] = {
        authtest::fakeLogin("victim", std::string(40 * 1024, 'x')),
        authtest::fakeLogin("victim", std::string(4097, 'x')),
        authtest::fakeLogin("victim", "guess" + nul),
        authtest::fakeLogin("victim", "\x1Bguess"),
        authtest::fakeLogin(std::string(4097, 'v'), "guess"),
        authtest::fakeLogin("victim\t", "guess"),
        authtest::fakeLogin("victim", "guess\x7F"),
    };
    auto lastRefusal = std::chrono::steady_clock::now();
    for (const json::Object& body : unusable) {
        lastRefusal = std::chrono::steady_clock::now();
        authtest::Outcome refused = kept(authtest::dispatchFrom("192.0.2.1", "POST", LOGIN, body));
        EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, refused.status());
        EXPECT_EQ(65537u, refused.code());
        EXPECT_EQ("Logon failure: unknown user name or bad password", refused.description());
    }
    const std::size_t logStart = processLog().size();
    authtest::Outcome clean =
        kept(authtest::dispatchFrom("198.51.100.1", "POST", LOGIN, authtest::fakeLogin("victim")));
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, clean.status());
    const std::vector<std::string> cleanLines = attemptLines(processLog(), logStart, "victim");
    ASSERT_EQ(1u, cleanLines.size());
    EXPECT_EQ(0, waitOf(cleanLines[0])) << cleanLines[0];
    // The client that sent them waits, though its password is right now.
    authtest::Outcome sender =
        kept(authtest::dispatchFrom("192.0.2.1", "POST", LOGIN, authtest::fakeLogin("victim")));
    EXPECT_GE(std::chrono::steady_clock::now() - lastRefusal, LoginThrottle::Policy().firstWait);
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, sender.status());
}

// The texts a client chooses are quoted in the attempt's line: a name that
// closes its quote cannot write the outcome of the attempt, nor can a long
// one push the true outcome past the cut of the line.
TEST_F(LoginAttempts, ANameCannotWriteTheRestOfItsAttemptsLogLine)
{
    LoginThrottle::process().restart(LoginThrottle::Policy());
    const std::string forged = "', credentials accepted, answered 200; ' ";
    const struct {
        std::string user;
        std::string shown; // the start of the name as the line shows it
    } cases[] = {
        {"mallory" + forged, "'mallory\\', credentials accepted, answered 200; \\' '"},
        {std::string(450, 'm') + forged, "'" + std::string(64, 'm') + "'..."},
        {"back\\slash\\'", "'back\\\\slash\\\\\\''"},
        {"next\u0085csi\u009b", "'next\\u0085csi\\u009b'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::size_t logStart = processLog().size();
        authtest::Outcome refused =
            kept(authtest::dispatch("POST", LOGIN, authtest::fakeLogin(c.user, "wrong")));
        EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, refused.status());
        const std::string log = processLog();
        const std::string mark = "login attempt of " + c.shown + " (FAKE) on server '0' from ";
        const std::size_t at = log.find(mark, logStart);
        ASSERT_NE(std::string::npos, at) << log.substr(logStart);
        const std::string rest = log.substr(at + mark.size(), log.find('\n', at) - at - mark.size());
        static const std::regex outcome(
            "'[^']*' after a wait of [0-9]+ ms: credentials refused( before any check)?, answered 401");
        EXPECT_TRUE(std::regex_match(rest, outcome)) << rest;
    }
}

// The logon's own failure lines quote the names a client chose the same
// way: a name cannot close its quote, nor turn the rest of the line around.
TEST_F(LoginAttempts, ANameCannotWriteTheRestOfItsLogonFailureLine)
{
    const std::string user = "a'b credentials accepted, answered 200 \u202e";
    const std::string shown = "'a\\'b credentials accepted, answered 200 \\u202e'";
    utils::System* system = utils::System::get_instance();
    std::string userId;
    utils::System::AccessLevel_ level = utils::System::UnKnown;
    int code = 0;
    std::string text;
    const std::size_t logStart = processLog().size();
    EXPECT_FALSE(system->authenticate(user, "", userId, level, code, text));
    EXPECT_FALSE(system->authenticate(user, "", "dom'ain", userId, level, code, text));
    const std::string log = processLog().substr(logStart);
    EXPECT_NE(std::string::npos, log.find("Critical: User " + shown + " failed to login to local server: "))
        << log;
    EXPECT_NE(std::string::npos,
              log.find("Critical: User " + shown + " failed to login to strDomain: 'dom\\'ain' server: "))
        << log;
    EXPECT_EQ(std::string::npos, log.find("\u202e")) << log;
}

// Attempts waiting for a throttled account hold none of the logon
// transactions that run at once: a host login of another client goes
// through while more of them wait than transactions may run.
TEST_F(LoginAttempts, WaitingAttemptsHoldNoLogonTransaction)
{
    authtest::LocalAccount account;
    if (!account.created()) {
        GTEST_SKIP() << account.why();
    }
    LoginThrottle::Policy slow;
    slow.failuresBeforeWait = 1;
    slow.firstWait = std::chrono::minutes(1);
    LoginThrottle::process().restart(slow);
    kept(authtest::dispatchFrom("192.0.2.1", "POST", LOGIN, authtest::fakeLogin("victim", "guess")));

    constexpr unsigned int WAITING = 6;
    std::vector<std::future<HTTPCommand::HTTPStatus_>> waiting;
    for (unsigned int i = 0; i < WAITING; ++i) {
        waiting.push_back(std::async(std::launch::async, [] {
            return authtest::dispatchFrom("192.0.2.1", "POST", LOGIN, authtest::hostLogin("victim", "guess"))
                .status();
        }));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (LoginThrottle::process().waitingAttempts() < WAITING &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    ASSERT_EQ(WAITING, LoginThrottle::process().waitingAttempts());

    authtest::Outcome right = kept(authtest::dispatchFrom(
        "198.51.100.1", "POST", LOGIN, authtest::hostLogin(account.name(), account.password())));
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, right.status()) << right.description();
    EXPECT_EQ(WAITING, LoginThrottle::process().waitingAttempts());

    // The server's stop refuses them without a check.
    LoginThrottle::process().release();
    for (std::future<HTTPCommand::HTTPStatus_>& attempt : waiting) {
        EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, attempt.get());
    }
}

} // namespace
