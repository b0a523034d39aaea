#pragma once

// Logins with accounts of this host ("HOST"): the host logon of utils::System.

#include "plugins/auth/Authenticator.h"

namespace plugins {

class HUBREX_EXPORT HostAuthenticator : public Authenticator {
public:
    static Authenticator* create();
    static std::string Type();

    http::HTTPCommand::HTTPStatus_ authenticate(const json::Object& request, std::string& userId,
                                                utils::System::AccessLevel_& level, int& errorCode,
                                                std::string& errorText) override;
    void authenticationInfo(json::Object& entry, json::Object& status) override;
};

} // namespace plugins
