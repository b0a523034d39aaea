// Whose managed-server list a login reads (GatewayRemotes, with slapd): the
// list belongs to the directory entry the login proved, not to the name
// typed, so a user of the same name in another unit neither reads it nor
// has its stored login sent for them.
#include "GatewayRemotes.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

using e2e::GatewayRemotes;

const std::string PREFIX = e2e::E2EServer::URI_PREFIX;

// An LDAP login naming DC=corp,DC=local below the unit.
std::string ldapLogin(const std::string& user, const std::string& password, const std::string& unit)
{
    return R"({"username": ")" + user + R"(", "password": ")" + password +
           R"(", "authentication": {"type": "LDAP", "info": {"DN": [{"key": "ou", "values": ")" + unit +
           R"("}, {"key": "DC", "values": "corp"}, {"key": "DC", "values": "local"}]}}, )"
           R"("isEventMonitoringEnabled": false})";
}

// The "Cookie:" header of the login, "" when it failed.
std::string loggedIn(const std::string& user, const std::string& password, const std::string& unit)
{
    const HttpResponse answer =
        GatewayRemotes::server().request("POST", "/servers/0/login", ldapLogin(user, password, unit));
    EXPECT_EQ(answer.status, 200) << user << " in " << unit << ": " << answer.body;
    return answer.status == 200 ? "Cookie: " + answer.cookie() : std::string();
}

} // namespace

TEST_F(GatewayRemotes, LdapUsersOfOneNameInTwoUnitsHaveListsOfTheirOwn)
{
    if (s_slapd == nullptr) {
        GTEST_SKIP() << "slapd is not installed (Debian packages slapd, ldap-utils)";
    }
    ASSERT_TRUE(s_slapd->running()) << s_slapd->error();
    const std::string admin = loggedIn("dave", "admin-dave-pw", "Admins");
    const std::string contractor = loggedIn("dave", "contractor-dave-pw", "Contractors");
    ASSERT_FALSE(admin.empty());
    ASSERT_FALSE(contractor.empty());
    const std::string entry = R"({"value":{"uris":{"system":")" + PREFIX +
                              R"(/servers/remote1"},"properties":{"login":{"username":"admin-dave",)"
                              R"("password":"ADMINS-DAVE-REMOTE-SECRET","authentication":{"type":"HOST"},)"
                              R"("isEventMonitoringEnabled":false}}}})";
    HttpResponse answer = s_server->request("POST", "/managedservers", entry, {admin});
    ASSERT_EQ(answer.status, 200) << answer.body;

    // The contractor of the same name sees no list, and a request of theirs
    // for remote1 goes without the administrator's stored login.
    answer = s_server->request("GET", "/managedservers", "", {contractor});
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(numberOf(parse(answer)["count"]), 0) << answer.body;
    EXPECT_EQ(s_server->request("GET", "/managedservers/remote1", "", {contractor}).status, 400);
    clearLogs();
    answer = s_server->request("GET", "/servers/remote1/controllers", "", {contractor});
    EXPECT_EQ(answer.status, 200) << answer.body;
    for (const json::Object& request : genuineRequests()) {
        EXPECT_EQ(textOf(request["body"]).find("ADMINS-DAVE-REMOTE-SECRET"), std::string::npos)
            << textOf(request["path"]);
        EXPECT_NE(textOf(request["path"]), PREFIX + "/servers/remote1/login") << "no login with a stored one";
    }

    // The administrator, however the name and the unit are spelled, has it.
    for (const std::string& cookie : {admin, loggedIn("DAVE", "admin-dave-pw", "admins")}) {
        answer = s_server->request("GET", "/managedservers", "", {cookie});
        ASSERT_EQ(answer.status, 200) << answer.body;
        EXPECT_EQ(numberOf(parse(answer)["count"]), 1) << answer.body;
    }
    clearLogs();
    answer = s_server->request("GET", "/servers/remote1/controllers", "", {admin});
    EXPECT_EQ(answer.status, 200) << answer.body;
    const std::vector<json::Object> requests = genuineRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_NE(textOf(requests[0]["body"]).find("ADMINS-DAVE-REMOTE-SECRET"), std::string::npos)
        << "the administrator's own request goes with the stored login";

    EXPECT_EQ(s_server->request("DELETE", "/managedservers/remote1", "", {admin}).status, 200);
    for (const std::string& cookie : {admin, contractor}) {
        s_server->request("DELETE", "/servers/0/login", "", {cookie});
    }
}
