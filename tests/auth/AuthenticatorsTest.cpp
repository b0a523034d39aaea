// The local authenticators: registry, input checks, the LDAP directory name
// and settings, and the login-info document.
#include "AuthTestSupport.h"

#include "common/JsonConstants.h"
#include "plugins/auth/Authenticator.h"
#include "plugins/auth/LDAPAuthenticator.h"
#include "support/TempHome.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using constants::JsonConstants;
using http::HTTPCommand;

// The text's top level must be a JSON object, since it is read straight into one.
json::Object parse(const std::string& text)
{
    json::Object object;
    std::istringstream input(text);
    json::Reader::Read(object, input);
    return object;
}

// The starting values are ones that the tests do not expect from a check: -7, "untouched" and full
// access. A value still there afterwards shows that the authenticator left that output alone, and
// a changed one that it wrote it.
struct Checked {
    HTTPCommand::HTTPStatus_ status;
    int errorCode = -7;
    std::string errorText = "untouched";
    utils::System::AccessLevel_ level = utils::System::FULLACCESS;
    std::string userId = "untouched";
};

// Runs one login check with a new authenticator and gathers the status and all four outputs. The
// type must be one that create() knows, because its result is used without a null check.
Checked check(const std::string& type, const json::Object& request)
{
    std::unique_ptr<plugins::Authenticator> authenticator(plugins::Authenticator::create(type));
    Checked checked;
    checked.status = authenticator->authenticate(request, checked.userId, checked.level, checked.errorCode,
                                                 checked.errorText);
    return checked;
}

TEST(Authenticators, EachKindIsFoundByItsExactTypeText)
{
    // create() hands over ownership, so the result goes into a unique_ptr even though only its
    // presence is tested. The second loop expects null and has nothing to free.
    for (const char* type : {"HOST", "DOMAIN", "LDAP"}) {
        std::unique_ptr<plugins::Authenticator> authenticator(plugins::Authenticator::create(type));
        EXPECT_NE(nullptr, authenticator) << type;
    }
    for (const char* type : {"host", "CIM", ""}) {
        EXPECT_EQ(nullptr, plugins::Authenticator::create(type)) << type;
    }
}

TEST(Authenticators, EmptyUserNameIsBadInputBeforeAnyLogon)
{
    // For LDAP the check comes before the configuration check (404).
    const json::Object host =
        parse(R"({"username": "", "password": "x", "authentication": {"type": "HOST"}})");
    // The level starts as full access and the user ID as "untouched", so UnKnown and "" show that
    // the refusal overwrote both. A caller that looks at the outputs of a failed login finds no
    // access there.
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, check("HOST", host).status);
    EXPECT_EQ(utils::System::UnKnown, check("HOST", host).level);
    EXPECT_EQ("", check("HOST", host).userId);
    const json::Object domain = parse(
        R"({"username": "", "password": "x", "authentication": {"type": "DOMAIN", "info": {"domainName": "corp"}}})");
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, check("DOMAIN", domain).status);
    const json::Object ldap = parse(R"({"username": "", "password": "x",
        "authentication": {"type": "LDAP", "info": {"DN": [{"key": "DC", "values": "corp"}]}}})");
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, check("LDAP", ldap).status);
}

TEST(Authenticators, MissingCredentialsAndAMissingDomainAreBadInput)
{
    // A credential missing or of another kind reads as no user name.
    for (const char* body : {R"({"username": "u"})", R"({"username": "u", "password": 5})",
                             R"({"username": 7, "password": "p"})"}) {
        // The credentials count only as a pair: with the user name "u" and no password the user ID
        // comes out as "", not as "u".
        const Checked missing = check("HOST", parse(body));
        EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, missing.status) << body;
        EXPECT_EQ(utils::System::UnKnown, missing.level) << body;
        EXPECT_EQ("", missing.userId) << body;
    }
    // A domain name missing, or any step to it of another kind.
    for (const char* authentication : {R"({})", R"([])", R"({"info": 5})", R"({"info": {"domainName": 7}})",
                                       R"({"info": {"domain": "c"}})"}) {
        // Each fragment stands in for the whole authentication member, beside good credentials, so
        // only the way to the domain name is at fault.
        const Checked domain = check("DOMAIN", parse(std::string(R"({"username": "u", "password": "p", )") +
                                                     R"("authentication": )" + authentication + "}"));
        EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, domain.status) << authentication;
        // These refusals speak through the status alone: error code and text keep their starting
        // values.
        EXPECT_EQ(-7, domain.errorCode) << authentication;
        EXPECT_EQ("untouched", domain.errorText) << authentication;
    }
}

// One "DN" value of a login and what directoryName makes of it. An errorCode of -7 is the starting
// value, so it says that the code must not be touched.
struct DirectoryCase {
    const char* dn;
    HTTPCommand::HTTPStatus_ status;
    const char* name;
    int errorCode;
};

TEST(Authenticators, LdapDirectoryNameFromTheLoginsParts)
{
    // The ou parts come first and the DC parts after them, each group in the order given: ou=A,
    // DC=corp, ou=B gives "ou=A,ou=B,DC=corp". No usable part, an empty value or a missing one
    // fails with 69637, even beside a good part. A "DN" that is no list fails as well but leaves
    // the error code alone.
    const DirectoryCase cases[] = {
        {R"([{"key": "DC", "values": "corp"}, {"key": "DC", "values": "local"}])",
         HTTPCommand::HTTP_SUCCESS_OK, "DC=corp,DC=local", -7},
        {R"([{"key": "DC", "values": "corp"}, {"key": "ou", "values": "Staff"}, {"key": "DC", "values": "local"}])",
         HTTPCommand::HTTP_SUCCESS_OK, "ou=Staff,DC=corp,DC=local", -7},
        {R"([{"key": "ou", "values": "A"}, {"key": "DC", "values": "corp"}, {"key": "ou", "values": "B"}])",
         HTTPCommand::HTTP_SUCCESS_OK, "ou=A,ou=B,DC=corp", -7},
        // Reserved characters of a value are escaped, so a value cannot add parts of its own.
        {R"([{"key": "DC", "values": "corp,DC=evil"}])", HTTPCommand::HTTP_SUCCESS_OK, "DC=corp\\,DC=evil",
         -7},
        // Other keys, and the keys in other letter case, are ignored.
        {R"([{"key": "dc", "values": "corp"}, {"key": "OU", "values": "x"}, {"key": "uid", "values": "u"}, 7])",
         HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, "", 69637},
        {R"([{"key": "DC", "values": ""}])", HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, "", 69637},
        {R"([{"key": "DC", "values": "corp"}, {"key": "ou"}])", HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST,
         "", 69637},
        {R"({"key": "DC"})", HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, "", -7},
    };
    for (const DirectoryCase& c : cases) {
        // The case's text is spliced in unquoted, as it is JSON itself, and the closing braces end
        // the three objects opened before it.
        const json::Object request =
            parse(std::string(R"({"authentication": {"info": {"DN": )") + c.dn + "}}}");
        std::string name;
        std::string orgUnits;
        int errorCode = -7;
        std::string errorText;
        EXPECT_EQ(c.status,
                  plugins::LDAPAuthenticator::directoryName(request, name, orgUnits, errorCode, errorText))
            << c.dn;
        EXPECT_EQ(c.name, name) << c.dn;
        EXPECT_EQ(c.errorCode, errorCode) << c.dn;
        if (c.errorCode == 69637) {
            EXPECT_EQ("Operation is either not allowed or not supported", errorText);
        }
    }
}

// The configured parts (AuthTestConfiguration.cpp) make "ou=Staff,DC=corp". A
// bind name outside it is refused before the directory is asked; one under
// it reaches the directory, which does not answer on this port.
TEST(Authenticators, LdapBindNameMustLieUnderTheConfiguredBase)
{
    // The configuration names DC, uid and ou in that order; the base leaves the uid out and puts
    // the ou in front of the DC.
    std::string base;
    ASSERT_TRUE(plugins::LDAPAuthenticator::configuredBase(base));
    EXPECT_EQ("ou=Staff,DC=corp", base);
    // Letter case does not matter, and a further ou in front of the base is allowed. "DC=corp"
    // alone lies above the base, and a second DC gives "ou=Staff,DC=corp,DC=evil", which ends
    // differently. The last case becomes "ou=Staff\,ou=Staff,DC=corp": its text ends like the
    // base, but the escaped comma belongs to the value, so a plain comparison of text endings
    // would wrongly accept it.
    const struct {
        const char* dn;
        bool under;
    } cases[] = {
        {R"([{"key": "DC", "values": "corp"}, {"key": "ou", "values": "Staff"}])", true},
        {R"([{"key": "DC", "values": "CORP"}, {"key": "ou", "values": "staff"}])", true},
        {R"([{"key": "ou", "values": "Team"}, {"key": "ou", "values": "Staff"}, {"key": "DC", "values": "corp"}])",
         true},
        {R"([{"key": "DC", "values": "corp"}])", false},
        {R"([{"key": "DC", "values": "evil"}, {"key": "ou", "values": "Staff"}])", false},
        {R"([{"key": "DC", "values": "corp"}, {"key": "DC", "values": "evil"}, {"key": "ou", "values": "Staff"}])",
         false},
        {R"([{"key": "DC", "values": "corp"}, {"key": "ou", "values": "Staff,ou=Staff"}])", false},
    };
    for (const auto& c : cases) {
        const Checked checked = check(
            "LDAP",
            parse(std::string(R"({"username": "alice", "password": "pw", "authentication": {"type": "LDAP", )"
                              R"("info": {"DN": )") +
                  c.dn + "}}}"));
        // Both kinds of case end as 401, so the status cannot tell them apart. Only the error code
        // does: 65537 stands for the refusal by name, and a name under the base must fail with
        // some other code.
        EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, checked.status) << c.dn;
        if (c.under) {
            EXPECT_NE(65537, checked.errorCode) << c.dn << ": " << checked.errorText;
        } else {
            EXPECT_EQ(65537, checked.errorCode) << c.dn;
            EXPECT_EQ("Logon failure: unknown user name or bad password", checked.errorText) << c.dn;
        }
    }
}

TEST(Authenticators, LdapProtocolVersionAndBindingSettings)
{
    // Only the exact text "v2" selects version 2; other texts, "V2" and the empty one among them,
    // fall back to 3. The binding works the same way, with "SECURE" for 1 and 0 for the rest.
    EXPECT_EQ(2u, plugins::LDAPAuthenticator::protocolVersion("v2"));
    for (const char* text : {"v3", "V2", "v4", ""}) {
        EXPECT_EQ(3u, plugins::LDAPAuthenticator::protocolVersion(text)) << text;
    }
    EXPECT_EQ(1, plugins::LDAPAuthenticator::binding("SECURE"));
    for (const char* text : {"secure", "BASIC", ""}) {
        EXPECT_EQ(0, plugins::LDAPAuthenticator::binding(text)) << text;
    }
}

TEST(Authenticators, LoginInfoListsTheKindsOnOfferAndTheLocales)
{
    // Writing a file creates the locale's directory, which is what the answer lists. The names are
    // written en-US first and expected de-DE first, so the order of creation does not decide the
    // order in the answer.
    testsupport::processHome().write("conf/languages/en-US/a.txt", "x");
    testsupport::processHome().write("conf/languages/de-DE/a.txt", "x");
    // Sent without a cookie, as a client asks for this document before it has a session.
    authtest::Outcome info = authtest::dispatch("GET", "/servers/0/login");
    ASSERT_EQ(HTTPCommand::HTTP_SUCCESS_OK, info.status());
    EXPECT_EQ(0u, info.code());
    EXPECT_EQ("success", info.description());
    const json::Object& value = info.body()[JsonConstants::VALUE];
    EXPECT_EQ("LOGIN", static_cast<const json::String&>(value["self"]["type"]).Value());
    EXPECT_EQ("/test/api/servers/0/login", static_cast<const json::String&>(value["self"]["uri"]).Value());
    const json::Array& kinds = value["properties"]["authentications"];
    ASSERT_EQ(3u, kinds.Size());
    EXPECT_EQ("DOMAIN", static_cast<const json::String&>(kinds[0]["type"]).Value());
    EXPECT_EQ("HOST", static_cast<const json::String&>(kinds[1]["type"]).Value());
    EXPECT_TRUE(static_cast<const json::Boolean&>(kinds[1]["info"]["isUsernameCaseSensitive"]).Value());
    // Directory names ignore letter case, host accounts do not.
    EXPECT_EQ("LDAP", static_cast<const json::String&>(kinds[2]["type"]).Value());
    EXPECT_FALSE(static_cast<const json::Boolean&>(kinds[2]["info"]["isUsernameCaseSensitive"]).Value());
    // The configured directory parts less the "uid" one.
    const json::Array& parts = kinds[2]["info"]["DN"];
    // The configuration holds three parts, so two are left here, in their configured order: DC
    // before ou, unlike in the directory name.
    ASSERT_EQ(2u, parts.Size());
    EXPECT_EQ("DC", static_cast<const json::String&>(parts[0]["key"]).Value());
    EXPECT_EQ("ou", static_cast<const json::String&>(parts[1]["key"]).Value());
    const json::Array& locales = value["properties"]["supportedLocales"];
    ASSERT_EQ(2u, locales.Size());
    EXPECT_EQ("de-DE", static_cast<const json::String&>(locales[0]).Value());
    EXPECT_EQ("en-US", static_cast<const json::String&>(locales[1]).Value());
    // No session: no session URI.
    EXPECT_TRUE(static_cast<const json::Object&>(value["uris"]).Empty());

    // Two slashes in a row leave the server ID empty, which is refused before any login info is
    // put together.
    authtest::Outcome empty = authtest::dispatch("GET", "/servers//login");
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, empty.status());
    EXPECT_EQ(69637u, empty.code());
}

} // namespace
