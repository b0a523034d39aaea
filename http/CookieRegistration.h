#pragma once

// Registers the create-from-text method of a cookie class C under C::Type:
//
//     static http::CookieRegistration<MyCookie> registration;
//
// C provides `static const Cookie::CookieType_ Type` and
// `static Cookie* create(const std::string&)`. The built-in cookie classes
// are in the factory table from its first use (CookieFactory.cpp).

#include "http/Cookie.h"

#include <string>

namespace http {

template <class C> class CookieRegistration {
public:
    CookieRegistration()
    {
        Cookie::registerCreateMethod(
            C::Type, Cookie::CreateMethod(static_cast<Cookie* (*)(const std::string&)>(&C::create)));
    }
};

} // namespace http
