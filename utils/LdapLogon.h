#pragma once

// LDAP logon with OpenLDAP's client: a simple bind of
// "cn=<user>,<directory name>" followed by a base-scope search of the bound
// entry, whose "memberOf" values decide the access level.
//
// Transport: binding 1 (secure) is ldaps:// on the given port; any other
// binding is ldap:// upgraded with StartTLS, unless cleartext is allowed.
// The server certificate is always verified (the system's trust store, or
// LDAPTLS_CACERT).

#include "utils/System.h"

#include <string>

namespace utils {

struct UTILITY_EXPORT LdapLogonOptions {
    // Basic binding without StartTLS (passwords in clear on the wire).
    bool allowCleartext = false;
    // DN of the administrators group; empty: CN=Administrators,CN=Builtin
    // followed by the DC parts of the bind DN.
    std::string adminGroupDn;
    int networkTimeoutSeconds = 10;
    int operationTimeoutSeconds = 30;
};

class UTILITY_EXPORT LdapLogon {
public:
    explicit LdapLogon(LdapLogonOptions options = LdapLogonOptions());

    // True when the user is bound and its entry found; level 2 when one of
    // its memberOf values is the administrators group, 1 when any attribute
    // was seen. On failure the error code and text are the client library's.
    bool authenticate(const std::string& user, const std::string& password, const std::string& server,
                      const std::string& directoryName, unsigned long port, unsigned int protocolVersion,
                      int binding, System::AccessLevel_& level, int& errorCode, std::string& errorText) const;
    // The same, giving the entry the logon proved: the DN the directory
    // answered for the bound entry (else the bind DN), in its canonical
    // spelling (ldapdn::canonical), whatever spelling the user typed.
    bool authenticate(const std::string& user, const std::string& password, const std::string& server,
                      const std::string& directoryName, unsigned long port, unsigned int protocolVersion,
                      int binding, System::AccessLevel_& level, int& errorCode, std::string& errorText,
                      std::string& entry) const;

    // The URI for a server text and port; empty when the text is not a plain
    // host name or address (no scheme, "/", "?", "#", blanks, ...) or the
    // port is out of range.
    static std::string serverUri(const std::string& server, unsigned long port, bool secure);
    static std::string bindName(const std::string& user, const std::string& directoryName);
    static std::string searchFilter(const std::string& user);

private:
    bool logon(const std::string& user, const std::string& password, const std::string& server,
               const std::string& directoryName, unsigned long port, unsigned int protocolVersion,
               int binding, System::AccessLevel_& level, int& errorCode, std::string& errorText,
               std::string& entry) const;

    LdapLogonOptions m_options;
};

} // namespace utils
