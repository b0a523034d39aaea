/*
 * Carries out one LDAP logon, from the server text to an access level. authenticate wraps logon
 * and turns standard exceptions into a plain false. logon builds the URI, sets protocol, timeouts
 * and TLS before it connects, binds as the user and then reads the bound entry, whose attributes
 * lookForAttributes turns into the level. Each call has its own Session, so the object itself
 * holds nothing but its options.
 */
#include "utils/LdapLogon.h"

#include "utils/LdapDn.h"
#include "utils/LogText.h"
#include "utils/Logger.h"

#include <ldap.h>

#include <arpa/inet.h>
#include <strings.h>

#include <cctype>

namespace utils {

namespace {

const log_level_t ALWAYS = NOLOG;

// Everything one logon opens, released exactly once.
struct Session {
    LDAP* ld = nullptr;
    LDAPMessage* result = nullptr;
    ~Session()
    {
        // The null checks let a session that failed at an early step be destroyed too. The search
        // result goes first, the connection it came from last.
        if (result != nullptr) {
            ::ldap_msgfree(result);
        }
        if (ld != nullptr) {
            ::ldap_unbind_ext_s(ld, nullptr, nullptr);
        }
    }
};

bool isHostCharacter(char c)
{
    // The cast matters: isalnum is undefined for negative char values. Characters such as ":",
    // "/", "?" and "@" are left out because they would change the meaning of the URI the host is
    // put into.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

// The option is a constant of the library, the seconds a setting.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void setTimeout(LDAP* ld, int option, int seconds)
{
    timeval value{seconds, 0};
    ::ldap_set_option(ld, option, &value);
}

// A session does not inherit the trusted certificates of the library's
// defaults (ldap.conf TLS_CACERT, LDAPTLS_CACERT): copy them over.
int inheritTrustedCertificates(LDAP* ld)
{
    int rc = LDAP_OPT_SUCCESS;
    for (int option : {LDAP_OPT_X_TLS_CACERTFILE, LDAP_OPT_X_TLS_CACERTDIR}) {
        char* value = nullptr;
        // A null handle asks for the library's global defaults. A default that is not set is
        // skipped and does not count as an error.
        if (::ldap_get_option(nullptr, option, &value) == LDAP_OPT_SUCCESS && value != nullptr) {
            // After a failed set, later options are still fetched and freed but no longer applied,
            // so the first error is the one returned.
            if (rc == LDAP_OPT_SUCCESS) {
                rc = ::ldap_set_option(ld, option, value);
            }
            ::ldap_memfree(value);
        }
    }
    return rc;
}

// Certificate verification on, then a fresh TLS context with that setting.
int requireVerifiedTls(LDAP* ld)
{
    int demand = LDAP_OPT_X_TLS_DEMAND;
    int rc = inheritTrustedCertificates(ld);
    if (rc == LDAP_OPT_SUCCESS) {
        rc = ::ldap_set_option(ld, LDAP_OPT_X_TLS_REQUIRE_CERT, &demand);
    }
    if (rc == LDAP_OPT_SUCCESS) {
        // Zero asks for a client context. This step has to be last, because the context is built
        // from the certificate options set above; options changed later would not reach it.
        int server = 0;
        rc = ::ldap_set_option(ld, LDAP_OPT_X_TLS_NEWCTX, &server);
    }
    return rc;
}

// LDAP attribute names are case-insensitive, so a server may answer "memberof" as well.
bool isMemberOf(const char* name)
{
    return ::strcasecmp(name, "memberOf") == 0;
}

// Walks the entries of the search result; true when administrator
// membership was found.
bool lookForAttributes(System::AccessLevel_& level, LDAP* ld, int count, LDAPMessage* result,
                       const std::string& adminGroupDn)
{
    LOG_FUNCTION_ENTRY();
    LDAPMessage* entry = ::ldap_first_entry(ld, result);
    // The index serves the log line and bounds the walk together with the null entry at the end.
    for (int index = 0; index < count && entry != nullptr; ++index, entry = ::ldap_next_entry(ld, entry)) {
        formatted_log_t(DEBUG, "Entry Number:%1%") % index;
        BerElement* ber = nullptr;
        bool admin = false;
        try {
            for (char* name = ::ldap_first_attribute(ld, entry, &ber); name != nullptr && !admin;
                 name = ::ldap_next_attribute(ld, entry, ber)) {
                berval** values = ::ldap_get_values_len(ld, entry, name);
                // An attribute without values leaves the level as it was.
                if (values == nullptr) {
                    formatted_log_t(DEBUG, "NO ATTRIBUTE VALUE RETURNED");
                } else if (::ldap_count_values_len(values) == 0) {
                    formatted_log_t(DEBUG, "BAD VALUE LIST");
                } else {
                    formatted_log_t(DEBUG, "Attribute Name: %1%") % name;
                    if (!isMemberOf(name)) {
                        // Any other attribute with values is enough for read access. This cannot
                        // undo FULLACCESS, because finding the group ends the attribute loop and
                        // then the whole walk.
                        level = System::READACCESS;
                    } else {
                        formatted_log_t(
                            DEBUG, "got the memberOf details so trying to retreive the attribute values");
                        for (int i = 0; values[i] != nullptr && !admin; ++i) {
                            const std::string group(values[i]->bv_val, values[i]->bv_len);
                            formatted_log_t(DEBUG, "strAttributeValue: %1%") % group;
                            // Compared as parsed DNs, so case and escaping do not matter, and a
                            // value that is no valid DN never matches. With two groups of which
                            // the second is the administrators group, the level goes to READACCESS
                            // and then to FULLACCESS.
                            if (ldapdn::equal(group, adminGroupDn)) {
                                formatted_log_t(DEBUG, "LDAP user has Admin access");
                                level = System::FULLACCESS;
                                admin = true;
                            } else {
                                level = System::READACCESS;
                            }
                        }
                    }
                }
                if (values != nullptr) {
                    ::ldap_value_free_len(values);
                }
                ::ldap_memfree(name);
            }
        } catch (const std::exception&) {
            // An exception costs this entry its administrator check only; the walk goes on with
            // the next entry.
            level = System::READACCESS;
        }
        // The second argument is 0 because the buffer the element points into belongs to the
        // search result, which Session frees.
        if (ber != nullptr) {
            ::ber_free(ber, 0);
        }
        if (admin) {
            return true;
        }
    }
    return false;
}

} // namespace

LdapLogon::LdapLogon(LdapLogonOptions options) : m_options(std::move(options)) {}

std::string LdapLogon::serverUri(const std::string& server, unsigned long port, bool secure)
{
    // Port 0 and ports above 65535 cannot be connected to; the empty result makes logon stop
    // before it calls the library.
    if (server.empty() || port == 0 || port > 65535) {
        return std::string();
    }
    std::string host;
    in6_addr v6;
    if (server.size() > 2 && server.front() == '[' && server.back() == ']' &&
        ::inet_pton(AF_INET6, server.substr(1, server.size() - 2).c_str(), &v6) == 1) {
        host = server;
    } else if (::inet_pton(AF_INET6, server.c_str(), &v6) == 1) {
        host = "[" + server + "]";
    } else {
        // Host names and IPv4 addresses both end up here; one foreign character rejects the whole
        // text.
        for (char c : server) {
            if (!isHostCharacter(c)) {
                return std::string();
            }
        }
        host = server;
    }
    return std::string(secure ? "ldaps://" : "ldap://") + host + ":" + std::to_string(port);
}

// The user is escaped so that it stays one value: "a,b" under "dc=corp" gives "cn=a\,b,dc=corp".
// The directory name is DN text already and must go in unescaped, or its commas would stop
// separating RDNs.
std::string LdapLogon::bindName(const std::string& user, const std::string& directoryName)
{
    return "cn=" + ldapdn::escapeValue(user) + "," + directoryName;
}

std::string LdapLogon::searchFilter(const std::string& user)
{
    berval value{static_cast<ber_len_t>(user.size()), const_cast<char*>(user.data())};
    berval escaped{0, nullptr};
    std::string text;
    // Escaping keeps characters such as "*" and parentheses literal, so a user name cannot act as
    // a wildcard or add conditions to the filter. The library allocates the escaped text, hence
    // the copy before it is freed.
    if (::ldap_bv2escaped_filter_value(&value, &escaped) == 0 && escaped.bv_val != nullptr) {
        text.assign(escaped.bv_val, escaped.bv_len);
        ::ber_memfree(escaped.bv_val);
    }
    return "(&(objectCategory=person)(objectClass=user)(cn=" + text + "))";
}

bool LdapLogon::authenticate(const std::string& user, const std::string& password, const std::string& server,
                             const std::string& directoryName, unsigned long port,
                             unsigned int protocolVersion, int binding, System::AccessLevel_& level,
                             int& errorCode, std::string& errorText) const
{
    std::string entry;
    return authenticate(user, password, server, directoryName, port, protocolVersion, binding, level,
                        errorCode, errorText, entry);
}

bool LdapLogon::authenticate(const std::string& user, const std::string& password, const std::string& server,
                             const std::string& directoryName, unsigned long port,
                             unsigned int protocolVersion, int binding, System::AccessLevel_& level,
                             int& errorCode, std::string& errorText, std::string& entry) const
{
    LOG_FUNCTION_ENTRY();
    // Cleared first, so a failed logon never leaves the entry of an earlier one in the caller's
    // string.
    entry.clear();
    // The session is released on every path, exceptions included.
    try {
        return logon(user, password, server, directoryName, port, protocolVersion, binding, level, errorCode,
                     errorText, entry);
    } catch (const std::exception& e) {
        formatted_log_t(ERROR, "LDAP logon of %1% failed: %2%") % logtext::quoted(user) % e.what();
        return false;
    }
}

// User, password, server and directory: each read from the login's own member by name.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool LdapLogon::logon(const std::string& user, const std::string& password, const std::string& server,
                      // Binding and the error code it writes: an input and an output.
                      // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                      const std::string& directoryName, unsigned long port, unsigned int protocolVersion,
                      // The error text and the entry it writes: two outputs of one logon.
                      // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                      int binding, System::AccessLevel_& level, int& errorCode, std::string& errorText,
                      std::string& entry) const
{
    // Only 1 selects ldaps; other values take the ldap path.
    const bool secure = binding == 1;
    formatted_log_t(DEBUG, secure ? "LDAP is proceeding with the SECURE MODE"
                                  : "LDAP is proceeding with the BASIC MODE");
    // A simple bind without a password is an unauthenticated bind (RFC 4513
    // 5.1.2): it would "succeed" for any name.
    if (password.empty()) {
        formatted_log_t(ERROR, "LDAP logon refused: empty password");
        return false;
    }
    // Records the library's code and text and returns false, so a failing step can end with
    // "return fail(...)". Each message needs both placeholders, %1% for the server and %2% for the
    // code.
    auto fail = [&](const char* message, int rc) {
        errorCode = rc;
        errorText = ::ldap_err2string(rc);
        formatted_log_t(ALWAYS, message) % server % rc;
        return false;
    };

    // Declared ahead of the first library call, so each return below releases what has been opened
    // so far.
    Session session;
    const std::string uri = serverUri(server, port, secure);
    // ldap_initialize only prepares the handle; the server is first contacted by ldap_connect
    // below.
    int rc = uri.empty() ? LDAP_PARAM_ERROR : ::ldap_initialize(&session.ld, uri.c_str());
    if (rc != LDAP_SUCCESS || session.ld == nullptr) {
        errorText = "LDAP init failed";
        formatted_log_t(ALWAYS, "LDAP Init for the LDAP Server:%1% failed with error code:%2%") % server % rc;
        return false;
    }
    // Anything other than 2, zero included, means version 3.
    int version = protocolVersion == 2 ? LDAP_VERSION2 : LDAP_VERSION3;
    rc = ::ldap_set_option(session.ld, LDAP_OPT_PROTOCOL_VERSION, &version);
    if (rc != LDAP_OPT_SUCCESS) {
        return fail(secure ? "LDAP Set1 for the LDAP Server:%1% failed with error code:%2%"
                           : "LDAP Set for the LDAP Server:%1% failed with error code:%2%",
                    rc);
    }
    // Set before connecting, since the network timeout limits the connect itself; the second one
    // limits the wait for replies of the synchronous calls.
    setTimeout(session.ld, LDAP_OPT_NETWORK_TIMEOUT, m_options.networkTimeoutSeconds);
    setTimeout(session.ld, LDAP_OPT_TIMEOUT, m_options.operationTimeoutSeconds);
    // With binding 0, StartTLS is used unless allowCleartext is set; with binding 1 it is not
    // used, as ldaps is encrypted from the start.
    const bool startTls = !secure && !m_options.allowCleartext;
    if (secure || startTls) {
        rc = requireVerifiedTls(session.ld);
        if (rc != LDAP_OPT_SUCCESS) {
            return fail("LDAP Set2 for the LDAP Server:%1% failed with error code:%2%", rc);
        }
    }
    // Connecting as a step of its own reports an unreachable server apart from a rejected bind.
    rc = ::ldap_connect(session.ld);
    if (rc != LDAP_SUCCESS) {
        return fail("LDAP Connect for the LDAP Server:%1% failed with error code:%2%", rc);
    }
    if (startTls) {
        // Must come before the bind, which sends the password. A failure ends the logon; it does
        // not fall back to cleartext.
        rc = ::ldap_start_tls_s(session.ld, nullptr, nullptr);
        if (rc != LDAP_SUCCESS) {
            return fail("LDAP StartTLS for the LDAP Server:%1% failed with error code:%2%", rc);
        }
    }

    const std::string dn = bindName(user, directoryName);
    formatted_log_t(DEBUG, "Final strDNName:%1%") % dn;
    berval credentials{static_cast<ber_len_t>(password.size()), const_cast<char*>(password.data())};
    rc =
        ::ldap_sasl_bind_s(session.ld, dn.c_str(), LDAP_SASL_SIMPLE, &credentials, nullptr, nullptr, nullptr);
    if (rc != LDAP_SUCCESS) {
        return fail(secure ? "LDAP Bind for the LDAP Server:%1% failed with error code:%2%"
                           : "LDAP Simple Bind for the LDAP Server:%1% failed with error code:%2%",
                    rc);
    }

    const std::string filter = searchFilter(user);
    formatted_log_t(DEBUG, "strSearch:%1%") % filter;
    char all[] = "*";
    char memberOf[] = "memberOf";
    // "*" asks for the user attributes. memberOf is named as well because some directories keep it
    // as an operational attribute, which "*" does not cover. The list ends with a null pointer.
    char* attributes[] = {all, memberOf, nullptr};
    timeval timeout{m_options.operationTimeoutSeconds, 0};
    // Base scope looks at the bound entry alone, so the filter only confirms that it is a person
    // with this cn. The 0 asks for values along with the attribute names.
    rc = ::ldap_search_ext_s(session.ld, dn.c_str(), LDAP_SCOPE_BASE, filter.c_str(), attributes, 0, nullptr,
                             nullptr, &timeout, LDAP_NO_LIMIT, &session.result);
    if (rc != LDAP_SUCCESS) {
        return fail("LDAP Search for the LDAP Server:%1% failed with error code:%2%", rc);
    }
    const int count = ::ldap_count_entries(session.ld, session.result);
    // An entry that does not match the filter gives a successful search with no entries, so an
    // accepted password alone does not complete the logon.
    if (count <= 0) {
        return fail("LDAP Count entries for the LDAP Server:%1% failed with error code:%2%", rc);
    }
    // A configured group wins; otherwise it follows from the bind DN: "cn=ann,dc=corp,dc=local"
    // gives "CN=Administrators,CN=Builtin,DC=corp,DC=local".
    const std::string adminGroup =
        m_options.adminGroupDn.empty() ? ldapdn::defaultAdminGroup(dn) : m_options.adminGroupDn;
    // The one place where level is written: a logon that fails earlier leaves the caller's value
    // untouched. The result can be ignored because level already carries the answer.
    lookForAttributes(level, session.ld, count, session.result, adminGroup);
    // The entry the directory found under the bound name, as it names it.
    std::string found = dn;
    if (LDAPMessage* first = ::ldap_first_entry(session.ld, session.result)) {
        if (char* name = ::ldap_get_dn(session.ld, first)) {
            found = name;
            ::ldap_memfree(name);
        }
    }
    // One spelling for each entry: "CN=Ann,DC=Corp" and "cn=ann,dc=corp" both give
    // "cn=ann,dc=corp".
    entry = ldapdn::canonical(found);
    return true;
}

} // namespace utils
