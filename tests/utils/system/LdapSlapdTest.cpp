// LDAP logons against a slapd started by the tests on loopback ports.
#include "utils/LdapLogon.h"
#include "utils/SystemLinux.h"

#include "SlapdServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <ldap.h>

#include <cstdlib>
#include <memory>

namespace {

// The CA the test server's certificate comes from; libldap reads
// LDAPTLS_CACERT once, at its first use in the process, so it is set before
// any test runs.
std::string caFile()
{
    // The server fixture and the trust setting both take the path from here, so the client trusts
    // the CA that the server was started with.
    return testsupport::processHome().file("ldap-test-ca.crt");
}

class TrustTestCa : public ::testing::Environment {
public:
    // The last argument 1 replaces a value already in the environment, so the caller's own CA
    // setting cannot win. GoogleTest sets up its environments before the first suite, hence before
    // slapd starts.
    void SetUp() override { ::setenv("LDAPTLS_CACERT", caFile().c_str(), 1); }
};

// An environment must be registered before RUN_ALL_TESTS, which the initialiser of a
// namespace-scope variable ensures. GoogleTest owns the object from then on, so nothing here
// deletes it.
const ::testing::Environment* const g_trust = ::testing::AddGlobalTestEnvironment(new TrustTestCa);

const char* const DIRECTORY = "dc=corp,dc=local";

// The starting values double as marks: a logon refused before any work leaves code at -5 and text
// at "before".
struct Outcome {
    bool accepted = false;
    utils::System::AccessLevel_ level = utils::System::UnKnown;
    int code = -5;
    std::string text = "before";
};

// One slapd serves the whole suite, since it is started and stopped in the static hooks. Tests
// must therefore not depend on changes that another one makes in the directory.
class Slapd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (systemtest::SlapdServer::available()) {
            s_server = new systemtest::SlapdServer(caFile());
        }
    }
    static void TearDownTestSuite()
    {
        // Deleting null does nothing, which covers a host without slapd. Setting the pointer back
        // to null keeps a repeated run of the suite from using a deleted server.
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        // A missing slapd skips the test, but one that is installed and did not start fails it
        // with the server's own error text.
        if (s_server == nullptr) {
            GTEST_SKIP() << "slapd is not installed (Debian packages slapd, ldap-utils)";
        }
        ASSERT_TRUE(s_server->running()) << s_server->error();
    }

    Outcome logon(const std::string& user, const std::string& password, int binding,
                  utils::LdapLogonOptions options = utils::LdapLogonOptions(),
                  const std::string& server = "127.0.0.1", unsigned int version = 3)
    {
        Outcome outcome;
        // Binding 1 speaks TLS from the first byte and needs the TLS port. Binding 0 starts on the
        // plain port and, with the default options, must secure the connection there.
        const unsigned long port = binding == 1 ? s_server->tlsPort() : s_server->port();
        outcome.accepted =
            utils::LdapLogon(options).authenticate(user, password, server, DIRECTORY, port, version, binding,
                                                   outcome.level, outcome.code, outcome.text);
        return outcome;
    }

    static systemtest::SlapdServer* s_server;
};

systemtest::SlapdServer* Slapd::s_server = nullptr;

} // namespace

TEST_F(Slapd, AccessLevelComesFromEveryMemberOfValueComparedAsWholeDn)
{
    struct Case {
        const char* user;
        const char* password;
        utils::System::AccessLevel_ level;
    } cases[] = {
        {"alice", "alice-pw", utils::System::FULLACCESS}, // admin group in the second value
        {"bob", "bob-pw", utils::System::READACCESS},
        {"mallory", "mallory-pw", utils::System::READACCESS}, // CN=Administrators,OU=Fake,...
        {"Doe, John", "doe-pw", utils::System::FULLACCESS},   // escaped bind name, DN case differs
        {"erin", "erin-pw", utils::System::READACCESS},       // no memberOf
    };
    // The level must not depend on how the connection was secured, so each account is tried both
    // ways.
    for (int binding : {0, 1}) {
        for (const Case& c : cases) {
            const Outcome outcome = logon(c.user, c.password, binding);
            EXPECT_TRUE(outcome.accepted) << c.user << " binding " << binding << ": " << outcome.text;
            EXPECT_EQ(c.level, outcome.level) << c.user << " binding " << binding;
        }
    }
}

// The identity a logon proved is the entry the directory found, in one
// spelling for every spelling typed: two entries of one name in two units
// are two identities.
TEST_F(Slapd, TheLogonNamesTheEntryItProvedWhateverWasTyped)
{
    // Three entries are named dave, each with its own password, so the directory given decides
    // which of them is proved. The second row types other capitals than the first and must still
    // yield the same entry text.
    struct Case {
        const char* user;
        const char* password;
        const char* directory;
        const char* entry;
    };
    const Case cases[] = {
        {"dave", "dave-pw", "ou=People,dc=corp,dc=local", "cn=dave,ou=people,dc=corp,dc=local"},
        {"DAVE", "dave-pw", "OU=people,DC=CORP,dc=local", "cn=dave,ou=people,dc=corp,dc=local"},
        {"dave", "admin-dave-pw", "ou=Admins,dc=corp,dc=local", "cn=dave,ou=admins,dc=corp,dc=local"},
        {"dave", "contractor-dave-pw", "ou=Contractors,dc=corp,dc=local",
         "cn=dave,ou=contractors,dc=corp,dc=local"},
        {"Doe, John", "doe-pw", "dc=corp,dc=local", "cn=doe\\, john,dc=corp,dc=local"},
    };
    for (const Case& c : cases) {
        utils::System::AccessLevel_ level = utils::System::UnKnown;
        int code = 0;
        std::string text;
        // The old text makes it visible that a successful logon overwrites entry.
        std::string entry = "left over";
        EXPECT_TRUE(utils::LdapLogon().authenticate(c.user, c.password, "127.0.0.1", c.directory,
                                                    s_server->port(), 3, 0, level, code, text, entry))
            << c.user << " " << c.directory << ": " << text;
        EXPECT_EQ(entry, c.entry) << c.user << " " << c.directory;
    }
    utils::System::AccessLevel_ level = utils::System::UnKnown;
    int code = 0;
    std::string text;
    std::string entry = "left over";
    // This password belongs to the dave under ou=People, so the bind in ou=Contractors must fail.
    // The text left in entry has to be cleared, or a caller could take it for a proved identity.
    EXPECT_FALSE(utils::LdapLogon().authenticate("dave", "dave-pw", "127.0.0.1",
                                                 "ou=Contractors,dc=corp,dc=local", s_server->port(), 3, 0,
                                                 level, code, text, entry));
    EXPECT_EQ(entry, "") << "no identity for a refused logon";
}

TEST_F(Slapd, ConfiguredAdministratorsGroupReplacesTheDefault)
{
    utils::LdapLogonOptions options;
    options.adminGroupDn = "cn=Staff,ou=Groups,dc=corp,dc=local";
    // Under the default group bob gets READACCESS, as the first test shows, so FULLACCESS here
    // comes from the configured group. The setting is typed as cn=Staff; names are compared
    // without regard to case.
    EXPECT_EQ(utils::System::FULLACCESS, logon("bob", "bob-pw", 0, options).level);
    EXPECT_EQ(utils::System::FULLACCESS, logon("alice", "alice-pw", 0, options).level);
    EXPECT_EQ(utils::System::READACCESS, logon("erin", "erin-pw", 0, options).level);
}

TEST_F(Slapd, RefusedLogonsCarryTheLibraryCodeAndText)
{
    // The level stays UnKnown on refusal, and the text is exactly what libldap gives for the code.
    Outcome wrong = logon("alice", "nope", 0);
    EXPECT_FALSE(wrong.accepted);
    EXPECT_EQ(LDAP_INVALID_CREDENTIALS, wrong.code);
    EXPECT_EQ(ldap_err2string(LDAP_INVALID_CREDENTIALS), wrong.text);
    EXPECT_EQ(utils::System::UnKnown, wrong.level);

    // Getting the credentials error, not a connection error, shows that the TLS handshake worked
    // and the server judged the password.
    Outcome secureWrong = logon("alice", "nope", 1);
    EXPECT_FALSE(secureWrong.accepted);
    EXPECT_EQ(LDAP_INVALID_CREDENTIALS, secureWrong.code);

    // Bound, but the entry is no user: the count fails with the search's code 0.
    Outcome notUser = logon("carol", "carol-pw", 0);
    EXPECT_FALSE(notUser.accepted);
    EXPECT_EQ(0, notUser.code);

    // An empty password would be an unauthenticated bind: refused untouched.
    Outcome empty = logon("alice", "", 0);
    EXPECT_FALSE(empty.accepted);
    EXPECT_EQ(-5, empty.code);
    EXPECT_EQ("before", empty.text);

    // The server refuses version 2 binds: the version given is the one used.
    Outcome v2 = logon("alice", "alice-pw", 0, utils::LdapLogonOptions(), "127.0.0.1", 2);
    EXPECT_FALSE(v2.accepted);
    EXPECT_NE(0, v2.code);
}

TEST_F(Slapd, CertificatesAreVerifiedAndCleartextNeedsTheSetting)
{
    // 127.0.0.2 is not named in the server certificate.
    Outcome secure = logon("alice", "alice-pw", 1, utils::LdapLogonOptions(), "127.0.0.2");
    EXPECT_FALSE(secure.accepted);
    EXPECT_NE(0, secure.code);
    Outcome startTls = logon("alice", "alice-pw", 0, utils::LdapLogonOptions(), "127.0.0.2");
    EXPECT_FALSE(startTls.accepted);
    EXPECT_NE(0, startTls.code);

    utils::LdapLogonOptions cleartext;
    // With cleartext allowed no certificate is needed, so the address that failed above is
    // accepted.
    cleartext.allowCleartext = true;
    Outcome plain = logon("alice", "alice-pw", 0, cleartext, "127.0.0.2");
    EXPECT_TRUE(plain.accepted) << plain.text;
    EXPECT_EQ(utils::System::FULLACCESS, plain.level);
}

TEST_F(Slapd, UnreachableServerFailsAtConnect)
{
    // No server of the suite is used here, but the fixture still skips this test where slapd is
    // not installed.
    utils::LdapLogonOptions options;
    options.networkTimeoutSeconds = 2;
    utils::System::AccessLevel_ level = utils::System::UnKnown;
    int code = 0;
    std::string text;
    EXPECT_FALSE(utils::LdapLogon(options).authenticate("alice", "alice-pw", "127.0.0.1", DIRECTORY,
                                                        systemtest::freeLoopbackPort(), 3, 0, level, code,
                                                        text));
    EXPECT_EQ(LDAP_SERVER_DOWN, code);
}

TEST_F(Slapd, SystemLogonUsesTheSettingsDefaults)
{
    // Defaults: StartTLS with verification, administrators group from the bind DN.
    utils::System* system = utils::System::get_instance();
    std::string userId, text;
    utils::System::AccessLevel_ level = utils::System::UnKnown;
    int code = 0;
    // The later checks read what this call writes, so a refusal ends the test here and prints the
    // text.
    ASSERT_TRUE(system->authenticate("alice", "alice-pw", "127.0.0.1", DIRECTORY, s_server->port(), 3, 0,
                                     userId, level, code, text))
        << text;
    EXPECT_EQ(utils::System::FULLACCESS, level);
    EXPECT_EQ("cn=alice,dc=corp,dc=local", userId) << "the entry the logon proved";
    // Only the address differs from the accepted call, so this refusal shows that System verifies
    // certificates without being told to.
    EXPECT_FALSE(system->authenticate("alice", "alice-pw", "127.0.0.2", DIRECTORY, s_server->port(), 3, 0,
                                      userId, level, code, text));
}
