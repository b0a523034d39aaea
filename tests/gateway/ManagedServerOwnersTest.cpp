// Whose list a session reads, through the Gateway library loaded the way the
// plugin manager loads it: a host account and LDAP users of the same name in
// two units each have a list of their own, keyed by the identity their login
// proved, and the host account keeps the list file it always had.
#include "GatewayLibraryHome.h"
#include "gateway/ManagedServerList.h"
#include "support/TempHome.h"

#include "http/FCGIHTTPCommand.h"
#include "http/RestApi.h"
#include "http/SessionCookie.h"
#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace fs = boost::filesystem;

::testing::Environment* const configuration =
    ::testing::AddGlobalTestEnvironment(new gatewaytest::StandAloneConfiguration);

// The "count" of GET "/managedservers" in the session.
double listedCount(const http::SessionID& session)
{
    std::unique_ptr<http::HTTPCommand> parent(http::FCGIHTTPCommand::create(
        http::SessionCookie::create(session, http::Cookie::getCookieDefaultPath()), "/prefix"));
    std::unique_ptr<http::HTTPCommand> child(
        parent->clone(http::RestApi(http::RestApi::GET, "/managedservers", true)));
    launcher::Hubrex::get_instance()->execute(child.get());
    EXPECT_EQ(child->getResponseStatus(), http::HTTPCommand::HTTP_SUCCESS_OK);
    const json::Object& answer = child->getResponseBody();
    const json::Object::const_iterator count = answer.Find("count");
    return count != answer.end() ? count->element.CastTo<json::Number>().Value() : -1;
}

// A list of `entries` entries written for `owner`.
void writeList(const std::string& owner, int entries)
{
    std::string text = R"({"values":[)";
    for (int i = 0; i < entries; ++i) {
        text += std::string(i == 0 ? "" : ",") + R"({"value":{"self":{"uri":"/prefix/managedServers/s)" +
                std::to_string(i) + R"("}}})";
    }
    text += "]}";
    std::string path;
    ASSERT_TRUE(gateway::ManagedServerList::pathOf(owner, path));
    ASSERT_GT(gateway::ManagedServerList::encrypt(text, path), 0);
}

TEST(ManagedServerOwners, EachIdentityALoginProvedHasAListOfItsOwn)
{
    fs::copy_file(ORVIK_TEST_GATEWAY_LIBRARY, testsupport::processHome().file("plugins/libGateway.so"));
    fs::create_directories(launcher::Preferences::get_instance()->getManagedServerPath());
    launcher::Hubrex* hubrex = launcher::Hubrex::get_instance();
    hubrex->startup();
    launcher::SessionManager* sessions = launcher::SessionManager::get_instance();
    std::string host = "HOST";
    std::string ldap = "LDAP";
    const http::SessionID hostAlice =
        sessions->createExternalSession("alice", "alice", utils::System::FULLACCESS, host, "0");
    // The identity each login proved: two directory entries named alice.
    const std::string staff = "cn=alice,ou=staff,dc=corp,dc=local";
    const std::string contractors = "cn=alice,ou=contractors,dc=corp,dc=local";
    const http::SessionID ldapAlice =
        sessions->createExternalSession(staff, "alice", utils::System::FULLACCESS, ldap, "0");
    const http::SessionID otherAlice =
        sessions->createExternalSession(contractors, "ALICE", utils::System::READACCESS, ldap, "0");
    const http::SessionID noIdentity =
        sessions->createExternalSession("", "alice", utils::System::FULLACCESS, ldap, "0");

    // The list file a host account had before kinds of login were told apart.
    writeList("alice", 2);
    // And one an LDAP alice had when lists were named after typed names.
    writeList("LDAP:alice", 3);
    EXPECT_EQ(listedCount(hostAlice), 2) << "the host account reads its list as before";
    EXPECT_EQ(listedCount(ldapAlice), 0) << "the LDAP user of the same name does not";
    writeList(gateway::ManagedServerList::ownerOf("LDAP", "alice", staff), 1);
    EXPECT_EQ(listedCount(ldapAlice), 1);
    EXPECT_EQ(listedCount(otherAlice), 0) << "another entry of the same name has a list of its own";
    EXPECT_EQ(listedCount(noIdentity), 0) << "without a proved identity, no list";
    EXPECT_EQ(listedCount(hostAlice), 2);

    sessions->deleteSession(hostAlice);
    sessions->deleteSession(ldapAlice);
    sessions->deleteSession(otherAlice);
    sessions->deleteSession(noIdentity);
    hubrex->shutdown();
}

} // namespace
