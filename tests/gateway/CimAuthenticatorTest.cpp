// The CIM authenticator against the CIM server fixture, in the test's private
// network: the fixture listens on the CIM port 5989 of two hosts, one of them
// without the authorization service; the client certificate lies in the
// install home's bin folder and the trust store setting names the test CA.
// Each login kind is checked for its HTTP status, access level, status code
// and description, and for what reached the host; no password reaches the log.
#include "gateway/CimAuthenticator.h"
#include "compat/cim/CimServerFixture.h"
#include "compat/slp/PrivateNetwork.h"

#include "launcher/Hubrex.h"
#include "support/TempHome.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using HTTP = http::HTTPCommand;

const char* const HOST = slptest::PEER_IP;        // the fixture
const char* const BARE_HOST = slptest::OTHER_IP;  // the fixture without the authorization service
// The certificates made below name only the other two addresses; a login here ends at the refused
// connection, before any certificate matters.
const char* const SILENT_HOST = slptest::HOST_IP; // nothing listens on its CIM port

// Both CIM servers and their certificates are built once and shared by every test of the suite, so
// a test has to leave them, and the files in the install home, as it found them. Only the request
// logs are reset between tests.
class CimAuthenticatorLogins : public ::testing::Test {
protected:
    // When the private network can't be entered this returns with all three pointers still null,
    // which SetUp turns into a skip and TearDownTestSuite tolerates.
    static void SetUpTestSuite()
    {
        if (!slptest::enterPrivateNetwork()) {
            return;
        }
        // Made first because all that follows draws on it: the client files copied into the home,
        // the CA file named in the configuration and both servers.
        s_certificates = new cimtest::Certificates(cimtest::makeCertificates({HOST, BARE_HOST}));
        testsupport::TempHome& home = testsupport::processHome();
        // The home belongs to the whole test process, so a certificate may already lie there;
        // without the overwrite option copy_file would fail on it.
        boost::filesystem::copy_file(s_certificates->clientCert, home.file("bin/server.cert"),
                                     boost::filesystem::copy_option::overwrite_if_exists);
        boost::filesystem::copy_file(s_certificates->clientKey, home.file("bin/server.key"),
                                     boost::filesystem::copy_option::overwrite_if_exists);
        home.write("conf/Orvik.conf",
                   "log_level = 63\nlog_cache_mode = 0\ncim_trust_store = " + s_certificates->caFile + "\n");
        cimtest::ServerOptions options;
        options.port = plugins::CIMAuthenticator::CIM_HTTPS_PORT;
        options.requireClientCertificate = true;
        options.address = HOST;
        s_server = new cimtest::CimServer(*s_certificates, options);
        // The same options serve the second server: port and client certificate demand carry over,
        // only the address and the mode differ. Both can use one port because each binds its own
        // address.
        options.address = BARE_HOST;
        options.modes = {"no-authorization-service"};
        s_bare = new cimtest::CimServer(*s_certificates, options);
    }

    static void TearDownTestSuite()
    {
        // Deleting a null pointer does nothing, so this also runs after a setup that gave up
        // early. Only the certificates are dereferenced and need the check; their files go last,
        // once no server is left to use them.
        delete s_bare;
        delete s_server;
        if (s_certificates != nullptr) {
            cimtest::removeCertificates(*s_certificates);
            delete s_certificates;
        }
    }

    void SetUp() override
    {
        // A null server means the suite setup stopped at the network. GTEST_SKIP returns from here
        // and the test body does not run, so tests may use both servers unchecked.
        if (s_server == nullptr) {
            GTEST_SKIP() << "no private network: " << slptest::privateNetworkProblem();
        }
        // The servers outlive each test; clearing here lets a test read requests() as its own
        // traffic alone.
        s_server->clearLog();
        s_bare->clearLog();
    }

    static json::Object credentials(const std::string& user, const std::string& password)
    {
        json::Object request;
        request["username"] = json::String(user);
        request["password"] = json::String(password);
        return request;
    }

    // "method class" of each request the host saw.
    static std::vector<std::string> seenBy(const cimtest::CimServer& server)
    {
        // Order is kept, so comparing with an expected list also checks the sequence. A record
        // with an empty class yields a trailing space: the wrong password row expects "refused ",
        // not "refused".
        std::vector<std::string> seen;
        for (const json::Object& request : server.requests()) {
            seen.push_back(static_cast<const json::String&>(request["method"]).Value() + " " +
                           static_cast<const json::String&>(request["class"]).Value());
        }
        return seen;
    }

    static cimtest::Certificates* s_certificates;
    static cimtest::CimServer* s_server;
    static cimtest::CimServer* s_bare;
};

cimtest::Certificates* CimAuthenticatorLogins::s_certificates = nullptr;
cimtest::CimServer* CimAuthenticatorLogins::s_server = nullptr;
cimtest::CimServer* CimAuthenticatorLogins::s_bare = nullptr;

// Reader and writer both go through all three requests, so what separates them is the answer to
// the last one, not how far the login gets.
const std::vector<std::string> WHOLE_CHECK = {"GetClass CIM_ManagedElement",
                                              "EnumerateInstances VMware_UserAuthorizationService",
                                              "CheckPermissions VMware_UserAuthorizationService"};

TEST_F(CimAuthenticatorLogins, EachLoginKindGetsItsAnswer)
{
    // A code of -1 and the description "untouched" are the values each row starts with; expecting
    // them means authenticate left those outputs alone.
    struct Case {
        const char* what;
        std::string host;
        std::string user;
        std::string password;
        HTTP::HTTPStatus_ status;
        utils::System::AccessLevel_ level;
        int code;
        std::string description;
        std::vector<std::string> seen; // by the host that was asked
    };
    const std::string refused = "Logon failure: unknown user name or bad password";
    const std::string readOnly = "No write permissions for this user";
    // The rows fall into two failure codes: 65537 when the host can't be logged in to (wrong
    // password, refused connection), 65538 when the login works but write permission isn't
    // established. The bare host belongs to the second kind: its exchange ends after
    // EnumerateInstances, with no service to put CheckPermissions to.
    const Case cases[] = {
        {"a user with write permission", HOST, "writer", "writer-pw", HTTP::HTTP_SUCCESS_OK,
         utils::System::FULLACCESS, -1, "untouched", WHOLE_CHECK},
        {"a user without write permission", HOST, "reader", "reader-pw", HTTP::HTTP_CLIENT_ERROR_UNAUTHORIZED,
         utils::System::UnKnown, 65538, readOnly, WHOLE_CHECK},
        {"a wrong password",
         HOST,
         "writer",
         "Wrong-Secret-1",
         HTTP::HTTP_CLIENT_ERROR_UNAUTHORIZED,
         utils::System::UnKnown,
         65537,
         refused,
         {"refused "}},
        {"an empty user name",
         HOST,
         "",
         "writer-pw",
         HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST,
         utils::System::UnKnown,
         -1,
         "untouched",
         {}},
        {"a host without the authorization service",
         BARE_HOST,
         "writer",
         "writer-pw",
         HTTP::HTTP_CLIENT_ERROR_UNAUTHORIZED,
         utils::System::UnKnown,
         65538,
         readOnly,
         {"GetClass CIM_ManagedElement", "EnumerateInstances VMware_UserAuthorizationService"}},
        {"a refused connection",
         SILENT_HOST,
         "writer",
         "writer-pw",
         HTTP::HTTP_CLIENT_ERROR_UNAUTHORIZED,
         utils::System::UnKnown,
         65537,
         refused,
         {}},
    };
    for (const Case& c : cases) {
        // SetUp clears only once per test, while each row needs an empty log of its own.
        s_server->clearLog();
        s_bare->clearLog();
        plugins::CIMAuthenticator authenticator;
        // Starting from a stale id and full access shows that authenticate empties the id in every
        // row and takes the level back to UnKnown on each failure.
        std::string userId = "stale";
        utils::System::AccessLevel_ level = utils::System::FULLACCESS;
        int code = -1;
        std::string description = "untouched";
        const HTTP::HTTPStatus_ status = authenticator.authenticate(credentials(c.user, c.password), userId,
                                                                    level, code, description, c.host);
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(level, c.level) << c.what;
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_EQ(description, c.description) << c.what;
        EXPECT_TRUE(userId.empty()) << c.what;
        // The silent host has no server object, so its row looks at the main fixture and expects
        // that nothing strayed there.
        const cimtest::CimServer& asked = c.host == BARE_HOST ? *s_bare : *s_server;
        EXPECT_EQ(seenBy(asked), c.seen) << c.what;
        for (const json::Object& request : asked.requests()) {
            const std::string user = static_cast<const json::String&>(request["user"]).Value();
            EXPECT_TRUE(user.empty() || user == c.user) << c.what;
        }
    }
    // No password of any row reached the log, not even at the debug level.
    utils::formatted_log_t::uninitializeLogger();
    const std::string log = testsupport::processHome().read("Logs/orvik.txt");
    // Without this, an empty or missing log would pass the password searches below.
    EXPECT_NE(log.find("Username 'reader'"), std::string::npos) << "the log was written";
    for (const char* password : {"writer-pw", "reader-pw", "Wrong-Secret-1"}) {
        EXPECT_EQ(log.find(password), std::string::npos) << password;
    }
    // Basic authentication sends user and password in Base64, which a search for the plain
    // password would miss; so neither the header name nor the scheme may appear.
    EXPECT_EQ(log.find("Authorization:"), std::string::npos);
    EXPECT_EQ(log.find("Basic "), std::string::npos);
}

TEST_F(CimAuthenticatorLogins, WithoutTheClientCertificateTheLoginFails)
{
    namespace fs = boost::filesystem;
    const std::string certificate = testsupport::processHome().file("bin/server.cert");
    // Moved aside rather than deleted, and put back right after the call, because later tests log
    // in with the same file.
    fs::rename(certificate, certificate + ".away");
    plugins::CIMAuthenticator authenticator;
    std::string userId;
    utils::System::AccessLevel_ level = utils::System::FULLACCESS;
    int code = 0;
    std::string description;
    const HTTP::HTTPStatus_ status = authenticator.authenticate(credentials("writer", "writer-pw"), userId,
                                                                level, code, description, HOST);
    fs::rename(certificate + ".away", certificate);
    // The credentials are right, yet the caller gets the same code as for a wrong password. The
    // difference shows at the host: a wrong password leaves a "refused " record, here there is
    // none.
    EXPECT_EQ(status, HTTP::HTTP_CLIENT_ERROR_UNAUTHORIZED);
    EXPECT_EQ(level, utils::System::UnKnown);
    EXPECT_EQ(code, 65537);
    EXPECT_TRUE(s_server->requests().empty());
}

// Without a user name, or with a password of another kind, the login is bad
// input and no request reaches the CIM host.
TEST_F(CimAuthenticatorLogins, CredentialsWithoutAUserNameAreBadInputBeforeAnyRequest)
{
    plugins::CIMAuthenticator authenticator;
    // The key is absent here, whereas the table above covers a name that is present but empty;
    // both end as a bad request.
    json::Object noUser;
    noUser["password"] = json::String("writer-pw");
    json::Object numericPassword;
    numericPassword["username"] = json::String("writer");
    numericPassword["password"] = json::Number(5);
    for (const json::Object* request : {&noUser, &numericPassword}) {
        std::string userId;
        utils::System::AccessLevel_ level = utils::System::UnKnown;
        int code = 0;
        std::string description;
        EXPECT_EQ(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST,
                  authenticator.authenticate(*request, userId, level, code, description, HOST));
        EXPECT_EQ(utils::System::UnKnown, level);
    }
    EXPECT_TRUE(s_server->requests().empty());
}

TEST_F(CimAuthenticatorLogins, RegisteredAsTheHostLoginOfCimHosts)
{
    // Constructing this object performs the registration, so it has to precede the lookups by
    // create.
    const plugins::RemoteAuthenticatorRegistration<plugins::CIMAuthenticator> registration;
    std::unique_ptr<plugins::RemoteAuthenticator> made(plugins::RemoteAuthenticator::create("HOST", 31));
    // Fatal, since the pointer is dereferenced further down.
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<plugins::CIMAuthenticator*>(made.get()), nullptr);
    // Both arguments decide the lookup: "CIM" with 31 and "HOST" with 1 each match only half of
    // the registration and give null.
    EXPECT_EQ(plugins::RemoteAuthenticator::create("CIM", 31), nullptr);
    EXPECT_EQ(plugins::RemoteAuthenticator::create("HOST", 1), nullptr);
    json::Object entry;
    json::Object status;
    made->authenticationInfo(entry, status);
    EXPECT_EQ(static_cast<const json::String&>(entry["type"]).Value(), "HOST");
    const json::Object& info = entry["info"];
    // Compared with what the running system reports instead of a fixed value, so the test holds on
    // platforms of either kind.
    EXPECT_EQ(static_cast<const json::Boolean&>(info["isUsernameCaseSensitive"]).Value(),
              utils::System::get_instance()->iSUserNameCaseSensitive());
    EXPECT_EQ(static_cast<const json::String&>(status["description"]).Value(), "success");
    // The registries are static and would otherwise carry this registration into later tests of
    // the process.
    plugins::RemoteAuthenticator::clearRegistries();
}

} // namespace
