/*
 * Tests the parts of an LDAP logon that need no directory server. Text functions turn a host, port
 * and security flag into a URI, and a typed user name into a bind name and a search filter. The
 * ldapdn functions escape, normalise and compare distinguished names, and derive an administrators
 * group from a bind DN. The last test calls authenticate itself with input that must be refused
 * before a connection is opened. Four of the seven tests walk a table of cases.
 */
#include "utils/LdapLogon.h"
#include "utils/LdapDn.h"

#include <gtest/gtest.h>

using utils::LdapLogon;
namespace ldapdn = utils::ldapdn;

TEST(LdapServerText, OnlyPlainHostNamesAndAddressesBecomeUris)
{
    // An empty uri marks input that must be refused. A bare IPv6 address gains brackets and a
    // bracketed one keeps its single pair, because the port follows after a colon. Ports 0 and
    // 65536 sit just outside the range 1 to 65535. "host:3890" is refused although it looks
    // usable: the port has an argument of its own.
    struct Case {
        const char* server;
        unsigned long port;
        bool secure;
        const char* uri;
    } cases[] = {
        {"dc1.corp.local", 389, false, "ldap://dc1.corp.local:389"},
        {"10.1.2.3", 636, true, "ldaps://10.1.2.3:636"},
        {"fd00::5", 389, false, "ldap://[fd00::5]:389"},
        {"[fd00::5]", 389, false, "ldap://[fd00::5]:389"},
        {"ldap://evil", 389, false, ""},
        {"ldaps:evil", 389, false, ""},
        {"host/??sub?(cn=*)", 389, false, ""},
        {"host?x", 389, false, ""},
        {"host#x", 389, false, ""},
        {"host name", 389, false, ""},
        {"host:3890", 389, false, ""},
        {"user@host", 389, false, ""},
        {"host,other", 389, false, ""},
        {"[not-an-address]", 389, false, ""},
        {"", 389, false, ""},
        {"host", 0, false, ""},
        {"host", 65536, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.uri, LdapLogon::serverUri(c.server, c.port, c.secure)) << c.server;
    }
}

TEST(LdapNames, BindNameAndFilterEscapeTheUserName)
{
    EXPECT_EQ("cn=alice,DC=corp,DC=local", LdapLogon::bindName("alice", "DC=corp,DC=local"));
    EXPECT_EQ("cn=Doe\\, John\\+x,ou=Staff,DC=corp", LdapLogon::bindName("Doe, John+x", "ou=Staff,DC=corp"));
    // The value is "#1" and two spaces. The leading # and the last space are escaped; the space
    // before it stays plain, since it is not at the end of the value.
    EXPECT_EQ("cn=\\#1 \\ ,DC=x", LdapLogon::bindName("#1  ", "DC=x"));
    EXPECT_EQ("(&(objectCategory=person)(objectClass=user)(cn=alice))", LdapLogon::searchFilter("alice"));
    // Characters with a meaning in filters become a backslash and two hex digits: * is \2A, ( is
    // \28, ) is \29 and the backslash is \5C. Left plain, a typed name could close the cn
    // condition and add conditions of its own.
    EXPECT_EQ("(&(objectCategory=person)(objectClass=user)(cn=\\2A\\29\\28\\28cn=\\2A\\29\\5C))",
              LdapLogon::searchFilter("*)((cn=*)\\"));
}

TEST(LdapDistinguishedNames, EscapingFollowsRfc4514)
{
    // The fields are std::string because one value holds a NUL, where a const char* would end. Its
    // length 5 counts n, u, l, the NUL and x. Position matters too: # is escaped at the start of a
    // value but not in "mid#dle".
    struct Case {
        std::string value;
        std::string escaped;
    } cases[] = {
        {"plain", "plain"},
        {"a,b+c;d<e>f\"g\\h", "a\\,b\\+c\\;d\\<e\\>f\\\"g\\\\h"},
        {" lead", "\\ lead"},
        {"#hash", "\\#hash"},
        {"mid#dle", "mid#dle"},
        {"trail ", "trail\\ "},
        {std::string("nul\0x", 5), "nul\\00x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.escaped, ldapdn::escapeValue(c.value));
    }
}

TEST(LdapDistinguishedNames, WholeNamesAreComparedNotPieces)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"CN=Administrators,CN=Builtin,DC=corp,DC=local", "cn=administrators,cn=builtin,dc=CORP,dc=local",
         true},
        {"CN=Administrators,CN=Builtin,DC=corp,DC=local", "CN=Administrators, CN=Builtin, DC=corp, DC=local",
         true},
        {"CN=Admin\\2Cistrators,DC=x", "CN=Admin\\,istrators,DC=x", true},
        {"CN=Administrators,OU=Fake,DC=corp,DC=local", "CN=Administrators,CN=Builtin,DC=corp,DC=local",
         false},
        {"CN=Administrators,CN=Builtin,DC=corp", "CN=Administrators,CN=Builtin,DC=corp,DC=local", false},
        {"CN=Administrators\\,CN=Builtin,DC=corp,DC=local", "CN=Administrators,CN=Builtin,DC=corp,DC=local",
         false},
        {"not a dn", "not a dn", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.same, ldapdn::equal(c.a, c.b)) << c.a << " / " << c.b;
        // One canonical spelling exactly for the names that are the same.
        const std::string a = ldapdn::canonical(c.a);
        // The row "not a dn" compares two equal texts and still expects false, so canonical has to
        // give an empty string for a name it cannot parse. The test for emptiness keeps two such
        // names from counting as the same.
        EXPECT_EQ(c.same, !a.empty() && a == ldapdn::canonical(c.b)) << c.a << " / " << c.b;
    }
    // The hex form \2C comes out as an escaped comma, the space after the separating comma goes,
    // and the two parts joined by + stay one RDN.
    EXPECT_EQ(ldapdn::canonical("CN=Doe\\2C John+UID=7, OU=Staff,DC=corp"),
              "cn=doe\\, john+uid=7,ou=staff,dc=corp");
}

TEST(LdapDistinguishedNames, ANameLiesUnderABaseByItsWholeLastRdns)
{
    // A name counts as under itself, as the fourth row shows. An empty base matches nothing,
    // although it could be read as the end of any name. In "ou=x\\,ou=Staff" the escaped comma
    // belongs to the value, so this is one RDN and not the two of the base.
    struct Case {
        const char* dn;
        const char* base;
        bool under;
    } cases[] = {
        {"cn=alice,ou=Staff,DC=corp,DC=local", "ou=Staff,DC=corp,DC=local", true},
        {"cn=alice,ou=Sub,ou=Staff,DC=corp,DC=local", "ou=Staff,DC=corp,DC=local", true},
        {"CN=Alice,OU=staff,dc=CORP,dc=Local", "ou=Staff,DC=corp,DC=local", true},
        {"ou=Staff,DC=corp,DC=local", "ou=Staff,DC=corp,DC=local", true},
        {"cn=alice,DC=corp,DC=local", "ou=Staff,DC=corp,DC=local", false},
        {"cn=alice,ou=Staff,DC=evil", "ou=Staff,DC=corp,DC=local", false},
        {"cn=alice,ou=Staff,DC=corp,DC=local,DC=evil", "ou=Staff,DC=corp,DC=local", false},
        // Whole values, whole RDNs: a value that ends like the base is no match.
        {"cn=alice,ou=NotStaff,DC=corp,DC=local", "ou=Staff,DC=corp,DC=local", false},
        {"cn=alice,ou=x\\,ou=Staff,DC=corp,DC=local", "ou=x,ou=Staff,DC=corp,DC=local", false},
        {"cn=alice,ou=Staff+cn=x,DC=corp,DC=local", "ou=Staff,DC=corp,DC=local", false},
        {"cn=alice,DC=corp", "", false},
        {"not a dn", "DC=corp", false},
        {"cn=alice,DC=corp", "not a dn", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.under, ldapdn::endsWith(c.dn, c.base)) << c.dn << " / " << c.base;
    }
}

TEST(LdapDistinguishedNames, DefaultAdministratorsGroupTakesTheBindDnDomain)
{
    // The DC parts are taken over in their order with the type in capitals, so dc=local becomes
    // DC=local.
    EXPECT_EQ("CN=Administrators,CN=Builtin,DC=corp,DC=local",
              ldapdn::defaultAdminGroup("cn=alice,ou=Staff,DC=corp,dc=local"));
    // Without DC parts the group gets no domain. The same holds for a name that ends in a lone
    // backslash and so cannot be parsed.
    EXPECT_EQ("CN=Administrators,CN=Builtin", ldapdn::defaultAdminGroup("cn=alice,o=Example"));
    EXPECT_EQ("CN=Administrators,CN=Builtin", ldapdn::defaultAdminGroup("broken\\"));
}

TEST(LdapLogonInput, EmptyPasswordAndBadServerFailBeforeAnyConnection)
{
    LdapLogon logon;
    utils::System::AccessLevel_ level = utils::System::UnKnown;
    // The values -5 and "before" are marks: they show whether a refused call left its outputs
    // alone.
    int code = -5;
    std::string text = "before";
    for (int binding : {0, 1, 7}) {
        EXPECT_FALSE(
            logon.authenticate("alice", "", "127.0.0.1", "DC=corp", 389, 3, binding, level, code, text));
        EXPECT_EQ(-5, code);
        EXPECT_EQ("before", text);
    }
    // With a password given, the refusal comes from the server text, which yields no URI. This
    // time the text is written, while the level stays as it was.
    EXPECT_FALSE(logon.authenticate("alice", "pw", "ldap://evil/", "DC=corp", 389, 3, 0, level, code, text));
    EXPECT_EQ("LDAP init failed", text);
    EXPECT_EQ(utils::System::UnKnown, level);
}
