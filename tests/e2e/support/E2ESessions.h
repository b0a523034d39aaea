#pragma once

// A test fixture base: the real program behind nginx over the controller
// simulator, with two throw-away local accounts logged in, one in the admin
// group (full access) and one without (read-only access). The server is set
// up once per test suite:
//
//     class FooE2E : public e2e::SimulatedSessionsTest {
//     protected:
//         static void SetUpTestSuite()
//         {
//             if (!createAccounts()) return;
//             e2e::ServerOptions options = sessionOptions();
//             options.files["conf/drovexsim.json"] = ...;
//             startServer(options);
//         }
//     };
//
// Tests skip when the accounts cannot be made (not root) and fail at once
// when a login did not succeed. The two sessions last as long as the test
// program, however long a loaded machine takes: the harness configures a
// session time-out of a day (E2EServer.h).

#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESharedServer.h"

#include "LocalAccount.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace e2e {

class SimulatedSessionsTest : public SharedServerTest {
protected:
    // Makes both accounts; false when one of them could not be made.
    static bool createAccounts();
    // The simulator home with authentication on, the full-access account's
    // group as admin group, and these further settings.
    static ServerOptions sessionOptions(const std::map<std::string, std::string>& settings = {});
    // Starts the server and logs both accounts in.
    static void startServer(const ServerOptions& options);
    static void TearDownTestSuite();
    void SetUp() override;

    // The session cookie header of the account's login, "" when it failed.
    static std::string login(const authtest::LocalAccount& account);
    // A request with the full-access or with the read-only session.
    static HttpResponse full(const std::string& method, const std::string& path,
                             const std::string& body = "");
    static HttpResponse readOnly(const std::string& method, const std::string& path,
                                 const std::string& body = "");

    static authtest::LocalAccount* s_admin;
    static authtest::LocalAccount* s_reader;
    static std::string s_adminCookie;
    static std::string s_readerCookie;
};

} // namespace e2e
