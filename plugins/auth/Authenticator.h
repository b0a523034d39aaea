#pragma once

// Credential checks of logins on this server, one class per kind of account
// ("HOST", "DOMAIN", "LDAP"), registered under the kind's type text while
// libHubrex loads (AuthenticatorRegistration.h). The authentication plugin
// makes one per login:
//
//     std::unique_ptr<plugins::Authenticator> check(plugins::Authenticator::create("HOST"));
//     if (check) { status = check->authenticate(request, userId, level, errorCode, errorText); }
//
// and describes the kinds on offer with getAuthenticationInfo.

#include "http/Functor.h"
#include "http/HTTPCommand.h"
#include "utils/System.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <map>
#include <string>

namespace plugins {

class HUBREX_EXPORT Authenticator {
public:
    using CreateMethod = http::CBFunctor0wRet<Authenticator*>;
    // Type text -> create method, in byte order of the texts.
    using Registry = std::map<std::string, CreateMethod>;

    virtual ~Authenticator();

    // 200 accepted, 400 unusable input, 401 refused, 404 (LDAP) not configured.
    // The user identifier is emptied and the level set to UnKnown before the
    // logon service is asked. A missing or non-text "username"/"password"
    // throws the JSON model's exception.
    virtual http::HTTPCommand::HTTPStatus_ authenticate(const json::Object& request, std::string& userId,
                                                        utils::System::AccessLevel_& level, int& errorCode,
                                                        std::string& errorText) = 0;
    // The kind's entry of the login-info document and a status object
    // (code 0 when the kind is offered).
    virtual void authenticationInfo(json::Object& entry, json::Object& status) = 0;

    // A later registration under the same text replaces the earlier one.
    static void registerCreateMethod(const std::string& type, const CreateMethod& method);
    // A new authenticator (the caller deletes it), or null for an unknown text.
    static Authenticator* create(const std::string& type);
    // The answer of GET /servers/{server_id}/login for this server; 200.
    static http::HTTPCommand::HTTPStatus_
    getAuthenticationInfo(http::HTTPCommand& command, json::Object& response, const std::string& serverId);
    static Registry& getRegistry();

    // Shared with the remote authenticators:
    // "username" and "password" of the login request; both "" when either is
    // missing or not a text, which every authenticator refuses as an empty
    // user name before any logon.
    static void readCredentials(const json::Object& request, std::string& user, std::string& password);
    // The entry of a kind whose only detail is the user-name case rule.
    static void describeCaseRule(const std::string& type, json::Object& entry, json::Object& status);

protected:
    Authenticator();
    Authenticator(const Authenticator&) = delete;
    Authenticator& operator=(const Authenticator&) = delete;
};

} // namespace plugins
