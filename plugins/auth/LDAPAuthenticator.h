#pragma once

// Logins with accounts of the configured LDAP directory ("LDAP"): the LDAP logon of
// utils::System with the directory name built from the login's "DN" parts.
// The bind DN must lie under the base that the configured parts (dn_details)
// make: a login naming an entry elsewhere in the directory is refused before
// the directory is asked.

#include "plugins/auth/Authenticator.h"

namespace plugins {

class HUBREX_EXPORT LDAPAuthenticator : public Authenticator {
public:
    static Authenticator* create();
    static std::string Type();

    http::HTTPCommand::HTTPStatus_ authenticate(const json::Object& request, std::string& userId,
                                                utils::System::AccessLevel_& level, int& errorCode,
                                                std::string& errorText) override;
    void authenticationInfo(json::Object& entry, json::Object& status) override;

    // The directory name from "authentication" -> "info" -> "DN": the "ou"
    // parts in order, then the "DC" parts ("ou=A,ou=B,DC=corp,DC=local"),
    // values escaped as RFC 4514 asks. 200; 400 for a malformed "DN" (error
    // code and text untouched), or 400 with 69637 for an empty value or no
    // "DC" part.
    static http::HTTPCommand::HTTPStatus_ directoryName(const json::Object& request, std::string& name,
                                                        std::string& orgUnits, int& errorCode,
                                                        std::string& errorText);
    // The directory name that the configured parts make, as the login's
    // parts make theirs; false when they make none.
    static bool configuredBase(std::string& base);
    // ldap_protocol_version: "v2" gives 2, every other text 3.
    static unsigned int protocolVersion(const std::string& setting);
    // ldap_binding: "SECURE" gives 1 (secure), every other text 0.
    static int binding(const std::string& setting);

private:
    static http::HTTPCommand::HTTPStatus_ directoryNameOf(const json::Array& parts, std::string& name,
                                                          std::string& orgUnits, int& errorCode,
                                                          std::string& errorText);
    // The dn_details text read as a JSON object; a reading error is logged
    // and what was read is kept.
    static json::Object configuredDetails();
};

} // namespace plugins
