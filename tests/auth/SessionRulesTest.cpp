// Which requests the session check lets through, and the server-name rules
// behind it.
#include "AuthTestSupport.h"

#include "http/Cookie.h"
#include "http/FCGIHTTPCommand.h"
#include "http/RestApi.h"
#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"
#include "plugins/auth/RequestAuthentication.h"
#include "plugins/auth/VendorDomain.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

using http::HTTPCommand;
using launcher::SessionManager;

// The verdict of the session check on a request made with the cookie.
HTTPCommand::HTTPStatus_ verdict(const std::string& uri, const std::string& cookie)
{
    authtest::Outcome request;
    // An empty string stands for a request without any cookie, which is a different case from a
    // cookie that names an unknown session.
    http::Cookie* made = cookie.empty() ? nullptr : http::Cookie::create(cookie);
    std::unique_ptr<HTTPCommand> parent(http::FCGIHTTPCommand::create(made, authtest::URI_PREFIX));
    // The check runs on a clone that carries the GET request and its URI, with an empty JSON body;
    // the parent only supplies the cookie and the prefix.
    std::unique_ptr<HTTPCommand> child(parent->clone(http::RestApi("GET", uri, true), json::Object()));
    return plugins::auth::authenticateRequest(*launcher::Hubrex::get_instance(), *child);
}

// Gives each test a fresh session of alice that lists server "0" alone. Sessions for other servers
// are made, and deleted, by the tests themselves.
class SessionRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string type = "HOST";
        m_session = SessionManager::get_instance()->createExternalSession(
            "", "alice", utils::System::READACCESS, type, "0");
    }
    // The session manager is one instance for the whole process, so a session left here would
    // still exist in later tests.
    void TearDown() override { SessionManager::get_instance()->deleteSession(m_session); }

    http::SessionID m_session;
};

TEST_F(SessionRules, SessionMustExistAndListTheServerExactly)
{
    const std::string cookie = authtest::sessionCookie(m_session);
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, verdict("/servers/0/session", cookie));
    // Without a cookie the answer is UNAUTHORIZED; with a cookie whose session is unknown or does
    // not list the server it is RESOURCE_GONE.
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, verdict("/servers/0/session", ""));
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE, verdict("/servers/7/session", cookie));
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE,
              verdict("/servers/0/session", authtest::sessionCookie(http::SessionID())));
    // A malformed identifier is the nil identifier, which names no session.
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE,
              verdict("/servers/0/session", "SESSIONID=not-a-uuid"));
}

TEST_F(SessionRules, ServerIdsCompareWithTheirCase)
{
    std::string type = "HOST";
    const http::SessionID mixed = SessionManager::get_instance()->createExternalSession(
        "", "bob", utils::System::READACCESS, type, "AbC");
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, verdict("/servers/AbC/session", authtest::sessionCookie(mixed)));
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE,
              verdict("/servers/abc/session", authtest::sessionCookie(mixed)));
    // TearDown deletes only m_session. The checks above are EXPECT, not ASSERT, so this line is
    // reached even when one of them fails.
    SessionManager::get_instance()->deleteSession(mixed);
}

// "0" and this server's own identifier are one server: a session of either
// holds for both, and for no other server.
TEST_F(SessionRules, ThisServersOwnIdentifierAndZeroAreOneServer)
{
    std::string own = utils::System::get_instance()->getMACAddress();
    for (char& c : own) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, which a plain char may hold.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // With an own identifier of "0" both names would be the same text and the test would prove
    // nothing; an empty one would leave no server name in the URI. The skip returns before any
    // further session is made, so nothing is left to delete.
    if (own.empty() || own == "0") {
        GTEST_SKIP() << "this machine has no identifier of its own";
    }
    std::string type = "HOST";
    const http::SessionID byOwnId = SessionManager::get_instance()->createExternalSession(
        "", "dave", utils::System::READACCESS, type, own);
    // Two sessions times two names: all four combinations must pass, whichever name the session
    // was created with, while server 7 stays closed to both.
    for (const http::SessionID& session : {m_session, byOwnId}) {
        const std::string cookie = authtest::sessionCookie(session);
        EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, verdict("/servers/0/session", cookie));
        EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, verdict("/servers/" + own + "/session", cookie));
        EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE, verdict("/servers/7/session", cookie));
    }
    // Another server's session does not hold for this one under either name.
    const http::SessionID other = SessionManager::get_instance()->createExternalSession(
        "", "erin", utils::System::READACCESS, type, "7");
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE,
              verdict("/servers/0/session", authtest::sessionCookie(other)));
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE,
              verdict("/servers/" + own + "/session", authtest::sessionCookie(other)));
    SessionManager::get_instance()->deleteSession(byOwnId);
    SessionManager::get_instance()->deleteSession(other);
}

TEST_F(SessionRules, VendorDomainServerNamesAreRefusedToDirectSessions)
{
    std::string type = "HOST";
    const std::string named = std::string("host") + authtest::VENDOR_DOMAIN;
    const http::SessionID direct = SessionManager::get_instance()->createExternalSession(
        "", "carol", utils::System::READACCESS, type, named);
    const http::SessionID agent = SessionManager::get_instance()->createIndirectAgentSession(
        "", "carol", utils::System::READACCESS, type, named);
    // The expected verdict depends on the machine running the test: where its identifier is "0"
    // the rule refuses no vendor-domain name. Asking refusedForServer itself keeps the test valid
    // on either kind of machine; it checks that the session check follows the rule, and the table
    // in RefusedServerNames checks the rule.
    EXPECT_EQ(plugins::auth::refusedForServer(named, authtest::VENDOR_DOMAIN,
                                              utils::System::get_instance()->getMACAddress(), false)
                  ? HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE
                  : HTTPCommand::HTTP_SUCCESS_OK,
              verdict("/servers/" + named + "/session", authtest::sessionCookie(direct)));
    // The same user, server name and type pass on any machine when the session is an indirect
    // agent's, as in the second row of the table below.
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK,
              verdict("/servers/" + named + "/session", authtest::sessionCookie(agent)));
    SessionManager::get_instance()->deleteSession(direct);
    SessionManager::get_instance()->deleteSession(agent);
}

// One row of the table: the four arguments of refusedForServer in their order, then the expected
// answer.
struct ServerNameCase {
    const char* serverId;
    const char* vendorDomain;
    const char* machineId;
    bool indirectAgent;
    bool refused;
};

TEST(VendorDomain, RefusedServerNames)
{
    // The first three rows share a name that ends in the vendor domain. The first is refused;
    // changing only the agent flag (second) or only the machine identifier to "0" (third) lets it
    // through. The last row shows that even an empty name passes when a vendor domain is set and
    // the identifier is "0".
    const ServerNameCase cases[] = {
        {"host.vendor.example", ".vendor.example", "00:11:22:33:44:55", false, true},
        {"host.vendor.example", ".vendor.example", "00:11:22:33:44:55", true, false},
        {"host.vendor.example", ".vendor.example", "0", false, false},
        {"0", ".vendor.example", "00:11:22:33:44:55", false, false},
        // Without a vendor domain only the empty server name is refused.
        {"0", "", "00:11:22:33:44:55", false, false},
        {"anything", "", "00:11:22:33:44:55", false, false},
        {"", "", "00:11:22:33:44:55", false, true},
        {"", ".vendor.example", "0", false, false},
    };
    for (const ServerNameCase& c : cases) {
        // The texts tell which row failed. The first two rows print the same three, but their
        // expected values differ.
        EXPECT_EQ(c.refused,
                  plugins::auth::refusedForServer(c.serverId, c.vendorDomain, c.machineId, c.indirectAgent))
            << c.serverId << " / " << c.vendorDomain << " / " << c.machineId;
    }
}

TEST(VendorDomain, ReadFromTheConfigurationFile)
{
    // The session test above builds its server name from VENDOR_DOMAIN, so it meets the rule only
    // while the configuration the tests run with holds that same domain.
    EXPECT_EQ(authtest::VENDOR_DOMAIN, plugins::auth::configuredVendorDomain());
}

} // namespace
