/*
 * Logs two local accounts into the suite's one server and sends each test request with the cookie
 * of one of them. The calls have an order: the accounts come first, since the options take the
 * admin group's name from one, and the server's start then logs both in. Accounts and cookies are
 * static and last until the suite's tear-down.
 */
#include "e2e/support/E2ESessions.h"

#include "e2e/support/E2ELogin.h"
#include "e2e/support/E2ESimulatorHome.h"

namespace e2e {

authtest::LocalAccount* SimulatedSessionsTest::s_admin = nullptr;
authtest::LocalAccount* SimulatedSessionsTest::s_reader = nullptr;
std::string SimulatedSessionsTest::s_adminCookie;
std::string SimulatedSessionsTest::s_readerCookie;

bool SimulatedSessionsTest::createAccounts()
{
    s_admin = new authtest::LocalAccount(true);
    s_reader = new authtest::LocalAccount(false);
    return s_admin->created() && s_reader->created();
}

ServerOptions SimulatedSessionsTest::sessionOptions(const std::map<std::string, std::string>& settings)
{
    std::map<std::string, std::string> all = settings;
    // Set after the copy, so these two win over the same keys in the caller's settings.
    all["bypassAuthentication"] = "0";
    all["admin_group"] = s_admin->group();
    return simulatorHome(all);
}

void SimulatedSessionsTest::startServer(const ServerOptions& options)
{
    SharedServerTest::startServer(options);
    s_adminCookie = login(*s_admin);
    s_readerCookie = login(*s_reader);
}

void SimulatedSessionsTest::TearDownTestSuite()
{
    SharedServerTest::TearDownTestSuite();
    delete s_reader;
    delete s_admin;
    s_reader = nullptr;
    s_admin = nullptr;
    s_adminCookie.clear();
    s_readerCookie.clear();
}

void SimulatedSessionsTest::SetUp()
{
    // A suite set-up that returned early for want of accounts has started no server; skipping here
    // keeps the test body from using it.
    if (!s_admin->created() || !s_reader->created()) {
        GTEST_SKIP() << s_admin->why() << s_reader->why();
    }
    ASSERT_FALSE(s_adminCookie.empty());
    ASSERT_FALSE(s_readerCookie.empty());
}

std::string SimulatedSessionsTest::login(const authtest::LocalAccount& account)
{
    const HttpResponse answer =
        s_server->request("POST", "/servers/0/login", hostLogin(account.name(), account.password()));
    EXPECT_EQ(200, answer.status) << answer.body;
    // A whole header line, which full() and readOnly() pass on unchanged.
    return answer.status == 200 ? "Cookie: " + answer.cookie() : std::string();
}

HttpResponse SimulatedSessionsTest::full(const std::string& method, const std::string& path,
                                         const std::string& body)
{
    return s_server->request(method, path, body, {s_adminCookie});
}

HttpResponse SimulatedSessionsTest::readOnly(const std::string& method, const std::string& path,
                                             const std::string& body)
{
    return s_server->request(method, path, body, {s_readerCookie});
}

} // namespace e2e
