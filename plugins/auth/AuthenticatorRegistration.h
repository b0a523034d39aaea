#pragma once

// Registers an authenticator class's `create` under the text its `Type`
// returns:
//
//     static plugins::AuthenticatorRegistration<plugins::HostAuthenticator> host;

#include "plugins/auth/Authenticator.h"

namespace plugins {

template <class A> class AuthenticatorRegistration {
public:
    AuthenticatorRegistration()
    {
        Authenticator::registerCreateMethod(A::Type(), http::makeFunctor(&A::create));
    }
    virtual ~AuthenticatorRegistration() = default;
    AuthenticatorRegistration(const AuthenticatorRegistration&) = delete;
    AuthenticatorRegistration& operator=(const AuthenticatorRegistration&) = delete;
};

} // namespace plugins
