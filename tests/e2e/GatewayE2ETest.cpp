// The managed-server and users resources end to end: the real program with
// the discovery and gateway libraries behind nginx, a full-access and a
// read-only session, in the test's private network (a veth pair gives the
// host its address). A user's list lives in an enciphered file of its own;
// logins are stored whole and answered without their password.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ENetworkSessions.h"
#include "e2e/support/E2EServer.h"

#include "json/Elements.h"

#include <sys/stat.h>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cctype>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;
namespace fs = boost::filesystem;

// Drives the users and managed-server resources over HTTP and checks each answer both by status
// and code and by what the list file on disk shows. One suite setup starts the server, and the
// tests share it together with the list folder and the two accounts. A test therefore has to
// delete the entry it adds, because the others begin by expecting an empty list or no list file.
// Most requests go through full() or readOnly(), which choose the session, while the server's own
// get() sends none. Entries are built around the display id that discovery reports, since a
// made-up id is refused.
const std::string PREFIX = e2e::E2EServer::URI_PREFIX;

// The session helpers, the accounts and s_server come from the base class; this fixture adds the
// two plugins and the paths of the list files. The helpers are static because the suite setup and
// the server they depend on are static too.
class GatewayE2E : public e2e::NetworkSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        // When the private network cannot be entered, no server is started, so nothing after this
        // line may assume that one exists.
        if (!enterNetwork()) {
            return;
        }
        e2e::ServerOptions options = sessionOptions();
        // The key is the file name the server knows the plugin by, the value the library the build
        // hands to the test.
        options.plugins["libPelorin.so"] = ORVIK_E2E_PELORIN_LIBRARY;
        options.plugins["libGateway.so"] = ORVIK_E2E_GATEWAY_LIBRARY;
        startServer(options);
    }

    static std::string listFolder() { return s_server->home() + "/bin/managedservers"; }

    // One file per account directly in the folder: an account "kim" would have "kim_ServerList".
    // Tests use its presence as the sign that a list was stored.
    static std::string listFile(const authtest::LocalAccount& account)
    {
        return listFolder() + "/" + account.name() + "_ServerList";
    }

    // Reads the first element of "status" only. The number comes back as a double, which is why
    // the table of refused requests below keeps its codes as double.
    static double code(const HttpResponse& answer) { return numberOf(parse(answer)["status"][0]["code"]); }

    // The "displayId" of the one server discovery lists: this one.
    static std::string localDisplayId()
    {
        // Asked without a session: discovery answers this, while the users resource answers the
        // same kind of request with 401. Taking the first value relies on the private network
        // showing no other server.
        json::Object servers = parse(s_server->get("/servers"));
        return textOf(servers["values"][0]["properties"]["displayId"]);
    }
};

TEST_F(GatewayE2E, UsersResourcesDescribeTheCaller)
{
    // Two accounts exist, yet the count must be 1: the collection holds the caller, not every
    // account.
    const HttpResponse list = full("GET", "/servers/0/users");
    ASSERT_EQ(list.status, 200) << list.body;
    json::Object users = parse(list);
    EXPECT_EQ(numberOf(users["count"]), 1);
    const json::Object& user = users["values"][0];
    EXPECT_EQ(textOf(user["properties"]["username"]), s_admin->name());
    EXPECT_EQ(textOf(user["properties"]["fullname"]), s_admin->name());
    EXPECT_EQ(textOf(user["properties"]["accessLevel"]), "FULLACCESS");
    EXPECT_EQ(textOf(user["self"]["uri"]), PREFIX + "/servers/0/users/" + s_admin->name());
    EXPECT_EQ(textOf(user["self"]["type"]), "USER");
    // Links in answers spell "managedServers" with a capital S, while the requests in these tests
    // use lower case. Both spellings are meant, so do not align them.
    EXPECT_EQ(textOf(user["uris"]["managedsystems"]), PREFIX + "/managedServers");

    const HttpResponse one = readOnly("GET", "/servers/0/users/" + s_reader->name());
    ASSERT_EQ(one.status, 200) << one.body;
    // A single resource sits under "value", whereas the collection above puts its members under
    // "values".
    json::Object reader = parse(one);
    EXPECT_EQ(textOf(reader["value"]["properties"]["accessLevel"]), "READACCESS");
    EXPECT_EQ(textOf(reader["value"]["self"]["uri"]), PREFIX + "/servers/0/users/" + s_reader->name());
    EXPECT_EQ(textOf(reader["value"]["uris"]["managedsystems"]), PREFIX + "/managedServers");

    // Asking for another user's name is answered 400 with code 5002, even though that account
    // exists; having no session at all is the separate case of 401 below.
    const HttpResponse other = readOnly("GET", "/servers/0/users/" + s_admin->name());
    EXPECT_EQ(other.status, 400);
    EXPECT_EQ(code(other), 5002);
    EXPECT_EQ(s_server->get("/servers/0/users").status, 401);
}

TEST_F(GatewayE2E, AUserManagesTheServersDiscoveryLists)
{
    const std::string id = localDisplayId();
    // Stops here because an empty id would leave the paths below without the entry they are to
    // name.
    ASSERT_FALSE(id.empty());
    // The "note" member is no part of the login; it is there to show that an entry comes back with
    // its other members intact.
    const std::string body =
        R"({"name":"kept","value":{"uris":{"system":")" + PREFIX + "/servers/" + id +
        R"("},"note":"kept too","properties":{"login":{"username":"remote","password":"s3cret",)"
        R"("authentication":{"type":"HOST"},"isEventMonitoringEnabled":false}}}})";

    HttpResponse answer = full("GET", "/managedservers");
    ASSERT_EQ(answer.status, 200) << answer.body;
    // Also checks the starting point: an entry left behind by another test would make the later
    // counts wrong.
    EXPECT_EQ(numberOf(parse(answer)["count"]), 0);

    // Only a server discovery lists, and only with full access.
    answer =
        full("POST", "/managedservers",
             R"({"value":{"uris":{"system":")" + PREFIX + R"(/servers/unknown-server"},"properties":{}}})");
    EXPECT_EQ(answer.status, 400) << answer.body;
    EXPECT_EQ(code(answer), 69637);
    answer = readOnly("POST", "/managedservers", body);
    EXPECT_EQ(answer.status, 403);
    EXPECT_EQ(code(answer), 5062);
    // Neither refusal may leave a file, not even an empty one, for the caller or for the other
    // account.
    EXPECT_FALSE(fs::exists(listFile(*s_admin)));
    EXPECT_FALSE(fs::exists(listFile(*s_reader)));

    answer = full("POST", "/managedservers", body);
    ASSERT_EQ(answer.status, 200) << answer.body;
    struct stat status {};
    ASSERT_EQ(::stat(listFile(*s_admin).c_str(), &status), 0);
    // Only the owner may read or write the list: 0600 exactly, whatever umask the server runs
    // with.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Looks at the raw bytes on disk, so it shows that the password is not there as plain text.
    EXPECT_EQ(e2e::readFile(listFile(*s_admin)).find("s3cret"), std::string::npos) << "enciphered";

    answer = full("GET", "/managedservers");
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.body.find("s3cret"), std::string::npos) << "no password leaves the server";
    json::Object list = parse(answer);
    // Has to hold before the first value is taken below, hence ASSERT and not EXPECT.
    ASSERT_EQ(numberOf(list["count"]), 1);
    const json::Object& value = list["values"][0];
    EXPECT_EQ(textOf(value["self"]["uri"]), PREFIX + "/managedServers/" + id);
    EXPECT_EQ(textOf(value["self"]["type"]), "MANAGED-SYSTEM");
    EXPECT_EQ(textOf(value["note"]), "kept too");
    EXPECT_EQ(textOf(value["properties"]["login"]["username"]), "remote");

    answer = full("GET", "/managedservers/" + id);
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.body.find("s3cret"), std::string::npos);
    EXPECT_EQ(textOf(parse(answer)["value"]["properties"]["login"]["username"]), "remote");

    // Sub-requests of a batch run in-process, yet the password stays here.
    const std::string batch =
        R"({"requests": [{"uri": ")" + PREFIX + "/managedservers/" + id +
        R"(", "verb": "GET", "header": {"contentType": "application/json"}, "body": {}}]})";
    answer = full("POST", "/servers/0/batch", batch);
    ASSERT_EQ(answer.status, 200) << answer.body;
    // Finding the user name proves that the sub-request really returned the entry; without it, the
    // missing password below would also hold for an error answer.
    EXPECT_NE(answer.body.find("remote"), std::string::npos) << answer.body;
    EXPECT_EQ(answer.body.find("s3cret"), std::string::npos) << answer.body;

    // A read-only session changes nothing.
    EXPECT_EQ(readOnly("PUT", "/managedservers/" + id, R"({"login":{}})").status, 403);
    EXPECT_EQ(readOnly("DELETE", "/managedservers/" + id).status, 403);
    // The full-access user has one entry at this point, so a count of 0 shows that lists are kept
    // per user and not shared.
    EXPECT_EQ(numberOf(parse(readOnly("GET", "/managedservers"))["count"]), 0) << "its own list is empty";
    EXPECT_EQ(textOf(parse(full("GET", "/managedservers/" + id))["value"]["properties"]["login"]["username"]),
              "remote");

    // Names only two of the login's four members. The stored authentication type and monitoring
    // flag must be merged in, which the checks below confirm.
    answer = full("PUT", "/managedservers/" + id, R"({"login":{"username":"changed","password":"n3w"}})");
    ASSERT_EQ(answer.status, 200) << answer.body;
    answer = full("GET", "/managedservers/" + id);
    EXPECT_EQ(textOf(parse(answer)["value"]["properties"]["login"]["username"]), "changed");
    EXPECT_EQ(answer.body.find("n3w"), std::string::npos);
    // The members the change does not name stay as they were stored.
    json::Object changed = parse(answer);
    json::Object& login = changed["value"]["properties"]["login"];
    EXPECT_EQ(textOf(login["authentication"]["type"]), "HOST") << answer.body;
    // The kind is asserted before the cast, so a member that is missing or of another kind ends
    // the test with the answer's body shown.
    ASSERT_TRUE(login["isEventMonitoringEnabled"].Is<json::Boolean>()) << answer.body;
    EXPECT_FALSE(login["isEventMonitoringEnabled"].CastTo<json::Boolean>().Value());
    // What is no whole login is refused and the stored one kept.
    for (const char* partial :
         {R"({})", R"({"login":"x"})", R"({"login":{}})", R"({"login":{"username":5,"password":"p"}})",
          R"({"login":{"username":"u"}})", R"({"login":{"password":"p"}})",
          R"({"login":{"username":"u","password":"p","authentication":"HOST"}})",
          R"({"login":{"username":"u","password":"p","isEventMonitoringEnabled":"yes"}})"}) {
        // User name and password are both required, and optional members must be of the right kind
        // when given. For example, a user name alone gets 400 with code 2, although leaving out
        // the authentication was accepted above.
        answer = full("PUT", "/managedservers/" + id, partial);
        EXPECT_EQ(answer.status, 400) << partial << " " << answer.body;
        EXPECT_EQ(code(answer), 2) << partial;
    }
    answer = full("GET", "/managedservers/" + id);
    EXPECT_EQ(textOf(parse(answer)["value"]["properties"]["login"]["username"]), "changed");
    // The same empty object gets code 2 for a listed server but 69637 here, so the unknown entry
    // is reported ahead of the faulty body.
    answer = full("PUT", "/managedservers/unknown", R"({})");
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(code(answer), 69637);

    answer = full("DELETE", "/managedservers/" + id);
    ASSERT_EQ(answer.status, 200) << answer.body;
    // A removal answers with the list that remains, here an empty one.
    EXPECT_EQ(numberOf(parse(answer)["count"]), 0);
    EXPECT_FALSE(fs::exists(listFile(*s_admin))) << "the last entry's removal removes the file";
    // Without a list no entry is named: refused, and no list made. (A
    // removal reads no body: one with members is refused for them.)
    const struct {
        const char* verb;
        const char* body;
        double code;
    } unnamed[] = {
        {"DELETE", "", 69637},
        {"PUT", R"({"login":{"username":"u","password":"p"}})", 69637},
        {"DELETE", R"({"login":{"username":"u","password":"p"}})", 5002},
    };
    for (const auto& c : unnamed) {
        // The PUT carries a complete login, so its refusal can only come from the missing entry.
        // It must not create one, as the file check after the loop confirms.
        answer = full(c.verb, "/managedservers/" + id, c.body);
        EXPECT_EQ(answer.status, 400) << c.verb << " " << c.body << " " << answer.body;
        EXPECT_EQ(code(answer), c.code) << c.verb << " " << c.body;
    }
    EXPECT_FALSE(fs::exists(listFile(*s_admin)));
    EXPECT_EQ(full("GET", "/managedservers/" + id).status, 400);
}

// The folder of the lists is the server's own: a first write on a home
// without it makes it, the service account's only as the install makes it,
// and the list in it.
TEST_F(GatewayE2E, AFirstWriteMakesTheListsFolderWhereItIsMissing)
{
    // Earlier tests may have left the folder behind, or it may never have been made; remove_all
    // accepts both.
    fs::remove_all(listFolder());
    const std::string id = localDisplayId();
    ASSERT_FALSE(id.empty());
    const std::string body = R"({"value":{"uris":{"system":")" + PREFIX + "/servers/" + id +
                             R"("},"properties":{"login":{"username":"remote","password":"s3cret",)"
                             R"("authentication":{"type":"HOST"},"isEventMonitoringEnabled":false}}}})";
    HttpResponse answer = full("GET", "/managedservers");
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(numberOf(parse(answer)["count"]), 0);
    EXPECT_FALSE(fs::exists(listFolder())) << "a read makes nothing";

    answer = full("POST", "/managedservers", body);
    ASSERT_EQ(answer.status, 200) << answer.body;
    struct stat status {};
    // lstat does not follow links, so a symbolic link to a directory would fail the check that
    // follows.
    ASSERT_EQ(::lstat(listFolder().c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // The mask 07777 takes in the set-user, set-group and sticky bits, so none of those may be set
    // either.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat(listFile(*s_admin).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(numberOf(parse(full("GET", "/managedservers"))["count"]), 1);

    // Leaves the folder in place but no list in it, which is the state the other tests expect.
    answer = full("DELETE", "/managedservers/" + id);
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_FALSE(fs::exists(listFile(*s_admin)));
}

// One entry per server, however many ask at once; a body whose members are
// of other kinds is refused as the client's fault, and nothing is written.
TEST_F(GatewayE2E, AServerIsListedOnceAndOnlyFromAWholeEntry)
{
    const std::string id = localDisplayId();
    ASSERT_FALSE(id.empty());
    const std::string system = PREFIX + "/servers/" + id;
    const std::string body = R"({"value":{"uris":{"system":")" + system +
                             R"("},"properties":{"login":{"username":"remote","password":"s3cret",)"
                             R"("authentication":{"type":"HOST"},"isEventMonitoringEnabled":false}}}})";
    // Each body breaks one level further down: the value itself, then its uris, the system, the
    // properties and the login's members. From "properties" on, the system is the real one, so the
    // refusal cannot be put down to an unknown server.
    const std::string others[] = {
        R"({"value":"x"})",
        R"({"value":7})",
        R"({"value":[]})",
        R"({"value":null})",
        R"({})",
        R"({"value":{"uris":"x"}})",
        R"({"value":{"uris":{"system":5}}})",
        R"({"value":{"uris":{"system":")" + system + R"("},"properties":"x"}})",
        R"({"value":{"uris":{"system":")" + system + R"("},"properties":{"login":"x"}}})",
        R"({"value":{"uris":{"system":")" + system + R"("},"properties":{"login":{"username":5}}}})",
        R"({"value":{"uris":{"system":")" + system +
            R"("},"properties":{"login":{"username":"u","isEventMonitoringEnabled":"yes"}}}})",
    };
    for (const std::string& other : others) {
        const HttpResponse answer = full("POST", "/managedservers", other);
        EXPECT_EQ(answer.status, 400) << other << " " << answer.body;
        // Code 2 marks a malformed body, in contrast to 69637 for a well-formed entry whose server
        // is unknown or already listed.
        EXPECT_EQ(code(answer), 2) << other;
    }
    EXPECT_FALSE(fs::exists(listFile(*s_admin)));

    constexpr int AT_ONCE = 16;
    std::mutex mutex;
    std::vector<HttpResponse> answers;
    std::vector<std::thread> clients;
    for (int i = 0; i < AT_ONCE; ++i) {
        clients.emplace_back([&] {
            // The request is sent before the lock is taken; holding the mutex here would put the
            // clients in a queue and no two additions would ever overlap. The lock covers only the
            // shared vector.
            HttpResponse answer = full("POST", "/managedservers", body);
            std::lock_guard<std::mutex> lock(mutex);
            answers.push_back(answer);
        });
    }
    for (std::thread& client : clients) {
        // All clients are joined before the answers are read, so the loop below needs no lock, and
        // the locals captured by reference outlive the threads.
        client.join();
    }
    int added = 0;
    for (const HttpResponse& answer : answers) {
        if (answer.status == 200) {
            ++added;
            continue;
        }
        EXPECT_EQ(answer.status, 400) << answer.body;
        EXPECT_EQ(code(answer), 69637);
    }
    // Of the 16 requests exactly one may get 200, and the other 15 get 400 with code 69637. Two
    // successes would mean that checking for the entry and storing it are not one step.
    EXPECT_EQ(added, 1);
    // The same refusal must come when nothing is racing, now from the list as it was stored.
    HttpResponse answer = full("POST", "/managedservers", body);
    EXPECT_EQ(answer.status, 400) << "listed already: " << answer.body;
    EXPECT_EQ(code(answer), 69637);
    EXPECT_EQ(numberOf(parse(full("GET", "/managedservers"))["count"]), 1);
    // Another letter case does not make it another server.
    std::string upper = body;
    for (std::size_t at = upper.find(system) + PREFIX.size(); at < upper.find(system) + system.size(); ++at) {
        upper[at] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[at])));
    }
    answer = full("POST", "/managedservers", upper);
    EXPECT_EQ(answer.status, 400) << upper << " " << answer.body;
    EXPECT_EQ(numberOf(parse(full("GET", "/managedservers"))["count"]), 1);
    answer = full("DELETE", "/managedservers/" + id);
    EXPECT_EQ(answer.status, 200) << answer.body;
    EXPECT_FALSE(fs::exists(listFile(*s_admin)));
}

} // namespace
