#pragma once

// What every kind of login check shares, on this server or on one it
// manages (plugins/auth's authenticators and the remote authenticators of
// plugin libraries).

#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace support {

// "username" and "password" of the login request; both "" when either is
// missing or not a text, which every authenticator refuses as an empty user
// name before any logon.
HUBREX_EXPORT void readCredentials(const json::Object& request, std::string& user, std::string& password);

// The entry of a login kind whose only detail is the user-name case rule,
// and its status object (code 0).
HUBREX_EXPORT void describeCaseRule(const std::string& type, json::Object& entry, json::Object& status);

} // namespace support
} // namespace plugins
