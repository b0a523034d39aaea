#pragma once

// Credential checks of logins aimed at another server that this one manages.
// Plugin libraries supply the classes and register them while they load:
//
//     static plugins::RemoteAuthenticatorRegistration<gateway::CimAuthenticator> cim;
//
// which stores the class's create method under its type text and, through
// the class's Type(), the map of login types of its agent kind. The
// authentication plugin picks one by the login's type text and the target's
// agent id (and describes the kinds on offer, plugins/auth/RemoteLoginInfo.h).
//
// The registries hold code of plugin libraries: the plugin manager empties
// them before it unloads any library.

#include "http/Functor.h"
#include "http/HTTPCommand.h"
#include "utils/System.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <map>
#include <string>

namespace plugins {

class HUBREX_EXPORT RemoteAuthenticator {
public:
    using CreateMethod = http::CBFunctor0wRet<RemoteAuthenticator*>;
    using CreateMethods = std::map<std::string, CreateMethod>;
    // Login type text -> create-method name.
    using LoginTypes = std::map<std::string, std::string>;
    // Agent id -> its login types.
    using LoginTypeMap = std::map<int, LoginTypes>;

    virtual ~RemoteAuthenticator();

    virtual http::HTTPCommand::HTTPStatus_ authenticate(const json::Object& request, std::string& userId,
                                                        utils::System::AccessLevel_& level, int& errorCode,
                                                        std::string& errorText, std::string address) = 0;
    virtual void authenticationInfo(json::Object& entry, json::Object& status) = 0;

    static CreateMethods& getMap();
    static LoginTypeMap& getLoginTypeMap();
    // Replaces an earlier method of the same name.
    static void registerCreateMethod(const std::string& name, const CreateMethod& method);
    // The first map registered for an agent id stays.
    static void registerRemoteLoginMethod(int agentId, const LoginTypes& loginTypes);
    // A new authenticator (the caller deletes it), or null.
    static RemoteAuthenticator* create(const std::string& loginType, int agentId);
    // Forgets every registration (before the plugin libraries are unloaded).
    static void clearRegistries();

protected:
    RemoteAuthenticator();
    RemoteAuthenticator(const RemoteAuthenticator&) = delete;
    RemoteAuthenticator& operator=(const RemoteAuthenticator&) = delete;
};

template <class A> class RemoteAuthenticatorRegistration {
public:
    RemoteAuthenticatorRegistration()
    {
        RemoteAuthenticator::registerCreateMethod(A::Type(), http::makeFunctor(&A::create));
    }
    RemoteAuthenticatorRegistration(const RemoteAuthenticatorRegistration&) = delete;
    RemoteAuthenticatorRegistration& operator=(const RemoteAuthenticatorRegistration&) = delete;
};

} // namespace plugins
