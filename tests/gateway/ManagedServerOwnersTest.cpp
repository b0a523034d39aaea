// Whose list a session reads, through the Gateway library loaded the way the
// plugin manager loads it: a host account and LDAP users of the same name in
// two units each have a list of their own, keyed by the identity their login
// proved, and the host account keeps the list file it always had.
#include "GatewayLibraryHome.h"
#include "gateway/ManagedServerEntries.h"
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
#include <optional>
#include <string>

namespace {

namespace fs = boost::filesystem;

::testing::Environment* const configuration =
    ::testing::AddGlobalTestEnvironment(new gatewaytest::StandAloneConfiguration);

struct Answer {
    int status = 0;
    json::Object body;
};

// One request of the session through the plugin manager.
Answer requested(const http::SessionID& session, http::RestApi::RestVerb_ verb, const std::string& path,
                 const json::Object& body = json::Object())
{
    std::unique_ptr<http::HTTPCommand> parent(http::FCGIHTTPCommand::create(
        http::SessionCookie::create(session, http::Cookie::getCookieDefaultPath()), "/prefix"));
    std::unique_ptr<http::HTTPCommand> child(parent->clone(http::RestApi(verb, path, true), body));
    launcher::Hubrex::get_instance()->execute(child.get());
    return {child->getResponseStatus(), child->getResponseBody()};
}

// The "count" of GET "/managedservers" in the session.
double listedCount(const http::SessionID& session)
{
    const Answer listed = requested(session, http::RestApi::GET, "/managedservers");
    EXPECT_EQ(listed.status, http::HTTPCommand::HTTP_SUCCESS_OK);
    const json::Object& answer = listed.body;
    const json::Object::const_iterator count = answer.Find("count");
    return count != answer.end() ? count->element.CastTo<json::Number>().Value() : -1;
}

// The list text `text` written for `owner`.
void writeListText(const std::string& owner, const std::string& text)
{
    std::string path;
    ASSERT_TRUE(gateway::ManagedServerList::pathOf(owner, path));
    ASSERT_GT(gateway::ManagedServerList::encrypt(text, path), 0);
}

// The list entry of server `id`, under the configured URI prefix.
std::string entryText(const std::string& id)
{
    return R"({"value":{"self":{"uri":")" + launcher::Preferences::get_instance()->get_uri_prefix() +
           "/managedServers/" + id + R"("}}})";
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
    writeListText(owner, text);
}

// The Gateway library loaded and the plugin manager started once for the tests.
class ManagedServerOwners : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fs::copy_file(ORVIK_TEST_GATEWAY_LIBRARY, testsupport::processHome().file("plugins/libGateway.so"));
        fs::create_directories(launcher::Preferences::get_instance()->getManagedServerPath());
        launcher::Hubrex::get_instance()->startup();
    }
    static void TearDownTestSuite() { launcher::Hubrex::get_instance()->shutdown(); }
};

TEST_F(ManagedServerOwners, EachIdentityALoginProvedHasAListOfItsOwn)
{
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
}

// A list this server cannot read (no JSON document, an entry that is no
// object where a lookup meets it) is the server's failure, and nothing is
// written over it; an entry that is no object after the one named is never
// met.
TEST_F(ManagedServerOwners, AnUnreadableListIsTheServersFailureAndNothingIsWritten)
{
    launcher::SessionManager* sessions = launcher::SessionManager::get_instance();
    std::string host = "HOST";
    const http::SessionID bob =
        sessions->createExternalSession("bob", "bob", utils::System::FULLACCESS, host, "0");
    json::Object login;
    login["login"]["username"] = json::String("u");
    login["login"]["password"] = json::String("p");
    using http::RestApi;
    const std::string noObjectFirst = R"({"values":[3,)" + entryText("s0") + "]}";
    const struct {
        const char* what;
        std::string list;
        RestApi::RestVerb_ verb;
        const char* path;
        json::Object body;
    } cases[] = {
        {"list, no JSON", "not JSON", RestApi::GET, "/managedservers", json::Object()},
        {"entry, no JSON", "not JSON", RestApi::GET, "/managedservers/s0", json::Object()},
        {"change, no JSON", "not JSON", RestApi::PUT, "/managedservers/s0", login},
        {"removal, no JSON", "not JSON", RestApi::DELETE, "/managedservers/s0", json::Object()},
        {"list, an entry no object", noObjectFirst, RestApi::GET, "/managedservers", json::Object()},
        {"entry, an entry no object", noObjectFirst, RestApi::GET, "/managedservers/s0", json::Object()},
        {"change, an entry no object first", noObjectFirst, RestApi::PUT, "/managedservers/s0", login},
        {"removal, an entry no object first", noObjectFirst, RestApi::DELETE, "/managedservers/s0",
         json::Object()},
    };
    std::string path;
    ASSERT_TRUE(gateway::ManagedServerList::pathOf("bob", path));
    for (const auto& c : cases) {
        writeListText("bob", c.list);
        const Answer answer = requested(bob, c.verb, c.path, c.body);
        EXPECT_EQ(answer.status, http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL) << c.what;
        const json::Array* status = json::find<json::Array>(answer.body, "status");
        ASSERT_NE(status, nullptr) << c.what;
        EXPECT_EQ(json::find<json::UInt64>((*status)[0], "code")->Value(), 1u) << c.what;
        std::string text;
        ASSERT_EQ(gateway::ManagedServerList::decrypt(path, text), static_cast<int>(c.list.size())) << c.what;
        EXPECT_EQ(text, c.list) << c.what;
    }

    writeListText("bob", "{\"values\":[" + entryText("s0") + ",3]}");
    const Answer removed = requested(bob, RestApi::DELETE, "/managedservers/s0");
    EXPECT_EQ(removed.status, http::HTTPCommand::HTTP_SUCCESS_OK);
    std::string text;
    ASSERT_GT(gateway::ManagedServerList::decrypt(path, text), 0);
    const std::optional<json::Array> left = gateway::entriesOf(text);
    ASSERT_TRUE(left.has_value());
    ASSERT_EQ(left->Size(), 1u);
    EXPECT_TRUE((*left)[0].Is<json::Number>());
    sessions->deleteSession(bob);
}

} // namespace
