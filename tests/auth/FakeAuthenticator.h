#pragma once

// A kind of login of the tests ("FAKE"), checked at once without any logon
// service: the password FAKE_PASSWORD is accepted for every user, with full
// access for names that begin with "admin" and read access for the others;
// any other password is refused with 401. A name that begins with "late" is
// checked only once the login's deadline has passed; one that begins with
// "undecided" is refused as a logon service refuses one it could not decide
// in time. The kind is not offered in the login information.

#include "json/Object.h"

#include <string>

namespace authtest {

constexpr const char* FAKE_KIND = "FAKE";
constexpr const char* FAKE_PASSWORD = "fake-right-pw";

// Registers the kind (once per process).
void registerFakeAuthenticator();

// A login body of the kind.
json::Object fakeLogin(const std::string& user, const std::string& password = FAKE_PASSWORD);

} // namespace authtest
