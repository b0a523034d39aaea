#pragma once

// The login of a user of a VMware host: the host's CIM server checks the
// user's name and password (HTTP Basic over HTTPS, with this server's client
// certificate and the host's certificate verified against the trust store
// setting `cim_trust_store`) and tells whether the user may change the
// system (CheckPermissions answering 5: full access). Registered as the
// remote authenticator "CIM" for HOST logins to agents of kind 31.
//
// Nothing is kept between calls: each call makes its own connection, closes
// it whatever the result, and never writes the password anywhere.

#include "plugins/framework/RemoteAuthenticator.h"

#include <string>

namespace plugins {

class CIMAuthenticator : public RemoteAuthenticator {
public:
    static RemoteAuthenticator* create();
    // "CIM"; registers the login kind map {"HOST": "CIM"} under kind 31.
    static std::string Type();

    http::HTTPCommand::HTTPStatus_ authenticate(const json::Object& request, std::string& userId,
                                                utils::System::AccessLevel_& level, int& errorCode,
                                                std::string& errorText, std::string address) override;
    void authenticationInfo(json::Object& entry, json::Object& status) override;

    // The agent kind of VMware hosts and the CIM server's HTTPS port.
    static const int CIM_AGENT_KIND = 31;
    static const unsigned CIM_HTTPS_PORT = 5989;
    static const unsigned long CIM_TIMEOUT_MS = 100000;
    static const int NO_WRITE_PERMISSION_CODE = 65538;
    static const char* const NO_WRITE_PERMISSION_TEXT; // "No write permissions for this user"
};

} // namespace plugins
